#pragma once
// The wide vector kernels fuse multiply-adds, the base ones round product and sum apart: the
// two paths agree at rounding level, not to the last bit. Differences from a wrong index, a
// lost sample or a wrong coefficient are many orders of magnitude larger than this bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/simd/Dispatch.h"

namespace dsptest {

// The kernel widths a test can hold the effect's blocks to.
enum class Width
{
  kBase,
  kWide,
  kWidest
};
inline constexpr Width kWidths[] = {Width::kBase, Width::kWide, Width::kWidest};
inline const char* WidthName(Width w) { return w == Width::kBase ? "base" : w == Width::kWide ? "wide" : "widest"; }

// Holds the kernels at a width while it lives (widest falls back to wide where the processor
// lacks it).
struct WidthGuard
{
  explicit WidthGuard(Width w)
  {
    plugkit::ForceBaseVectors(w == Width::kBase);
    plugkit::HoldWideVectors(w == Width::kWide);
  }
  ~WidthGuard()
  {
    plugkit::ForceBaseVectors(false);
    plugkit::HoldWideVectors(false);
  }
};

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
      return ::testing::AssertionFailure()
          << "sample " << i << ": " << a[i] << " and " << b[i] << " differ by more than " << bound;
  return ::testing::AssertionSuccess();
}

} // namespace dsptest
