#pragma once
// Four-lane double kernels for the amplifier and the triode: the soft clipper, tanh and the
// curve lookup, each computing the same operations in the same order as its scalar form, so
// every lane gives the scalar result to the last bit. Include only from .cpp files that build
// base and AVX2 twins of their kernels; the lane type never crosses a function boundary that
// is not inlined (Windows x64 does not align 32-byte arguments on the stack).

#include <cstdint>

#include "dsp/TubeCurve.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace plugkit {
namespace lanes {

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32), __may_alias__));
typedef int32_t v4w __attribute__((vector_size(16), __may_alias__));
typedef float v8f __attribute__((vector_size(32), __may_alias__));

#define LANES_INLINE inline __attribute__((always_inline))

LANES_INLINE v4 Splat(double v) { return v4{v, v, v, v}; }

LANES_INLINE v4 Load(const double* p)
{
  v4 v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}

LANES_INLINE void Store(double* p, v4 v) { __builtin_memcpy(p, &v, sizeof(v)); }

// The lanes of `yes` where the mask is set, of `no` elsewhere.
LANES_INLINE v4 Select(v4i mask, v4 yes, v4 no) { return (v4)((mask & (v4i)yes) | (~mask & (v4i)no)); }

LANES_INLINE v4 Abs(v4 x)
{
  const v4i magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL, 0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
  return (v4)((v4i)x & magnitude);
}

// Finite lanes kept, infinities and NaN replaced by 0.
LANES_INLINE v4 ZeroNonFinite4(v4 x)
{
  const v4i finite = Abs(x) <= Splat(1.7976931348623157e308);
  return (v4)((v4i)x & finite);
}

// The amplifier's soft clipper (dsp/SoftClip.h) on four lanes.
LANES_INLINE v4 SoftClip4(v4 x)
{
  const v4 a = Abs(x);
  const v4 a3 = a * a * a;
  const v4 a7 = a3 * a3 * a;
  const v4 e = x * (Splat(0.773062670268356) + a + Splat(0.757118539838817) * a3 + Splat(0.0139332362248817) * a7);
  const v4 y = Splat(0.5) * e / (Abs(e) + Splat(0.795956503022967));
  const v4 curve = Abs(y + Splat(0.5)) - Abs(y - Splat(0.5));
  // Outside +-1 the output is exactly +-1; NaN fails both compares and stays NaN.
  const v4 clipped = Select(x > Splat(1.0), Splat(1.0), curve);
  return Select(x < Splat(-1.0), Splat(-1.0), clipped);
}

// tanh of four values: t = expm1(2|x|), tanh|x| = t / (t + 2), sign put back. expm1 by range
// reduction 2|x| = k ln2 + r (|r| <= ln2 / 2, k from the rounding of a shifted sum), a
// degree-13 Taylor polynomial for expm1(r), then expm1 = 2^k expm1(r) + (2^k - 1).
LANES_INLINE v4 Tanh4(v4 x)
{
  const v4i signMask = {(long long)0x8000000000000000ULL, (long long)0x8000000000000000ULL,
                        (long long)0x8000000000000000ULL, (long long)0x8000000000000000ULL};
  const v4i bits = (v4i)x;
  const v4i sign = bits & signMask;
  const v4 a = (v4)(bits & ~signMask);
  const v4 big = Splat(20.0); // tanh is 1 to double precision beyond 19.1
  const v4 y = a + a;
  // 1.5 * 2^52 shifts the rounded k into the low bits of the mantissa.
  const v4 shifter = Splat(6755399441055744.0);
  const v4 kd = (y * Splat(1.4426950408889634) + shifter);
  const v4 k = kd - shifter;
  // ln2 in two parts so that k * hi is exact.
  const v4 r = (y - k * Splat(6.93147180369123816490e-01)) - k * Splat(1.90821492927058770002e-10);
  v4 p = Splat(1.0 / 6227020800.0);
  p = p * r + Splat(1.0 / 479001600.0);
  p = p * r + Splat(1.0 / 39916800.0);
  p = p * r + Splat(1.0 / 3628800.0);
  p = p * r + Splat(1.0 / 362880.0);
  p = p * r + Splat(1.0 / 40320.0);
  p = p * r + Splat(1.0 / 5040.0);
  p = p * r + Splat(1.0 / 720.0);
  p = p * r + Splat(1.0 / 120.0);
  p = p * r + Splat(1.0 / 24.0);
  p = p * r + Splat(1.0 / 6.0);
  p = p * r + Splat(0.5);
  const v4 em = r + (r * r) * p; // expm1(r)
  // 2^k from k's bits: k sits in the low mantissa bits of kd (|k| <= 58 here).
  const v4i one = {0x3ff0000000000000LL, 0x3ff0000000000000LL, 0x3ff0000000000000LL, 0x3ff0000000000000LL};
  const v4 scale = (v4)((((v4i)kd) << 52) + one);
  const v4 t = scale * em + (scale - Splat(1.0));
  const v4 th = t / (t + Splat(2.0));
  // Beyond the threshold (inf included) the result is 1; NaN fails the compare and keeps th.
  const v4i isBig = a > big;
  const v4 mag = Select(isBig, Splat(1.0), th);
  return (v4)((v4i)mag | sign);
}

// tanh(in x) out, as a block step for MapBlock.
struct ScaledTanh
{
  v4 in, out;
  LANES_INLINE v4 operator()(v4 x) const { return Tanh4(in * x) * out; }
};

// The memoryless part of an op-amp stage (OpAmpStage::ProcessSample after its band limit):
// pre gain, gain, the soft clipper when the stage has one, post gain.
struct StageGain4
{
  v4 pre, gain, post;
  bool clip;
  LANES_INLINE v4 operator()(v4 x) const
  {
    x = x * pre * gain;
    if (clip)
      x = SoftClip4(x);
    return x * post;
  }
};

// TubeCurveLookup on four lanes, with the curve's header read once (stores into a sample
// buffer could otherwise alias it and force a reload every vector). The index is taken from
// the position held inside the table, so every lane reads valid samples; the ends are chosen
// afterwards, as the scalar form does.
struct TubeCurve4
{
  const float* samples;
  v4 min, scale, last, belowLast, first, end;

  explicit TubeCurve4(const TubeCurve& c)
    : samples(c.samples), min(Splat(static_cast<double>(c.min))), scale(Splat(static_cast<double>(c.scale))),
      last(Splat(static_cast<double>(c.count - 1))), belowLast(Splat(static_cast<double>(c.count - 2))),
      first(Splat(static_cast<double>(c.samples[0]))), end(Splat(static_cast<double>(c.samples[c.count - 1])))
  {
  }

  LANES_INLINE v4 operator()(v4 u) const
  {
    const v4 pos = (u - min) * scale;
    // Between 0 and count - 2 the truncated index is the scalar one: -1 < pos < 0 truncates
    // to 0, and count - 2 <= pos < count - 1 to count - 2.
    v4 held = Select(pos > Splat(0.0), pos, Splat(0.0)); // NaN lands on 0 too
    held = Select(held < belowLast, held, belowLast);
    const v4w index = __builtin_convertvector(held, v4w);
    const v4 frac = pos - __builtin_convertvector(index, v4);
    // Each lane's two neighbouring samples come in one 8-byte load.
    long long pair[4];
    for (int j = 0; j < 4; ++j)
      __builtin_memcpy(&pair[j], samples + index[j], sizeof(pair[j]));
    const v8f both = (v8f)v4i{pair[0], pair[1], pair[2], pair[3]};
    const v4 lo = __builtin_convertvector(__builtin_shufflevector(both, both, 0, 2, 4, 6), v4);
    const v4 hi = __builtin_convertvector(__builtin_shufflevector(both, both, 1, 3, 5, 7), v4);
    const v4 inside = lo * (Splat(1.0) - frac) + hi * frac;
    const v4 below = Select(pos > Splat(-1.0), inside, first);
    return Select(pos >= last, end, below);
  }
};

// buf[i] = f(buf[i]) four samples at a time; a short tail runs as one padded vector. The step
// is a function object with an always-inlined call operator (a lambda's would not be).
template <class F>
LANES_INLINE void MapBlock(double* buf, int n, const F& f)
{
  int i = 0;
  for (; i + 4 <= n; i += 4)
    Store(buf + i, f(Load(buf + i)));
  if (i < n)
  {
    v4 v = Splat(0.0);
    for (int j = 0; i + j < n; ++j)
      v[j] = buf[i + j];
    v = f(v);
    for (int j = 0; i + j < n; ++j)
      buf[i + j] = v[j];
  }
}

} // namespace lanes
} // namespace plugkit
