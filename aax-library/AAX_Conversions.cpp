/*
 * Maps normalized 0..1 values onto the whole int32_t range and back, and booleans onto 0 or 1.
 */
#include "aax-library/AAX_Conversions.h"

int32_t AAX_NormalizedToInt32(double normalized)
{
  double x = normalized;
  if (!(x >= 0.0))
    x = 0.0; // NaN and below: the lower limit
  if (x > 1.0)
    x = 1.0;
  // For example, 0 gives -2147483648, 0.5 gives 0 and 1 gives 2147483647.
  return AAX_SaturatingCast<int32_t>(std::floor(x * 4294967295.0 - 2147483648.0 + 0.5));
}

double AAX_Int32ToNormalized(int32_t value) { return (static_cast<double>(value) + 2147483648.0) / 4294967295.0; }

double AAX_BoolToNormalized(bool value) { return value ? 1.0 : 0.0; }
