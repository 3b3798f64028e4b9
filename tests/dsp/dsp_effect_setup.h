#pragma once

// The settings the effect gives its triode and spring reverb when it resets,
// shared by the DSP tests and the benchmarks so that both run the blocks as
// the effect does.

#include <cstdint>

#include "dsp/SpringReverb.h"
#include "dsp/TriodeStage.h"

namespace plugkit::test {

inline void SetUpTriodeLikeTheEffect(TriodeStage& t, int rate)
{
  t.SetCurve(1);
  t.SetBiasResistor(1500.0);
  t.SetGainResistor(100000.0);
  t.SetBias(1.713965);
  t.SetDCCorner(10);
  t.SetOffset(348.0);
  t.SetSampleRate(rate);
}

inline void SetUpSpringLikeTheEffect(SpringReverb& s, int rate, uint32_t seed)
{
  s.Seed(seed);
  s.SetSampleRate(rate);
  s.SetTime(52.0);
  s.SetFrequency(180.0);
  s.SetCutoff(4200.0);
  s.SetDecay(0.7);
}

} // namespace plugkit::test
