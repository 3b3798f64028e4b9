#pragma once

// Conversions between host-normalized values and numbers. Every double that
// becomes an integer saturates: NaN and values out of range are not undefined
// here, they give the nearest representable value (NaN gives the lowest).

#include <cmath>
#include <cstdint>
#include <limits>

template <class Int>
inline Int AAX_SaturatingCast(double x)
{
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<Int>::max());
  if (!(x >= lo))
    return std::numeric_limits<Int>::min(); // also NaN
  if (x >= hi)
    return std::numeric_limits<Int>::max();
  return static_cast<Int>(x);
}

// floor(n * 4294967295 - 2147483648 + 0.5) over n clamped to 0..1.
int32_t AAX_NormalizedToInt32(double normalized);
double AAX_Int32ToNormalized(int32_t value);
double AAX_BoolToNormalized(bool value);
