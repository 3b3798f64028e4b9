#pragma once
// The byte-wise text conversions the VST3 wrapper uses at the SDK's UTF-16 fields: 8-bit text
// widened one byte to one UTF-16 unit, and UTF-16 kept as its low bytes. Both stop at the
// field's size and always terminate.

#include <cstdint>

#include "pluginterfaces/base/ftypes.h"
#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace vst3 {

/** At most maxChars characters of text (null counts as ""), then a terminator; dest holds
 * maxChars + 1 units. */
inline void WidenBytes(Steinberg::char16* dest, const char* text, int maxChars)
{
  int i = 0;
  if (text)
    for (; i < maxChars && text[i]; ++i)
      dest[i] = static_cast<Steinberg::char16>(static_cast<unsigned char>(text[i]));
  dest[i] = 0;
}

/** The low byte of each unit, at most maxChars characters, then a terminator. */
inline void NarrowToBytes(char* dest, const Steinberg::char16* text, int maxChars)
{
  int i = 0;
  if (text)
    for (; i < maxChars && text[i]; ++i)
      dest[i] = static_cast<char>(text[i] & 0xFF);
  dest[i] = 0;
}

} // namespace vst3
} // namespace plugkit

namespace plugkit {
namespace vst3 {

/** UTF-16 (at most maxUnits units, stopping at a terminator) as UTF-8; unpaired surrogates
 * become U+FFFD. Appends to out, which is cleared first. */
template <typename Out>
void Utf16ToUtf8(const Steinberg::char16* text, int maxUnits, Out& out)
{
  out.clear();
  if (!text)
    return;
  for (int i = 0; i < maxUnits && text[i]; ++i)
  {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
    {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint32_t>(text[i + 1]) - 0xDC00);
      ++i;
    }
    else if (cp >= 0xD800 && cp < 0xE000)
      cp = 0xFFFD;
    char bytes[4];
    const int n = EncodeUtf8(cp, bytes);
    for (int b = 0; b < n; ++b)
      out.push_back(bytes[b]);
  }
}

} // namespace vst3
} // namespace plugkit
