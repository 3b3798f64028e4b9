#include "plugkit/APP/AppFiles.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "plugkit/PresetFilesIO.h"

#ifdef _WIN32
#include <windows.h>
#include <shlobj.h>
#else
#include <sys/stat.h>
#endif

namespace plugkit {

#ifdef _WIN32
namespace {

std::unique_ptr<wchar_t[]> Wide(const char* path)
{
  const int n = path ? MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0) : 0;
  if (n <= 0)
    return nullptr;
  std::unique_ptr<wchar_t[]> w(new wchar_t[static_cast<size_t>(n)]);
  if (MultiByteToWideChar(CP_UTF8, 0, path, -1, w.get(), n) != n)
    return nullptr;
  return w;
}

DWORD Attributes(const char* path)
{
  auto w = Wide(path);
  return w ? GetFileAttributesW(w.get()) : INVALID_FILE_ATTRIBUTES;
}

} // namespace

void GetLocalAppDataFolder(StringBuf& folder)
{
  folder.Set("");
  wchar_t wide[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, wide)))
    return;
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
  auto w = Wide(path);
  if (w)
    CreateDirectoryW(w.get(), nullptr);
  return FolderExists(path);
}

static bool ReplaceWith(const char* from, const char* to)
{
  auto wf = Wide(from);
  auto wt = Wide(to);
  return wf && wt && MoveFileExW(wf.get(), wt.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

#else

void GetLocalAppDataFolder(StringBuf& folder)
{
  folder.Set("");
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
  return FolderExists(path);
}

static bool ReplaceWith(const char* from, const char* to) { return std::rename(from, to) == 0; }

#endif

bool WriteFileReplacing(const char* path, const char* bytes, int length)
{
  if (!path || !*path || length < 0)
    return false;
  StringBuf temp(path, 0, 128);
  temp.Append(".tmp");
  std::FILE* f = OpenFileUtf8(temp.Get(), "wb");
  if (!f)
    return false;
  const bool written = std::fwrite(bytes, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length);
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed || !ReplaceWith(temp.Get(), path))
  {
    std::remove(temp.Get());
    return false;
  }
  return true;
}

} // namespace plugkit
