#include "dsp/VectorTanh.h"

#include "dsp/CpuFeatures.h"

namespace plugkit {

namespace {

// The four-lane type never crosses a function boundary that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32), __may_alias__));

#define TANH_INLINE inline __attribute__((always_inline))

TANH_INLINE v4 Splat(double v) { return v4{v, v, v, v}; }

// tanh of four values: t = expm1(2|x|), tanh|x| = t / (t + 2), sign put back. expm1 by range
// reduction 2|x| = k ln2 + r (|r| <= ln2 / 2, k from the rounding of a shifted sum), a
// degree-13 Taylor polynomial for expm1(r), then expm1 = 2^k expm1(r) + (2^k - 1).
TANH_INLINE v4 Tanh4(v4 x)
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
  const v4 mag = (v4)((isBig & (v4i)Splat(1.0)) | (~isBig & (v4i)th));
  return (v4)((v4i)mag | sign);
}

TANH_INLINE void TanhBody(double* buf, int n, double inScale, double outScale)
{
  const v4 in = Splat(inScale), out = Splat(outScale);
  int i = 0;
  for (; i + 4 <= n; i += 4)
  {
    v4 v;
    __builtin_memcpy(&v, buf + i, sizeof(v));
    v = Tanh4(in * v) * out;
    __builtin_memcpy(buf + i, &v, sizeof(v));
  }
  if (i < n)
  {
    v4 v = Splat(0.0);
    for (int j = 0; i + j < n; ++j)
      v[j] = buf[i + j];
    v = Tanh4(in * v) * out;
    for (int j = 0; i + j < n; ++j)
      buf[i + j] = v[j];
  }
}

void TanhBase(double* buf, int n, double inScale, double outScale) { TanhBody(buf, n, inScale, outScale); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TANH_HAS_WIDE 1
__attribute__((target("avx2"))) void TanhWide(double* buf, int n, double inScale, double outScale)
{
  TanhBody(buf, n, inScale, outScale);
}
#else
#define TANH_HAS_WIDE 0
#endif

} // namespace

void TanhBlock(double* buf, int n, double inScale, double outScale)
{
#if TANH_HAS_WIDE
  if (UseWideVectors())
    return TanhWide(buf, n, inScale, outScale);
#endif
  TanhBase(buf, n, inScale, outScale);
}

double VectorTanh(double x)
{
  double v = x;
  TanhBlock(&v, 1, 1.0, 1.0);
  return v;
}

} // namespace plugkit
