// Folder paths and file resources on macOS, over a temporary home folder and a bundle folder
// carrying its identifier: the search order bundle, shared Music folder, working folder; the
// case-blind type test; the standard folders; the sandbox and AUv3 tests.

#include <StandinBundle.h>

#include <unistd.h>

#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "graphics/platforms/macos/MacPaths.h"
#include "graphics/platforms/macos/MacResources.h"
#include "plugkit/Resources.h"
#include "tests/graphics/support_recording.h"
#include "tests/macos/support_bundle.h"

using namespace plugkit;
using plugkit::test::TempMacHome;
using plugkit::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// The working folder changed for one test.
class InFolder
{
public:
  explicit InFolder(const fs::path& folder) : mOld(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() { fs::current_path(mOld); }

private:
  fs::path mOld;
};

std::string Path(void (*folder)(StringBuf&))
{
  StringBuf path;
  folder(path);
  return path.Get();
}

TEST(MacPaths, StandardFoldersFollowTheHomeFolder)
{
  TempMacHome home;
  const std::string h = home.Home().string();
  EXPECT_EQ(Path(HomeFolderPath), h);
  EXPECT_EQ(Path(MusicFolderPath), h + "/Music");
  EXPECT_EQ(Path(DesktopPath), h + "/Desktop");
  StringBuf path;
  PresetsFolderPath(path, "Korvel", "KGravelstomp", false);
  EXPECT_STREQ(path.Get(), (h + "/Library/Audio/Presets/Korvel/KGravelstomp/").c_str());
  PresetsFolderPath(path, "Korvel", "KGravelstomp", true);
  EXPECT_STREQ(path.Get(), "/Library/Audio/Presets/Korvel/KGravelstomp/");
  AppSupportFolderPath(path, "Korvel");
  EXPECT_STREQ(path.Get(), (h + "/Library/Application Support/Korvel").c_str());
  SupportFolderPath(path, false);
  EXPECT_STREQ(path.Get(), (h + "/Library/Application Support").c_str());
  SupportFolderPath(path, true);
  EXPECT_STREQ(path.Get(), "/System/Library/Application Support");
  AppGroupContainerPath(path, "group.com.Korvel");
  EXPECT_STREQ(path.Get(), (h + "/Library/Group Containers/group.com.Korvel").c_str());
}

TEST(MacPaths, SandboxOutOfProcessAndAUv3Tests)
{
  TempMacHome home;
  EXPECT_FALSE(IsSandboxed());
  setenv("HOME", (home.Root() / "Library" / "Containers" / "com.Korvel.host" / "Data").c_str(), 1);
  EXPECT_TRUE(IsSandboxed());
  EXPECT_FALSE(IsOutOfProcessExtension()); // this test program's name has no "XPC"

  // The main bundle decides: this program sits in no bundle (no identifier to read), so it is
  // no AUv3 extension.
  EXPECT_FALSE(IsAUv3Bundle());
  const fs::path app = home.MakeBundle("Host.app", "com.Korvel.PathsHost");
  const fs::path appex =
      home.MakeBundle("Host.app/Contents/PlugIns/Effect.appex", "com.Korvel.PathsHost.AUv3Effect", "Effect");
  ASSERT_TRUE(standin::SetMainBundle(appex.c_str()));
  EXPECT_TRUE(IsAUv3Bundle());
  // An extension's resources are the application's.
  WriteFile(app / "Contents" / "Resources" / "knob.svg", "<svg/>");
  StringBuf found;
  EXPECT_TRUE(FindResourceInBundle("knob.svg", "svg", found, "com.Korvel.PathsHost.AUv3Effect"));
  EXPECT_EQ(fs::path(found.Get()), app / "Contents" / "Resources" / "knob.svg");
  ASSERT_TRUE(standin::SetMainBundle(app.c_str()));
  EXPECT_FALSE(IsAUv3Bundle());
  // An identifier beyond ASCII, whose text CF does not hand out in place.
  const fs::path accented =
      home.MakeBundle("Host.app/Contents/PlugIns/Efecto.appex", "com.Korvel.Pa\xC3\xB1o.AUv3Efecto", "Efecto");
  ASSERT_TRUE(standin::SetMainBundle(accented.c_str()));
  EXPECT_TRUE(IsAUv3Bundle());
  ASSERT_TRUE(standin::SetMainBundle(nullptr));
}

TEST(MacPaths, BundleFolders)
{
  TempMacHome home;
  const fs::path bundle = home.MakeBundle("Paths.bundle", "com.Korvel.PathsBundle");
  StringBuf path("unchanged");
  BundleExecutablePath(path, "com.Korvel.PathsBundle");
  EXPECT_EQ(fs::path(path.Get()), bundle / "Contents" / "MacOS" / "Plug");
  BundleFolderPath(path, "com.Korvel.PathsBundle");
  EXPECT_EQ(std::string(path.Get()), bundle.parent_path().string() + "/");
  BundleResourcesPath(path, "com.Korvel.PathsBundle");
  EXPECT_EQ(fs::path(path.Get()), bundle / "Contents" / "Resources");

  path.Set("unchanged");
  BundleExecutablePath(path, "com.Korvel.NoSuchBundle");
  EXPECT_STREQ(path.Get(), "unchanged");
  BundleFolderPath(path, "com.Korvel.NoSuchBundle");
  EXPECT_STREQ(path.Get(), "unchanged");
  BundleResourcesPath(path, "com.Korvel.NoSuchBundle");
  EXPECT_STREQ(path.Get(), "");
  // A bundle whose executable file is missing has no executable path.
  const fs::path empty = home.MakeBundle("NoExe.bundle", "com.Korvel.PathsNoExe");
  fs::remove(empty / "Contents" / "MacOS" / "Plug");
  path.Set("unchanged");
  BundleExecutablePath(path, "com.Korvel.PathsNoExe");
  EXPECT_STREQ(path.Get(), "unchanged");
}

// LocateResource looks in the bundle, then in Music/<sub-path>/Resources, then at the name as a
// path, and takes a bundle or shared file only when the name's extension is the type.
TEST(MacResources, SearchOrderBundleSharedFolderWorkingFolder)
{
  TempMacHome home;
  const char* id = "com.Korvel.ResourcesOrder";
  const fs::path bundle = home.MakeBundle("Order.bundle", id);
  const fs::path inBundle = bundle / "Contents" / "Resources" / "art.svg";
  const fs::path shared = home.Home() / "Music" / "KorvelGravelstomp" / "Resources" / "art.svg";
  const fs::path work = home.Root() / "work";
  WriteFile(inBundle, "bundle");
  WriteFile(shared, "shared");
  WriteFile(work / "art.svg", "work");
  WriteFile(work / "photo.png", "png");
  InFolder in(work);

  StringBuf where("stale");
  EXPECT_EQ(LocateResource("art.svg", "svg", where, id, nullptr, "KorvelGravelstomp"), kFilePath);
  EXPECT_EQ(fs::path(where.Get()), inBundle);
  // The shared folder finds the name's last component.
  fs::remove(inBundle);
  EXPECT_EQ(LocateResource("img/art.svg", "svg", where, id, nullptr, "KorvelGravelstomp"), kFilePath);
  EXPECT_EQ(fs::path(where.Get()), shared);
  // An empty sub-path never finds anything in the shared folder.
  EXPECT_FALSE(FindResourceInSharedFolder("art.svg", "svg", where, ""));
  EXPECT_STREQ(where.Get(), "");
  EXPECT_EQ(LocateResource("art.svg", "svg", where, id, nullptr, ""), kFilePath);
  EXPECT_STREQ(where.Get(), "art.svg"); // the working folder's file
  fs::remove(shared);
  EXPECT_EQ(LocateResource("art.svg", "svg", where, id, nullptr, "KorvelGravelstomp"), kFilePath);
  EXPECT_STREQ(where.Get(), "art.svg");
  fs::remove(work / "art.svg");
  where.Set("stale");
  EXPECT_EQ(LocateResource("art.svg", "svg", where, id, nullptr, "KorvelGravelstomp"), kNotFound);
  EXPECT_STREQ(where.Get(), "");
  EXPECT_EQ(LocateResource("", "svg", where, id, nullptr, "KorvelGravelstomp"), kNotFound);
  EXPECT_EQ(LocateResource(nullptr, "svg", where, id, nullptr, "KorvelGravelstomp"), kNotFound);

  // Another extension than the type: neither the bundle nor the shared folder is asked, but a
  // file of exactly that name in the working folder is found.
  WriteFile(bundle / "Contents" / "Resources" / "photo.svg", "bundle");
  EXPECT_FALSE(FindResourceInBundle("photo.png", "svg", where, id));
  EXPECT_EQ(LocateResource("photo.png", "svg", where, id, nullptr, "KorvelGravelstomp"), kFilePath);
  EXPECT_STREQ(where.Get(), "photo.png");
  // An unknown bundle finds nothing.
  EXPECT_FALSE(FindResourceInBundle("photo.svg", "svg", where, "com.Korvel.NoSuchBundle"));
}

TEST(MacResources, TypeTestIgnoresCaseButTheFileNameKeepsTheTypeAsGiven)
{
  TempMacHome home;
  const char* id = "com.Korvel.ResourcesCase";
  const fs::path bundle = home.MakeBundle("Case.bundle", id);
  WriteFile(bundle / "Contents" / "Resources" / "background.svg", "<svg/>");
  StringBuf where;
  // "svg" passes the test against "SVG", and the file looked for is "background.SVG": only a
  // file system that ignores case (as macOS's usually does) has it; Linux's does not.
  EXPECT_FALSE(FindResourceInBundle("background.svg", "SVG", where, id));
  EXPECT_STREQ(where.Get(), "");
  WriteFile(bundle / "Contents" / "Resources" / "background.SVG", "<svg/>");
  EXPECT_TRUE(FindResourceInBundle("background.svg", "SVG", where, id));
  EXPECT_EQ(fs::path(where.Get()), bundle / "Contents" / "Resources" / "background.SVG");
  EXPECT_TRUE(FindResourceInBundle("BACKGROUND.SVG", "svg", where, id) == false); // the stem keeps its case
}

// IGui::LoadResource reads the file LocateResource finds with the graphics' bundle identifier
// and shared-resources sub-path; an empty or missing file gives no bytes.
class BundleGui : public gui::test::RecordingGui
{
public:
  BundleGui(IGuiEditorDelegate& delegate, const char* bundleID) : RecordingGui(delegate), mBundleID(bundleID)
  {
    mResourceSubPath.Set("KorvelGravelstomp");
  }
  const char* GetBundleIdentifier() const override { return mBundleID; }

private:
  const char* mBundleID;
};

TEST(MacResources, LoadResourceReadsTheFoundFileAndNothingForAnEmptyOne)
{
  TempMacHome home;
  const char* id = "com.Korvel.ResourcesLoad";
  const fs::path bundle = home.MakeBundle("Load.bundle", id);
  WriteFile(bundle / "Contents" / "Resources" / "knob.svg", "<svg>knob</svg>");
  WriteFile(bundle / "Contents" / "Resources" / "empty.svg", "");
  WriteFile(home.Home() / "Music" / "KorvelGravelstomp" / "Resources" / "shared.svg", "<svg/>");
  gui::test::RecordingDelegate delegate;
  BundleGui g(delegate, id);
  const gui::RawBitmapData knob = g.LoadResource("knob.svg", "svg");
  ASSERT_EQ(knob.GetSize(), 15);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(knob.Get()), 15), "<svg>knob</svg>");
  EXPECT_EQ(g.LoadResource("shared.svg", "svg").GetSize(), 6);
  EXPECT_EQ(g.LoadResource("empty.svg", "svg").GetSize(), 0);
  EXPECT_EQ(g.LoadResource("missing.svg", "svg").GetSize(), 0);
}

} // namespace
