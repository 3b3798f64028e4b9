/*
 * Converts parameter values to and from the host's normalized 0..1 range. There are two
 * converters: a two-state one for boolean-like values and a linear one over whole-number steps
 * between a minimum and a maximum. Each converter clones itself by copy, reports its limits,
 * clamps a value and converts in both directions. The linear converter rounds to the nearest step,
 * saturates the cast and then clamps, so no result leaves its limits.
 */
#pragma once

// Mappings between a parameter's value and the host's normalized 0..1.

#include <algorithm>
#include <cmath>

#include "aax-library/AAX_Conversions.h"
#include "aax-library/AAX_IParameter.h"

template <class T>
class AAX_CBinaryTaperDelegate final : public AAX_ITaperDelegate<T>
{
public:
  AAX_CBinaryTaperDelegate* Clone() const override { return new AAX_CBinaryTaperDelegate(*this); }
  T GetUpperLimit() const override { return true; }
  T GetLowerLimit() const override { return false; }
  T LimitValue(T value) const override { return value; }
  // Any normalized value above zero, however small, gives true; zero, negatives and NaN give
  // false, because NaN > 0.0 is false.
  T ValueFromNormalized(double normalized) const override { return normalized > 0.0; }
  double NormalizedFromValue(T value) const override { return value ? 1.0 : 0.0; }
};

// Whole-number steps between a minimum and a maximum (Precision 1).
template <class T, int32_t Precision = 1>
class AAX_CLinearTaperDelegate final : public AAX_ITaperDelegate<T>
{
  static_assert(std::is_integral_v<T> && Precision == 1, "this system uses the whole-number form only");

public:
  AAX_CLinearTaperDelegate(T minimum, T maximum) : mMinimum(minimum), mMaximum(maximum) {}

  AAX_CLinearTaperDelegate* Clone() const override { return new AAX_CLinearTaperDelegate(*this); }
  T GetUpperLimit() const override { return mMaximum; }
  T GetLowerLimit() const override { return mMinimum; }

  // The limits may be given in either order; sorting them into lo and hi lets a reversed range
  // still clamp correctly.
  T LimitValue(T value) const override
  {
    if (mMinimum == mMaximum)
      return mMinimum;
    const T lo = std::min(mMinimum, mMaximum);
    const T hi = std::max(mMinimum, mMaximum);
    return std::clamp(value, lo, hi);
  }

  T ValueFromNormalized(double normalized) const override
  {
    // A non-finite normalized value gives the lower limit; the rest saturates.
    if (!std::isfinite(normalized))
      return LimitValue(mMinimum);
    // Adding 0.5 before floor rounds to the nearest step. For example, with minimum 0, maximum 10
    // and normalized 0.26: 10*0.26+0+0.5 = 3.1, which floors to 3.
    const double x = std::floor((static_cast<double>(mMaximum) - static_cast<double>(mMinimum)) * normalized +
                                static_cast<double>(mMinimum) + 0.5);
    return LimitValue(AAX_SaturatingCast<T>(x));
  }

  double NormalizedFromValue(T value) const override
  {
    // Equal limits would divide by zero below, so a fixed midpoint is returned instead.
    if (mMinimum == mMaximum)
      return 0.5;
    return (static_cast<double>(LimitValue(value)) - static_cast<double>(mMinimum)) /
        (static_cast<double>(mMaximum) - static_cast<double>(mMinimum));
  }

private:
  T mMinimum;
  T mMaximum;
};
