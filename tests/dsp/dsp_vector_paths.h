#pragma once
// The wide vector kernels fuse multiply-adds, the base ones round product and sum apart: the
// two paths agree at rounding level, not to the last bit. Differences from a wrong index, a
// lost sample or a wrong coefficient are many orders of magnitude larger than this bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dsptest {

// Largest difference allowed, as a fraction of the larger signal's peak.
constexpr double kVectorPathTolerance = 1e-11;

inline ::testing::AssertionResult AgreeAtRoundingLevel(const std::vector<double>& a, const std::vector<double>& b,
                                                       double tolerance = kVectorPathTolerance)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "lengths differ: " << a.size() << " and " << b.size();
  double peak = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    peak = std::max({peak, std::fabs(a[i]), std::fabs(b[i])});
  const double bound = tolerance * std::max(peak, 1e-300);
  for (size_t i = 0; i < a.size(); ++i)
    if (!(std::fabs(a[i] - b[i]) <= bound) && !(a[i] == b[i]))
      return ::testing::AssertionFailure() << "sample " << i << ": " << a[i] << " and " << b[i]
                                           << " differ by more than " << bound;
  return ::testing::AssertionSuccess();
}

} // namespace dsptest
