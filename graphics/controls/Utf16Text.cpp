// Conversions between UTF-8 and UTF-16 that replace what is broken.

#include "graphics/controls/Utf16Text.h"

#include <cstdint>

namespace plugkit {
namespace gui {

namespace {
bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void AppendUtf8(std::string& out, uint32_t cp)
{
  if (cp < 0x80)
    out += static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  else
  {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}
} // namespace

std::u16string Utf8ToUtf16(const char* utf8)
{
  std::u16string out;
  if (!utf8)
    return out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s)
  {
    const unsigned char b = *s;
    int len = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if (b < 0x80)
    {
      out += static_cast<char16_t>(b);
      ++s;
      continue;
    }
    if ((b & 0xE0) == 0xC0)
    {
      len = 2;
      cp = b & 0x1F;
      min = 0x80;
    }
    else if ((b & 0xF0) == 0xE0)
    {
      len = 3;
      cp = b & 0x0F;
      min = 0x800;
    }
    else if ((b & 0xF8) == 0xF0)
    {
      len = 4;
      cp = b & 0x07;
      min = 0x10000;
    }
    int i = 1;
    for (; len > 0 && i < len && IsContinuation(s[i]); ++i)
      cp = (cp << 6) | (s[i] & 0x3F);
    if (len == 0 || i < len)
    {
      // A stray continuation byte, an invalid lead byte or a truncated
      // sequence: one replacement for the bytes looked at.
      out += kReplacementChar;
      s += len == 0 ? 1 : i;
      continue;
    }
    s += len;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      out += kReplacementChar;
    else if (cp >= 0x10000)
    {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    else
      out += static_cast<char16_t>(cp);
  }
  return out;
}

std::string Utf16ToUtf8(const char16_t* units, size_t count)
{
  std::string out;
  if (!units)
    return out;
  for (size_t i = 0; i < count; ++i)
  {
    const uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
    {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    }
    else if (u >= 0xD800 && u <= 0xDFFF)
      AppendUtf8(out, kReplacementChar); // an unpaired half
    else
      AppendUtf8(out, u);
  }
  return out;
}

char16_t KeyTextToUnit(const char* utf8)
{
  if (!utf8)
    return 0;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char b = s[0];
  if (b < 0x80)
    return b;
  int len = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  if ((b & 0xE0) == 0xC0)
  {
    len = 2;
    cp = b & 0x1F;
    min = 0x80;
  }
  else if ((b & 0xF0) == 0xE0)
  {
    len = 3;
    cp = b & 0x0F;
    min = 0x800;
  }
  else if ((b & 0xF8) == 0xF0)
  {
    len = 4;
    cp = b & 0x07;
    min = 0x10000;
  }
  else if ((b & 0xFC) == 0xF8 || (b & 0xFE) == 0xFC)
    return IsContinuation(s[1]) ? u'_' : b;
  else
    return b;
  for (int i = 1; i < len; ++i)
  {
    if (!IsContinuation(s[i]))
      return b;
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  if (cp < min)
    return b;
  if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacementChar;
  return static_cast<char16_t>(cp);
}

} // namespace gui
} // namespace plugkit
