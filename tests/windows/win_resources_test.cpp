// Resources read back from a module built from the product's resource script, folder paths and
// the UTF-8/UTF-16 conversions.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/platforms/windows/WinPaths.h"
#include "graphics/platforms/windows/WinResources.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace test {
namespace {

// Turns each forward slash into a backslash, so a configured path like "out/bin/res.dll" becomes
// "out\bin\res.dll" before it reaches the loader or is compared with paths the module code
// returns. The string is taken by value, so the caller's copy is unchanged.
std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

// Reads the whole file as raw bytes. A path that cannot be opened yields an empty vector, not an
// error, which is why callers check for empty before comparing.
std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Loads the resource module once for the whole suite. If loading fails, sModule stays null and
// each test that uses it asserts first, so every test fails cleanly instead of dereferencing a
// null module.
class WinResources : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { sModule = LoadLibraryA(Backslashed(PLUGKIT_RESOURCE_MODULE).c_str()); }
  static void TearDownTestSuite()
  {
    if (sModule)
      FreeLibrary(sModule);
    // Reset after freeing so a repeated suite run starts from null and loads the module again.
    sModule = nullptr;
  }
  static HMODULE sModule;
};
HMODULE WinResources::sModule = nullptr;

// One embedded resource: the name and type as a caller might spell them, and the file the resource
// script takes its bytes from.
struct NamedResource
{
  const char* askedAs; // mixed case, as code asks
  const char* type;
  const char* file; // the file the script embeds
  bool isFont;
};

// The name and type cases are mixed on purpose, so every row checks that lookup ignores case in
// both. Font rows read their expected bytes from the font folder, the others from the art folder.
const NamedResource kProductResources[] = {
    {"Background.SVG", "svg", "background.svg", false},
    {"jc77-Knob.svg", "SVG", "jc77-knob.svg", false},
    {"Preamp-Knob.svg", "Svg", "preamp-knob.svg", false},
    {"sync-button-OFF.svg", "svg", "sync-button-off.svg", false},
    {"Sync-Button-On.svg", "svg", "sync-button-on.svg", false},
    {"TS9-button-off.svg", "svg", "ts9-button-off.svg", false},
    {"ts9-Button.svg", "svg", "ts9-button.svg", false},
    {"Ts9-Knob.Svg", "svg", "ts9-knob.svg", false},
    {"ts9-led.SVG", "svg", "ts9-led.svg", false},
    {"Oxanium-Medium.ttf", "ttf", "Oxanium-Medium.ttf", true},
    {"Roboto-Regular.ttf", "TTF", "Roboto-Regular.ttf", true},
    {"titilliumweb-regular.TTF", "ttf", "TitilliumWeb-Regular.ttf", true},
};

TEST_F(WinResources, AllProductResourcesFoundInAnyCaseWithTheirFileBytes)
{
  ASSERT_NE(sModule, nullptr) << PLUGKIT_RESOURCE_MODULE;
  for (const NamedResource& r : kProductResources)
  {
    SCOPED_TRACE(r.askedAs);
    StringBuf location;
    // On a hit, location receives the file name lowercased and in double quotes; "Ts9-Knob.Svg"
    // gives "\"ts9-knob.svg\"". That quoted form is what LoadEmbeddedResource takes next.
    ASSERT_EQ(LocateResource(r.askedAs, r.type, location, nullptr, sModule, nullptr), kEmbedded);
    std::string lower(r.file);
    for (char& c : lower)
      c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    EXPECT_STREQ(location.Get(), ("\"" + lower + "\"").c_str());

    // Starts at -1 so a load that returned bytes without setting the size fails the size check.
    int size = -1;
    const unsigned char* bytes = LoadEmbeddedResource(location.Get(), r.type, size, sModule);
    ASSERT_NE(bytes, nullptr);
    const std::string path = std::string(r.isFont ? PLUGKIT_FONT_DIR : PLUGKIT_ART_DIR) + "/" + r.file;
    const std::vector<unsigned char> expected = ReadFileBytes(path);
    // Guards against a wrong path, whose empty read would otherwise make the size and memcmp
    // checks meaningless.
    ASSERT_FALSE(expected.empty()) << path;
    ASSERT_EQ(size, static_cast<int>(expected.size()));
    EXPECT_EQ(std::memcmp(bytes, expected.data(), expected.size()), 0);
  }
}

TEST_F(WinResources, WrongTypeOrUnknownNameIsNotFound)
{
  ASSERT_NE(sModule, nullptr);
  StringBuf location("untouched");
  // A known name asked for under another type is not found, so the name search stays within the
  // given type.
  EXPECT_EQ(LocateResource("background.svg", "ttf", location, nullptr, sModule, nullptr), kNotFound);
  EXPECT_EQ(LocateResource("nothing.svg", "svg", location, nullptr, sModule, nullptr), kNotFound);
  EXPECT_EQ(LocateResource("", "svg", location, nullptr, sModule, nullptr), kNotFound);
  EXPECT_EQ(LocateResource(nullptr, "svg", location, nullptr, sModule, nullptr), kNotFound);
  // An integer resource id is skipped by the name search.
  EXPECT_EQ(LocateResource("7", "svg", location, nullptr, sModule, nullptr), kNotFound);
  // A name that looks like the search's own found-marker is still just a name.
  EXPECT_EQ(LocateResource("found: background.svg", "svg", location, nullptr, sModule, nullptr), kNotFound);
}

TEST_F(WinResources, APlainFileIsFoundByItsPath)
{
  ASSERT_NE(sModule, nullptr);
  const std::string path = std::string(PLUGKIT_ART_DIR) + "/ts9-led.svg";
  StringBuf location;
  // Not a resource name (a path), so the file wins.
  EXPECT_EQ(LocateResource(path.c_str(), "svg", location, nullptr, sModule, nullptr), kFilePath);
  // A file hit returns the path exactly as given, without the quotes or lowercasing an embedded
  // hit gets.
  EXPECT_STREQ(location.Get(), path.c_str());
  // A folder is not a file.
  EXPECT_EQ(LocateResource(PLUGKIT_ART_DIR, "svg", location, nullptr, sModule, nullptr), kNotFound);
}

TEST_F(WinResources, AResourceUnderEightBytesIsMissing)
{
  ASSERT_NE(sModule, nullptr);
  StringBuf location;
  // The name is located, but loading refuses a resource this small: it returns null and leaves
  // size at its old value. An unknown quoted name fails the same way.
  ASSERT_EQ(LocateResource("tiny.svg", "svg", location, nullptr, sModule, nullptr), kEmbedded);
  int size = 1234;
  EXPECT_EQ(LoadEmbeddedResource(location.Get(), "svg", size, sModule), nullptr);
  EXPECT_EQ(size, 1234);
  EXPECT_EQ(LoadEmbeddedResource("\"nothing.svg\"", "svg", size, sModule), nullptr);
  EXPECT_EQ(size, 1234);
}

TEST_F(WinResources, ModuleFolderPathEndsInABackslash)
{
  ASSERT_NE(sModule, nullptr);
  StringBuf folder;
  // For a module at "C:\b\res.dll" the folder is "C:\b\". The checks below require it to be a
  // prefix of the module path that ends in a backslash, with no further backslash after it in the
  // full path.
  ModuleFolderPath(sModule, folder);
  const std::string expected = Backslashed(PLUGKIT_RESOURCE_MODULE);
  const std::string f = folder.Get();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.back(), '\\');
  EXPECT_EQ(expected.compare(0, f.size(), f), 0) << f << " vs " << expected;
  EXPECT_EQ(expected.find('\\', f.size()), std::string::npos);

  StringBuf plugin;
  // Given the same module, the plugin folder matches the module folder. The host folder is only
  // checked to be non-empty and to end in a backslash.
  PluginFolderPath(plugin, sModule);
  EXPECT_STREQ(plugin.Get(), folder.Get());
  StringBuf host;
  HostFolderPath(host);
  EXPECT_FALSE(std::string(host.Get()).empty());
  EXPECT_EQ(std::string(host.Get()).back(), '\\');
}

TEST_F(WinResources, ModuleFolderPathKeepsNonASCIIFolderNames)
{
  wchar_t temp[MAX_PATH] = {};
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring folder = std::wstring(temp) + L"plugkit-Kl\u00E4nge";
  // The result is ignored, so a folder left over from an earlier run is reused, and CopyFileW with
  // FALSE overwrites an old copy.
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring copy = folder + L"\\copy.dll";
  wchar_t source[1024] = {};
  ASSERT_GT(UTF8ToUTF16(source, Backslashed(PLUGKIT_RESOURCE_MODULE).c_str(), 1024), 0);
  ASSERT_TRUE(CopyFileW(source, copy.c_str(), FALSE));
  HMODULE module = LoadLibraryW(copy.c_str());
  ASSERT_NE(module, nullptr);
  StringBuf path;
  ModuleFolderPath(module, path);
  StringBuf expected;
  UTF16ToUTF8(expected, (folder + L"\\").c_str());
  EXPECT_STREQ(path.Get(), expected.Get());
  // The "ä" in the folder name must come back as its UTF-8 bytes C3 A4, not as a lossy ANSI form.
  EXPECT_NE(std::string(path.Get()).find("Kl\xC3\xA4nge\\"), std::string::npos);
  FreeLibrary(module);
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(WinPaths, ShellFoldersResolveAndTheProductFoldersAppendTheirNames)
{
  StringBuf local, common, home;
  SupportFolderPath(local, false);
  SupportFolderPath(common, true);
  HomeFolderPath(home);
  EXPECT_GT(local.GetLength(), 0);
  EXPECT_GT(common.GetLength(), 0);
  EXPECT_GT(home.GetLength(), 0);

  StringBuf app;
  AppSupportFolderPath(app, "KorvelGravelstomp");
  // The product folders are the shell folder plus a backslash and the given names, e.g. local +
  // "\KorvelGravelstomp".
  EXPECT_EQ(std::string(app.Get()), std::string(local.Get()) + "\\KorvelGravelstomp");

  StringBuf presets;
  PresetsFolderPath(presets, "Korvel", "KorvelGravelstomp", true);
  EXPECT_EQ(std::string(presets.Get()), std::string(common.Get()) + "\\VST3 Presets\\Korvel\\KorvelGravelstomp");

  StringBuf none("x");
  // An unknown id empties the buffer, overwriting the earlier "x".
  KnownFolderPath(none, 0x7FFF); // no such folder id
  EXPECT_STREQ(none.Get(), "");
}

TEST(WinText, UTF8ToUTF16FitsOrGivesEmpty)
{
  const char* forty = "0123456789012345678901234567890123456789";
  wchar_t small[32];
  small[0] = L'x';
  // The return counts UTF-16 units including the terminator, 40 + 1 = 41, even when the buffer is
  // too small. In that case the buffer is left as an empty string.
  EXPECT_EQ(UTF8ToUTF16(small, forty, 32), 41);
  EXPECT_EQ(small[0], 0);

  wchar_t big[64];
  EXPECT_EQ(UTF8ToUTF16(big, forty, 64), 41);
  EXPECT_EQ(std::wstring(big).size(), 40u);

  // Exactly fitting, non-ASCII: "Grüße €" is 7 UTF-16 units plus the terminator.
  wchar_t exact[8];
  EXPECT_EQ(UTF8ToUTF16(exact,
                        "Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x82\xAC",
                        8),
            8);
  EXPECT_EQ(std::wstring(exact), std::wstring(L"Gr\u00FC\u00DFe \u20AC"));

  wchar_t none[4] = {L'x'};
  // A null source returns 0 and still empties the destination.
  EXPECT_EQ(UTF8ToUTF16(none, nullptr, 4), 0);
  EXPECT_EQ(none[0], 0);
}

TEST(WinText, UTF16ToUTF8RoundTrips)
{
  StringBuf out("old");
  // The byte count includes the terminator: G r (2) + ü (2) + ß (2) + e (1) + space (1) + € (3) +
  // space (1) + the surrogate pair for 🎸 (4) = 16, plus 1 = 17.
  EXPECT_EQ(UTF16ToUTF8(out, L"Gr\u00FC\u00DFe \u20AC \U0001F3B8"), 17);
  EXPECT_STREQ(out.Get(),
               "Gr\xC3\xBC\xC3\x9F"
               "e \xE2\x82\xAC \xF0\x9F\x8E\xB8");
  EXPECT_EQ(UTF16ToUTF8(out, L""), 1);
  EXPECT_STREQ(out.Get(), "");
  out.Set("old");
  // Null input returns 0 and clears the old contents; an empty string returns 1, the terminator
  // alone.
  EXPECT_EQ(UTF16ToUTF8(out, nullptr), 0);
  EXPECT_STREQ(out.Get(), "");
}

} // namespace
} // namespace test
} // namespace plugkit
