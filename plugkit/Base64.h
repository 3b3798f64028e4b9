#pragma once

// Base64 with the standard alphabet and '=' padding.

#include <cstddef>

namespace plugkit {

// Writes the base64 text of length bytes followed by a NUL. out must hold
// 4 * ceil(length / 3) + 1 characters. Returns the number of characters
// written before the NUL (INT_MAX when that is more).
int EncodeBase64(const unsigned char* in, char* out, int length);

// Zero-fills outLength bytes of out, then decodes characters of in while they
// belong to the alphabet, stopping at the first other character (padding and
// the terminating NUL included) or when outLength bytes are written. Returns
// the number of bytes decoded.
int DecodeBase64(const char* in, unsigned char* out, int outLength);

// Output size EncodeBase64 needs for length bytes, NUL included (a size_t:
// the text of a block near INT_MAX bytes is longer than an int can count).
inline size_t Base64EncodedSize(int length) { return length > 0 ? 4 * ((static_cast<size_t>(length) + 2) / 3) + 1 : 1; }

} // namespace plugkit
