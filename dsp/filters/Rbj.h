#pragma once
// Single-biquad filters (one section each) on Channels channels. Setup redesigns the
// section and keeps its history; see RbjDesign.h for the handling of out-of-range input.

#include "dsp/filters/Cascade.h"
#include "dsp/filters/RbjDesign.h"

namespace plugkit {
namespace filters {

template <int Channels>
class RbjLowPass : public Cascade<1, Channels>
{
public:
  void Setup(double freq, double q)
  {
    const BiquadCoeffs c = DesignRbjLowPass(freq, q);
    this->SetStages(&c, 1);
  }
};

template <int Channels>
class RbjAllPass : public Cascade<1, Channels>
{
public:
  void Setup(double freq, double q)
  {
    const BiquadCoeffs c = DesignRbjAllPass(freq, q);
    this->SetStages(&c, 1);
  }
};

template <int Channels>
class RbjPeaking : public Cascade<1, Channels>
{
public:
  void Setup(double freq, double gainDb, double q)
  {
    const BiquadCoeffs c = DesignRbjPeaking(freq, gainDb, q);
    this->SetStages(&c, 1);
  }
};

template <int Channels>
class RbjHighShelf : public Cascade<1, Channels>
{
public:
  void Setup(double freq, double gainDb, double shelfSlope)
  {
    const BiquadCoeffs c = DesignRbjHighShelf(freq, gainDb, shelfSlope);
    this->SetStages(&c, 1);
  }
};

} // namespace filters
} // namespace plugkit
