#pragma once
// The UTF-8 byte rules every text helper of the framework shares: where a text may be cut
// without splitting a character, how one code point is written, and what a lead byte announces.
// Header-only, so that every library (graphics, platform layers, wrappers, fuzz programs) can use
// it without a link dependency.

#include <cstddef>
#include <cstdint>

namespace plugkit {

/** Whether the byte continues a multi-byte sequence (10xxxxxx). */
constexpr bool IsUtf8Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

/** The largest n' <= n at which the text may be cut (text[n'] is not a continuation byte), for
 * a text that has a byte at n. A cut there keeps no part of a character whose lead byte is
 * kept without the rest. */
inline size_t Utf8BackToBoundary(const char* text, size_t n)
{
  while (n > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[n])))
    --n;
  return n;
}

/** The length of the text's longest prefix of at most maxBytes bytes that does not split a
 * character: the whole length when it fits. */
inline size_t Utf8CutLength(const char* text, size_t length, size_t maxBytes)
{
  return length <= maxBytes ? length : Utf8BackToBoundary(text, maxBytes);
}

/** Writes the code point (at most 0x10FFFF; no check) as 1 to 4 bytes, no terminator; returns
 * the byte count. */
inline int EncodeUtf8(uint32_t cp, char* out)
{
  if (cp < 0x80)
  {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  if (cp < 0x800)
  {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000)
  {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

/** What a first byte announces: the sequence length (1 for ASCII, 2 to 4 for a lead byte, 0 for
 * a byte that cannot start a character of at most four bytes), the code point bits it carries
 * and the smallest code point a sequence of that length may hold (below it: an overlong form). */
struct Utf8Lead
{
  int length = 0;
  uint32_t bits = 0;
  uint32_t minimum = 0;
};

inline Utf8Lead DecodeUtf8Lead(unsigned char b)
{
  if (b < 0x80)
    return {1, b, 0};
  if ((b & 0xE0) == 0xC0)
    return {2, static_cast<uint32_t>(b & 0x1F), 0x80};
  if ((b & 0xF0) == 0xE0)
    return {3, static_cast<uint32_t>(b & 0x0F), 0x800};
  if ((b & 0xF8) == 0xF0)
    return {4, static_cast<uint32_t>(b & 0x07), 0x10000};
  return {};
}

/** Adds one continuation byte's six bits to a code point being decoded. */
constexpr uint32_t AddUtf8Continuation(uint32_t cp, unsigned char b) { return (cp << 6) | (b & 0x3F); }

} // namespace plugkit
