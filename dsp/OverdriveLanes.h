#pragma once
// The overdrive's wide kernel for hard clipping: its four first-order filters as the four lanes
// of one vector (see OverdriveLanes.cpp).

namespace plugkit {

class OverdriveStage;

struct OverdriveLanes
{
  // True where the kernel is built (x86 with GCC or clang); it runs only where the processor
  // has the wide instructions (UseWideVectors).
  static bool Available();

  // One chunk of at most OverdriveStage::kMaxBlock samples, in place, with hard clipping
  // (the soft-saturation switch off) and the pedal's other switches as set.
  static void Run(OverdriveStage& od, double* buf, int n);
};

} // namespace plugkit
