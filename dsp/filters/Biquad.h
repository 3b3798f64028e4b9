#pragma once
// One second-order section: coefficients and the direct-form-I history of one channel.

namespace plugkit {
namespace filters {

// a0 is normalised to 1: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct BiquadCoeffs
{
  double b0, b1, b2, a1, a2;
};

// The coefficients that pass the signal unchanged.
constexpr BiquadCoeffs kIdentityBiquad{1.0, 0.0, 0.0, 0.0, 0.0};

// History of one section on one channel. Kept apart from the coefficients so that
// redesigning a filter never disturbs the signal already inside it.
struct BiquadState
{
  double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

  inline double Step(const BiquadCoeffs& c, double x)
  {
    const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  // The same section with the sum reordered so that the last output enters last:
  // (((b1 x1 + b2 x2) - a2 y2) + b0 x) - a1 y1. The step's dependence on the step before it is
  // then one product and one sum long instead of one product and two sums; the result differs
  // from Step only by rounding.
  inline double StepOutputLast(const BiquadCoeffs& c, double x)
  {
    const double y = (((c.b1 * x1 + c.b2 * x2) - c.a2 * y2) + c.b0 * x) - c.a1 * y1;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  void Clear() { x1 = x2 = y1 = y2 = 0.0; }
};

} // namespace filters
} // namespace plugkit
