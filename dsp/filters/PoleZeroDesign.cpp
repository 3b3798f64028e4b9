#include "dsp/filters/PoleZeroDesign.h"

#include <cmath>
#include <complex>

namespace plugkit {
namespace filters {

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;
constexpr BiquadCoeffs kSilence{0.0, 0.0, 0.0, 0.0, 0.0};

// Bilinear transform with the analog axis pre-warped to tan(pi f): z = (1 + s) / (1 - s).
Complex ToZ(Complex s) { return (1.0 + s) / (1.0 - s); }

// Where each section's gain is set to one.
enum class Norm
{
  DC,
  Nyquist
};

void Normalise(BiquadCoeffs& c, Norm at)
{
  const double sign = at == Norm::DC ? 1.0 : -1.0;
  const double num = c.b0 + sign * c.b1 + c.b2;
  const double den = 1.0 + sign * c.a1 + c.a2;
  if (num != 0.0)
  {
    const double g = den / num;
    c.b0 *= g;
    c.b1 *= g;
    c.b2 *= g;
  }
}

// Section from a conjugate pole pair (pole p, digital) and a conjugate zero pair (zero z, digital).
BiquadCoeffs PairSection(Complex p, Complex z, Norm at)
{
  BiquadCoeffs c{1.0, -2.0 * z.real(), std::norm(z), -2.0 * p.real(), std::norm(p)};
  Normalise(c, at);
  return c;
}

// Section from one real pole and one real zero (both digital).
BiquadCoeffs FirstOrderSection(double p, double z, Norm at)
{
  BiquadCoeffs c{1.0, -z, 0.0, -p, 0.0};
  Normalise(c, at);
  return c;
}

int ClampOrder(int order, int maxStages)
{
  if (order > 2 * maxStages)
    order = 2 * maxStages;
  return order;
}

// Unit-cutoff Butterworth pole k of n, upper half plane for k < n / 2.
Complex ButterworthPole(int k, int n)
{
  const double theta = kPi * (2.0 * k + 1.0) / (2.0 * n) + kPi * 0.5;
  return std::polar(1.0, theta);
}

enum class Kind
{
  LowPass,
  HighPass
};

int DesignButterworth(Kind kind, int order, double cutoff, BiquadCoeffs* out, int maxStages)
{
  if (order < 1 || maxStages < 1 || !std::isfinite(cutoff))
    return 0;
  order = ClampOrder(order, maxStages);
  const bool low = kind == Kind::LowPass;
  if (cutoff >= 0.5 || cutoff <= 0.0)
  {
    const bool passes = low ? cutoff >= 0.5 : cutoff <= 0.0;
    if (passes)
      return 0;
    out[0] = kSilence;
    return 1;
  }
  const double w = std::tan(kPi * cutoff);
  const Norm norm = low ? Norm::DC : Norm::Nyquist;
  const double zero = low ? -1.0 : 1.0; // zeros at infinity / at 0 Hz land here
  int stages = 0;
  for (int k = 0; k < order / 2; ++k)
  {
    const Complex proto = ButterworthPole(k, order);
    const Complex s = low ? proto * w : w / proto;
    out[stages++] = PairSection(ToZ(s), Complex(zero, 0.0), norm);
  }
  if (order % 2)
  {
    const double s = -w; // the real prototype pole -1 maps to -w for both kinds
    out[stages++] = FirstOrderSection(ToZ(Complex(s, 0.0)).real(), zero, norm);
  }
  return stages;
}

} // namespace

int DesignButterworthLowPass(int order, double cutoff, BiquadCoeffs* out, int maxStages)
{
  return DesignButterworth(Kind::LowPass, order, cutoff, out, maxStages);
}

int DesignButterworthHighPass(int order, double cutoff, BiquadCoeffs* out, int maxStages)
{
  return DesignButterworth(Kind::HighPass, order, cutoff, out, maxStages);
}

int DesignChebyIILowPass(int order, double cutoff, double stopBandDb, BiquadCoeffs* out, int maxStages)
{
  if (order < 1 || maxStages < 1 || !std::isfinite(cutoff) || !std::isfinite(stopBandDb) || stopBandDb <= 0.0)
    return 0;
  order = ClampOrder(order, maxStages);
  if (cutoff >= 0.5)
    return 0;
  if (cutoff <= 0.0)
  {
    out[0] = kSilence;
    return 1;
  }
  // The cutoff is the edge of the stop band: the first frequency attenuated by stopBandDb.
  const double w = std::tan(kPi * cutoff);
  const double eps = 1.0 / std::sqrt(std::pow(10.0, stopBandDb / 10.0) - 1.0);
  const double mu = std::asinh(1.0 / eps) / order;
  const double sh = std::sinh(mu), ch = std::cosh(mu);
  int stages = 0;
  for (int k = 0; k < order / 2; ++k)
  {
    const double theta = kPi * (2.0 * k + 1.0) / (2.0 * order);
    // The inverse of a Chebyshev type I pole, then scaled to the cutoff.
    const Complex proto(-sh * std::sin(theta), ch * std::cos(theta));
    const Complex pole = w / proto;
    const Complex zero(0.0, w / std::cos(theta));
    out[stages++] = PairSection(ToZ(pole), ToZ(zero), Norm::DC);
  }
  if (order % 2)
  {
    const double pole = -w / sh;
    out[stages++] = FirstOrderSection(ToZ(Complex(pole, 0.0)).real(), -1.0, Norm::DC);
  }
  return stages;
}

} // namespace filters
} // namespace plugkit
