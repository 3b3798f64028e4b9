// Saving a preset or bank file over an existing one: a save that works replaces the file whole,
// and one that cannot complete keeps the old file byte for byte and leaves no temporary file.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugkit/PresetFilesIO.h"
#include "tests/core/core_pluginbase_fixture.h"

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

using namespace plugkit;
using namespace plugkit::test;

namespace {

namespace fs = std::filesystem;

/** A fresh folder of this test's own, so what the save leaves in it can be listed. */
fs::path FreshFolder(const char* name)
{
  const fs::path folder = fs::path(PLUGKIT_BINARY_DIR) / (std::string("core_replace_") + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::vector<char> ReadBytes(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::vector<char>& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FolderEntries(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

struct SaveCase
{
  const char* what;
  bool bank;
};
const SaveCase kSaves[] = {{"program", false}, {"bank", true}};

bool Save(const TestPlugin& plug, const SaveCase& c, const fs::path& path)
{
  return c.bank ? plug.SaveFxbBank(path.string().c_str()) : plug.SaveFxpProgram(path.string().c_str());
}

std::vector<char> Made(const TestPlugin& plug, const SaveCase& c)
{
  IStateChunk file;
  EXPECT_TRUE(c.bank ? plug.MakeFxbBank(file) : plug.MakeFxpProgram(file));
  return std::vector<char>(file.GetData(), file.GetData() + file.Size());
}

/** An old file much longer than any save of the test plug-in, so a stale tail would show. */
std::vector<char> OldFile() { return std::vector<char>(64 * 1024, 'o'); }

} // namespace

TEST(CorePresetFileReplace, ASaveThatWorksReplacesTheFileWhole)
{
  for (const SaveCase& c : kSaves)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = FreshFolder(c.bank ? "ok_bank" : "ok_program");
    const fs::path target = folder / "preset.fx";
    WriteBytes(target, OldFile());
    TestPlugin plug(3, true);
    plug.SetValues(0.25, 3, 0, 2.0);
    ASSERT_TRUE(Save(plug, c, target));
    EXPECT_EQ(ReadBytes(target), Made(plug, c));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"preset.fx"});
  }
}

// Targets that cannot be replaced on any platform: the save fails and the folder is as it was.
TEST(CorePresetFileReplace, ATargetThatCannotBeReplacedLeavesTheFolderAsItWas)
{
  for (const SaveCase& c : kSaves)
  {
    SCOPED_TRACE(c.what);
    TestPlugin plug(3, true);
    const fs::path folder = FreshFolder(c.bank ? "dir_bank" : "dir_program");
    fs::create_directory(folder / "preset.fx");
    EXPECT_FALSE(Save(plug, c, folder / "preset.fx")) << "a folder in the target's place";
    EXPECT_TRUE(fs::is_directory(folder / "preset.fx"));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"preset.fx"});
    EXPECT_FALSE(Save(plug, c, folder / "missing" / "preset.fx")) << "a folder that does not exist";
  }
}

#ifndef _WIN32
namespace {

/** Caps the size of any file this process writes (a full disk, as the write sees it), with the
 * signal such a write raises ignored so the write fails instead; both restored at the end. */
class FileSizeLimit
{
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    getrlimit(RLIMIT_FSIZE, &mOld);
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit capped = mOld;
    capped.rlim_cur = bytes;
    mSet = setrlimit(RLIMIT_FSIZE, &capped) == 0;
  }
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }
  bool IsSet() const { return mSet; }

private:
  rlimit mOld{};
  void (*mOldHandler)(int) = nullptr;
  bool mSet = false;
};

} // namespace

TEST(CorePresetFileReplace, AWriteThatCannotCompleteKeepsTheOldFile)
{
  for (const SaveCase& c : kSaves)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = FreshFolder(c.bank ? "full_bank" : "full_program");
    const fs::path target = folder / "preset.fx";
    const std::vector<char> old = OldFile();
    WriteBytes(target, old);
    TestPlugin plug(3, true);
    bool saved = true;
    {
      // Room for part of the preset's header only.
      const FileSizeLimit limit(16);
      ASSERT_TRUE(limit.IsSet());
      saved = Save(plug, c, target);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(target), old) << "the old file is cut";
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"preset.fx"}) << "a temporary file is left";
  }
}
#endif
