#pragma once
// Helpers for the filter tests: frequency response and poles of biquad sections.

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "dsp/filters/Biquad.h"

namespace dsptest {

using Complex = std::complex<double>;

// Response at f (a fraction of the sample rate).
inline Complex SectionResponse(const plugkit::filters::BiquadCoeffs& c, double f)
{
  const Complex z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f);
  const Complex z2 = z1 * z1;
  return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
}

template <class Filter>
Complex Response(const Filter& filter, double f)
{
  Complex h(1.0, 0.0);
  for (int i = 0; i < filter.GetNumStages(); ++i)
    h *= SectionResponse(filter.GetStage(i), f);
  return h;
}

template <class Filter>
double MagnitudeDb(const Filter& filter, double freqHz, double rate)
{
  return 20.0 * std::log10(std::abs(Response(filter, freqHz / rate)));
}

// Poles of one section; a first-order section (a2 == 0) has one pole.
inline void AppendPoles(const plugkit::filters::BiquadCoeffs& c, std::vector<Complex>& poles)
{
  if (c.a2 == 0.0)
  {
    if (c.a1 != 0.0)
      poles.push_back(Complex(-c.a1, 0.0));
    return;
  }
  const Complex d = std::sqrt(Complex(c.a1 * c.a1 - 4.0 * c.a2, 0.0));
  poles.push_back((-c.a1 + d) * 0.5);
  poles.push_back((-c.a1 - d) * 0.5);
}

template <class Filter>
double MaxPoleRadius(const Filter& filter)
{
  std::vector<Complex> poles;
  for (int i = 0; i < filter.GetNumStages(); ++i)
    AppendPoles(filter.GetStage(i), poles);
  double r = 0.0;
  for (const Complex& p : poles)
  {
    if (!std::isfinite(std::abs(p)))
      return NAN;
    r = std::max(r, std::abs(p));
  }
  return r;
}

} // namespace dsptest
