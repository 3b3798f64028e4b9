#pragma once
// The analog delay mode's write path over a block: the value written for step k is
// SoftClip((prev_k * feedback + x[k] + 1e-8) * 0.251189) * 3.98107, where prev_0 is `first`
// and prev_k is y[k - 1] (the line's output before the step). Steps do not depend on each
// other here, so they run four or eight at a time; each lane computes what SoftClip does (the wide
// and widest kernels with fused multiply-adds, which agree at rounding level).

namespace plugkit {

void FeedbackSoftClip(const double* x, const double* y, double first, double feedback, double* out, int n);

} // namespace plugkit
