/*
 * Parses SVG value text, such as numbers, lengths with units, fractions, colours, paints and
 * transform lists, and supplies the Span comparisons and 2×3 affine Matrix arithmetic these rely
 * on. ReadNumber and ReadLength advance the index only when a whole value is read. ParseNumber,
 * ParseLength and ParseFraction also trim the text and require all of it to be used. Colours are
 * packed with red in the low byte, then green, then blue. A transform list is folded into a single
 * Matrix by right multiplication.
 */
#include "graphics/svg/SVGValues.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace plugkit {
namespace svg {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

void SkipSpace(const char* t, size_t n, size_t& i)
{
  while (i < n && IsSpace(t[i]))
    ++i;
}

int HexValue(char c)
{
  // -1 marks a character that is not hex; callers test for a negative result.
  if (c >= '0' && c <= '9')
    return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// Reads a unit suffix at t[i]; kNone when there is none. False for an unknown one.
bool ReadUnit(const char* t, size_t n, size_t& i, Unit& unit)
{
  unit = Unit::kNone;
  if (i < n && t[i] == '%')
  {
    unit = Unit::kPercent;
    ++i;
    return true;
  }
  // A unit has exactly two letters and case is ignored. Two-letter names outside this list, such
  // as "em", fail.
  if (i + 1 < n && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z')))
  {
    const char a = Lower(t[i]);
    const char b = Lower(t[i + 1]);
    if (a == 'p' && b == 'x')
      unit = Unit::kPx;
    else if (a == 'p' && b == 't')
      unit = Unit::kPt;
    else if (a == 'p' && b == 'c')
      unit = Unit::kPc;
    else if (a == 'm' && b == 'm')
      unit = Unit::kMm;
    else if (a == 'c' && b == 'm')
      unit = Unit::kCm;
    else if (a == 'i' && b == 'n')
      unit = Unit::kIn;
    else
      return false;
    i += 2;
    return true;
  }
  // A lone letter is an unknown unit.
  return !(i < n && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z')));
}

} // namespace

bool Span::Is(const char* text) const
{
  const size_t len = std::strlen(text);
  // Lengths must match exactly, so a prefix does not count. The comparison is case-sensitive.
  return len == n && std::memcmp(p, text, n) == 0;
}

bool Span::IsNoCase(const char* text) const
{
  const size_t len = std::strlen(text);
  if (len != n)
    return false;
  for (size_t i = 0; i < n; ++i)
    if (Lower(p[i]) != Lower(text[i]))
      return false;
  return true;
}

bool Span::StartsWith(const char* text) const
{
  const size_t len = std::strlen(text);
  return len <= n && std::memcmp(p, text, len) == 0;
}

Span Span::Trim() const
{
  // Trim returns a narrower view of the same buffer without copying.
  Span s = *this;
  while (s.n > 0 && IsSpace(s.p[0]))
  {
    ++s.p;
    --s.n;
  }
  while (s.n > 0 && IsSpace(s.p[s.n - 1]))
    --s.n;
  return s;
}

bool ReadNumber(const char* t, size_t n, size_t& i, double& out)
{
  // Work happens on j, so i moves only when a whole number is read. A sign must directly touch the
  // digits.
  size_t j = i;
  SkipSpace(t, n, j);
  bool negative = false;
  if (j < n && (t[j] == '+' || t[j] == '-'))
  {
    negative = t[j] == '-';
    ++j;
  }
  // Up to 18 significant digits in an integer, the rest shifts the exponent:
  // reading stays exact enough for floats and never overflows.
  constexpr uint64_t kMantissaLimit = 100000000000000000ULL;
  uint64_t mantissa = 0;
  long exponent = 0;
  bool anyDigit = false;
  while (j < n && IsDigit(t[j]))
  {
    anyDigit = true;
    if (mantissa < kMantissaLimit)
      mantissa = mantissa * 10 + static_cast<uint64_t>(t[j] - '0');
    else
      ++exponent;
    ++j;
  }
  // A point counts only when a digit follows it or digits came before it, so "." alone fails and
  // ".5" reads as 0.5.
  if (j < n && t[j] == '.' && j + 1 < n && IsDigit(t[j + 1]))
  {
    ++j;
    while (j < n && IsDigit(t[j]))
    {
      anyDigit = true;
      if (mantissa < kMantissaLimit)
      {
        mantissa = mantissa * 10 + static_cast<uint64_t>(t[j] - '0');
        --exponent;
      }
      ++j;
    }
  }
  else if (j < n && t[j] == '.' && anyDigit)
  {
    ++j; // "5." is 5
  }
  if (!anyDigit)
    return false;
  // An exponent only when digits follow ("1em" is a number and a unit).
  if (j < n && (t[j] == 'e' || t[j] == 'E'))
  {
    size_t k = j + 1;
    bool expNegative = false;
    if (k < n && (t[k] == '+' || t[k] == '-'))
    {
      expNegative = t[k] == '-';
      ++k;
    }
    if (k < n && IsDigit(t[k]))
    {
      long e = 0;
      while (k < n && IsDigit(t[k]))
      {
        // Digits past the cap are still consumed; such an exponent ends up in the range checks
        // below.
        if (e < 100000)
          e = e * 10 + (t[k] - '0');
        ++k;
      }
      exponent += expNegative ? -e : e;
      j = k;
    }
  }
  // Example: "1.25e2" gives mantissa 125, exponent -2 from the fraction and +2 from the exponent
  // part, so the value is 125.
  double value = static_cast<double>(mantissa);
  if (mantissa != 0 && exponent != 0)
  {
    if (exponent > 400)
      return false; // far beyond any float
    // Tiny values become zero rather than failing. A zero mantissa skips scaling, so "0e999" reads
    // as 0.
    if (exponent < -400)
      value = 0;
    else
      value *= std::pow(10.0, static_cast<double>(exponent));
  }
  // Anything above the float range fails, so every accepted value fits a float once its sign is
  // applied.
  if (!std::isfinite(value) || value > static_cast<double>(FLT_MAX))
    return false;
  out = negative ? -value : value;
  i = j;
  return true;
}

void SkipSeparators(const char* t, size_t n, size_t& i)
{
  SkipSpace(t, n, i);
  // At most one comma, with optional space around it, counts as a separator.
  if (i < n && t[i] == ',')
  {
    ++i;
    SkipSpace(t, n, i);
  }
}

bool ReadLength(const char* t, size_t n, size_t& i, Length& out)
{
  size_t j = i;
  double v = 0;
  if (!ReadNumber(t, n, j, v))
    return false;
  Unit unit = Unit::kNone;
  if (!ReadUnit(t, n, j, unit))
    return false;
  out.value = v;
  out.unit = unit;
  i = j;
  return true;
}

bool ParseLength(Span s, Length& out)
{
  s = s.Trim();
  size_t i = 0;
  Length l;
  // i != s.n rejects trailing text such as "10px x".
  if (!ReadLength(s.p, s.n, i, l) || i != s.n)
    return false;
  out = l;
  return true;
}

double LengthToPx(const Length& l, double dpi, double percentBase)
{
  switch (l.unit)
  {
    // Absolute units scale by dpi per inch: at 96 dpi, 12pt is 16 px and 1in is 96 px. Percentages
    // take percentBase, and unitless or px values pass through unchanged.
    case Unit::kPt: return l.value * dpi / 72.0;
    case Unit::kPc: return l.value * dpi / 6.0;
    case Unit::kMm: return l.value * dpi / 25.4;
    case Unit::kCm: return l.value * dpi / 2.54;
    case Unit::kIn: return l.value * dpi;
    case Unit::kPercent: return l.value / 100.0 * percentBase;
    case Unit::kNone:
    case Unit::kPx:
    default: return l.value;
  }
}

bool ParseNumber(Span s, double& out)
{
  s = s.Trim();
  size_t i = 0;
  double v = 0;
  if (!ReadNumber(s.p, s.n, i, v) || i != s.n)
    return false;
  out = v;
  return true;
}

bool ParseFraction(Span s, double& out)
{
  s = s.Trim();
  size_t i = 0;
  double v = 0;
  if (!ReadNumber(s.p, s.n, i, v))
    return false;
  // The result is clamped to [0, 1], so "50%" gives 0.5 and "1.5" gives 1.
  if (i < s.n && s.p[i] == '%')
  {
    v /= 100.0;
    ++i;
  }
  if (i != s.n)
    return false;
  out = v < 0 ? 0 : (v > 1 ? 1 : v);
  return true;
}

bool ParseColor(Span s, unsigned& bgr)
{
  s = s.Trim();
  if (s.n == 0)
    return false;
  if (s.p[0] == '#')
  {
    int d[6];
    // Only the 3- and 6-digit forms are accepted. Multiplying a short digit by 17 repeats it, so
    // "#fa0" gives r = 255, g = 170 and b = 0.
    if (s.n != 4 && s.n != 7)
      return false;
    for (size_t i = 1; i < s.n; ++i)
      if ((d[i - 1] = HexValue(s.p[i])) < 0)
        return false;
    unsigned r, g, b;
    if (s.n == 4)
    {
      r = static_cast<unsigned>(d[0] * 17);
      g = static_cast<unsigned>(d[1] * 17);
      b = static_cast<unsigned>(d[2] * 17);
    }
    else
    {
      r = static_cast<unsigned>(d[0] * 16 + d[1]);
      g = static_cast<unsigned>(d[2] * 16 + d[3]);
      b = static_cast<unsigned>(d[4] * 16 + d[5]);
    }
    bgr = r | (g << 8) | (b << 16);
    return true;
  }
  // "rgb(" is matched without case. Each part is a number from 0 to 255 or a percentage, clamped
  // and rounded, so 50% becomes 127.5 and rounds to 128.
  if (s.n > 4 && Lower(s.p[0]) == 'r' && Lower(s.p[1]) == 'g' && Lower(s.p[2]) == 'b' && s.p[3] == '(')
  {
    size_t i = 4;
    unsigned c[3];
    for (int k = 0; k < 3; ++k)
    {
      if (k > 0)
        SkipSeparators(s.p, s.n, i);
      double v = 0;
      if (!ReadNumber(s.p, s.n, i, v))
        return false;
      if (i < s.n && s.p[i] == '%')
      {
        v = v * 255.0 / 100.0;
        ++i;
      }
      v = v < 0 ? 0 : (v > 255 ? 255 : v);
      c[k] = static_cast<unsigned>(std::lround(v));
    }
    SkipSpace(s.p, s.n, i);
    // The closing parenthesis must be the final character, after optional spaces.
    if (i + 1 != s.n || s.p[i] != ')')
      return false;
    bgr = c[0] | (c[1] << 8) | (c[2] << 16);
    return true;
  }
  // Any other text is tried as a colour keyword.
  return LookupColorName(s, bgr);
}

bool ParsePaint(Span s, PaintRef& out)
{
  s = s.Trim();
  if (s.IsNoCase("none"))
  {
    out = PaintRef();
    return true;
  }
  if (s.IsNoCase("currentColor"))
  {
    out = PaintRef();
    out.kind = PaintRef::kCurrentColor;
    return true;
  }
  if (s.StartsWith("url("))
  {
    size_t i = 4;
    SkipSpace(s.p, s.n, i);
    // Only local references of the form url(#id) are accepted. url points into the input text, so
    // it is valid only while that text is.
    if (i >= s.n || s.p[i] != '#')
      return false;
    const size_t start = ++i;
    // The id ends at ')' or a space. An empty id fails.
    while (i < s.n && s.p[i] != ')' && !IsSpace(s.p[i]))
      ++i;
    const size_t end = i;
    SkipSpace(s.p, s.n, i);
    if (i >= s.n || s.p[i] != ')' || end == start)
      return false;
    out = PaintRef();
    out.kind = PaintRef::kUrl;
    out.url.p = s.p + start;
    out.url.n = end - start;
    return true;
  }
  unsigned bgr = 0;
  if (!ParseColor(s, bgr))
    return false;
  out = PaintRef();
  out.kind = PaintRef::kColor;
  out.bgr = bgr;
  return true;
}

// --- Matrix ------------------------------------------------------------------

Matrix Matrix::Rotate(double degrees)
{
  const double r = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  return {{c, s, -s, c, 0, 0}};
}

Matrix Matrix::operator*(const Matrix& b) const
{
  const double* a = m;
  const double* o = b.m;
  // A * B maps a point through B first and then through A, with x' = m[0] x + m[2] y + m[4] as in
  // Apply.
  return {{a[0] * o[0] + a[2] * o[1], a[1] * o[0] + a[3] * o[1], a[0] * o[2] + a[2] * o[3], a[1] * o[2] + a[3] * o[3],
           a[0] * o[4] + a[2] * o[5] + a[4], a[1] * o[4] + a[3] * o[5] + a[5]}};
}

void Matrix::Apply(double& x, double& y) const
{
  const double nx = m[0] * x + m[2] * y + m[4];
  const double ny = m[1] * x + m[3] * y + m[5];
  x = nx;
  y = ny;
}

bool Matrix::IsFinite() const
{
  for (double v : m)
    if (!std::isfinite(v))
      return false;
  return true;
}

bool Matrix::Invert(Matrix& out) const
{
  const double det = Det();
  // A zero or non-finite determinant, or any non-finite entry, returns false and leaves out
  // unchanged.
  if (!IsFinite() || !std::isfinite(det) || det == 0.0)
    return false;
  const double inv = 1.0 / det;
  Matrix r{{m[3] * inv, -m[1] * inv, -m[2] * inv, m[0] * inv, (m[2] * m[5] - m[3] * m[4]) * inv,
            (m[1] * m[4] - m[0] * m[5]) * inv}};
  if (!r.IsFinite())
    return false;
  out = r;
  return true;
}

bool ParseTransform(Span s, Matrix& out)
{
  Matrix result;
  const char* t = s.p;
  const size_t n = s.n;
  size_t i = 0;
  for (;;)
  {
    // Entries may be separated by spaces or commas. An empty list yields a default-constructed
    // Matrix.
    while (i < n && (IsSpace(t[i]) || t[i] == ','))
      ++i;
    if (i >= n)
      break;
    const size_t nameStart = i;
    // The name is the run of letters before '('. An unknown name or a wrong argument count makes
    // the whole list fail.
    while (i < n && ((t[i] >= 'a' && t[i] <= 'z') || (t[i] >= 'A' && t[i] <= 'Z')))
      ++i;
    const Span name{t + nameStart, i - nameStart};
    SkipSpace(t, n, i);
    if (i >= n || t[i] != '(')
      return false;
    ++i;
    double a[6];
    int count = 0;
    for (;;)
    {
      SkipSpace(t, n, i);
      if (i < n && t[i] == ')')
      {
        ++i;
        break;
      }
      if (count > 0)
        SkipSeparators(t, n, i);
      // A seventh argument fails.
      if (count == 6 || !ReadNumber(t, n, i, a[count]))
        return false;
      ++count;
    }
    Matrix m;
    if (name.Is("matrix") && count == 6)
      m = Matrix{{a[0], a[1], a[2], a[3], a[4], a[5]}};
    else if (name.Is("translate") && (count == 1 || count == 2))
      m = Matrix::Translate(a[0], count == 2 ? a[1] : 0.0);
    else if (name.Is("scale") && (count == 1 || count == 2))
      m = Matrix::Scale(a[0], count == 2 ? a[1] : a[0]);
    else if (name.Is("rotate") && count == 1)
      m = Matrix::Rotate(a[0]);
    else if (name.Is("rotate") && count == 3)
      m = Matrix::Translate(a[1], a[2]) * Matrix::Rotate(a[0]) * Matrix::Translate(-a[1], -a[2]);
    else if (name.Is("skewX") && count == 1)
      m = Matrix{{1, 0, std::tan(a[0] * 3.14159265358979323846 / 180.0), 1, 0, 0}};
    else if (name.Is("skewY") && count == 1)
      m = Matrix{{1, std::tan(a[0] * 3.14159265358979323846 / 180.0), 0, 1, 0, 0}};
    else
      return false;
    // Later entries reach the point first: in "translate(10) scale(2)", the point (1, 0) scales to
    // (2, 0) and then moves to (12, 0).
    result = result * m;
    if (!result.IsFinite())
      return false;
  }
  out = result;
  return true;
}

} // namespace svg
} // namespace plugkit
