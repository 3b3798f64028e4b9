#pragma once
// The overdrive's wide kernel for hard clipping: its four first-order filters as the four lanes
// of one vector (see OverdriveLanes.cpp).

#include "dsp/simd/Target.h"

namespace plugkit {

class OverdriveStage;

struct OverdriveLanes
{
  // True where the kernel is built (x86 with GCC or clang); the overdrive's wide and widest
  // twins call it.
  static constexpr bool kAvailable = DSP_X86 != 0;

  // The lanes start and finish a block with 3 * 8 passes in which not every lane works; in
  // shorter blocks those cost more than the lanes save. The widest twin has more such passes
  // (its lanes lag further) and is still the faster of the two at this length.
  static constexpr int kMinSamples = 160;

  // One chunk of at most OverdriveStage::kMaxBlock samples, in place, with hard clipping
  // (the soft-saturation switch off) and the pedal's other switches as set.
  static void Run(OverdriveStage& od, double* buf, int n);
  static void RunWidest(OverdriveStage& od, double* buf, int n);
};

} // namespace plugkit
