/*
 * Bounded text copying, a locale-independent printf replacement and a strict decimal parser.
 * FormatTextV walks the format once, parses each directive's flags, width, precision and length
 * into a Directive, and reads the matching va_arg. It then hands the value to EmitInteger,
 * EmitFloat or Emit, all of which write through a Sink that stores what fits and counts
 * everything. Floats go through std::to_chars, so the decimal point is '.' under any locale.
 * ParseDouble accepts only plain decimal text and uses DecimalMagnitude to tell overflow from
 * underflow when from_chars reports out of range.
 */
#include "plugkit/TextFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "plugkit/Utf8Text.h"

namespace plugkit {

// Copies at most capacity - 1 bytes and always terminates; a longer src is cut back to a UTF-8
// character boundary. For example, capacity 4 with ASCII "abcdef" copies "abc" and returns 3.
size_t CopyText(char* dest, size_t capacity, const char* src)
{
  if (!dest || capacity < 1)
    return 0;
  if (!src)
  {
    dest[0] = '\0';
    return 0;
  }
  size_t n = 0;
  while (n < capacity - 1 && src[n] != '\0')
    ++n;
  if (src[n] != '\0')
    n = Utf8BackToBoundary(src, n); // cut short: no half of a multi-byte character behind
  // memmove, so dest and src may overlap.
  std::memmove(dest, src, n);
  dest[n] = '\0';
  return n;
}

namespace {

// Collects output into a bounded buffer while counting the full length.
class Sink
{
public:
  Sink(char* dest, size_t capacity) : mDest(dest), mCap(capacity) {}

  void Put(char c)
  {
    // Characters past capacity - 1 are counted but not stored, which leaves room for the
    // terminator; a null dest or zero capacity only counts.
    if (mDest && mCap > 0 && mCount < mCap - 1)
      mDest[mCount] = c;
    ++mCount;
  }
  void Put(const char* s, size_t n)
  {
    for (size_t i = 0; i < n; ++i)
      Put(s[i]);
  }
  void Repeat(char c, int n)
  {
    for (int i = 0; i < n; ++i)
      Put(c);
  }
  void Finish()
  {
    // The terminator follows the last stored character: capacity 5 with 9 characters counted puts
    // it at index 4.
    if (mDest && mCap > 0)
      mDest[std::min(mCount, mCap - 1)] = '\0';
  }
  size_t Count() const { return mCount; }

private:
  char* mDest;
  size_t mCap;
  size_t mCount = 0;
};

// One conversion's flags, width and precision; precision -1 means none was given.
struct Directive
{
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  int width = 0;
  int precision = -1;
};

// Emits sign/prefix, then body, padded to the width.
void Emit(Sink& out, const Directive& d, const char* prefix, const char* body, size_t bodyLen, bool zeroPadAllowed)
{
  const size_t prefixLen = std::strlen(prefix);
  const int len = static_cast<int>(prefixLen + bodyLen);
  // Width covers prefix and body together: width 6 with "-" and "42" gives 3 pad characters.
  const int pad = d.width > len ? d.width - len : 0;
  if (d.left)
  {
    out.Put(prefix, prefixLen);
    out.Put(body, bodyLen);
    out.Repeat(' ', pad);
  }
  else if (d.zero && zeroPadAllowed)
  {
    // Zeros go between the sign or prefix and the digits, so the result is "-0042" and not
    // "00-42".
    out.Put(prefix, prefixLen);
    out.Repeat('0', pad);
    out.Put(body, bodyLen);
  }
  else
  {
    out.Repeat(' ', pad);
    out.Put(prefix, prefixLen);
    out.Put(body, bodyLen);
  }
}

void EmitInteger(Sink& out, const Directive& d, uintmax_t magnitude, bool negative, char conv)
{
  char digits[80];
  int n = 0;
  const unsigned base = (conv == 'o') ? 8u : (conv == 'x' || conv == 'X' || conv == 'p') ? 16u : 10u;
  const char* table = (conv == 'X') ? "0123456789ABCDEF" : "0123456789abcdef";
  uintmax_t v = magnitude;
  // Digits are produced least significant first and reversed into body below; a zero value
  // produces none here, and minDigits then supplies the single '0'.
  while (v > 0)
  {
    digits[n++] = table[v % base];
    v /= base;
  }
  // Precision is the minimum digit count; ".0" with value 0 prints no digit.
  const int minDigits = d.precision >= 0 ? std::min(d.precision, 64) : 1;
  // Precision is capped at 64, so the padded digits stay inside the 80-byte arrays.
  while (n < minDigits)
    digits[n++] = '0';
  // With '#', octal gets a leading zero unless it already starts with one: 8 prints as "010".
  if (conv == 'o' && d.alt && (n == 0 || digits[n - 1] != '0'))
    digits[n++] = '0';
  char body[80];
  for (int i = 0; i < n; ++i)
    body[i] = digits[n - 1 - i];

  const char* prefix = "";
  if (conv == 'd' || conv == 'i')
    prefix = negative ? "-" : d.plus ? "+" : d.space ? " " : "";
  else if (conv == 'p' || ((conv == 'x' || conv == 'X') && d.alt && magnitude != 0))
    prefix = (conv == 'X') ? "0X" : "0x";
  // Zero padding applies only when no precision was given, as in printf.
  Emit(out, d, prefix, body, static_cast<size_t>(n), d.precision < 0);
}

void EmitFloat(Sink& out, const Directive& d, double value, char conv)
{
  const bool upper = (conv >= 'A' && conv <= 'Z');
  const char lower = static_cast<char>(upper ? conv - 'A' + 'a' : conv);
  // signbit also catches -0.0 and a negative NaN, so these print with '-'.
  const bool negative = std::signbit(value);
  const double mag = negative ? -value : value;

  char body[1100];
  size_t len = 0;
  bool finite = true;
  // Only NaN compares unequal to itself.
  if (mag != mag)
  {
    std::memcpy(body, "nan", 3);
    len = 3;
    finite = false;
  }
  else if (mag > 1.79769313486231570815e308)
  {
    std::memcpy(body, "inf", 3);
    len = 3;
    finite = false;
  }
  else
  {
    // The default is 6, and the cap of 700 keeps the longest fixed text (309 integer digits, a
    // point and 700 decimals) inside body.
    int precision = d.precision < 0 ? 6 : std::min(d.precision, 700);
    std::chars_format fmt = std::chars_format::fixed;
    if (lower == 'e')
      fmt = std::chars_format::scientific;
    else if (lower == 'g')
    {
      fmt = std::chars_format::general;
      // %g treats precision 0 as 1.
      if (precision == 0)
        precision = 1;
    }
    else if (lower == 'a')
      fmt = std::chars_format::hex;
    if (lower == 'g' && d.alt)
    {
      // '#' keeps the trailing zeros of %g: pick %e or %f by the exponent
      // of the value rounded to the precision, as printf does.
      char probe[800];
      // For example, %#.4g of 9.9996 rounds to 1.000e+01; exponent 1 is below 4, so fixed with 4 -
      // 1 - 1 = 2 decimals gives "10.00".
      const std::to_chars_result e =
          std::to_chars(probe, probe + sizeof(probe), mag, std::chars_format::scientific, precision - 1);
      *(e.ec == std::errc() ? e.ptr : probe) = '\0';
      const char* ep = static_cast<const char*>(std::memchr(probe, 'e', static_cast<size_t>(e.ptr - probe)));
      const int exponent = ep ? std::atoi(ep + 1) : 0;
      if (exponent < precision && exponent >= -4)
      {
        fmt = std::chars_format::fixed;
        precision = precision - 1 - exponent;
      }
      else
      {
        fmt = std::chars_format::scientific;
        precision = precision - 1;
      }
    }
    std::to_chars_result r;
    // %a without a precision prints the shortest exact hex form.
    if (lower == 'a' && d.precision < 0)
      r = std::to_chars(body, body + sizeof(body) - 2, mag, fmt);
    else
      r = std::to_chars(body, body + sizeof(body) - 2, mag, fmt, precision);
    // A failed conversion shows as "?".
    if (r.ec != std::errc())
    {
      std::memcpy(body, "?", 1);
      len = 1;
    }
    else
    {
      len = static_cast<size_t>(r.ptr - body);
    }
    // The point goes before the exponent marker: %#.0e of 3 turns "3e+00" into "3.e+00". The two
    // bytes held back from to_chars leave room for it.
    if (d.alt && !std::memchr(body, '.', len))
    {
      // '#': always show the decimal point.
      const char* e = static_cast<const char*>(std::memchr(body, lower == 'a' ? 'p' : 'e', len));
      const size_t at = e ? static_cast<size_t>(e - body) : len;
      std::memmove(body + at + 1, body + at, len - at);
      body[at] = '.';
      ++len;
    }
  }
  // Upper-case conversions also raise "nan", "inf", the exponent letter and hex digits.
  if (upper)
    for (size_t i = 0; i < len; ++i)
      if (body[i] >= 'a' && body[i] <= 'z')
        body[i] = static_cast<char>(body[i] - 'a' + 'A');

  char prefix[4] = {};
  int p = 0;
  if (negative)
    prefix[p++] = '-';
  else if (d.plus)
    prefix[p++] = '+';
  else if (d.space)
    prefix[p++] = ' ';
  // Hex floats get "0x" after the sign.
  if (finite && lower == 'a')
  {
    prefix[p++] = '0';
    prefix[p++] = upper ? 'X' : 'x';
  }
  // Non-finite values are never zero padded.
  Emit(out, d, prefix, body, len, finite);
}

enum class Length
{
  None,
  HH,
  H,
  L,
  LL,
  J,
  Z,
  T,
  BigL
};

} // namespace

// Returns the full length the output would have, as snprintf does, or -1 for a null format, an
// unknown conversion or a length above INT_MAX. The buffer is terminated whenever it has room.
int FormatTextV(char* dest, size_t capacity, const char* format, va_list args)
{
  Sink out(dest, capacity);
  if (!format)
  {
    out.Finish();
    return -1;
  }
  const char* f = format;
  while (*f)
  {
    if (*f != '%')
    {
      out.Put(*f++);
      continue;
    }
    ++f;
    // "%%" prints one '%'.
    if (*f == '%')
    {
      out.Put(*f++);
      continue;
    }
    Directive d;
    // Flags may come in any order and may repeat.
    for (;; ++f)
    {
      if (*f == '-')
        d.left = true;
      else if (*f == '+')
        d.plus = true;
      else if (*f == ' ')
        d.space = true;
      else if (*f == '#')
        d.alt = true;
      else if (*f == '0')
        d.zero = true;
      else
        break;
    }
    if (*f == '*')
    {
      int w = va_arg(args, int);
      if (w < 0)
      {
        d.left = true;
        // A negative '*' width means left-justify. INT_MIN cannot be negated, so it becomes
        // INT_MAX, which is then capped below.
        w = (w == INT_MIN) ? INT_MAX : -w;
      }
      d.width = w;
      ++f;
    }
    else
    {
      while (*f >= '0' && *f <= '9')
      {
        // The cap during parsing keeps the int from overflowing on long digit runs.
        d.width = std::min(d.width * 10 + (*f - '0'), 1 << 20);
        ++f;
      }
    }
    if (*f == '.')
    {
      ++f;
      if (*f == '*')
      {
        const int pr = va_arg(args, int);
        // A negative '*' precision counts as none given.
        d.precision = pr < 0 ? -1 : pr;
        ++f;
      }
      else
      {
        // A '.' with no digits means precision 0.
        d.precision = 0;
        while (*f >= '0' && *f <= '9')
        {
          d.precision = std::min(d.precision * 10 + (*f - '0'), 1 << 20);
          ++f;
        }
      }
    }
    d.width = std::min(d.width, 1 << 20);

    Length length = Length::None;
    if (*f == 'h')
    {
      ++f;
      length = Length::H;
      if (*f == 'h')
      {
        ++f;
        length = Length::HH;
      }
    }
    else if (*f == 'l')
    {
      ++f;
      length = Length::L;
      if (*f == 'l')
      {
        ++f;
        length = Length::LL;
      }
    }
    else if (*f == 'j')
    {
      ++f;
      length = Length::J;
    }
    else if (*f == 'z')
    {
      ++f;
      length = Length::Z;
    }
    else if (*f == 't')
    {
      ++f;
      length = Length::T;
    }
    else if (*f == 'L')
    {
      ++f;
      length = Length::BigL;
    }
    else if (f[0] == 'I' && f[1] == '6' && f[2] == '4')
    {
      f += 3;
      length = Length::LL;
    }

    const char conv = *f;
    // A format ending right after the directive's parts drops that directive.
    if (conv == '\0')
      break;
    ++f;
    switch (conv)
    {
      case 'd':
      case 'i':
      {
        intmax_t v;
        switch (length)
        {
          // hh and h values arrive promoted to int and are narrowed back here.
          case Length::HH: v = static_cast<signed char>(va_arg(args, int)); break;
          case Length::H: v = static_cast<short>(va_arg(args, int)); break;
          case Length::L: v = va_arg(args, long); break;
          case Length::LL: v = va_arg(args, long long); break;
          case Length::J: v = va_arg(args, intmax_t); break;
          case Length::Z:
          case Length::T: v = va_arg(args, ptrdiff_t); break;
          default: v = va_arg(args, int); break;
        }
        // The magnitude is taken in unsigned arithmetic, so INTMAX_MIN does not overflow.
        const uintmax_t mag = v < 0 ? static_cast<uintmax_t>(0) - static_cast<uintmax_t>(v) : static_cast<uintmax_t>(v);
        EmitInteger(out, d, mag, v < 0, conv);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X':
      {
        uintmax_t v;
        switch (length)
        {
          case Length::HH: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
          case Length::H: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
          case Length::L: v = va_arg(args, unsigned long); break;
          case Length::LL: v = va_arg(args, unsigned long long); break;
          case Length::J: v = va_arg(args, uintmax_t); break;
          case Length::Z:
          case Length::T: v = va_arg(args, size_t); break;
          default: v = va_arg(args, unsigned); break;
        }
        EmitInteger(out, d, v, false, conv);
        break;
      }
      case 'p':
      {
        const void* ptr = va_arg(args, void*);
        Directive pd = d;
        // Pointers ignore precision, so there is at least one digit and zero padding follows the
        // '0' flag.
        pd.precision = -1;
        EmitInteger(out, pd, static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(ptr)), false, 'p');
        break;
      }
      case 'c':
      {
        const char c = static_cast<char>(va_arg(args, int));
        Emit(out, d, "", &c, 1, false);
        break;
      }
      case 's':
      {
        const char* s = va_arg(args, const char*);
        // A null string prints as "(null)".
        if (!s)
          s = "(null)";
        size_t n = 0;
        // With a precision, no more than that many characters are read, so the text need not be
        // terminated within them.
        const size_t maxN = d.precision >= 0 ? static_cast<size_t>(d.precision) : SIZE_MAX;
        while (n < maxN && s[n])
          ++n;
        Emit(out, d, "", s, n, false);
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
      {
        const double v =
            (length == Length::BigL) ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
        EmitFloat(out, d, v, conv);
        break;
      }
      default:
        // Unknown conversions (and %n, which would write through an argument)
        // are refused.
        out.Finish();
        return -1;
    }
  }
  out.Finish();
  // Count is the full length, not the stored part.
  return out.Count() > static_cast<size_t>(INT_MAX) ? -1 : static_cast<int>(out.Count());
}

// Variadic wrapper over FormatTextV with the same result.
int FormatText(char* dest, size_t capacity, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  const int n = FormatTextV(dest, capacity, format, args);
  va_end(args);
  return n;
}

namespace {

// Position of the leading non-zero digit of a decimal number text relative to
// the decimal point (1 for "1.5", 0 for "0.5", -2 for "0.005"), plus its
// exponent; used only to tell overflow from underflow.
long DecimalMagnitude(const char* p, const char* last)
{
  long intDigits = 0;
  long fracZeros = 0;
  bool seenNonZero = false;
  // Leading zeros are not counted: "007.5" gives 1.
  while (p < last && *p >= '0' && *p <= '9')
  {
    if (*p != '0')
      seenNonZero = true;
    if (seenNonZero)
      ++intDigits;
    ++p;
  }
  if (p < last && *p == '.')
  {
    ++p;
    while (p < last && *p >= '0' && *p <= '9')
    {
      if (!seenNonZero)
      {
        if (*p != '0')
          seenNonZero = true;
        else
          ++fracZeros;
      }
      ++p;
    }
  }
  // With no non-zero digit, a value far below zero makes the caller treat the result as underflow.
  if (!seenNonZero)
    return LONG_MIN / 2;
  // For example, "0.005e3" has two zeros after the point, giving -2, and exponent 3 then gives 1.
  long magnitude = intDigits > 0 ? intDigits : -fracZeros;
  if (p < last && (*p == 'e' || *p == 'E'))
  {
    ++p;
    bool negExp = false;
    if (p < last && (*p == '+' || *p == '-'))
      negExp = (*p++ == '-');
    long e = 0;
    while (p < last && *p >= '0' && *p <= '9')
    {
      // The exponent is capped, so the long cannot overflow.
      e = std::min(e * 10 + (*p - '0'), 100000000L);
      ++p;
    }
    magnitude += negExp ? -e : e;
  }
  return magnitude;
}

} // namespace

// On failure value is 0 and *end is text; on success *end points just past the number.
bool ParseDouble(const char* text, double& value, const char** end)
{
  value = 0.0;
  if (end)
    *end = text;
  if (!text)
    return false;

  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
  {
    negative = (*p == '-');
    ++p;
  }
  // Only plain decimal forms count: no "inf", "nan" or hexadecimal.
  const bool digitFirst = (*p >= '0' && *p <= '9');
  const bool dotDigit = (*p == '.' && p[1] >= '0' && p[1] <= '9');
  if (!digitFirst && !dotDigit)
    return false;

  const char* last = p + std::strlen(p);
  double v = 0.0;
  // The sign was stripped above and is applied at the end, so from_chars sees only unsigned text.
  const std::from_chars_result r = std::from_chars(p, last, v, std::chars_format::general);
  if (r.ptr == p)
    return false;
  if (r.ec == std::errc::result_out_of_range)
  {
    // Too small rounds to zero; too large is no number.
    if (DecimalMagnitude(p, r.ptr) > 0)
      return false;
    v = 0.0;
  }
  else if (r.ec != std::errc())
  {
    return false;
  }
  // v - v is NaN for infinity, so this catches both NaN and infinity.
  if (v != v || v - v != 0.0)
    return false; // NaN or infinity
  value = negative ? -v : v;
  if (end)
    *end = r.ptr;
  return true;
}

} // namespace plugkit
