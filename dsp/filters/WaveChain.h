#pragma once
// A long chain of one-section, one-channel all-passes over a block, eight sections side by
// side in vector lanes, each lane one sample behind the one before it (a wavefront): lane j
// runs section j on sample i - j while lane j - 1 runs section j - 1 on sample i - j + 1.
// Every section computes exactly what its own Process would, in the same order.

#include "dsp/filters/Rbj.h"

namespace plugkit {
namespace filters {

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n);

} // namespace filters
} // namespace plugkit
