// The text entry's UTF-8 and UTF-16 conversions on arbitrary bytes (pasted
// clipboard text, key text): they never fail, and what they give back is
// well formed and survives a second round trip unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphics/controls/Utf16Text.h"

using namespace plugkit::gui;

namespace {
bool WellFormedUtf16(const std::u16string& s)
{
  for (size_t i = 0; i < s.size(); ++i)
  {
    const char16_t u = s[i];
    if (u >= 0xD800 && u <= 0xDBFF)
    {
      if (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF)
        return false;
      ++i;
    }
    else if (u >= 0xDC00 && u <= 0xDFFF)
      return false;
  }
  return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // Bytes as UTF-8 text (up to the first NUL, as the callers hand it over).
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::u16string units = Utf8ToUtf16(bytes.c_str());
  if (!WellFormedUtf16(units))
    std::abort();
  const std::string utf8 = Utf16ToUtf8(units);
  if (Utf8ToUtf16(utf8.c_str()) != units)
    std::abort();

  // Bytes as UTF-16 units, unpaired halves and all.
  std::u16string raw(size / 2, u'\0');
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::string fromRaw = Utf16ToUtf8(raw);
  const std::u16string back = Utf8ToUtf16(fromRaw.c_str());
  if (!WellFormedUtf16(back))
    std::abort();

  // A key's text: never a surrogate half.
  char key[5] = {};
  for (size_t i = 0; i < 4 && i < size; ++i)
    key[i] = static_cast<char>(data[i]);
  const char16_t unit = KeyTextToUnit(key);
  if (unit >= 0xD800 && unit <= 0xDFFF)
    std::abort();
  return 0;
}
