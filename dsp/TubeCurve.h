#pragma once
// Tabulated static transfer curves of triode gain stages (constant data shared by every
// stage). Sample i is the output for the input min + i / scale.

#include <cstdint>

namespace plugkit {

constexpr int kTubeCurveCount = 24;
constexpr int kTubeCurvePoints = 2001;

struct TubeCurve
{
  float min;     // input of the first sample
  float max;     // input of the last sample
  float scale;   // samples per input unit
  int32_t count; // number of samples (2001)
  float corner;  // corner of the input low-pass that goes with the curve, Hz
  float samples[kTubeCurvePoints];
};

// Indexed by curve index 0..23.
extern const TubeCurve* const kTubeCurveTable[kTubeCurveCount];

// The curve of an index, clamped to the table.
inline const TubeCurve& GetTubeCurve(int index)
{
  if (index < 0)
    index = 0;
  if (index >= kTubeCurveCount)
    index = kTubeCurveCount - 1;
  return *kTubeCurveTable[index];
}

// Reads the curve at input u by linear interpolation. Below the first segment the first
// sample holds (the segment is extended only for -1 < pos < 0, where truncation gives 0);
// at or beyond the last segment the last sample holds.
inline double TubeCurveLookup(const TubeCurve& curve, double u)
{
  const double pos = (u - static_cast<double>(curve.min)) * static_cast<double>(curve.scale);
  if (!(pos > -1.0)) // also catches NaN: a safe end of the curve instead of an index
    return curve.samples[0];
  if (pos >= static_cast<double>(curve.count - 1))
    return curve.samples[curve.count - 1];
  const int i = static_cast<int>(pos);
  const double frac = pos - i;
  return curve.samples[i] * (1.0 - frac) + curve.samples[i + 1] * frac;
}

} // namespace plugkit
