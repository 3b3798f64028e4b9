// The folder listing of the folder menu base, in its Windows and POSIX forms.

#include "graphics/controls/DirScanner.h"

#include <cctype>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dirent.h>
#include <sys/stat.h>
#include <climits>
#include <cstdlib>
#endif

namespace plugkit {
namespace gui {

namespace {
bool IsSeparator(char c) { return c == '/' || c == '\\'; }
} // namespace

bool DirScanner::IsSameOrAncestor(const std::string& ancestor, const std::string& path)
{
  std::string a = ancestor;
  // At least one character is kept, so "/" survives, while "C:\" becomes "C:".
  while (a.size() > 1 && IsSeparator(a.back()))
    a.pop_back();
  if (a.empty() || a.size() > path.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
  {
    const char x = a[i];
    const char y = path[i];
    if (IsSeparator(x) && IsSeparator(y))
      continue;
    if (std::tolower(static_cast<unsigned char>(x)) != std::tolower(static_cast<unsigned char>(y)))
      return false;
  }
  // The root (or a drive's root) is an ancestor of every path on it.
  if (IsSeparator(a.back()))
    return true;
  // "/a/b" is an ancestor of "/a/b/c" because path[4] is a separator, but not of "/a/bc", where
  // path[4] is 'c'.
  return a.size() == path.size() || IsSeparator(path[a.size()]);
}

#if defined(_WIN32)

struct DirScanner::Impl
{
  HANDLE handle = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAA data{};
  // When atEnd is true there is no current entry, so the name reads as "" and the entry counts as
  // not a folder.
  bool atEnd = true;
};

DirScanner::DirScanner() : mImpl(new Impl) {}

DirScanner::~DirScanner()
{
  Close();
  delete mImpl;
}

void DirScanner::Close()
{
  if (mImpl->handle != INVALID_HANDLE_VALUE)
    FindClose(mImpl->handle);
  mImpl->handle = INVALID_HANDLE_VALUE;
  mImpl->atEnd = true;
}

int DirScanner::First(const char* path)
{
  // Returns -1 for a missing path, 1 when the folder cannot be listed, and 0 when the first entry
  // is current.
  if (!path || !path[0])
    return -1;
  mFolder = path;
  // Only one trailing separator is removed: "C:\" becomes "C:" and is searched as "C:\*".
  if (IsSeparator(mFolder.back()))
    mFolder.pop_back();
  // Any earlier search is closed before its handle is overwritten.
  Close();
  const std::string pattern = mFolder + "\\*";
  mImpl->handle = FindFirstFileA(pattern.c_str(), &mImpl->data);
  if (mImpl->handle == INVALID_HANDLE_VALUE)
    return 1;
  mImpl->atEnd = false;
  return 0;
}

bool DirScanner::Next()
{
  if (mImpl->handle == INVALID_HANDLE_VALUE || mImpl->atEnd)
    return false;
  // Once the listing fails or runs out it stays at its end until First is called again.
  if (!FindNextFileA(mImpl->handle, &mImpl->data))
    mImpl->atEnd = true;
  return !mImpl->atEnd;
}

const char* DirScanner::GetCurrentName() const { return mImpl->atEnd ? "" : mImpl->data.cFileName; }

int DirScanner::IsDirectory() const
{
  if (mImpl->atEnd || !(mImpl->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return kNotFolder;
  if (mImpl->data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return IsSameOrAncestor(RealPath(GetCurrentFullName()), RealPath(mFolder)) ? kLinkToScannedOrAncestor
                                                                               : kLinkToFolder;
  return kFolder;
}

std::string DirScanner::GetCurrentFullName() const { return mFolder + "\\" + GetCurrentName(); }

std::string DirScanner::RealPath(const std::string& path)
{
  // Access 0 and backup semantics allow a folder to be opened just to read its final path.
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h != INVALID_HANDLE_VALUE)
  {
    char buf[MAX_PATH * 4];
    const DWORD n = GetFinalPathNameByHandleA(h, buf, sizeof(buf), FILE_NAME_NORMALIZED);
    CloseHandle(h);
    // An n of at least the buffer size means the buffer was too small.
    if (n > 0 && n < sizeof(buf))
    {
      std::string s(buf, n);
      // The "\\?\" prefix is dropped so the result compares against ordinary paths.
      if (s.rfind("\\\\?\\", 0) == 0)
        s.erase(0, 4);
      return s;
    }
  }
  char full[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
  // If neither call yields a path, the input is returned unchanged.
  return n > 0 && n < sizeof(full) ? std::string(full, n) : path;
}

#else

struct DirScanner::Impl
{
  DIR* dir = nullptr;
  // A null entry means there is no current entry: the listing has not started, has ended, or was
  // closed.
  dirent* entry = nullptr;
};

DirScanner::DirScanner() : mImpl(new Impl) {}

DirScanner::~DirScanner()
{
  Close();
  delete mImpl;
}

void DirScanner::Close()
{
  if (mImpl->dir)
    closedir(mImpl->dir);
  mImpl->dir = nullptr;
  mImpl->entry = nullptr;
}

int DirScanner::First(const char* path)
{
  if (!path || !path[0])
    return -1;
  mFolder = path;
  if (IsSeparator(mFolder.back()))
    mFolder.pop_back();
  // The root is opened as "/" while the stored path stays empty, so that full
  // names still start with "/".
  const std::string open = mFolder.empty() ? std::string("/") : mFolder;
  Close();
  mImpl->dir = opendir(open.c_str());
  if (!mImpl->dir)
    return 1;
  // The first entry is read at once, so a folder that yields no entries returns 1.
  mImpl->entry = readdir(mImpl->dir);
  return mImpl->entry ? 0 : 1;
}

bool DirScanner::Next()
{
  if (!mImpl->dir)
    return false;
  mImpl->entry = readdir(mImpl->dir);
  return mImpl->entry != nullptr;
}

const char* DirScanner::GetCurrentName() const { return mImpl->entry ? mImpl->entry->d_name : ""; }

std::string DirScanner::GetCurrentFullName() const { return mFolder + "/" + GetCurrentName(); }

int DirScanner::IsDirectory() const
{
  if (!mImpl->entry)
    return kNotFolder;
  // Not every file system fills d_type, so DT_UNKNOWN is checked by trying to open the entry as a
  // folder.
  switch (mImpl->entry->d_type)
  {
    case DT_DIR: return kFolder;
    case DT_UNKNOWN:
    {
      DIR* d = opendir(GetCurrentFullName().c_str());
      // A failed open, for example for lack of permission, counts as not a folder.
      if (!d)
        return kNotFolder;
      closedir(d);
      return kFolder;
    }
    case DT_LNK:
    {
      char resolved[PATH_MAX];
      // A dangling link, or a link to a file, is not a folder.
      if (!realpath(GetCurrentFullName().c_str(), resolved))
        return kNotFolder;
      struct stat st;
      if (stat(resolved, &st) != 0 || !S_ISDIR(st.st_mode))
        return kNotFolder;
      // An empty stored folder stands for the root.
      return IsSameOrAncestor(resolved, RealPath(mFolder.empty() ? "/" : mFolder)) ? kLinkToScannedOrAncestor
                                                                                   : kLinkToFolder;
    }
    default: return kNotFolder;
  }
}

std::string DirScanner::RealPath(const std::string& path)
{
  char resolved[PATH_MAX];
  // When realpath fails, for example on a missing path, the input is returned as it was.
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

#endif

} // namespace gui
} // namespace plugkit
