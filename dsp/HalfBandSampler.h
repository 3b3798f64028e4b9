#pragma once
// Polyphase IIR half-band interpolator and decimator: two chains of first-order all-pass
// sections, one per polyphase branch. Each branch has unit gain at 0 Hz, so a constant
// passes unchanged.

#include <cmath>

namespace plugkit {

namespace halfband {

// All-pass section k applied to v: out = (v - y[k]) * c[k] + x[k]; x[k] = v; y[k] = out.
template <int N>
inline double Branch(const double* c, double* x, double* y, int first, double v)
{
  for (int k = first; k < N; k += 2)
  {
    const double out = (v - y[k]) * c[k] + x[k];
    x[k] = v;
    y[k] = out;
    v = out;
  }
  return v;
}

} // namespace halfband

// Doubles the rate: n input samples become 2n output samples.
template <int N>
class HalfBandUpsampler
{
public:
  explicit HalfBandUpsampler(const double* coeffs)
  {
    SetCoefficients(coeffs);
    Clear();
  }

  void SetCoefficients(const double* coeffs)
  {
    for (int k = 0; k < N; ++k)
      mCoeffs[k] = coeffs[k];
  }

  void Clear()
  {
    for (int k = 0; k < N; ++k)
      mX[k] = mY[k] = 0.0;
  }

  // Inputs are kept finite, so only an overflow can get here; one check per block.
  void ClearIfNotFinite()
  {
    for (int k = 0; k < N; ++k)
      if (!std::isfinite(mX[k]) || !std::isfinite(mY[k]))
      {
        Clear();
        return;
      }
  }

  // in and out must not overlap.
  void Process(const double* in, double* out, int n)
  {
    for (int i = 0; i < n; ++i)
    {
      // A non-finite sample would stay in the all-pass states for good: it enters as silence.
      const double s = std::isfinite(in[i]) ? in[i] : 0.0;
      out[2 * i] = halfband::Branch<N>(mCoeffs, mX, mY, 0, s);
      out[2 * i + 1] = halfband::Branch<N>(mCoeffs, mX, mY, 1, s);
    }
  }

  const double* GetCoefficients() const { return mCoeffs; }

private:
  double mCoeffs[N];
  double mX[N];
  double mY[N];
};

// Halves the rate: 2n input samples become n output samples.
template <int N>
class HalfBandDownsampler
{
public:
  explicit HalfBandDownsampler(const double* coeffs)
  {
    SetCoefficients(coeffs);
    Clear();
  }

  void SetCoefficients(const double* coeffs)
  {
    for (int k = 0; k < N; ++k)
      mCoeffs[k] = coeffs[k];
  }

  void Clear()
  {
    for (int k = 0; k < N; ++k)
      mX[k] = mY[k] = 0.0;
  }

  // Inputs are kept finite, so only an overflow can get here; one check per block.
  void ClearIfNotFinite()
  {
    for (int k = 0; k < N; ++k)
      if (!std::isfinite(mX[k]) || !std::isfinite(mY[k]))
      {
        Clear();
        return;
      }
  }

  // in holds 2n samples; out may be the same memory as in (it is written behind the reads).
  void Process(const double* in, double* out, int n)
  {
    for (int i = 0; i < n; ++i)
    {
      const double early = std::isfinite(in[2 * i]) ? in[2 * i] : 0.0;
      const double late = std::isfinite(in[2 * i + 1]) ? in[2 * i + 1] : 0.0;
      const double a = halfband::Branch<N>(mCoeffs, mX, mY, 0, late);
      const double b = halfband::Branch<N>(mCoeffs, mX, mY, 1, early);
      out[i] = (a + b) * 0.5;
    }
  }

  const double* GetCoefficients() const { return mCoeffs; }

private:
  double mCoeffs[N];
  double mX[N];
  double mY[N];
};

} // namespace plugkit
