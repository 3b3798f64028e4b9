#pragma once
// Fixed speaker-cabinet voicing: steep low cut, low-mid boost, upper-mid cut, treble shelf
// and steep high cut, on one channel at the host rate.

#include "dsp/filters/Butterworth.h"
#include "dsp/filters/Rbj.h"

namespace plugkit {

class CabinetEQ
{
public:
  // Designs every section for the rate; the history of each section is kept.
  void SetSampleRate(double rate);
  // In place, the sections in order.
  void ProcessBlock(double* buffer, int n);

  filters::ButterHighPass<3, 1> mLowCut;
  filters::RbjPeaking<1> mLowMidBoost;
  filters::RbjPeaking<1> mUpperMidCut;
  filters::RbjHighShelf<1> mTrebleShelf;
  filters::ButterLowPass<4, 1> mHighCut;
};

} // namespace plugkit
