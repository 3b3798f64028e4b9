/*
 * Tests cover StringBuf, a growable NUL-terminated text held in its byte buffer m_hb, together
 * with the free helpers FormatText, ParseDouble and CopyText. The size of m_hb counts the
 * terminator once text is set, and is zero on a fresh buffer. The tests check several things. Text
 * taken from the buffer itself stays valid while the buffer grows. Formatted output is cut to a
 * maximum length and matches C-locale printf. Neither formatting nor parsing follows the C or C++
 * locale.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <string>

#include "plugkit/StringBuf.h"
#include "plugkit/TextFormat.h"
#include "core_param_locale.h"

using plugkit::StringBuf;

TEST(CoreContainersStringBuf, GetNeverNullAndSizeTracksText)
{
  StringBuf s;
  // Get returns an empty string even while m_hb holds no bytes.
  ASSERT_NE(s.Get(), nullptr);
  EXPECT_STREQ(s.Get(), "");
  EXPECT_EQ(s.m_hb.GetSize(), 0);
  EXPECT_EQ(s.GetLength(), 0);

  // A null source sets empty text and allocates the single terminator byte.
  s.Set(nullptr);
  EXPECT_STREQ(s.Get(), "");
  EXPECT_EQ(s.m_hb.GetSize(), 1);

  s.Set("hello world", 5);
  EXPECT_STREQ(s.Get(), "hello");
  EXPECT_EQ(s.m_hb.GetSize(), 6);
  // A negative length means the whole source string is used.
  s.Set("hi", -4);
  EXPECT_STREQ(s.Get(), "hi");
  EXPECT_EQ(s.m_hb.GetSize(), 3);

  // A length of 6 takes only " there".
  s.Append(" there, friend", 6);
  EXPECT_STREQ(s.Get(), "hi there");
  EXPECT_EQ(s.GetLength(), 8);
  EXPECT_EQ(s.m_hb.GetSize(), 9);

  s.Append("");
  EXPECT_STREQ(s.Get(), "hi there");

  StringBuf e;
  e.Append(nullptr);
  EXPECT_STREQ(e.Get(), "");
  EXPECT_EQ(e.m_hb.GetSize(), 1);
}

TEST(CoreContainersStringBuf, SetAndAppendFromOwnText)
{
  StringBuf s;
  s.Set("abcdefgh");
  // The source points into the buffer's own text and overlaps the destination.
  s.Set(s.Get() + 4);
  EXPECT_STREQ(s.Get(), "efgh");

  // Granularity 1 makes the block move while growing: the source must follow.
  StringBuf g(nullptr, 0, 1);
  g.Set("abcd");
  // Each append doubles the text: 4 * 2^6 = 256 characters. The last four, from offset 252, are
  // "abcd".
  for (int i = 0; i < 6; ++i)
    g.Append(g.Get());
  EXPECT_EQ(g.GetLength(), 4 * 64);
  EXPECT_EQ(std::string(g.Get()).substr(252), "abcd");

  g.Set("xyz");
  // This appends one character taken from position 1 of the text itself, so 'y' is added.
  g.Append(g.Get() + 1, 1);
  EXPECT_STREQ(g.Get(), "xyzy");
}

TEST(CoreContainersStringBuf, FormattedIsCutToMaxLength)
{
  StringBuf s;
  // The maximum of 5 cuts the text to "abcde", and the size includes the NUL, giving 6.
  s.SetFormatted(5, "%s", "abcdefgh");
  EXPECT_STREQ(s.Get(), "abcde");
  EXPECT_EQ(s.m_hb.GetSize(), 6);

  s.SetFormatted(5, "%s", "abcde");
  EXPECT_STREQ(s.Get(), "abcde");
  s.SetFormatted(5, "%s", "abcd");
  EXPECT_STREQ(s.Get(), "abcd");
  // The size follows the shorter text: 4 + 1 = 5.
  EXPECT_EQ(s.m_hb.GetSize(), 5);

  // The maximum limits only the appended part: "123" of "123456".
  s.AppendFormatted(3, "%d", 123456);
  EXPECT_STREQ(s.Get(), "abcd123");
  s.AppendFormatted(16, "-%s-", "");
  EXPECT_STREQ(s.Get(), "abcd123--");

  // A maximum of 0 gives empty text with only the terminator allocated.
  s.SetFormatted(0, "%s", "x");
  EXPECT_STREQ(s.Get(), "");
  EXPECT_EQ(s.m_hb.GetSize(), 1);

  // An argument from the buffer itself is read before the buffer changes.
  StringBuf t(nullptr, 0, 1);
  t.Set("self");
  t.SetFormatted(600, "[%s|%s]", t.Get(), t.Get());
  EXPECT_STREQ(t.Get(), "[self|self]");
}

TEST(CoreContainersStringBuf, FormatFollowsPrintfRules)
{
  // Expected texts are those of a conforming C-locale printf.
  char out[512];
// The macro checks both the written text and the return value, which must equal its length.
#define CHECK_FMT(expected, ...)                                                                                       \
  do                                                                                                                   \
  {                                                                                                                    \
    const int n = plugkit::FormatText(out, sizeof(out), __VA_ARGS__);                                                  \
    EXPECT_STREQ(out, expected) << #__VA_ARGS__;                                                                       \
    EXPECT_EQ(n, static_cast<int>(std::strlen(expected))) << #__VA_ARGS__;                                             \
  } while (0)

  CHECK_FMT("42|-42|    7|7    |-0007|+3| 3|005", "%d|%i|%5d|%-5d|%05d|%+d|% d|%.3d", 42, -42, 7, 7, -7, 3, 3, 5);
  CHECK_FMT("4000000000|ff|FF|0xff|10|010|-9000000000|18000000000", "%u|%x|%X|%#x|%o|%#o|%lld|%llu", 4000000000u, 255u,
            255u, 255u, 8u, 8u, -9000000000LL, 18000000000ULL);
  CHECK_FMT("-5|77|-3|250", "%ld|%zu|%hd|%hhu", -5L, static_cast<size_t>(77), static_cast<short>(-3),
            static_cast<unsigned char>(250));
  CHECK_FMT("||Q|%|str|st|      ab|ab      |", "%.0d|%.0x|%c|%%|%s|%.2s|%8s|%-8s|", 0, 0u, 'Q', "str", "str", "ab",
            "ab");
  // 2.675 is stored slightly below itself, so it prints as 2.67. The exact tie 2.5 rounds to the
  // even 2.
  CHECK_FMT("3.141590|2.67|2|    -1.000|1.2       |+0.0|-000003.50", "%f|%.2f|%.0f|%10.3f|%-10.1f|%+.1f|%010.2f",
            3.14159, 2.675, 2.5, -1.0, 1.25, 0.0, -3.5);
  // %g switches to exponent form once the exponent reaches the precision of 6, so 100000 stays
  // plain and 1000000 becomes 1e+06. 0.0001, with an exponent of -4, also stays plain.
  CHECK_FMT("1.234568e+04|1.230E-04|0.0001|1E+20|0.3333333333|100000|1e+06", "%e|%.3E|%g|%G|%.10g|%g|%g", 12345.678,
            0.000123, 0.0001, 1e20, 1.0 / 3.0, 100000.0, 1000000.0);
  // Negative zero keeps its sign.
  CHECK_FMT("3.|-0.000|0.1|2e+04", "%#.0f|%.3f|%.1f|%.0e", 3.0, -0.0, 0.05, 15000.0);
  // '#' keeps the trailing zeros and the point of %g.
  CHECK_FMT("70.5000|1.00|0.00010|1.00000e+20|4.E+01|0.", "%#g|%#.3g|%#.2g|%#g|%#.0G|%#.0g", 70.5, 1.0, 0.0001, 1e20,
            35.5, 0.0);
  // Each '*' takes its width or precision from the next argument before the value itself, so 6 is
  // the width and 1 the value.
  CHECK_FMT("     1|2   |1.500|   10.00", "%*d|%-*d|%.*f|%*.*f", 6, 1, 4, 2, 3, 1.5, 8, 2, 9.999);
  // Infinity is never zero-padded. %F writes it in upper case.
  CHECK_FMT("inf|-INF|  inf", "%f|%F|%5.0f", HUGE_VAL, -HUGE_VAL, HUGE_VAL);
#undef CHECK_FMT

  // A format that could write through an argument is refused.
  int n = 0;
  EXPECT_EQ(plugkit::FormatText(out, sizeof(out), "%s%n", "x", &n), -1);

  // Output is cut to the capacity and NUL-terminated; the full length returns.
  char small[5];
  // Like snprintf, the call returns the untruncated length of 8 even though only four characters
  // fit.
  EXPECT_EQ(plugkit::FormatText(small, sizeof(small), "%s", "abcdefgh"), 8);
  EXPECT_STREQ(small, "abcd");
}

namespace {

// Only the decimal point is overridden, so the C++ global locale then uses a comma.
struct CommaPunct : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(CoreContainersStringBuf, FormattingAndParsingIgnoreTheLocale)
{
  // The C++ global locale with a decimal comma must not matter...
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  StringBuf s;
  s.SetFormatted(32, "%.2f %g", 1.5, 0.25);
  EXPECT_STREQ(s.Get(), "1.50 0.25");
  double v = 0;
  EXPECT_TRUE(plugkit::ParseDouble("2.75", v));
  EXPECT_EQ(v, 2.75);
  std::locale::global(previous);

  // ...nor the C locale, where one with a decimal comma exists.
  if (!plugkit_test::SetCommaLocale())
  {
    // GTEST_SKIP ends the test here; the remaining checks need the comma C locale.
    GTEST_SKIP() << "no locale with a decimal comma on this system";
  }
  s.SetFormatted(32, "%.2f %e", 1.5, 1250.0);
  // The C locale is restored before the check, so a failure does not leave the comma locale set
  // for later tests.
  std::setlocale(LC_ALL, "C");
  EXPECT_STREQ(s.Get(), "1.50 1.250000e+03");
  plugkit_test::SetCommaLocale();
  EXPECT_TRUE(plugkit::ParseDouble("3.125", v));
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(v, 3.125);
}

TEST(CoreContainersStringBuf, ParseDoubleTable)
{
  const struct
  {
    const char* text;
    bool ok;
    double value;
    int consumed;
  } cases[] = {
      {"1.5", true, 1.5, 3},    {"  -2e3x", true, -2000.0, 6}, {"+3", true, 3.0, 2},   {".5dB", true, 0.5, 2},
      {"7.", true, 7.0, 2},     {"1,5", true, 1.0, 1},         {"0x10", true, 0.0, 1}, {"1e-999", true, 0.0, 6},
      {"abc", false, 0.0, 0},   {"", false, 0.0, 0},           {"-", false, 0.0, 0},   {".", false, 0.0, 0},
      {"inf", false, 0.0, 0},   {"-infinity", false, 0.0, 0},  {"nan", false, 0.0, 0}, {"NaN(1)", false, 0.0, 0},
      {"1e999", false, 0.0, 0}, {"-1e400", false, 0.0, 0},
  };
  for (const auto& c : cases)
  {
    // v starts at -1, so every failing row, which expects 0, shows that a failure resets v.
    double v = -1.0;
    const char* end = nullptr;
    EXPECT_EQ(plugkit::ParseDouble(c.text, v, &end), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // Consumed counts leading spaces and stops at the first character that cannot continue the
    // number. For example, "1,5" stops at the comma, and "0x10" reads only the "0". On failure,
    // end is left at the start of the text.
    EXPECT_EQ(end - c.text, c.consumed) << c.text;
  }
  double v = 1.0;
  // Null text fails and still zeroes v.
  EXPECT_FALSE(plugkit::ParseDouble(nullptr, v));
  EXPECT_EQ(v, 0.0);
}

TEST(CoreContainersStringBuf, CopyTextIsBoundedAndTerminated)
{
  char field[8];
  std::memset(field, 'x', sizeof(field));
  // The field size of 8 is taken from the array, so seven characters and the NUL are written, and
  // the count of 7 is returned.
  EXPECT_EQ(plugkit::CopyText(field, "a much longer text"), 7u);
  EXPECT_STREQ(field, "a much ");

  EXPECT_EQ(plugkit::CopyText(field, nullptr), 0u);
  EXPECT_STREQ(field, "");

  // "abcde" + e-acute (2 bytes) + "z": the cut at 7 would split the accent.
  EXPECT_EQ(plugkit::CopyText(field, "abcdef\xC3\xA9z"), 6u);
  EXPECT_STREQ(field, "abcdef");
  // With one fewer ASCII character, the two-byte sequence fits exactly in positions 5 and 6, so
  // the copy takes 7 bytes.
  EXPECT_EQ(plugkit::CopyText(field, "abcde\xC3\xA9z"), 7u);
  EXPECT_STREQ(field, "abcde\xC3\xA9");
}
