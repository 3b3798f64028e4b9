// The shared UTF-8 rules: cuts that keep whole characters, the encoding of each length, and what
// a first byte announces.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace {

TEST(CoreUtf8Text, CutsKeepWholeCharacters)
{
  const std::string euro = "\xE2\x82\xAC"; // three bytes
  const std::string text = "ab" + euro + "c";
  struct Case
  {
    size_t maxBytes, expect;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 5}, {6, 6}, {100, 6}};
  for (const Case& c : cases)
    EXPECT_EQ(Utf8CutLength(text.data(), text.size(), c.maxBytes), c.expect) << c.maxBytes;
  // Stray continuation bytes at the start back off to nothing rather than past the text.
  const std::string stray = "\x80\x80\x80";
  EXPECT_EQ(Utf8CutLength(stray.data(), stray.size(), 2), 0u);
}

TEST(CoreUtf8Text, EncodesAndAnnouncesEachLength)
{
  struct Case
  {
    uint32_t cp;
    const char* bytes;
  };
  const Case cases[] = {{0x41, "A"},
                        {0xE9, "\xC3\xA9"},
                        {0x7FF, "\xDF\xBF"},
                        {0x20AC, "\xE2\x82\xAC"},
                        {0xFFFD, "\xEF\xBF\xBD"},
                        {0x1F3B8, "\xF0\x9F\x8E\xB8"},
                        {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
  for (const Case& c : cases)
  {
    char out[4] = {};
    const int n = EncodeUtf8(c.cp, out);
    ASSERT_EQ(std::string(out, static_cast<size_t>(n)), c.bytes) << c.cp;
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes);
    const Utf8Lead lead = DecodeUtf8Lead(bytes[0]);
    ASSERT_EQ(lead.length, n) << c.cp;
    uint32_t cp = lead.bits;
    for (int i = 1; i < n; ++i)
    {
      EXPECT_TRUE(IsUtf8Continuation(bytes[i]));
      cp = AddUtf8Continuation(cp, bytes[i]);
    }
    EXPECT_EQ(cp, c.cp);
    EXPECT_GE(cp, lead.minimum);
  }
  for (unsigned char b : {0x80, 0xBF, 0xF8, 0xFC, 0xFF})
    EXPECT_EQ(DecodeUtf8Lead(b).length, 0) << int(b);
}

} // namespace
} // namespace plugkit
