#pragma once

// The value syntaxes of SVG attributes: numbers, lengths, colours, paints and
// transform lists. Every reader works on a span of text with an explicit end,
// never past it, and refuses a number that is not finite.

#include <cstddef>

namespace plugkit {
namespace svg {

// A piece of the document text (not NUL-terminated).
struct Span
{
  const char* p = nullptr;
  size_t n = 0;

  bool Empty() const { return n == 0; }
  bool Is(const char* text) const;       // byte for byte
  bool IsNoCase(const char* text) const; // ASCII case folded
  bool StartsWith(const char* text) const;
  Span Trim() const; // without leading and trailing white space
};

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads a number at text[i] (after optional white space), advancing i past it.
// False (i unchanged) when there is none or it is not finite.
bool ReadNumber(const char* text, size_t n, size_t& i, double& out);
// Skips white space and at most one comma.
void SkipSeparators(const char* text, size_t n, size_t& i);

enum class Unit
{
  kNone,
  kPx,
  kPt,
  kPc,
  kMm,
  kCm,
  kIn,
  kPercent,
};

struct Length
{
  double value = 0;
  Unit unit = Unit::kNone;
};

// A whole span as one length ("12", "3mm", "50%"); false for anything else.
bool ParseLength(Span s, Length& out);
// Reads one length from a list, advancing i (units as in ParseLength).
bool ReadLength(const char* text, size_t n, size_t& i, Length& out);
// Pixels of a length: physical units at dpi pixels per inch, percentages of base.
double LengthToPx(const Length& l, double dpi, double percentBase);

// A whole span as a plain number; false for anything else.
bool ParseNumber(Span s, double& out);
// A number or a percentage (0.5 or 50%) as a fraction, limited to 0..1.
bool ParseFraction(Span s, double& out);

// A colour (#rgb, #rrggbb, rgb(...), a colour name) as 0x00BBGGRR.
bool ParseColor(Span s, unsigned& bgr);
// A colour name (case-insensitive) as 0x00BBGGRR.
bool LookupColorName(Span s, unsigned& bgr);

struct PaintRef
{
  enum Kind
  {
    kNone,
    kColor,
    kUrl,
    kCurrentColor,
  };
  Kind kind = kNone;
  unsigned bgr = 0;
  Span url; // the id after '#', kUrl only
};

// none, currentColor, url(#id) [fallback], or a colour.
bool ParsePaint(Span s, PaintRef& out);

// An affine map x' = a x + c y + e, y' = b x + d y + f, stored a, b, c, d, e, f.
struct Matrix
{
  double m[6] = {1, 0, 0, 1, 0, 0};

  static Matrix Translate(double x, double y) { return {{1, 0, 0, 1, x, y}}; }
  static Matrix Scale(double x, double y) { return {{x, 0, 0, y, 0, 0}}; }
  static Matrix Rotate(double degrees);

  // this, then... : (A * B)(p) = A(B(p)).
  Matrix operator*(const Matrix& b) const;
  void Apply(double& x, double& y) const;
  bool Invert(Matrix& out) const; // false when singular or not finite
  bool IsFinite() const;
  double Det() const { return m[0] * m[3] - m[1] * m[2]; }
};

// A transform list ("translate(10) rotate(45 5 5)"); false (out unchanged)
// when any part is malformed or not finite.
bool ParseTransform(Span s, Matrix& out);

} // namespace svg
} // namespace plugkit
