#include "plugkit/WidePath.h"

#ifdef _WIN32
#include <windows.h>

namespace plugkit {

std::unique_ptr<wchar_t[]> WidePath(const char* path)
{
  if (!path)
    return nullptr;
  const int wlen = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (wlen <= 0)
    return nullptr;
  std::unique_ptr<wchar_t[]> wpath(new wchar_t[static_cast<size_t>(wlen)]);
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wpath.get(), wlen) != wlen)
    return nullptr;
  return wpath;
}

} // namespace plugkit
#endif
