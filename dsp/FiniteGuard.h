#pragma once
// Keeps non-finite samples out of recursive state. A NaN or infinity that reaches a feedback
// path would otherwise stay there forever; blocks replace such input samples by silence.
#include <cmath>

namespace plugkit {

inline void ZeroNonFinite(double* buf, int n)
{
  // Written back whole and without a branch, so that the loop vectorizes: x - x is zero
  // exactly when x is finite.
  for (int i = 0; i < n; ++i)
  {
    const double x = buf[i];
    buf[i] = (x - x == 0.0) ? x : 0.0;
  }
}

inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

// x when finite, else 0 (x - x is 0 exactly for every finite x, NaN otherwise), without a
// round trip through the integer registers: for loops that guard every sample.
inline __attribute__((always_inline)) double FiniteOr0(double v)
{
  typedef double v2 __attribute__((vector_size(16)));
  typedef long long v2i __attribute__((vector_size(16)));
  const v2 w = {v, v};
  const v2i keep = (w - w) == v2{0.0, 0.0};
  return reinterpret_cast<v2>(reinterpret_cast<v2i>(w) & keep)[0];
}

} // namespace plugkit
