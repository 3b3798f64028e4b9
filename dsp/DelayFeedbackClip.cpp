#include "dsp/DelayFeedbackClip.h"

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/SoftClip.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {

namespace {

using namespace simd;

// SoftClip lane by lane: the curve inside +-1 (computed for every lane; unfused, the same
// operations in the same order), then exactly +-1 where the input lies beyond.
template <bool Fused, class V>
DSP_INLINE V SoftClipLanes(V x)
{
  typedef typename Kinds<V>::Bits VI;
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

DSP_INLINE double Scalar(double prev, double feedback, double x)
{
  const double v = prev * feedback + x + 1e-8;
  return SoftClip(v * 0.251189) * 3.98107;
}

template <bool Fused, class V>
DSP_INLINE void Run(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  constexpr int kLanes = static_cast<int>(sizeof(V) / sizeof(double));
  if (n <= 0)
    return;
  out[0] = Scalar(first, feedback, x[0]);
  int k = 1;
  const V fb = V{} + feedback; // a feedback of -0 taken as +0 in the lanes, as it always was
  for (; k + kLanes <= n; k += kLanes)
  {
    const V v = MulAdd<Fused>(Load<V>(y + k - 1), fb, Load<V>(x + k)) + Splat<V>(1e-8);
    Store(out + k, SoftClipLanes<Fused>(v * Splat<V>(0.251189)) * Splat<V>(3.98107));
  }
  for (; k < n; ++k)
    out[k] = Scalar(y[k - 1], feedback, x[k]);
}

void RunBase(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  Run<false, v4>(x, y, first, feedback, out, n);
}

DSP_WIDE void RunWide(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  Run<true, v4>(x, y, first, feedback, out, n);
}
// Eight lanes per instruction: each step's chain of operations is long, and twice the lanes
// per instruction keep twice as many steps in flight.
DSP_WIDEST void RunWidest(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  Run<true, v8>(x, y, first, feedback, out, n);
}

simd::Kernel<void(const double*, const double*, double, double, double*, int)> gRun{RunBase, RunWide, RunWidest};

} // namespace

void FeedbackSoftClip(const double* x, const double* y, double first, double feedback, double* out, int n)
{
  gRun(x, y, first, feedback, out, n);
}

} // namespace plugkit
