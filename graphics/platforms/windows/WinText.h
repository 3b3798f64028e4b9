#pragma once
// UTF-8 <-> UTF-16 at the Windows calls that take UTF-16. Text is UTF-8 everywhere else.

#include "plugkit/StringBuf.h"

namespace plugkit {

/** Converts text into buffer (capacity in UTF-16 units, terminator included). Returns the units
 * the whole text needs, terminator included. When it does not fit, or cannot be converted, the
 * buffer becomes "" (never a truncated text). */
int UTF8ToUTF16(wchar_t* buffer, const char* text, int capacity);

/** out becomes the UTF-8 form of text (terminated). Returns the bytes it needs, terminator
 * included; 0 and "" when text is null or cannot be converted. */
int UTF16ToUTF8(StringBuf& out, const wchar_t* text);

} // namespace plugkit
