#include "dsp/filters/RbjDesign.h"

#include <cmath>

namespace plugkit {
namespace filters {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Smallest Q and shelf slope accepted; smaller values would only push alpha towards infinity.
constexpr double kMinQ = 1e-4;

BiquadCoeffs Normalise(double b0, double b1, double b2, double a0, double a1, double a2)
{
  const double inv = 1.0 / a0;
  return BiquadCoeffs{b0 * inv, b1 * inv, b2 * inv, a1 * inv, a2 * inv};
}

double ClampQ(double q) { return q < kMinQ ? kMinQ : q; }

// At 0 Hz and at half the sample rate the cookbook formulas put both poles on the unit
// circle; callers handle those frequencies with the exact limit instead.
bool AtOrAboveNyquist(double freq) { return freq >= 0.5; }

} // namespace

BiquadCoeffs DesignRbjLowPass(double freq, double q)
{
  if (!std::isfinite(freq) || !std::isfinite(q) || AtOrAboveNyquist(freq))
    return kIdentityBiquad;
  if (freq <= 0.0)
    return BiquadCoeffs{0.0, 0.0, 0.0, 0.0, 0.0}; // nothing passes a low-pass at 0 Hz
  const double w0 = 2.0 * kPi * freq;
  const double cs = std::cos(w0), sn = std::sin(w0);
  const double alpha = sn / (2.0 * ClampQ(q));
  const double b1 = 1.0 - cs;
  return Normalise(b1 * 0.5, b1, b1 * 0.5, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

BiquadCoeffs DesignRbjAllPass(double freq, double q)
{
  if (!std::isfinite(freq) || !std::isfinite(q) || AtOrAboveNyquist(freq) || freq <= 0.0)
    return kIdentityBiquad;
  const double w0 = 2.0 * kPi * freq;
  const double cs = std::cos(w0), sn = std::sin(w0);
  const double alpha = sn / (2.0 * ClampQ(q));
  return Normalise(1.0 - alpha, -2.0 * cs, 1.0 + alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
}

BiquadCoeffs DesignRbjPeaking(double freq, double gainDb, double q)
{
  if (!std::isfinite(freq) || !std::isfinite(q) || !std::isfinite(gainDb) || AtOrAboveNyquist(freq) || freq <= 0.0)
    return kIdentityBiquad;
  const double A = std::pow(10.0, gainDb / 40.0);
  const double w0 = 2.0 * kPi * freq;
  const double cs = std::cos(w0), sn = std::sin(w0);
  const double alpha = sn / (2.0 * ClampQ(q));
  return Normalise(1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs, 1.0 - alpha / A);
}

BiquadCoeffs DesignRbjHighShelf(double freq, double gainDb, double shelfSlope)
{
  if (!std::isfinite(freq) || !std::isfinite(gainDb) || !std::isfinite(shelfSlope) || AtOrAboveNyquist(freq))
    return kIdentityBiquad;
  const double A = std::pow(10.0, gainDb / 40.0);
  if (freq <= 0.0)
    return BiquadCoeffs{A * A, 0.0, 0.0, 0.0, 0.0}; // the shelf then covers every frequency
  // Slopes above 1 can make the square root's argument negative (poles on the unit circle);
  // 1 is the steepest shelf without overshoot.
  double s = shelfSlope;
  if (s > 1.0)
    s = 1.0;
  if (s < kMinQ)
    s = kMinQ;
  const double w0 = 2.0 * kPi * freq;
  const double cs = std::cos(w0), sn = std::sin(w0);
  const double alpha = sn / 2.0 * std::sqrt((A + 1.0 / A) * (1.0 / s - 1.0) + 2.0);
  const double sq = 2.0 * std::sqrt(A) * alpha;
  return Normalise(A * ((A + 1.0) + (A - 1.0) * cs + sq), -2.0 * A * ((A - 1.0) + (A + 1.0) * cs),
                   A * ((A + 1.0) + (A - 1.0) * cs - sq), (A + 1.0) - (A - 1.0) * cs + sq,
                   2.0 * ((A - 1.0) - (A + 1.0) * cs), (A + 1.0) - (A - 1.0) * cs - sq);
}

} // namespace filters
} // namespace plugkit
