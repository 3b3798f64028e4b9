/*
 * Computes scaled tanh over blocks with one kernel built twice, a base build and a fused AVX2
 * build, and gTanh dispatches between them. VectorTanh runs a single value through the same path.
 */
#include "dsp/VectorTanh.h"

#include "dsp/AmpLanes.h"
#include "dsp/simd/Dispatch.h"

namespace plugkit {

namespace {

// F: the polynomial's multiply-adds are fused (only in code built for FMA).
template <bool F>
DSP_INLINE void TanhBody(double* buf, int n, double inScale, double outScale)
{
  lanes::MapBlock<lanes::v4>(buf, n, lanes::ScaledTanh<lanes::v4, F>{inScale, outScale});
}

void TanhBase(double* buf, int n, double inScale, double outScale) { TanhBody<false>(buf, n, inScale, outScale); }

DSP_WIDE void TanhWide(double* buf, int n, double inScale, double outScale)
{
  TanhBody<true>(buf, n, inScale, outScale);
}

simd::Kernel<void(double*, int, double, double)> gTanh{TanhBase, TanhWide};

} // namespace

void TanhBlock(double* buf, int n, double inScale, double outScale) { gTanh(buf, n, inScale, outScale); }

double VectorTanh(double x)
{
  double v = x;
  // Scales of 1 leave plain tanh(x).
  TanhBlock(&v, 1, 1.0, 1.0);
  return v;
}

} // namespace plugkit
