#pragma once
// tanh over a block, four samples at a time (SSE2, or AVX2 with fused multiply-adds when the
// processor has it), for the amplifier's distortion section. Accurate to a few units in the
// last place, like the library's tanh; the blocks that call it are recursive filters around
// it, so the difference stays at rounding level.

namespace plugkit {

// buf[i] = tanh(inScale * buf[i]) * outScale. Non-finite values give what std::tanh gives
// (NaN stays NaN, +-inf gives +-1).
void TanhBlock(double* buf, int n, double inScale, double outScale);

// One value through the same kernel (for tests).
double VectorTanh(double x);

} // namespace plugkit
