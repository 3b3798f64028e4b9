#pragma once
// A long chain of one-section, one-channel all-passes over a block, many sections side by side
// in vector lanes, each one sample behind the one before it (a wavefront): section j runs
// sample i - j while section j - 1 runs sample i - j + 1. Every section computes what its own
// Process would, with its sum taken in another order (rounding-level apart).

#include "dsp/filters/Rbj.h"

namespace plugkit {
namespace filters {

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n);

// The same for loose sections, coefficients k[j] and one channel's histories s[j], section j
// feeding section j + 1. tap, when given (and count >= 3), receives what section count - 3
// gives, so a chain and two sections after it run as one (the input stays in buf until read).
void ProcessSectionWave(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n,
                        double* tap = nullptr);

} // namespace filters
} // namespace plugkit
