#pragma once
// Butterworth low-pass and high-pass cascades of up to MaxOrder poles on Channels channels.
// Setup redesigns and keeps the history of every section (see PoleZeroDesign.h for limits).

#include "dsp/filters/Cascade.h"
#include "dsp/filters/PoleZeroDesign.h"

namespace plugkit {
namespace filters {

template <int MaxOrder, int Channels>
class ButterLowPass : public Cascade<(MaxOrder + 1) / 2, Channels>
{
  static constexpr int kMaxStages = (MaxOrder + 1) / 2;

public:
  void Setup(int order, double cutoff)
  {
    BiquadCoeffs c[kMaxStages];
    const int n = DesignButterworthLowPass(order > MaxOrder ? MaxOrder : order, cutoff, c, kMaxStages);
    this->SetStages(c, n);
  }
};

template <int MaxOrder, int Channels>
class ButterHighPass : public Cascade<(MaxOrder + 1) / 2, Channels>
{
  static constexpr int kMaxStages = (MaxOrder + 1) / 2;

public:
  void Setup(int order, double cutoff)
  {
    BiquadCoeffs c[kMaxStages];
    const int n = DesignButterworthHighPass(order > MaxOrder ? MaxOrder : order, cutoff, c, kMaxStages);
    this->SetStages(c, n);
  }
};

} // namespace filters
} // namespace plugkit
