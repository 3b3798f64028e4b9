// WriteFileReplacing: a save writes a file of its own beside the target and renames it over the
// target, so a save that fails half-way never leaves a cut file. What the user chose stays theirs:
// the file a link names is the one replaced (the link stays a link), the new file keeps the old
// one's permissions, a file the user may not write is refused as an in-place write would be, and
// the temporary file never takes the name of another file, nor of another save's.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "plugkit/PresetFilesIO.h"
#include "plugkit/StringBuf.h"
#include "plugkit/WidePath.h"

#ifdef _WIN32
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

/** "<target>.<tag>.tmp", a different tag at each call: the process and a count keep the saves of
 * one machine apart, the clock those of machines sharing a folder. */
void NextTempName(const char* target, StringBuf& temp)
{
  static std::atomic<unsigned long> count{0};
  const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  temp.Set(target);
  temp.AppendFormatted(64, ".%lx-%lx-%llx.tmp", ProcessId(), count.fetch_add(1), now & 0xFFFFFFFFull);
}

/** What a target that exists passes on to the file that replaces it. */
struct KeptFromTarget
{
#ifdef _WIN32
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
#else
  bool exists = false;
  mode_t permissions = 0;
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
  const auto wpath = WidePath(path);
  if (!wpath)
    return false;
  const DWORD attributes = GetFileAttributesW(wpath.get());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
  {
    target.Set(path);
    return true;
  }
  // Opening the link without asking for its data follows it to the file it names.
  HANDLE h = CreateFileW(wpath.get(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  wchar_t resolved[MAX_PATH * 4] = {};
  const DWORD len =
      GetFinalPathNameByHandleW(h, resolved, sizeof(resolved) / sizeof(resolved[0]), FILE_NAME_NORMALIZED);
  CloseHandle(h);
  return len > 0 && len < sizeof(resolved) / sizeof(resolved[0]) && Utf8FromWide(resolved, target);
}

/** False for a target that may not be replaced: a folder, or a file marked read-only (a rename
 * would replace it although the file refuses writes, as Wine's does). */
bool InspectTarget(const char* target, KeptFromTarget& kept)
{
  const auto wtarget = WidePath(target);
  if (!wtarget)
    return false;
  const DWORD attributes = GetFileAttributesW(wtarget.get());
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
TempHandle CreateNew(const char* name, const KeptFromTarget& kept, bool& exists)
{
  exists = false;
  const auto wname = WidePath(name);
  if (!wname)
    return kNoTemp;
  HANDLE h = CreateFileW(wname.get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept.attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE)
  {
    const DWORD error = GetLastError();
    exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  }
  return h;
}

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

bool ReplaceTarget(const char* temp, const char* target)
{
  const auto wtemp = WidePath(temp);
  const auto wtarget = WidePath(target);
  // Write-through: the move is on the disk when it returns, not only in the cache.
  return wtemp && wtarget &&
      MoveFileExW(wtemp.get(), wtarget.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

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

/** False for a target that may not be replaced: anything but a plain file, or a file this user
 * may not write (the rename would need only the folder's permission). */
bool InspectTarget(const char* target, KeptFromTarget& kept)
{
  struct stat st;
  if (stat(target, &st) != 0)
    return errno == ENOENT;
  if (!S_ISREG(st.st_mode))
    return false;
  // Asked of the system as a write would ask, so root, groups and access lists count as they do
  // for any write; nothing is written.
  const int probe = open(target, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0)
    return false;
  close(probe);
  kept.exists = true;
  kept.permissions = st.st_mode & 0777;
  return true;
}

/** Creates the file only where no file of that name exists; false with exists set when one does.
 * A new preset gets the modes the user's umask gives any new file, a replacing one the old one's. */
TempHandle CreateNew(const char* name, const KeptFromTarget& kept, bool& exists)
{
  const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  exists = fd < 0 && errno == EEXIST;
  if (fd >= 0 && kept.exists && fchmod(fd, kept.permissions) != 0)
  {
    close(fd);
    unlink(name);
    return kNoTemp;
  }
  return fd;
}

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

bool ReplaceTarget(const char* temp, const char* target) { return std::rename(temp, target) == 0; }

#endif

/** A file of the save's own beside the target, created exclusively; kNoTemp when none can be. */
TempHandle CreateTempBeside(const char* target, const KeptFromTarget& kept, StringBuf& temp)
{
  for (int tries = 0; tries < kTempNameTries; ++tries)
  {
    NextTempName(target, temp);
    bool exists = false;
    const TempHandle h = CreateNew(temp.Get(), kept, exists);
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
  StringBuf target;
  KeptFromTarget kept;
  if (!ResolveLinks(path, target) || !InspectTarget(target.Get(), kept))
    return false;
  // In the target's own folder, so the replace is a rename on the same volume.
  StringBuf temp;
  const TempHandle h = CreateTempBeside(target.Get(), kept, temp);
  if (h == kNoTemp)
    return false;
  bool ok = WriteAll(h, static_cast<const unsigned char*>(bytes), length);
  ok = ok && FlushToDisk(h);
  ok = CloseTemp(h) && ok;
  if (ok && ReplaceTarget(temp.Get(), target.Get()))
    return true;
  RemoveFileUtf8(temp.Get());
  return false;
}

} // namespace plugkit
