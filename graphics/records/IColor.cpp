#include "graphics/records/IColor.h"

#include <algorithm>
#include <cmath>

namespace plugkit {
namespace gui {

namespace {

// Wide arithmetic: components outside 0..255 must not overflow when shifted.
int Clamp255(long long v) { return static_cast<int>(std::min(std::max(v, 0LL), 255LL)); }

} // namespace

IColor IColor::WithContrast(float c) const
{
  IColor n = *this;
  if (std::isnan(c))
    return n;
  // Limit the product first: a huge c must not overflow the int conversion,
  // and anything past +-255 already saturates every channel.
  const float product = std::min(std::max(c * 255.f, -255.f), 255.f);
  const int delta = static_cast<int>(product); // truncates towards zero
  n.R = Clamp255(static_cast<long long>(R) + delta);
  n.G = Clamp255(static_cast<long long>(G) + delta);
  n.B = Clamp255(static_cast<long long>(B) + delta);
  return n;
}

IColor IColor::WithOpacity(float opacity) const
{
  IColor n = *this;
  if (std::isnan(opacity))
    opacity = 0.f;
  opacity = std::min(std::max(opacity, 0.f), 1.f);
  n.A = static_cast<int>(opacity * 255.f);
  return n;
}

void IColor::Clamp()
{
  A = Clamp255(A);
  R = Clamp255(R);
  G = Clamp255(G);
  B = Clamp255(B);
}

} // namespace gui
} // namespace plugkit
