#pragma once

// IRECT: an axis-aligned rectangle in logical editor units (x right, y down).
//
// The rectangle whose four edges are all exactly 0 is "empty" and is treated
// specially by every test: it contains no point, meets nothing and never
// stretches a union towards the origin. No other rectangle is empty, even one
// with zero or negative width.

#include <algorithm>
#include <cmath>

namespace plugkit {
namespace gui {

struct IRECT
{
  float L = 0.f;
  float T = 0.f;
  float R = 0.f;
  float B = 0.f;

  constexpr IRECT() = default;
  constexpr IRECT(float l, float t, float r, float b) : L(l), T(t), R(r), B(b) {}

  // From a top-left corner and a size.
  static constexpr IRECT MakeXYWH(float x, float y, float w, float h) { return IRECT(x, y, x + w, y + h); }
  // Centred on a point.
  static constexpr IRECT MakeMidXYWH(float x, float y, float w, float h)
  {
    return IRECT(x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f);
  }

  constexpr bool operator==(const IRECT& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  constexpr bool operator!=(const IRECT& o) const { return !(*this == o); }

  constexpr float W() const { return R - L; }
  constexpr float H() const { return B - T; }
  constexpr float MW() const { return (L + R) / 2.f; }
  constexpr float MH() const { return (T + B) / 2.f; }
  constexpr float Area() const { return W() * H(); }

  constexpr bool Empty() const { return L == 0.f && T == 0.f && R == 0.f && B == 0.f; }

  // Left and top edges are inside, right and bottom edges outside.
  constexpr bool Contains(float x, float y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }

  // r lies within this rectangle, edges included; false when either is empty.
  constexpr bool Contains(const IRECT& r) const
  {
    return !Empty() && !r.Empty() && r.L >= L && r.R <= R && r.T >= T && r.B <= B;
  }

  // The receiver's right and bottom edges count as touching, its left and top
  // edges do not.
  constexpr bool Intersects(const IRECT& r) const
  {
    return !Empty() && !r.Empty() && L < r.R && R >= r.L && T < r.B && B >= r.T;
  }

  // The common part, or the empty rectangle when they do not meet.
  IRECT Intersect(const IRECT& r) const
  {
    if (!Intersects(r))
      return IRECT();
    return IRECT(std::max(L, r.L), std::max(T, r.T), std::min(R, r.R), std::min(B, r.B));
  }

  // The bounding box; an empty operand is ignored.
  IRECT Union(const IRECT& r) const
  {
    if (Empty())
      return r;
    if (r.Empty())
      return *this;
    return IRECT(std::min(L, r.L), std::min(T, r.T), std::max(R, r.R), std::max(B, r.B));
  }

  // Grown on every side (a negative amount shrinks).
  constexpr IRECT GetPadded(float amount) const { return IRECT(L - amount, T - amount, R + amount, B + amount); }
  // Each edge moved by its own amount (positive moves right/down).
  constexpr IRECT GetPadded(float l, float t, float r, float b) const { return IRECT(L + l, T + t, R + r, B + b); }
  constexpr IRECT GetHPadded(float amount) const { return IRECT(L - amount, T, R + amount, B); }
  constexpr IRECT GetVPadded(float amount) const { return IRECT(L, T - amount, R, B + amount); }

  // Grown outwards to whole device pixels at the given scale: left and top
  // rounded down, right and bottom up. A scale that is not a positive finite
  // number leaves the rectangle as it is.
  IRECT GetPixelAligned(float scale) const
  {
    if (!(scale > 0.f) || !std::isfinite(scale))
      return *this;
    // In double, rounded to float once (single precision moved edges that
    // were already on the grid: 940 at 1.75 became 940.000061), and nudged by
    // one float step where the rounding would leave the edge off its pixel,
    // so that aligning an aligned rectangle changes nothing.
    const double s = static_cast<double>(scale);
    const double inv = 1.0 / s;
    auto down = [&](float v) {
      const double k = std::floor(static_cast<double>(v) * s);
      float f = static_cast<float>(k * inv);
      if (static_cast<double>(f) * s < k)
        f = std::nextafter(f, HUGE_VALF);
      return f;
    };
    auto up = [&](float v) {
      const double k = std::ceil(static_cast<double>(v) * s);
      float f = static_cast<float>(k * inv);
      if (static_cast<double>(f) * s > k)
        f = std::nextafter(f, -HUGE_VALF);
      return f;
    };
    return IRECT(down(L), down(T), up(R), up(B));
  }
  void PixelAlign(float scale) { *this = GetPixelAligned(scale); }

  constexpr IRECT GetTranslated(float x, float y) const { return IRECT(L + x, T + y, R + x, B + y); }
  constexpr IRECT GetHShifted(float x) const { return GetTranslated(x, 0.f); }
  constexpr IRECT GetVShifted(float y) const { return GetTranslated(0.f, y); }
  // Every edge multiplied by scale.
  constexpr IRECT GetScaled(float scale) const { return IRECT(L * scale, T * scale, R * scale, B * scale); }

  // Strips along one edge.
  constexpr IRECT GetFromTop(float h) const { return IRECT(L, T, R, T + h); }
  constexpr IRECT GetFromBottom(float h) const { return IRECT(L, B - h, R, B); }
  constexpr IRECT GetFromLeft(float w) const { return IRECT(L, T, L + w, B); }
  constexpr IRECT GetFromRight(float w) const { return IRECT(R - w, T, R, B); }
  // The rest after removing such a strip.
  constexpr IRECT GetReducedFromTop(float h) const { return IRECT(L, T + h, R, B); }
  constexpr IRECT GetReducedFromBottom(float h) const { return IRECT(L, T, R, B - h); }
  constexpr IRECT GetReducedFromLeft(float w) const { return IRECT(L + w, T, R, B); }
  constexpr IRECT GetReducedFromRight(float w) const { return IRECT(L, T, R - w, B); }
  // Cuts a strip off this rectangle and returns it.
  IRECT ReduceFromTop(float h)
  {
    IRECT s = GetFromTop(h);
    T += h;
    return s;
  }
  IRECT ReduceFromBottom(float h)
  {
    IRECT s = GetFromBottom(h);
    B -= h;
    return s;
  }
  IRECT ReduceFromLeft(float w)
  {
    IRECT s = GetFromLeft(w);
    L += w;
    return s;
  }
  IRECT ReduceFromRight(float w)
  {
    IRECT s = GetFromRight(w);
    R -= w;
    return s;
  }

  // A rectangle of the given size centred on this one's centre.
  constexpr IRECT GetCentredInside(float w, float h) const
  {
    return IRECT(MW() - w / 2.f, MH() - h / 2.f, MW() + w / 2.f, MH() + h / 2.f);
  }
  // The horizontal (vertical) middle band of half-width (half-height) p.
  constexpr IRECT GetMidHPadded(float p) const { return IRECT(MW() - p, T, MW() + p, B); }
  constexpr IRECT GetMidVPadded(float p) const { return IRECT(L, MH() - p, R, MH() + p); }

  // Part idx of n equal horizontal bands (top to bottom) or vertical columns
  // (left to right). n below 1 gives the whole rectangle.
  IRECT SubRectVertical(int n, int idx) const
  {
    if (n < 1)
      return *this;
    const float h = H() / static_cast<float>(n);
    return IRECT(L, T + h * static_cast<float>(idx), R, T + h * static_cast<float>(idx + 1));
  }
  IRECT SubRectHorizontal(int n, int idx) const
  {
    if (n < 1)
      return *this;
    const float w = W() / static_cast<float>(n);
    return IRECT(L + w * static_cast<float>(idx), T, L + w * static_cast<float>(idx + 1), B);
  }
  // Cell (row, col) of a grid of nRows by nCols equal cells.
  IRECT GetGridCell(int row, int col, int nRows, int nCols) const
  {
    return SubRectVertical(nRows, row).SubRectHorizontal(nCols, col);
  }
  // A fraction of the width, from the left (or the right).
  constexpr IRECT FracRectHorizontal(float frac, bool fromRight = false) const
  {
    return fromRight ? IRECT(R - W() * frac, T, R, B) : IRECT(L, T, L + W() * frac, B);
  }
  // A fraction of the height, from the bottom (or the top).
  constexpr IRECT FracRectVertical(float frac, bool fromTop = false) const
  {
    return fromTop ? IRECT(L, T, R, T + H() * frac) : IRECT(L, B - H() * frac, R, B);
  }

  // Moves a point into the rectangle (edges included).
  void Constrain(float& x, float& y) const
  {
    x = std::min(std::max(x, L), R);
    y = std::min(std::max(y, T), B);
  }
};

} // namespace gui
} // namespace plugkit
