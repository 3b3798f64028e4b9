/*
 * Turns bytes into standard base64 text with '=' padding and a closing NUL, and turns such text
 * back into bytes. Encoding works in whole three-byte groups and then pads any remaining one or
 * two bytes. Decoding shifts six-bit values into an accumulator and emits a byte whenever eight
 * bits are ready.
 */
#include "plugkit/Base64.h"

#include <climits>
#include <cstring>

namespace plugkit {

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Any character outside the alphabet, including '=' and the closing NUL, gives -1, which ends
// decoding.
int SixBits(unsigned char c)
{
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}
} // namespace

int EncodeBase64(const unsigned char* in, char* out, int length)
{
  if (!out)
    return 0;
  size_t o = 0;
  if (in && length > 0)
  {
    int i = 0;
    // Runs while three bytes remain: with a length of 5, i=0 is encoded and the loop stops at i=3,
    // leaving rest=2.
    for (; i < length - 2; i += 3)
    {
      const unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
      out[o++] = kAlphabet[(v >> 18) & 63];
      out[o++] = kAlphabet[(v >> 12) & 63];
      out[o++] = kAlphabet[(v >> 6) & 63];
      out[o++] = kAlphabet[v & 63];
    }
    const int rest = length - i;
    if (rest > 0)
    {
      // One leftover byte gives two characters and "=="; two leftover bytes give three characters
      // and "=".
      const unsigned v = (in[i] << 16) | (rest > 1 ? in[i + 1] << 8 : 0);
      out[o++] = kAlphabet[(v >> 18) & 63];
      out[o++] = kAlphabet[(v >> 12) & 63];
      out[o++] = rest > 1 ? kAlphabet[(v >> 6) & 63] : '=';
      out[o++] = '=';
    }
  }
  // out must hold four characters per started group of three bytes, plus this NUL.
  out[o] = '\0';
  return o > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(o);
}

int DecodeBase64(const char* in, unsigned char* out, int outLength)
{
  if (!out || outLength <= 0)
    return 0;
  std::memset(out, 0, static_cast<size_t>(outLength));
  if (!in)
    return 0;
  unsigned acc = 0;
  int bits = 0;
  int o = 0;
  // Leftover bits fewer than eight are dropped, and bytes not written stay zero from the memset.
  for (const char* p = in; o < outLength; ++p)
  {
    const int v = SixBits(static_cast<unsigned char>(*p));
    if (v < 0)
      break;
    acc = ((acc << 6) | static_cast<unsigned>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      out[o++] = static_cast<unsigned char>((acc >> bits) & 0xFF);
    }
  }
  return o;
}

} // namespace plugkit
