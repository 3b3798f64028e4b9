#include "dsp/DelayFeedbackClip.h"

// The vector types never cross a function boundary that is not inlined.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "dsp/CpuFeatures.h"
#include "dsp/FusedMultiplyAdd.h"
#include "dsp/SoftClip.h"

namespace plugkit {

namespace {

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef double v8 __attribute__((vector_size(64), __may_alias__));

// The integer vector of the same width, for the lanes' bit patterns.
template <class V>
struct Int
{
  typedef long long type __attribute__((vector_size(sizeof(V)), __may_alias__));
};

#define CLIP_INLINE inline __attribute__((always_inline))

template <class V>
CLIP_INLINE V LoadU(const double* p)
{
  V v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}

template <class V>
CLIP_INLINE void StoreU(double* p, V v)
{
  __builtin_memcpy(p, &v, sizeof(v));
}

template <class V>
CLIP_INLINE V Splat(double d)
{
  return V{} + d;
}

template <class V>
CLIP_INLINE V Abs(V v)
{
  typedef typename Int<V>::type VI;
  return reinterpret_cast<V>(reinterpret_cast<VI>(v) & (VI{} + 0x7FFFFFFFFFFFFFFFLL));
}

// SoftClip lane by lane: the curve inside +-1 (computed for every lane; unfused, the same
// operations in the same order), then exactly +-1 where the input lies beyond.
template <bool Fused, class V>
CLIP_INLINE V SoftClipLanes(V x)
{
  typedef typename Int<V>::type VI;
  const V a = Abs(x);
  const V a3 = a * a * a;
  const V a7 = a3 * a3 * a;
  const V poly = MulAdd<Fused>(Splat<V>(0.0139332362248817), a7,
                               MulAdd<Fused>(Splat<V>(0.757118539838817), a3, Splat<V>(0.773062670268356) + a));
  const V e = x * poly;
  const V y = Splat<V>(0.5) * e / (Abs(e) + Splat<V>(0.795956503022967));
  const V curve = Abs(y + Splat<V>(0.5)) - Abs(y - Splat<V>(0.5));
  if constexpr (sizeof(V) == 64)
  {
    // Eight lanes: mask registers, which the element-wise form below would not use.
    return x > Splat<V>(1.0) ? Splat<V>(1.0) : (x < Splat<V>(-1.0) ? Splat<V>(-1.0) : curve);
  }
  const VI above = x > Splat<V>(1.0);
  const VI below = x < Splat<V>(-1.0);
  const VI inside = ~(above | below);
  return reinterpret_cast<V>((reinterpret_cast<VI>(curve) & inside) | (reinterpret_cast<VI>(Splat<V>(1.0)) & above) |
                             (reinterpret_cast<VI>(Splat<V>(-1.0)) & below));
}

CLIP_INLINE double Scalar(double prev, double feedback, double x)
{
  const double v = prev * feedback + x + 1e-8;
  return SoftClip(v * 0.251189) * 3.98107;
}

template <bool Fused, class V>
CLIP_INLINE void Run(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(double));
  if (n <= 0)
    return;
  out[0] = Scalar(first, feedback, x[0]);
  int k = 1;
  const V fb = Splat<V>(feedback);
  for (; k + kLanes <= n; k += kLanes)
  {
    const V v = MulAdd<Fused>(LoadU<V>(y + k - 1), fb, LoadU<V>(x + k)) + Splat<V>(1e-8);
    StoreU(out + k, SoftClipLanes<Fused>(v * Splat<V>(0.251189)) * Splat<V>(3.98107));
  }
  for (; k < n; ++k)
    out[k] = Scalar(y[k - 1], feedback, x[k]);
}

void RunBase(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  Run<false, v4>(x, y, first, feedback, out, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define CLIP_HAS_WIDE 1
__attribute__((target("avx2,fma"))) void RunWide(const double* x, const double* y, double first, double feedback,
                                                 double* out, int n)
{
  Run<true, v4>(x, y, first, feedback, out, n);
}
// Eight lanes per instruction: each step's chain of operations is long, and twice the lanes
// per instruction keep twice as many steps in flight.
__attribute__((target("avx512f,avx512dq,avx512vl,fma"))) void RunWidest(const double* x, const double* y,
                                                                        double first, double feedback, double* out,
                                                                        int n)
{
  Run<true, v8>(x, y, first, feedback, out, n);
}
#else
#define CLIP_HAS_WIDE 0
#endif

} // namespace

void FeedbackSoftClip(const double* x, const double* y, double first, double feedback, double* out, int n)
{
#if CLIP_HAS_WIDE
  if (UseWidestVectors())
    return RunWidest(x, y, first, feedback, out, n);
  if (UseWideVectors())
    return RunWide(x, y, first, feedback, out, n);
#endif
  RunBase(x, y, first, feedback, out, n);
}

} // namespace plugkit
