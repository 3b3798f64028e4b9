#pragma once
// The overdrive's wide and widest kernels for hard clipping: its four first-order filters as
// the four lanes of one vector (see OverdriveLanes.cpp).

namespace plugkit {

class OverdriveStage;

struct OverdriveLanes
{
  // The lanes start and finish a block with 3 * 8 + 6 passes in which not every lane works;
  // in shorter blocks those cost more than the lanes save.
  static constexpr int kMinSamples = 160;

  // One chunk of at most OverdriveStage::kMaxBlock samples, in place, with hard clipping
  // (the soft-saturation switch off) and the pedal's other switches as set: as the wide twin
  // (AVX2) or the widest (AVX-512), which give the same samples.
  static void Run(OverdriveStage& od, double* buf, int n);
  static void RunWidest(OverdriveStage& od, double* buf, int n);
};

} // namespace plugkit
