#pragma once
// Lane kernels for the amplifier and the triode, on two lanes (SSE2), four (AVX2) or eight
// (AVX-512): the soft clipper, tanh and the curve lookup, each computing the same operations
// in the same order as its scalar form. With F false every lane gives the scalar result to the
// last bit; with F true (only in code built for FMA) the multiply-adds are fused, which
// differs at rounding level.
// Include only from .cpp files that build twins of their kernels (dsp/simd/Target.h).

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/TubeCurve.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace lanes {

// The lane types and helpers are the shared ones.
using namespace simd;

// The amplifier's soft clipper (dsp/SoftClip.h).
template <class V, bool F = false>
DSP_INLINE V SoftClip(V x)
{
  const V a = Abs(x);
  const V a3 = a * a * a;
  const V a7 = a3 * a3 * a;
  const V e = x *
      MulAdd<F>(Splat<V>(0.0139332362248817), a7, MulAdd<F>(Splat<V>(0.757118539838817), a3, 0.773062670268356 + a));
  const V y = 0.5 * e / (Abs(e) + 0.795956503022967);
  const V curve = Abs(y + 0.5) - Abs(y - 0.5);
  // Outside +-1 the output is exactly +-1; NaN fails both compares and stays NaN.
  const V clipped = Select(x > 1.0, Splat<V>(1.0), curve);
  return Select(x < -1.0, Splat<V>(-1.0), clipped);
}

// tanh: t = expm1(2|x|), tanh|x| = t / (t + 2), sign put back. expm1 by range reduction
// 2|x| = k ln2 + r (|r| <= ln2 / 2, k from the rounding of a shifted sum), a degree-13 Taylor
// polynomial for expm1(r), then expm1 = 2^k expm1(r) + (2^k - 1).
template <class V, bool F = false>
DSP_INLINE V Tanh(V x)
{
  typedef typename Kinds<V>::Bits B;
  const B signMask = B{} + (long long)0x8000000000000000ULL;
  const B bits = (B)x;
  const B sign = bits & signMask;
  const V a = (V)(bits & ~signMask);
  const V y = a + a;
  // 1.5 * 2^52 shifts the rounded k into the low bits of the mantissa.
  const double shifter = 6755399441055744.0;
  const V kd = MulAdd<F>(y, Splat<V>(1.4426950408889634), Splat<V>(shifter));
  const V k = kd - shifter;
  // ln2 in two parts so that k * hi is exact (fused or not, the first step rounds the same).
  const V r =
      MulAdd<F>(-k, Splat<V>(1.90821492927058770002e-10), MulAdd<F>(-k, Splat<V>(6.93147180369123816490e-01), y));
  V p = Splat<V>(1.0 / 6227020800.0);
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 479001600.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 39916800.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 3628800.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 362880.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 40320.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 5040.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 720.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 120.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 24.0));
  p = MulAdd<F>(p, r, Splat<V>(1.0 / 6.0));
  p = MulAdd<F>(p, r, Splat<V>(0.5));
  const V em = MulAdd<F>(r * r, p, r); // expm1(r)
  // 2^k from k's bits: k sits in the low mantissa bits of kd (|k| <= 58 here).
  const V scale = (V)((((B)kd) << 52) + 0x3ff0000000000000LL);
  const V t = MulAdd<F>(scale, em, scale - 1.0);
  const V th = t / (t + 2.0);
  // tanh is 1 to double precision beyond 19.1: beyond 20 (inf included) the result is 1; NaN
  // fails the compare and keeps th.
  const V mag = Select(a > 20.0, Splat<V>(1.0), th);
  return (V)((B)mag | sign);
}

// tanh(in x) out, as a block step for MapBlock.
template <class V, bool F = false>
struct ScaledTanh
{
  double in, out;
  DSP_INLINE V operator()(V x) const { return Tanh<V, F>(in * x) * out; }
};

// The memoryless part of an op-amp stage (OpAmpStage::ProcessSample after its band limit):
// pre gain, gain, the soft clipper when the stage has one, post gain.
template <class V, bool F = false>
struct StageGain
{
  double pre, gain, post;
  bool clip;
  DSP_INLINE V operator()(V x) const
  {
    x = x * pre * gain;
    if (clip)
      x = SoftClip<V, F>(x);
    return x * post;
  }
};

// TubeCurveLookup, with the curve's header read once (stores into a sample buffer could
// otherwise alias it and force a reload every vector). The index is taken from the position
// held inside the table, so every lane reads valid samples; the ends are chosen afterwards,
// as the scalar form does.
template <class V, bool F = false>
struct CurveLookup
{
  const float* samples;
  double min, scale, last, belowLast, first, end;

  explicit CurveLookup(const TubeCurve& c)
      : samples(c.samples),
        min(c.min),
        scale(c.scale),
        last(c.count - 1),
        belowLast(c.count - 2),
        first(c.samples[0]),
        end(c.samples[c.count - 1])
  {}

  DSP_INLINE V operator()(V u) const
  {
    typedef typename Kinds<V>::Bits B;
    typedef typename Kinds<V>::Index I;
    typedef typename Kinds<V>::Floats2 Pairs;
    constexpr int W = Kinds<V>::kWidth;
    const V pos = (u - min) * scale;
    // Between 0 and count - 2 the truncated index is the scalar one: -1 < pos < 0 truncates
    // to 0, and count - 2 <= pos < count - 1 to count - 2.
    V held = Select(pos > 0.0, pos, Splat<V>(0.0)); // NaN lands on 0 too
    held = Select(held < belowLast, held, Splat<V>(belowLast));
    const I index = __builtin_convertvector(held, I);
    const V frac = pos - __builtin_convertvector(index, V);
    // Each lane's two neighbouring samples come in one 8-byte load.
    B pair;
    for (int j = 0; j < W; ++j)
    {
      long long p;
      __builtin_memcpy(&p, samples + index[j], sizeof(p));
      pair[j] = p;
    }
    const Pairs both = (Pairs)pair;
    V lo, hi;
    if constexpr (W == 2)
    {
      lo = __builtin_convertvector(simd::Shuffle<0, 2>(both, both), V);
      hi = __builtin_convertvector(simd::Shuffle<1, 3>(both, both), V);
    }
    else if constexpr (W == 4)
    {
      lo = __builtin_convertvector(simd::Shuffle<0, 2, 4, 6>(both, both), V);
      hi = __builtin_convertvector(simd::Shuffle<1, 3, 5, 7>(both, both), V);
    }
    else
    {
      lo = __builtin_convertvector(simd::Shuffle<0, 2, 4, 6, 8, 10, 12, 14>(both, both), V);
      hi = __builtin_convertvector(simd::Shuffle<1, 3, 5, 7, 9, 11, 13, 15>(both, both), V);
    }
    const V inside = MulAdd<F>(hi, frac, lo * (1.0 - frac));
    const V below = Select(pos > -1.0, inside, Splat<V>(first));
    return Select(pos >= last, Splat<V>(end), below);
  }
};

// buf[i] = f(buf[i]) a vector at a time; a short tail runs as one padded vector. The step is
// a function object with an always-inlined call operator (a lambda's would not be).
template <class V, class F>
DSP_INLINE void MapBlock(double* buf, int n, const F& f)
{
  constexpr int W = Kinds<V>::kWidth;
  int i = 0;
  for (; i + W <= n; i += W)
    Store(buf + i, f(Load<V>(buf + i)));
  if (i < n)
  {
    V v = Splat<V>(0.0);
    for (int j = 0; i + j < n; ++j)
      v[j] = buf[i + j];
    v = f(v);
    for (int j = 0; i + j < n; ++j)
      buf[i + j] = v[j];
  }
}

} // namespace lanes
} // namespace plugkit
