#include "dsp/DelayFeedbackClip.h"

// The four-lane types never cross a function boundary that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/CpuFeatures.h"
#include "dsp/FusedMultiplyAdd.h"
#include "dsp/SoftClip.h"

namespace plugkit {

namespace {

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32), __may_alias__));

#define CLIP_INLINE inline __attribute__((always_inline))

CLIP_INLINE v4 LoadU(const double* p)
{
  v4 v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}

CLIP_INLINE void StoreU(double* p, v4 v) { __builtin_memcpy(p, &v, sizeof(v)); }

CLIP_INLINE v4 Abs(v4 v)
{
  const v4i mask = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
  return reinterpret_cast<v4>(reinterpret_cast<v4i>(v) & mask);
}

CLIP_INLINE v4 Splat(double d) { return v4{d, d, d, d}; }

// SoftClip lane by lane: the curve inside +-1 (computed for every lane; unfused, the same
// operations in the same order), then exactly +-1 where the input lies beyond.
template <bool Fused>
CLIP_INLINE v4 SoftClip4(v4 x)
{
  const v4 a = Abs(x);
  const v4 a3 = a * a * a;
  const v4 a7 = a3 * a3 * a;
  const v4 poly = MulAdd<Fused>(Splat(0.0139332362248817), a7,
                                MulAdd<Fused>(Splat(0.757118539838817), a3, Splat(0.773062670268356) + a));
  const v4 e = x * poly;
  const v4 y = Splat(0.5) * e / (Abs(e) + Splat(0.795956503022967));
  const v4 curve = Abs(y + Splat(0.5)) - Abs(y - Splat(0.5));
  const v4i above = x > Splat(1.0);
  const v4i below = x < Splat(-1.0);
  const v4i inside = ~(above | below);
  return reinterpret_cast<v4>((reinterpret_cast<v4i>(curve) & inside) | (reinterpret_cast<v4i>(Splat(1.0)) & above) |
                              (reinterpret_cast<v4i>(Splat(-1.0)) & below));
}

CLIP_INLINE double Scalar(double prev, double feedback, double x)
{
  const double v = prev * feedback + x + 1e-8;
  return SoftClip(v * 0.251189) * 3.98107;
}

template <bool Fused>
CLIP_INLINE void Run(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  if (n <= 0)
    return;
  out[0] = Scalar(first, feedback, x[0]);
  int k = 1;
  const v4 fb = Splat(feedback);
  for (; k + 4 <= n; k += 4)
  {
    const v4 v = MulAdd<Fused>(LoadU(y + k - 1), fb, LoadU(x + k)) + Splat(1e-8);
    StoreU(out + k, SoftClip4<Fused>(v * Splat(0.251189)) * Splat(3.98107));
  }
  for (; k < n; ++k)
    out[k] = Scalar(y[k - 1], feedback, x[k]);
}

void RunBase(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  Run<false>(x, y, first, feedback, out, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CLIP_HAS_WIDE 1
__attribute__((target("avx2,fma"))) void RunWide(const double* x, const double* y, double first, double feedback,
                                                 double* out, int n)
{
  Run<true>(x, y, first, feedback, out, n);
}
#else
#define CLIP_HAS_WIDE 0
#endif

} // namespace

void FeedbackSoftClip(const double* x, const double* y, double first, double feedback, double* out, int n)
{
#if CLIP_HAS_WIDE
  if (UseWideVectors())
    return RunWide(x, y, first, feedback, out, n);
#endif
  RunBase(x, y, first, feedback, out, n);
}

} // namespace plugkit
