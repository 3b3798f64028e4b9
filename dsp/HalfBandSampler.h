#pragma once
// Polyphase IIR half-band interpolator and decimator: two chains of first-order all-pass
// sections, one per polyphase branch. Each branch has unit gain at 0 Hz, so a constant
// passes unchanged.

#include <cmath>

namespace plugkit {

// The coefficients and states of the N all-pass sections that the interpolator and the
// decimator share; sections 0, 2, 4... form one branch, sections 1, 3, 5... the other.
template <int N>
class HalfBandAllPassChains
{
public:
  explicit HalfBandAllPassChains(const double* coeffs)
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

  const double* GetCoefficients() const { return mCoeffs; }

  // The sections' state copied into locals for a block (stores into the output buffer could
  // alias the members, which would make the compiler reload them every sample).
  struct Local
  {
    double c[N], x[N], y[N];

    explicit Local(const HalfBandAllPassChains& h)
    {
      for (int k = 0; k < N; ++k)
      {
        c[k] = h.mCoeffs[k];
        x[k] = h.mX[k];
        y[k] = h.mY[k];
      }
    }

    void StoreTo(HalfBandAllPassChains& h) const
    {
      for (int k = 0; k < N; ++k)
      {
        h.mX[k] = x[k];
        h.mY[k] = y[k];
      }
    }

    // Both branches at once, one per vector lane (sections 2p and 2p + 1 side by side), for
    // an even section count: lane 0 starts as a, lane 1 as b. Same steps as Branch per lane.
    typedef double v2 __attribute__((vector_size(16)));
    void Branches(double a, double b, double& outA, double& outB)
    {
      v2 v = {a, b};
      for (int k = 0; k + 1 < N; k += 2)
      {
        const v2 c2 = {c[k], c[k + 1]};
        const v2 x2 = {x[k], x[k + 1]};
        const v2 y2 = {y[k], y[k + 1]};
        const v2 out = (v - y2) * c2 + x2;
        x[k] = v[0];
        x[k + 1] = v[1];
        y[k] = out[0];
        y[k + 1] = out[1];
        v = out;
      }
      outA = v[0];
      outB = v[1];
    }

    // Same steps as Branch.
    double Branch(int first, double v)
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
  };

protected:
  // Runs v through the branch starting at section first. Section k:
  // out = (v - y[k]) * c[k] + x[k]; x[k] = v; y[k] = out.
  double Branch(int first, double v)
  {
    for (int k = first; k < N; k += 2)
    {
      const double out = (v - mY[k]) * mCoeffs[k] + mX[k];
      mX[k] = v;
      mY[k] = out;
      v = out;
    }
    return v;
  }

private:
  double mCoeffs[N];
  double mX[N];
  double mY[N];
};

// Doubles the rate: n input samples become 2n output samples.
template <int N>
class HalfBandUpsampler : public HalfBandAllPassChains<N>
{
public:
  using HalfBandAllPassChains<N>::HalfBandAllPassChains;

  // in and out must not overlap.
  void Process(const double* in, double* out, int n)
  {
    typename HalfBandAllPassChains<N>::Local st(*this);
    for (int i = 0; i < n; ++i)
    {
      // A non-finite sample would stay in the all-pass states for good: it enters as silence.
      const double s = std::isfinite(in[i]) ? in[i] : 0.0;
      if (N % 2 == 0)
        st.Branches(s, s, out[2 * i], out[2 * i + 1]);
      else
      {
        out[2 * i] = st.Branch(0, s);
        out[2 * i + 1] = st.Branch(1, s);
      }
    }
    st.StoreTo(*this);
  }
};

// Halves the rate: 2n input samples become n output samples.
template <int N>
class HalfBandDownsampler : public HalfBandAllPassChains<N>
{
public:
  using HalfBandAllPassChains<N>::HalfBandAllPassChains;

  // in holds 2n samples; out may be the same memory as in (it is written behind the reads).
  void Process(const double* in, double* out, int n)
  {
    typename HalfBandAllPassChains<N>::Local st(*this);
    for (int i = 0; i < n; ++i)
    {
      const double early = std::isfinite(in[2 * i]) ? in[2 * i] : 0.0;
      const double late = std::isfinite(in[2 * i + 1]) ? in[2 * i + 1] : 0.0;
      double a, b;
      if (N % 2 == 0)
        st.Branches(late, early, a, b);
      else
      {
        a = st.Branch(0, late);
        b = st.Branch(1, early);
      }
      out[i] = (a + b) * 0.5;
    }
    st.StoreTo(*this);
  }
};

} // namespace plugkit
