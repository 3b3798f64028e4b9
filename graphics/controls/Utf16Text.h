#pragma once

// UTF-8 and UTF-16 conversions for the in-window text entry. Text that is not
// well formed (stray or truncated bytes, overlong forms, unpaired surrogate
// halves) never fails a conversion or empties the text: each broken part
// becomes U+FFFD.

#include <string>

namespace plugkit {
namespace gui {

constexpr char16_t kReplacementChar = 0xFFFD;

std::u16string Utf8ToUtf16(const char* utf8);
std::string Utf16ToUtf8(const char16_t* units, size_t count);
inline std::string Utf16ToUtf8(const std::u16string& s) { return Utf16ToUtf8(s.data(), s.size()); }

// The character of a key's UTF-8 text (at most 4 bytes) as the key path reads
// it: a single byte below 0x80 for itself; a two-, three- or four-byte sequence
// as its code point, with overlong two- and three-byte forms and four-byte forms
// below U+10000 keeping the first byte's value; a five- or six-byte lead byte
// followed by continuation bytes as "_"; a lead byte without its continuation
// bytes as its own value. A code point that one 16-bit unit cannot hold (above
// U+FFFF, or a surrogate half) comes back as U+FFFD, never truncated.
char16_t KeyTextToUnit(const char* utf8);

} // namespace gui
} // namespace plugkit
