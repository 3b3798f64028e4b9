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

} // namespace plugkit
