// WriteFileReplacing: a save writes a file of its own beside the target and renames it over the
// target, so a save that fails half-way never leaves a cut file. What the user chose stays theirs:
// the file a link names is the one replaced (the link stays a link), the new file keeps the old
// one's owner, group and permissions, a file the user may not write is refused as an in-place
// write would be, and the temporary file never takes the name of another file, nor of another
// save's. The temporary's name is short and its own, so any name the system holds saves.

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

#include "plugkit/PresetFilesIO.h"
#include "plugkit/StringBuf.h"
#include "plugkit/WidePath.h"

#ifdef _WIN32
#include <string>
#include <windows.h>
#else
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plugkit {

namespace {

// Tried before a save gives up on finding a free name: only a folder crowded with names of
// exactly this form runs out.
constexpr int kTempNameTries = 64;

#ifdef _WIN32
using TempHandle = HANDLE;
const TempHandle kNoTemp = INVALID_HANDLE_VALUE;
unsigned long ProcessId() { return GetCurrentProcessId(); }
#else
using TempHandle = int;
constexpr TempHandle kNoTemp = -1;
unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }
#endif

/** ".save-<tag>.tmp", a different tag at each call: the process and a count keep the saves of
 * one machine apart, the clock those of machines sharing a folder. Not made from the target's
 * name: a name as long as the folder holds leaves no room for more. */
void NextTempName(StringBuf& temp)
{
  static std::atomic<unsigned long> count{0};
  const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  temp.SetFormatted(64, ".save-%lx-%lx-%llx.tmp", ProcessId(), count.fetch_add(1), now & 0xFFFFFFFFull);
}

/** What a target that exists passes on to the file that replaces it. */
struct KeptFromTarget
{
#ifdef _WIN32
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
#else
  bool exists = false;
  mode_t permissions = 0;
  uid_t owner = 0;
  gid_t group = 0;
#endif
};

#ifdef _WIN32

bool Utf8FromWide(const wchar_t* wide, StringBuf& out)
{
  const int len = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, nullptr, 0, nullptr, nullptr);
  if (len <= 0)
    return false;
  std::unique_ptr<char[]> text(new char[static_cast<size_t>(len)]);
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, text.get(), len, nullptr, nullptr) != len)
    return false;
  out.Set(text.get());
  return true;
}

/** The file a link (a reparse point) names; any other path as it is. */
bool ResolveLinks(const char* path, StringBuf& target)
{
  const std::wstring wpath = ExtendedWidePath(path);
  if (wpath.empty())
    return false;
  const DWORD attributes = GetFileAttributesW(wpath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
  {
    target.Set(path);
    return true;
  }
  // Opening the link without asking for its data follows it to the file it names.
  HANDLE h = CreateFileW(wpath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  // The first call tells the size the path needs, with its terminating null.
  std::wstring resolved(GetFinalPathNameByHandleW(h, nullptr, 0, FILE_NAME_NORMALIZED), L'\0');
  const DWORD len = resolved.empty()
      ? 0
      : GetFinalPathNameByHandleW(h, resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
  CloseHandle(h);
  return len > 0 && len < resolved.size() && Utf8FromWide(resolved.c_str(), target);
}

/** The target's folder, where the save makes its temporary file and renames it into place. Every
 * call takes the extended-length form: a temporary's path may pass MAX_PATH where the target's
 * does not. */
class TargetFolder
{
public:
  /** False for a path without a file name, or one that is not valid UTF-8. */
  bool Open(const char* target)
  {
    mTarget = ExtendedWidePath(target);
    const size_t slash = mTarget.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash + 1 == mTarget.size())
      return false;
    mFolder = mTarget.substr(0, slash + 1);
    return true;
  }

  /** False for a target that may not be replaced: a folder, or a file marked read-only (a rename
   * would replace it although the file refuses writes, as Wine's does). */
  bool Inspect(KeptFromTarget& kept) const
  {
    const DWORD attributes = GetFileAttributesW(mTarget.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
      return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
      return false;
    const DWORD passedOn = attributes &
        (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    kept.attributes = passedOn ? passedOn : FILE_ATTRIBUTE_NORMAL;
    return true;
  }

  /** Creates the file only where no file of that name exists; false with exists set when one does. */
  TempHandle CreateNew(const char* name, const KeptFromTarget& kept, bool& exists) const
  {
    HANDLE h = CreateFileW(InFolder(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept.attributes, nullptr);
    exists = false;
    if (h == INVALID_HANDLE_VALUE)
    {
      const DWORD error = GetLastError();
      exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    }
    return h;
  }

  // Write-through: the move is on the disk when it returns, not only in the cache.
  bool Replace(const char* temp) const
  {
    return MoveFileExW(InFolder(temp).c_str(), mTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }

  void Remove(const char* temp) const { DeleteFileW(InFolder(temp).c_str()); }

private:
  // Temporary names are ASCII.
  std::wstring InFolder(const char* name) const { return mFolder + std::wstring(name, name + std::strlen(name)); }

  std::wstring mTarget;
  std::wstring mFolder;
};

bool WriteAll(TempHandle h, const unsigned char* bytes, size_t length)
{
  while (length > 0)
  {
    const DWORD chunk = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
    DWORD written = 0;
    if (!WriteFile(h, bytes, chunk, &written, nullptr) || written == 0)
      return false;
    bytes += written;
    length -= written;
  }
  return true;
}

// The bytes reach the disk before the rename makes them the file: a crash right after the
// replace must not leave an empty file in place of the old one.
bool FlushToDisk(TempHandle h) { return FlushFileBuffers(h) != 0; }

bool CloseTemp(TempHandle h) { return CloseHandle(h) != 0; }

#else

// As many links as the system itself follows before it calls the path a loop.
constexpr int kMaxLinksFollowed = 40;

/** The file a chain of links ends at (which need not exist yet); any other path as it is. False
 * for a loop of links or a link that cannot be read. */
bool ResolveLinks(const char* path, StringBuf& target)
{
  target.Set(path);
  for (int followed = 0; followed < kMaxLinksFollowed; ++followed)
  {
    struct stat st;
    if (lstat(target.Get(), &st) != 0 || !S_ISLNK(st.st_mode))
      return true;
    char named[PATH_MAX];
    const ssize_t len = readlink(target.Get(), named, sizeof(named) - 1);
    if (len <= 0)
      return false;
    named[len] = '\0';
    if (named[0] == '/')
    {
      target.Set(named);
      continue;
    }
    // A relative link names a file from the link's own folder.
    const char* slash = std::strrchr(target.Get(), '/');
    if (!slash)
    {
      target.Set(named);
      continue;
    }
    StringBuf joined(target.Get(), static_cast<int>(slash - target.Get()) + 1);
    joined.Append(named);
    target = std::move(joined);
  }
  return false;
}

#if defined(O_PATH)
// Opened only for the calls inside it: a folder the user may enter and write but not list saves.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
constexpr int kFolderFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

/** Gives a new file the owner, group and permissions of the file it replaces (chown may clear
 * permission bits, so it comes first). Root, who may give a file to anyone, fails rather than take
 * the file from its owner. Any other user cannot give the file away: it keeps the group
 * where the user is a member, and otherwise the group it gets has no more access than everyone. */
bool PassOnOwnership(int fd, const KeptFromTarget& kept)
{
  struct stat made;
  if (fstat(fd, &made) != 0)
    return false;
  mode_t permissions = kept.permissions;
  if ((made.st_uid != kept.owner || made.st_gid != kept.group) && fchown(fd, kept.owner, kept.group) != 0)
  {
    if (geteuid() == 0)
      return false;
    if (made.st_gid != kept.group && fchown(fd, static_cast<uid_t>(-1), kept.group) != 0)
      permissions = (permissions & ~S_IRWXG) | ((permissions & S_IRWXO) << 3);
  }
  return fchmod(fd, permissions) == 0;
}

/** The target's folder, opened once: the save works in it by names alone, so neither the
 * temporary's path nor the folder's length limits a save. */
class TargetFolder
{
public:
  TargetFolder() = default;
  ~TargetFolder()
  {
    if (mFd >= 0)
      close(mFd);
  }
  TargetFolder(const TargetFolder&) = delete;
  TargetFolder& operator=(const TargetFolder&) = delete;

  /** False for a path without a file name, or a folder that cannot be opened. */
  bool Open(const char* target)
  {
    const char* slash = std::strrchr(target, '/');
    mName.Set(slash ? slash + 1 : target);
    if (!*mName.Get())
      return false;
    StringBuf folder(".");
    if (slash == target)
      folder.Set("/");
    else if (slash)
      folder.Set(target, static_cast<int>(slash - target));
    mFd = open(folder.Get(), kFolderFlags);
    return mFd >= 0;
  }

  /** False for a target that may not be replaced: anything but a plain file, or a file this user
   * may not write (the rename would need only the folder's permission). */
  bool Inspect(KeptFromTarget& kept) const
  {
    struct stat st;
    if (fstatat(mFd, mName.Get(), &st, 0) != 0)
      return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
      return false;
    // Asked of the system as a write would ask, so root, groups and access lists count as they do
    // for any write; nothing is written.
    const int probe = openat(mFd, mName.Get(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0)
      return false;
    close(probe);
    kept.exists = true;
    kept.permissions = st.st_mode & 0777;
    kept.owner = st.st_uid;
    kept.group = st.st_gid;
    return true;
  }

  /** Creates the file only where no file of that name exists; false with exists set when one
   * does. A new preset gets the modes the user's umask gives any new file, a replacing one what
   * the old one had. */
  TempHandle CreateNew(const char* name, const KeptFromTarget& kept, bool& exists) const
  {
    const int fd = openat(mFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    exists = fd < 0 && errno == EEXIST;
    if (fd >= 0 && kept.exists && !PassOnOwnership(fd, kept))
    {
      close(fd);
      Remove(name);
      return kNoTemp;
    }
    return fd;
  }

  bool Replace(const char* temp) const { return renameat(mFd, temp, mFd, mName.Get()) == 0; }

  void Remove(const char* temp) const { unlinkat(mFd, temp, 0); }

private:
  int mFd = -1;
  StringBuf mName;
};

bool WriteAll(TempHandle fd, const unsigned char* bytes, size_t length)
{
  while (length > 0)
  {
    const ssize_t written = write(fd, bytes, length);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
  return true;
}

// The bytes reach the disk before the rename makes them the file: a crash right after the
// replace must not leave an empty file in place of the old one.
bool FlushToDisk(TempHandle fd) { return fsync(fd) == 0; }

bool CloseTemp(TempHandle fd) { return close(fd) == 0; }

#endif

/** A file of the save's own in the target's folder, created exclusively; kNoTemp when none can be. */
TempHandle CreateTemp(const TargetFolder& folder, const KeptFromTarget& kept, StringBuf& temp)
{
  for (int tries = 0; tries < kTempNameTries; ++tries)
  {
    NextTempName(temp);
    bool exists = false;
    const TempHandle h = folder.CreateNew(temp.Get(), kept, exists);
    if (h != kNoTemp || !exists)
      return h;
  }
  return kNoTemp;
}

} // namespace

bool WriteFileReplacing(const char* path, const void* bytes, size_t length)
{
  if (!path || !*path || (length > 0 && !bytes))
    return false;
  // The temporary goes in the folder of the file a link names, so the replace is a rename on the
  // same volume.
  StringBuf target;
  TargetFolder folder;
  KeptFromTarget kept;
  if (!ResolveLinks(path, target) || !folder.Open(target.Get()) || !folder.Inspect(kept))
    return false;
  StringBuf temp;
  const TempHandle h = CreateTemp(folder, kept, temp);
  if (h == kNoTemp)
    return false;
  bool ok = WriteAll(h, static_cast<const unsigned char*>(bytes), length);
  ok = ok && FlushToDisk(h);
  ok = CloseTemp(h) && ok;
  if (ok && folder.Replace(temp.Get()))
    return true;
  folder.Remove(temp.Get());
  return false;
}

} // namespace plugkit
