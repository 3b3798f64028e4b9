#pragma once
// Keeps non-finite samples out of recursive state. A NaN or infinity that reaches a feedback
// path would otherwise stay there forever; blocks replace such input samples by silence.
#include <cmath>

namespace plugkit {

inline void ZeroNonFinite(double* buf, int n)
{
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(buf[i]))
      buf[i] = 0.0;
}

inline double FiniteOrZero(double x) { return std::isfinite(x) ? x : 0.0; }

} // namespace plugkit
