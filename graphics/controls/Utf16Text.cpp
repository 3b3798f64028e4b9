// Conversions between UTF-8 and UTF-16 that replace what is broken.

#include "graphics/controls/Utf16Text.h"

#include <cstdint>

#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace gui {

namespace {
// Appends only as many bytes as EncodeUtf8 reports writing; four bytes hold any code point up to
// U+10FFFF.
void AppendUtf8(std::string& out, uint32_t cp)
{
  char bytes[4];
  out.append(bytes, static_cast<size_t>(EncodeUtf8(cp, bytes)));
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
    const Utf8Lead lead = DecodeUtf8Lead(*s);
    if (lead.length == 1)
    {
      out += static_cast<char16_t>(*s);
      ++s;
      continue;
    }
    const int len = lead.length;
    uint32_t cp = lead.bits;
    int i = 1;
    // Stops at the first byte that is not a continuation, so the terminating NUL also ends a
    // truncated sequence, leaving i below len.
    for (; len > 0 && i < len && IsUtf8Continuation(s[i]); ++i)
      cp = AddUtf8Continuation(cp, s[i]);
    if (len == 0 || i < len)
    {
      // A stray continuation byte, an invalid lead byte or a truncated
      // sequence: one replacement for the bytes looked at.
      out += kReplacementChar;
      // Skips only the bytes already examined, so the byte that broke the sequence is decoded next
      // as a lead of its own.
      s += len == 0 ? 1 : i;
      continue;
    }
    s += len;
    // An overlong form, a value past U+10FFFF or an encoded surrogate half becomes a single
    // replacement for the whole sequence.
    if (cp < lead.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      out += kReplacementChar;
    else if (cp >= 0x10000)
    {
      // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D (0xD800 + 0x3D) and 0xDE00 (0xDC00
      // + 0x200).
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
    // The i + 1 < count check keeps the pair read within count; 0xD83D, 0xDE00 combine back to
    // 0x1F600.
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
  const Utf8Lead lead = DecodeUtf8Lead(b);
  if (lead.length == 1)
    return b;
  if (lead.length == 0)
  {
    // Bytes 0xF8 to 0xFD, leads of five- and six-byte forms.
    if ((b & 0xFC) == 0xF8 || (b & 0xFE) == 0xFC)
      return IsUtf8Continuation(s[1]) ? u'_' : b;
    return b;
  }
  uint32_t cp = lead.bits;
  for (int i = 1; i < lead.length; ++i)
  {
    if (!IsUtf8Continuation(s[i]))
      return b;
    cp = AddUtf8Continuation(cp, s[i]);
  }
  // An overlong form keeps the first byte's value rather than a replacement.
  if (cp < lead.minimum)
    return b;
  if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return kReplacementChar;
  return static_cast<char16_t>(cp);
}

} // namespace gui
} // namespace plugkit
