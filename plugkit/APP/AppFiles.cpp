/*
 * Answers the standalone program's folder and file questions for UTF-8 paths. On Windows each path
 * is widened through WidePath before the wide-character API is called. Elsewhere the code uses
 * POSIX stat and mkdir.
 */
#include "plugkit/APP/AppFiles.h"

#include <cstdlib>
#include <memory>

#include "plugkit/WidePath.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <sys/stat.h>
#endif

namespace plugkit {

#ifdef _WIN32
namespace {

// A path that cannot be widened yields INVALID_FILE_ATTRIBUTES, so both existence checks then
// report false.
DWORD Attributes(const char* path)
{
  auto w = WidePath(path);
  return w ? GetFileAttributesW(w.get()) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

void GetLocalAppDataFolder(StringBuf& folder)
{
  // Cleared first, so any failure below leaves the folder empty.
  folder.Set("");
  wchar_t wide[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, wide)))
    return;
  // Each UTF-16 unit becomes at most three UTF-8 bytes.
  char utf8[MAX_PATH * 3] = {};
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof(utf8), nullptr, nullptr) > 0)
    folder.Set(utf8);
}

char PathSeparator() { return '\\'; }

bool FolderExists(const char* path)
{
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const char* path)
{
  const DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const char* path)
{
  auto w = WidePath(path);
  if (w)
    CreateDirectoryW(w.get(), nullptr);
  // CreateDirectoryW's result is ignored, so a folder that already existed also counts as success.
  return FolderExists(path);
}

#else

void GetLocalAppDataFolder(StringBuf& folder)
{
  folder.Set("");
  // A set, non-empty XDG_DATA_HOME wins over HOME; with neither set, the folder stays empty.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    folder.Set(xdg);
  else if (const char* home = std::getenv("HOME"); home && *home)
    folder.SetFormatted(2048, "%s/.local/share", home);
}

char PathSeparator() { return '/'; }

bool FolderExists(const char* path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const char* path)
{
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateFolder(const char* path)
{
  if (path)
    mkdir(path, 0755);
  // mkdir fails on an existing folder or a missing parent; only the folder's existence decides the
  // result.
  return FolderExists(path);
}

#endif

} // namespace plugkit
