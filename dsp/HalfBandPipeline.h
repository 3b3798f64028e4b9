#pragma once
// The half-band interpolator and decimator runs of the oversampler, software-pipelined: the
// section pairs of a chain form a pipeline in which pair p works on the sample that pair
// p - 1 worked on one step earlier. Every step then depends only on the step before it, so a
// sample's path through all the sections no longer forms one long chain of waits that the
// processor has to overlap by itself (it could hold only three or four samples in flight).
// Each section sees the same samples in the same order. The single steps are those of
// HalfBandSampler.h exactly; the sections that take two samples per step (the doubling after
// the first, the halving before the last) use a reordered form that differs by rounding only.
// With Fused (only inside functions built for FMA) every product is fused with the sum that
// takes it, the recursive term inside the product, so a step's recursion waits on one fused
// operation; without it the steps are those above to the last bit.

#include <cmath>
#include <type_traits>

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/HalfBandSampler.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace halfband {

using simd::v2;
using simd::v2i;

// Sections 2p and 2p + 1 of a chain with an even count, one per lane: lane 0 belongs to the
// branch of sections 0, 2, 4..., lane 1 to the branch of sections 1, 3, 5...
template <int N>
struct Pairs
{
  static_assert(N % 2 == 0, "pairs need an even section count");
  static constexpr int kCount = N / 2;
  v2 c[kCount], cc[kCount], x[kCount], y[kCount];

  explicit Pairs(const typename HalfBandAllPassChains<N>::Local& s)
  {
    for (int p = 0; p < kCount; ++p)
    {
      c[p] = v2{s.c[2 * p], s.c[2 * p + 1]};
      cc[p] = c[p] * c[p];
      x[p] = v2{s.x[2 * p], s.x[2 * p + 1]};
      y[p] = v2{s.y[2 * p], s.y[2 * p + 1]};
    }
  }

  void StoreTo(typename HalfBandAllPassChains<N>::Local& s) const
  {
    for (int p = 0; p < kCount; ++p)
    {
      s.x[2 * p] = x[p][0];
      s.x[2 * p + 1] = x[p][1];
      s.y[2 * p] = y[p][0];
      s.y[2 * p + 1] = y[p][1];
    }
  }

  // The all-pass step of HalfBandAllPassChains, both lanes.
  template <bool Fused>
  DSP_INLINE v2 Step(int p, v2 v)
  {
    const v2 out = MulAdd<Fused>(v - y[p], c[p], x[p]);
    x[p] = v;
    y[p] = out;
    return out;
  }

  // Two steps in a row, the early input ve then the late one vl. The same all-pass written as
  // y = (c v + x) - c y', with the late output formed from the state before both steps:
  // y_late = ((c vl + ve) - c (c ve + x)) + c^2 y'. The recursion then closes once per two
  // samples through one product and one sum, instead of twice through three operations.
  // (Unfused, -(c a) + b is b - c a to the last bit: the negated forms change nothing there.)
  template <bool Fused>
  DSP_INLINE void Step2(int p, v2 ve, v2 vl, v2& oe, v2& ol)
  {
    const v2 nc = -c[p];
    const v2 te = MulAdd<Fused>(c[p], ve, x[p]);
    oe = MulAdd<Fused>(nc, y[p], te);
    ol = MulAdd<Fused>(cc[p], y[p], MulAdd<Fused>(nc, te, MulAdd<Fused>(c[p], vl, ve)));
    x[p] = vl;
    y[p] = ol;
  }
};

DSP_INLINE double FiniteOr0(double v) { return std::isfinite(v) ? v : 0.0; }
DSP_INLINE v2 Both(double v) { return v2{v, v}; }
// Each lane kept when finite, else 0 (x - x is 0 exactly for every finite x, NaN otherwise):
// the lanes' own checks without a round trip through the integer unit.
DSP_INLINE v2 FiniteOr0(v2 v)
{
  const v2i keep = (v - v) == v2{0.0, 0.0};
  return reinterpret_cast<v2>(reinterpret_cast<v2i>(v) & keep);
}

// Runs the pipeline's steps 0 .. n + depth - 2; step t moves stage q to sample t - q. A
// stage runs only while its sample lies inside the block: the first and last depth - 1 steps
// check that per stage, the steps between run every stage unchecked.
template <int kDepth, class StepFn>
DSP_INLINE void RunPipeline(int n, StepFn step)
{
  const int steps = n + kDepth - 1;
  int t = 0;
  if (n >= kDepth)
  {
    for (; t < kDepth - 1; ++t)
      step(t, std::true_type{});
    for (; t < n; ++t)
      step(t, std::false_type{});
  }
  for (; t < steps; ++t)
    step(t, std::true_type{});
}

// Interpolator: n samples become 2n.
template <bool Fused, int N>
DSP_INLINE void Upsample(HalfBandAllPassChains<N>& h, const double* in, double* out, int n)
{
  typename HalfBandAllPassChains<N>::Local s(h);
  Pairs<N> u(s);
  constexpr int P = Pairs<N>::kCount;
  v2 reg[P] = {};
  RunPipeline<P>(n, [&](int t, auto checked) {
    if (t < n)
      reg[0] = FiniteOr0(Both(in[t]));
    for (int p = P - 1; p >= 0; --p)
    {
      const int i = t - p;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      const v2 o = u.template Step<Fused>(p, reg[p]);
      if (p == P - 1)
      {
        out[2 * i] = o[0];
        out[2 * i + 1] = o[1];
      }
      else
        reg[p + 1] = o;
    }
  });
  u.StoreTo(s);
  s.StoreTo(h);
}

// Two interpolators in a row: n samples become 4n.
template <bool Fused, int N, int M>
DSP_INLINE void Upsample2(HalfBandAllPassChains<N>& h1, HalfBandAllPassChains<M>& h2, const double* in, double* out,
                          int n)
{
  typename HalfBandAllPassChains<N>::Local s1(h1);
  typename HalfBandAllPassChains<M>::Local s2(h2);
  Pairs<N> u1(s1);
  Pairs<M> u2(s2);
  constexpr int P1 = Pairs<N>::kCount, P2 = Pairs<M>::kCount;
  v2 reg[P1] = {};
  // Inputs of the second chain's pairs: the early and the late sample of the first chain.
  v2 regE[P2] = {}, regL[P2] = {};
  RunPipeline<P1 + P2>(n, [&](int t, auto checked) {
    if (t < n)
      reg[0] = FiniteOr0(Both(in[t]));
    for (int j = P2 - 1; j >= 0; --j)
    {
      const int i = t - P1 - j;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      v2 e, l;
      u2.template Step2<Fused>(j, regE[j], regL[j], e, l);
      if (j == P2 - 1)
      {
        out[4 * i] = e[0];
        out[4 * i + 1] = e[1];
        out[4 * i + 2] = l[0];
        out[4 * i + 3] = l[1];
      }
      else
      {
        regE[j + 1] = e;
        regL[j + 1] = l;
      }
    }
    for (int p = P1 - 1; p >= 0; --p)
    {
      const int i = t - p;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      const v2 o = u1.template Step<Fused>(p, reg[p]);
      if (p == P1 - 1)
      {
        const v2 f = FiniteOr0(o);
        regE[0] = Both(f[0]);
        regL[0] = Both(f[1]);
      }
      else
        reg[p + 1] = o;
    }
  });
  u1.StoreTo(s1);
  u2.StoreTo(s2);
  s1.StoreTo(h1);
  s2.StoreTo(h2);
}

// Decimator: 2n samples become n. out may be the same memory as in.
template <bool Fused, int N>
DSP_INLINE void Downsample(HalfBandAllPassChains<N>& h, const double* in, double* out, int n)
{
  typename HalfBandAllPassChains<N>::Local s(h);
  Pairs<N> u(s);
  constexpr int P = Pairs<N>::kCount;
  v2 reg[P] = {};
  RunPipeline<P>(n, [&](int t, auto checked) {
    // Read before any write of this step: out[i] for i <= t lies at or behind in[2t].
    if (t < n)
      reg[0] = FiniteOr0(v2{in[2 * t + 1], in[2 * t]});
    for (int p = P - 1; p >= 0; --p)
    {
      const int i = t - p;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      const v2 o = u.template Step<Fused>(p, reg[p]);
      if (p == P - 1)
        out[i] = (o[0] + o[1]) * 0.5;
      else
        reg[p + 1] = o;
    }
  });
  u.StoreTo(s);
  s.StoreTo(h);
}

// Two decimators in a row (first, then second): 4n samples become n. out may be the same
// memory as in.
template <bool Fused, int N, int M>
DSP_INLINE void Downsample2(HalfBandAllPassChains<N>& h1, HalfBandAllPassChains<M>& h2, const double* in, double* out,
                            int n)
{
  typename HalfBandAllPassChains<N>::Local s1(h1);
  typename HalfBandAllPassChains<M>::Local s2(h2);
  Pairs<N> u1(s1);
  Pairs<M> u2(s2);
  constexpr int P1 = Pairs<N>::kCount, P2 = Pairs<M>::kCount;
  v2 regE[P1] = {}, regL[P1] = {};
  v2 reg[P2] = {};
  RunPipeline<P1 + P2>(n, [&](int t, auto checked) {
    if (t < n)
    {
      regE[0] = FiniteOr0(v2{in[4 * t + 1], in[4 * t]});
      regL[0] = FiniteOr0(v2{in[4 * t + 3], in[4 * t + 2]});
    }
    for (int j = P2 - 1; j >= 0; --j)
    {
      const int i = t - P1 - j;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      const v2 o = u2.template Step<Fused>(j, reg[j]);
      if (j == P2 - 1)
        out[i] = (o[0] + o[1]) * 0.5;
      else
        reg[j + 1] = o;
    }
    for (int p = P1 - 1; p >= 0; --p)
    {
      const int i = t - p;
      if (decltype(checked)::value && (i < 0 || i >= n))
        continue;
      v2 e, l;
      u1.template Step2<Fused>(p, regE[p], regL[p], e, l);
      if (p == P1 - 1)
      {
        // {late, early}, each the sum of its lanes halved (the same operations, as one vector).
        reg[0] = FiniteOr0((v2{l[0], e[0]} + v2{l[1], e[1]}) * Both(0.5));
      }
      else
      {
        regE[p + 1] = e;
        regL[p + 1] = l;
      }
    }
  });
  u1.StoreTo(s1);
  u2.StoreTo(s2);
  s1.StoreTo(h1);
  s2.StoreTo(h2);
}

} // namespace halfband
} // namespace plugkit
