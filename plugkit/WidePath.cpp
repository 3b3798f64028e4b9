/*
 * Converts UTF-8 paths to UTF-16 with MultiByteToWideChar, failing on invalid UTF-8 rather than
 * substituting characters. The extended-length form is built on top of that conversion.
 */
#include "plugkit/WidePath.h"

#ifdef _WIN32
#include <windows.h>

namespace plugkit {

std::unique_ptr<wchar_t[]> WidePath(const char* path)
{
  if (!path)
    return nullptr;
  // With length -1 the input is read up to and including its terminator, so wlen counts the
  // trailing zero. Invalid UTF-8 makes it 0.
  const int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wlen <= 0)
    return nullptr;
  std::unique_ptr<wchar_t[]> wpath(new wchar_t[static_cast<size_t>(wlen)]);
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wpath.get(), wlen) != wlen)
    return nullptr;
  return wpath;
}

std::wstring ExtendedWidePath(const char* path)
{
  const auto wpath = WidePath(path);
  if (!wpath || !wpath[0])
    return {};
  const std::wstring given = wpath.get();
  if (given.compare(0, 4, L"\\\\?\\") == 0 || given.compare(0, 4, L"\\\\.\\") == 0)
    return given;
  // The extended form is taken as it is written: separators, "." and ".." are settled here, as
  // the plain calls settle them.
  const DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
  if (size == 0)
    return {};
  std::wstring full(size, L'\0');
  const DWORD len = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
  // len >= size means the second call needed more room than the first one measured, and the result
  // is then dropped.
  if (len == 0 || len >= size)
    return {};
  full.resize(len);
  // A share path \\server\share\x becomes \\?\UNC\server\share\x, with the two leading backslashes
  // replaced by the UNC prefix.
  if (full.compare(0, 2, L"\\\\") == 0)
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

} // namespace plugkit
#endif
