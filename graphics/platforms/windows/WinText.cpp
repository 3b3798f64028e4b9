/*
 * Converts between UTF-8 and UTF-16 with the system conversion calls, each sizing with a first
 * call and converting with a second.
 */
#include "graphics/platforms/windows/WinText.h"

#include <windows.h>

namespace plugkit {

int UTF8ToUTF16(wchar_t* buffer, const char* text, int capacity)
{
  const int n = text ? MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0) : 0;
  if (buffer && n > 0 && capacity >= n)
    return MultiByteToWideChar(CP_UTF8, 0, text, -1, buffer, capacity);
  if (buffer && capacity > 0)
    buffer[0] = 0;
  return n;
}

int UTF16ToUTF8(StringBuf& out, const wchar_t* text)
{
  const int n = text ? WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr) : 0;
  if (n > 0)
    out.m_hb.Resize(n + 1);
  if (n <= 0 || out.m_hb.GetSize() != n + 1)
  {
    out.Set("");
    return n > 0 ? n : 0;
  }
  char* bytes = static_cast<char*>(out.m_hb.Get());
  const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, n, nullptr, nullptr);
  bytes[written > 0 ? written - 1 : 0] = 0;
  bytes[n] = 0;
  return n;
}

} // namespace plugkit
