// Saving a preset or bank file over an existing one: a save that works replaces the file whole,
// and one that cannot complete keeps the old file byte for byte and leaves no temporary file.
// The temporary file never takes a name that is already there (a file of the user's, another
// save's), and what the user chose stays theirs: the file a link names, its permissions, and a
// file they may not write.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/PresetFilesIO.h"
#include "tests/common/file_size_limit.h"
#include "tests/core/core_pluginbase_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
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

/** The folder's names, sorted. */
std::vector<std::string> FolderEntries(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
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

// Beside the target, a file of the user's named as the save's temporary file once was: the save
// replaces the target whole and leaves that file as it was.
TEST(CorePresetFileReplace, ASaveThatWorksReplacesTheFileWholeAndLeavesTheFileBesideIt)
{
  for (const SaveCase& c : kSaves)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = FreshFolder(c.bank ? "ok_bank" : "ok_program");
    const fs::path target = folder / "preset.fx";
    WriteBytes(target, OldFile());
    const std::vector<char> users(1080, 'u');
    WriteBytes(folder / "preset.fx.tmp", users);
    TestPlugin plug(3, true);
    plug.SetValues(0.25, 3, 0, 2.0);
    ASSERT_TRUE(Save(plug, c, target));
    EXPECT_EQ(ReadBytes(target), Made(plug, c));
    EXPECT_EQ(ReadBytes(folder / "preset.fx.tmp"), users) << "the user's file was taken";
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"preset.fx", "preset.fx.tmp"}))
        << "a temporary file is left";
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

// Two saves of one path at once (two instances, two programs): the file is always one of them
// whole, and where only one says it was done, it is that one.
TEST(CorePresetFileReplace, TwoSavesAtOnceLeaveOneOfThemWhole)
{
  const fs::path folder = FreshFolder("concurrent");
  const std::string target = (folder / "shared.fxp").string();
  const std::vector<char> first(1 << 20, 'a');
  const std::vector<char> second(512 << 10, 'b');
  for (int round = 0; round < 100; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    std::atomic<int> waiting{2};
    const auto save = [&](const std::vector<char>& bytes, bool& done) {
      // Both start together, so their writes overlap.
      waiting.fetch_sub(1);
      while (waiting.load() > 0)
        std::this_thread::yield();
      done = WriteFileReplacing(target.c_str(), bytes.data(), bytes.size());
    };
    bool firstDone = false, secondDone = false;
    std::thread a(save, std::cref(first), std::ref(firstDone));
    std::thread b(save, std::cref(second), std::ref(secondDone));
    a.join();
    b.join();
    ASSERT_TRUE(firstDone || secondDone);
    const std::vector<char> held = ReadBytes(target);
    ASSERT_TRUE(held == first || held == second) << "the file holds neither save whole: " << held.size() << " bytes";
    if (firstDone != secondDone)
    {
      ASSERT_EQ(held == first, firstDone) << "the save that said it was done is not in the file";
    }
  }
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"shared.fxp"}) << "a temporary file is left";
}

namespace {

/** Makes the folder; under Windows in the extended-length form, which makes folders past the
 * length the plain calls make them to. */
bool MakeFolder(const fs::path& folder)
{
#ifdef _WIN32
  return CreateDirectoryW((L"\\\\?\\" + folder.native()).c_str(), nullptr);
#else
  return mkdir(folder.c_str(), 0777) == 0;
#endif
}

/** Folders made under base until the path is exactly length characters long; empty when one
 * cannot be made. */
fs::path DeepFolder(const fs::path& base, size_t length)
{
  fs::path path = fs::path(base).make_preferred();
  while (path.native().size() < length)
  {
    // A name takes what is left where it can, else leaves room for one more.
    const size_t rest = length - path.native().size();
    path /= fs::path::string_type(rest <= 101 ? rest - 1 : 80, 'd');
    if (!MakeFolder(path))
      return {};
  }
  return path;
}

#ifdef _WIN32
/** A fresh folder of the test's own at the root of the system's drive, under a short name: a path
 * to a file in it has room for a name of 250 characters and more. */
fs::path FreshRootFolder()
{
  std::wstring windows(MAX_PATH, L'\0');
  windows.resize(GetWindowsDirectoryW(windows.data(), MAX_PATH));
  const fs::path folder = windows.substr(0, 2) + L"\\pk";
  fs::remove_all(folder);
  fs::create_directory(folder);
  return folder;
}
#endif

} // namespace

// The longest path and the longest name the system takes save: the temporary's name does not grow
// with the target's, and its path, in the same folder, need not fit where the target's does.
TEST(CorePresetFileReplace, TheLongestPathAndNameTheSystemTakesSave)
{
  struct LongCase
  {
    const char* what;
    fs::path base;
    size_t pathLength;
    size_t nameLength;
  };
#ifdef _WIN32
  // What a program without long-path support may name.
  constexpr size_t kLongestPath = MAX_PATH - 1;
  const fs::path root = FreshRootFolder();
  // It lies outside the tests' own folder: gone again at the end, whatever the test found.
  const struct RemovedAtEnd
  {
    fs::path folder;
    ~RemovedAtEnd()
    {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removeRoot{root};
  const LongCase cases[] = {
      {"deep folders, a short name", FreshFolder("long_path"), kLongestPath, 10},
      {"a folder at the drive's root, a long name", root, kLongestPath, kLongestPath - 1 - root.native().size()},
  };
#else
  const fs::path nameFolder = FreshFolder("long_name");
  const long longestName = pathconf(nameFolder.c_str(), _PC_NAME_MAX);
  ASSERT_GT(longestName, 0);
  const size_t nameLength = static_cast<size_t>(longestName);
  const LongCase cases[] = {
      {"a name as long as the folder holds", nameFolder, nameFolder.native().size() + 1 + nameLength, nameLength},
      {"a path as long as the system takes", FreshFolder("long_path"), PATH_MAX - 1, 10},
  };
#endif
  for (const LongCase& c : cases)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = DeepFolder(c.base, c.pathLength - 1 - c.nameLength);
    ASSERT_FALSE(folder.empty()) << "could not make the folders";
    const fs::path name = fs::path::string_type(c.nameLength, 'n');
    const fs::path target = folder / name;
    ASSERT_EQ(target.native().size(), c.pathLength);
    WriteBytes(target, OldFile());
    TestPlugin plug(3, true);
    plug.SetValues(0.25, 3, 0, 2.0);
    ASSERT_TRUE(Save(plug, kSaves[0], target)) << "a path of " << c.pathLength << ", a name of " << c.nameLength;
    EXPECT_EQ(ReadBytes(target), Made(plug, kSaves[0]));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{name.string()}) << "a temporary file is left";
  }
}

#ifdef _WIN32
namespace {

DWORD Attributes(const fs::path& path) { return GetFileAttributesW(path.wstring().c_str()); }

} // namespace

// A file marked read-only is refused (a rename would replace it); the attributes the user gave a
// file that is replaced are kept.
TEST(CorePresetFileReplace, AReadOnlyFileIsRefusedAndOtherAttributesAreKept)
{
  const fs::path folder = FreshFolder("attributes");
  const fs::path target = folder / "preset.fx";
  const std::vector<char> old = OldFile();
  const std::vector<char> saved(100, 's');
  const struct
  {
    const char* what;
    DWORD attributes;
    bool refused;
  } cases[] = {
      {"read-only", FILE_ATTRIBUTE_READONLY, true},
      {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
      {"read-only and hidden", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteBytes(target, old);
    ASSERT_TRUE(SetFileAttributesW(target.wstring().c_str(), c.attributes));
    const bool done = WriteFileReplacing(target.string().c_str(), saved.data(), saved.size());
    EXPECT_EQ(done, !c.refused);
    EXPECT_EQ(ReadBytes(target), c.refused ? old : saved);
    EXPECT_EQ(Attributes(target) & c.attributes, c.attributes) << "the file's attributes are lost";
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"preset.fx"}) << "a temporary file is left";
  }
  SetFileAttributesW(target.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A save through a symbolic link writes the file it names and leaves the link a link.
TEST(CorePresetFileReplace, ASaveThroughAWindowsLinkReplacesTheFileItNames)
{
  const fs::path folder = FreshFolder("windows_link");
  const fs::path real = folder / "real.fxp";
  const fs::path link = folder / "link.fxp";
  WriteBytes(real, OldFile());
  // Wine answers yes and makes nothing; Windows asks for a privilege or developer mode.
  if (!CreateSymbolicLinkW(link.wstring().c_str(), real.wstring().c_str(), 0) ||
      Attributes(link) == INVALID_FILE_ATTRIBUTES || !(Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT))
    GTEST_SKIP() << "this system makes no symbolic links for this user";
  const std::vector<char> saved(100, 's');
  ASSERT_TRUE(WriteFileReplacing(link.string().c_str(), saved.data(), saved.size()));
  EXPECT_EQ(ReadBytes(real), saved);
  EXPECT_NE(Attributes(link) & FILE_ATTRIBUTE_REPARSE_POINT, 0u) << "the link is no longer a link";
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"link.fxp", "real.fxp"})) << "a temporary file is left";
}
#endif

#ifndef _WIN32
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

namespace {

/** A folder under the system's temporary folder (or another), which any user may reach (the build
 * tree may lie where others may not); removed with its contents at the end. Empty when it cannot
 * be made. */
class SharedFolder
{
public:
  explicit SharedFolder(const fs::path& under = fs::temp_directory_path())
  {
    std::string pattern = (under / "core_replace_XXXXXX").string();
    if (mkdtemp(pattern.data()))
      mPath = pattern;
  }
  ~SharedFolder()
  {
    if (!mPath.empty())
    {
      std::error_code ignored;
      fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ignored);
      fs::remove_all(mPath, ignored);
    }
  }
  const fs::path& Path() const { return mPath; }

private:
  fs::path mPath;
};

/** Sets the process's umask for its life. */
class Umask
{
public:
  explicit Umask(mode_t mask) : mOld(umask(mask)) {}
  ~Umask() { umask(mOld); }

private:
  mode_t mOld;
};

struct stat Stat(const fs::path& path)
{
  struct stat st = {};
  stat(path.c_str(), &st);
  return st;
}

mode_t Permissions(const fs::path& path) { return Stat(path).st_mode & 07777; }

// The user and group "nobody" of Debian's kind.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

/** Runs the call in a child that has become "nobody", a member of the given groups besides its
 * own; true when the call is. Only root may do this. */
bool RunAsNobody(const std::vector<gid_t>& groups, const std::function<bool()>& call)
{
  const pid_t child = fork();
  if (child == 0)
  {
    if (setgroups(groups.size(), groups.data()) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0)
      _exit(2);
    _exit(call() ? 0 : 1);
  }
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not become another user";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/** Runs the save as a user who owns none of the files: root writes any file whatever its mode, so
 * as root the save runs as "nobody"; any other user runs it as is. */
bool SaveAsAnotherUser(const std::function<bool()>& save) { return geteuid() != 0 ? save() : RunAsNobody({}, save); }

} // namespace

// A save through a link writes the file the link names and leaves the link a link.
TEST(CorePresetFileReplace, ASaveThroughALinkReplacesTheFileItNames)
{
  const struct
  {
    const char* what;
    std::vector<std::pair<const char*, const char*>> links; // name, what it names; the first is saved to
    const char* named;                                      // the file the save must reach, from the folder
    bool namedExists;
  } cases[] = {
      {"relative link", {{"link.fxp", "sub/real.fxp"}}, "sub/real.fxp", true},
      {"link to a link", {{"outer.fxp", "link.fxp"}, {"link.fxp", "sub/real.fxp"}}, "sub/real.fxp", true},
      {"link in a folder of its own", {{"sub/inner.fxp", "real.fxp"}}, "sub/real.fxp", true},
      {"link to a file not made yet", {{"link.fxp", "sub/new.fxp"}}, "sub/new.fxp", false},
      {"absolute link", {{"link.fxp", ""}}, "sub/real.fxp", true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = FreshFolder("links");
    fs::create_directory(folder / "sub");
    if (c.namedExists)
      WriteBytes(folder / c.named, OldFile());
    for (const auto& [name, names] : c.links)
      fs::create_symlink(*names ? fs::path(names) : folder / c.named, folder / name);
    TestPlugin plug(3, true);
    plug.SetValues(0.25, 3, 0, 2.0);
    ASSERT_TRUE(Save(plug, kSaves[0], folder / c.links.front().first));
    EXPECT_EQ(ReadBytes(folder / c.named), Made(plug, kSaves[0])) << "the file the link names";
    for (const auto& [name, names] : c.links)
    {
      ASSERT_TRUE(fs::is_symlink(folder / name)) << name << " is no longer a link";
      EXPECT_EQ(fs::read_symlink(folder / name), *names ? fs::path(names) : folder / c.named);
    }
    for (const fs::path& where : {folder, folder / "sub"})
      for (const std::string& name : FolderEntries(where))
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "a temporary file is left: " << name;
  }
}

// A link in the test folder to a file on another file system: the temporary file is made beside
// the file the link names, where a rename can put it in place, not beside the link.
TEST(CorePresetFileReplace, ASaveThroughALinkToAnotherFileSystemReplacesTheFileItNames)
{
  const fs::path folder = FreshFolder("link_elsewhere");
  const SharedFolder elsewhere("/dev/shm");
  if (elsewhere.Path().empty())
    GTEST_SKIP() << "no folder can be made in /dev/shm";
  if (Stat(elsewhere.Path()).st_dev == Stat(folder).st_dev)
    GTEST_SKIP() << "/dev/shm is on the test folder's file system: no second file system to link to";
  const fs::path named = elsewhere.Path() / "real.fxp";
  const fs::path link = folder / "link.fxp";
  WriteBytes(named, OldFile());
  fs::create_symlink(named, link);
  TestPlugin plug(3, true);
  plug.SetValues(0.25, 3, 0, 2.0);
  ASSERT_TRUE(Save(plug, kSaves[0], link));
  EXPECT_EQ(ReadBytes(named), Made(plug, kSaves[0])) << "the file the link names";
  ASSERT_TRUE(fs::is_symlink(link)) << "the link is no longer a link";
  EXPECT_EQ(fs::read_symlink(link), named);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"link.fxp"}) << "a temporary file is left";
  EXPECT_EQ(FolderEntries(elsewhere.Path()), std::vector<std::string>{"real.fxp"}) << "a temporary file is left";
}

// The file that replaces another keeps its permissions, whatever the umask gives a new file; a new
// file gets what the umask gives.
TEST(CorePresetFileReplace, TheNewFileKeepsTheTargetsPermissions)
{
  const Umask mask(022);
  const struct
  {
    const char* what;
    bool exists;
    mode_t before;
    mode_t after;
  } cases[] = {
      {"private", true, 0600, 0600},
      {"shared with its group", true, 0660, 0660},
      {"for everyone to read", true, 0644, 0644},
      {"new", false, 0, 0644},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const fs::path folder = FreshFolder("modes");
    const fs::path target = folder / "preset.fx";
    if (c.exists)
    {
      WriteBytes(target, OldFile());
      ASSERT_EQ(chmod(target.c_str(), c.before), 0);
    }
    TestPlugin plug(3, true);
    ASSERT_TRUE(Save(plug, kSaves[0], target));
    EXPECT_EQ(ReadBytes(target), Made(plug, kSaves[0]));
    EXPECT_EQ(Permissions(target), c.after);
  }
}

// A file the user may not write is refused, although the folder would let a rename replace it;
// one they may write is saved. A folder closed to new files refuses the save: the file is never
// written in place, where a failure would cut it.
TEST(CorePresetFileReplace, AFileTheUserMayNotWriteIsRefused)
{
  const SharedFolder shared;
  ASSERT_FALSE(shared.Path().empty());
  const fs::path target = shared.Path() / "preset.fx";
  const std::vector<char> old = OldFile();
  const std::vector<char> saved(100, 's');
  const struct
  {
    const char* what;
    mode_t folder;
    mode_t file;
    bool refused;
  } cases[] = {
      {"read-only file, open folder", 0777, 0444, true},
      {"writable file, open folder", 0777, 0666, false},
      {"writable file, folder closed to new files", 0555, 0666, true},
      {"writable file, folder open to new files but not to listing", 0333, 0666, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(shared.Path().c_str(), 0700), 0);
    fs::remove(target);
    WriteBytes(target, old);
    ASSERT_EQ(chmod(target.c_str(), c.file), 0);
    ASSERT_EQ(chmod(shared.Path().c_str(), c.folder), 0);
    const bool done = SaveAsAnotherUser([&] { return WriteFileReplacing(target.c_str(), saved.data(), saved.size()); });
    EXPECT_EQ(done, !c.refused);
    EXPECT_EQ(ReadBytes(target), c.refused ? old : saved);
    EXPECT_EQ(FolderEntries(shared.Path()), std::vector<std::string>{"preset.fx"}) << "a temporary file is left";
  }
}

// A file that is not the saver's stays its owner's: root's save (a program run with sudo) of
// another user's private preset leaves it theirs and readable by them. A user who may write
// another's file cannot give the new one away, but keeps its group where they belong to it;
// where they do not, the group it gets has no more access than everyone has.
TEST(CorePresetFileReplace, TheNewFileKeepsTheTargetsOwnerAndGroup)
{
  if (geteuid() != 0)
    GTEST_SKIP() << "run as root: only root may give files to other users and save as them";
  constexpr gid_t kBand = 4242; // any group: the system needs no name for it
  const struct
  {
    const char* what;
    bool byRoot; // else by nobody, in the groups below
    std::vector<gid_t> saversGroups;
    uid_t owner;
    gid_t group;
    mode_t mode;
    gid_t groupAfter;
    mode_t modeAfter;
  } cases[] = {
      {"root saves nobody's private file", true, {}, kNobody, kNoGroup, 0600, kNoGroup, 0600},
      {"a member of its group saves root's file", false, {kBand}, 0, kBand, 0660, kBand, 0660},
      {"a user outside its group saves root's file", false, {}, 0, kBand, 0662, kNoGroup, 0622},
  };
  const SharedFolder shared;
  ASSERT_FALSE(shared.Path().empty());
  ASSERT_EQ(chmod(shared.Path().c_str(), 0777), 0);
  const fs::path target = shared.Path() / "preset.fx";
  const std::vector<char> saved(100, 's');
  const auto save = [&] { return WriteFileReplacing(target.c_str(), saved.data(), saved.size()); };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    fs::remove(target);
    WriteBytes(target, OldFile());
    ASSERT_EQ(chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
    ASSERT_TRUE(c.byRoot ? save() : RunAsNobody(c.saversGroups, save));
    const struct stat after = Stat(target);
    EXPECT_EQ(after.st_uid, kNobody) << "the owner";
    EXPECT_EQ(after.st_gid, c.groupAfter) << "the group";
    EXPECT_EQ(after.st_mode & 07777, c.modeAfter) << "the permissions";
    EXPECT_TRUE(RunAsNobody({}, [&] { return ReadBytes(target) == saved; })) << "its owner cannot read it";
    EXPECT_EQ(FolderEntries(shared.Path()), std::vector<std::string>{"preset.fx"}) << "a temporary file is left";
  }
}
#endif
