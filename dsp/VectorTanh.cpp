#include "dsp/VectorTanh.h"

#include "dsp/AmpLanes.h"
#include "dsp/CpuFeatures.h"

namespace plugkit {

namespace {

// F: the polynomial's multiply-adds are fused (only in code built for FMA).
template <bool F>
LANES_INLINE void TanhBody(double* buf, int n, double inScale, double outScale)
{
  lanes::MapBlock<lanes::v4>(buf, n, lanes::ScaledTanh<lanes::v4, F>{inScale, outScale});
}

void TanhBase(double* buf, int n, double inScale, double outScale) { TanhBody<false>(buf, n, inScale, outScale); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TANH_HAS_WIDE 1
__attribute__((target("avx2,fma"))) void TanhWide(double* buf, int n, double inScale, double outScale)
{
  TanhBody<true>(buf, n, inScale, outScale);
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
