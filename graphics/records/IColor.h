#pragma once

// IColor: alpha, red, green and blue as ints, each meant to lie in 0..255.
// A default colour is opaque black.

namespace plugkit {
namespace gui {

struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  constexpr bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  constexpr bool operator!=(const IColor& o) const { return !(*this == o); }

  // Brighter (c > 0) or darker (c < 0): int(c x 255), truncated towards zero,
  // is added to red, green and blue, each then clamped to 0..255. Alpha is
  // unchanged. A c that is not a number changes nothing.
  IColor WithContrast(float c) const;

  // The same colour with alpha = opacity x 255 (opacity clamped to 0..1).
  IColor WithOpacity(float opacity) const;

  // Every component limited to 0..255.
  void Clamp();

  // Mean of red, green and blue, 0..255.
  int GetLuminosity() const { return (R + G + B) / 3; }
};

} // namespace gui
} // namespace plugkit
