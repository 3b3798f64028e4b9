#pragma once
// The soft clipper shared by the amplifier stages and the analog delay mode. Inside +-1 it is
// a smooth odd curve (1.0 maps to about 0.7617); outside it the output is exactly +-1, so the
// step at +-1 is part of the curve.
#include <cmath>

namespace plugkit {

inline double SoftClip(double x)
{
  if (x > 1.0)
    return 1.0;
  if (x < -1.0)
    return -1.0;
  const double a = std::fabs(x);
  const double a3 = a * a * a;
  const double a7 = a3 * a3 * a;
  const double e = x * (0.773062670268356 + a + 0.757118539838817 * a3 + 0.0139332362248817 * a7);
  const double y = 0.5 * e / (std::fabs(e) + 0.795956503022967);
  return std::fabs(y + 0.5) - std::fabs(y - 0.5);
}

} // namespace plugkit
