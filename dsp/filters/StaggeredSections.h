#pragma once
// A chain of up to eight second-order sections (section i feeding section i + 1) run as one
// pipeline across vector lanes: lane i holds section i, which works on the sample that lane
// i - 1 worked on a few steps earlier. Every step advances all sections at once, so the chain
// costs about one section's recursion per sample instead of one per section.
//
// Each section computes its output as ((b1 x1 + b2 x2) - a2 y2 - a1 y1) + b0 x: the direct
// form I of Biquad.h with the sum reordered so that the newest input and output enter last
// (rounding-level differences from BiquadState::Step, nothing more). The wide vector path
// fuses the multiply-adds and agrees with the base one at rounding level.

#include "dsp/filters/Biquad.h"

namespace plugkit {
namespace filters {

constexpr int kMaxStaggeredSections = 8;

// In place; count is 1..kMaxStaggeredSections (other counts leave buf unchanged). Input
// samples that are not finite enter the first section as silence.
void ProcessSectionsStaggered(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n);

} // namespace filters
} // namespace plugkit
