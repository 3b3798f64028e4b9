#pragma once
// One-pole, one-zero filter section shared by the DSP blocks (DC blockers, band limits,
// noise shaping, delay-line damping).
#include <cmath>

namespace plugkit {

struct FirstOrderFilter
{
  // Field order matters to code that fills the record directly:
  // last output, output before it, last input, input before it, coefficients.
  double y1 = 0.0;
  double y2 = 0.0;
  double x1 = 0.0;
  double x2 = 0.0;
  double b0 = 0.0;
  double b1 = 0.0;
  double a1 = 0.0;

  // Pole radius for a corner f at rate fs. The ratio is formed in single precision on purpose
  // (the designs are defined that way); a ratio that is not positive gives p = 1, which leaves
  // the high-pass as a plain pass-through and the low-pass silent, both finite.
  // Narrowing to float, with values beyond float's range held at its largest value
  // (converting those directly would be undefined).
  static float ToFloat(double v)
  {
    constexpr double kMax = 3.4e38;
    if (v > kMax)
      return static_cast<float>(kMax);
    if (v < -kMax)
      return static_cast<float>(-kMax);
    return static_cast<float>(v); // NaN stays NaN
  }

  static double Pole(double f, double fs)
  {
    double r = static_cast<double>(ToFloat(f) / ToFloat(fs));
    if (!(r > 0.0)) // also catches NaN
      r = 0.0;
    if (r > 1.0e6)
      r = 1.0e6;
    return std::exp(-2.0 * 3.14159265358979323846 * r);
  }

  // DC blocker / first-order high-pass. Clears the history.
  void SetHighPass(double f, double fs)
  {
    const double p = Pole(f, fs);
    b0 = (1.0 + p) * 0.5;
    b1 = -(1.0 + p) * 0.5;
    a1 = p;
    Reset();
  }

  // One-pole low-pass. Clears the history.
  void SetLowPass(double f, double fs)
  {
    const double p = Pole(f, fs);
    b0 = 1.0 - p;
    b1 = 0.0;
    a1 = p;
    Reset();
  }

  void Reset() { y1 = y2 = x1 = x2 = 0.0; }

  double Process(double x)
  {
    const double y = b0 * x + b1 * x1 + a1 * y1;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  // In place. The history lives in locals while the block runs (stores into buf could alias
  // the record, which would make the compiler reload it every sample). A non-finite input
  // spoils the rest of its block at most: the history is cleared at the end of the block.
  void Process(double* buf, int n)
  {
    if (n <= 0)
      return;
    const double k0 = b0, k1 = b1, p = a1;
    double xp = x1, xpp = x2, yp = y1, ypp = y2;
    for (int i = 0; i < n; ++i)
    {
      const double x = buf[i];
      const double y = k0 * x + k1 * xp + p * yp;
      xpp = xp;
      xp = x;
      ypp = yp;
      yp = y;
      buf[i] = y;
    }
    x1 = xp;
    x2 = xpp;
    y1 = yp;
    y2 = ypp;
    ClearIfNotFinite();
  }

  // A non-finite state would stay non-finite forever; blocks call this once per block.
  void ClearIfNotFinite()
  {
    if (!std::isfinite(y1) || !std::isfinite(x1) || !std::isfinite(y2) || !std::isfinite(x2))
      Reset();
  }
};

} // namespace plugkit
