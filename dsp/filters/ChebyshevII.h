#pragma once
// Chebyshev type II low-pass cascade of up to MaxOrder poles on Channels channels. The cutoff
// is the stop-band edge, where the attenuation first reaches stopBandDb. A cutoff at or above
// half the sample rate (no oversampling) leaves the filter as a pass-through.

#include "dsp/filters/Cascade.h"
#include "dsp/filters/PoleZeroDesign.h"

namespace plugkit {
namespace filters {

template <int MaxOrder, int Channels>
class ChebyIILowPass : public Cascade<(MaxOrder + 1) / 2, Channels>
{
  static constexpr int kMaxStages = (MaxOrder + 1) / 2;

public:
  void Setup(int order, double cutoff, double stopBandDb)
  {
    BiquadCoeffs c[kMaxStages];
    const int n = DesignChebyIILowPass(order > MaxOrder ? MaxOrder : order, cutoff, stopBandDb, c, kMaxStages);
    this->SetStages(c, n);
  }
};

} // namespace filters
} // namespace plugkit
