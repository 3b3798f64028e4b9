/*
 * Tests check base64 encoding and decoding against fixed text pairs, in a round trip over many
 * lengths, and on padding, foreign characters, short output buffers and null input. Output buffers
 * are sized with Base64EncodedSize. The decoder is always given an explicit output length, and
 * that length bounds what it writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugkit/Base64.h"

using plugkit::DecodeBase64;
using plugkit::EncodeBase64;

TEST(CoreContainersBase64, KnownVectors)
{
  // The test vectors of RFC 4648.
  const struct
  {
    const char* plain;
    const char* coded;
  } vectors[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& v : vectors)
  {
    const int n = static_cast<int>(std::strlen(v.plain));
    // The buffer is prefilled with '#', so EXPECT_STREQ passes only if the encoder writes the
    // terminating NUL itself.
    std::vector<char> out(static_cast<size_t>(plugkit::Base64EncodedSize(n)), '#');
    EXPECT_EQ(EncodeBase64(reinterpret_cast<const unsigned char*>(v.plain), out.data(), n),
              static_cast<int>(std::strlen(v.coded)));
    EXPECT_STREQ(out.data(), v.coded);

    // Eight bytes are enough, since the longest plain text, "foobar", has six.
    unsigned char back[8];
    EXPECT_EQ(DecodeBase64(v.coded, back, n), n);
    EXPECT_EQ(std::memcmp(back, v.plain, static_cast<size_t>(n)), 0) << v.coded;
  }

  const unsigned char high[] = {0xFB, 0xFF, 0xBF};
  char out[5];
  // Three bytes encode to exactly four characters with no padding, so out[5] holds the text and
  // its NUL with no byte to spare.
  EncodeBase64(high, out, 3);
  EXPECT_STREQ(out, "+/+/");
}

TEST(CoreContainersBase64, RoundTripEveryLength)
{
  std::vector<unsigned char> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(i * 151 + 7);
  // Lengths 0 to 10 step by one, then by 37: 47, 84, ..., 269. The next value, 306, ends the loop.
  for (int n = 0; n <= 300; n += (n < 10 ? 1 : 37))
  {
    std::vector<char> text(static_cast<size_t>(plugkit::Base64EncodedSize(n)));
    EncodeBase64(bytes.data(), text.data(), n);
    // The encoded text fills the whole buffer except the NUL, so Base64EncodedSize leaves no
    // slack.
    EXPECT_EQ(std::strlen(text.data()) + 1, text.size());
    // One extra byte holds the sentinel 0xEE, so a write past n shows at back[n].
    std::vector<unsigned char> back(static_cast<size_t>(n) + 1, 0xEE);
    EXPECT_EQ(DecodeBase64(text.data(), back.data(), n), n);
    EXPECT_EQ(std::memcmp(back.data(), bytes.data(), static_cast<size_t>(n)), 0) << n;
    EXPECT_EQ(back[static_cast<size_t>(n)], 0xEE) << "wrote past the output length";
  }
}

TEST(CoreContainersBase64, DecodeStopsAtPaddingOrForeignCharacters)
{
  unsigned char out[4] = {9, 9, 9, 9};
  // Third character "=": one decoded byte, the rest zero-filled.
  EXPECT_EQ(DecodeBase64("Zg==", out, 4), 1);
  EXPECT_EQ(out[0], 'f');
  EXPECT_EQ(out[1], 0);
  EXPECT_EQ(out[2], 0);
  EXPECT_EQ(out[3], 0);

  unsigned char two[2];
  EXPECT_EQ(DecodeBase64("Zm9vYmFy", two, 2), 2); // output length bounds the decode
  EXPECT_EQ(two[0], 'f');
  EXPECT_EQ(two[1], 'o');

  unsigned char buf[6];
  // The space stops decoding after "Zm9v", and the three bytes left are zeroed.
  EXPECT_EQ(DecodeBase64("Zm9v Ym", buf, 6), 3);
  EXPECT_EQ(std::memcmp(buf, "foo\0\0\0", 6), 0);

  // buf[0] still held 'f' from the previous decode, so this check shows that null text also zeroes
  // the output.
  EXPECT_EQ(DecodeBase64(nullptr, buf, 6), 0);
  EXPECT_EQ(buf[0], 0);
}
