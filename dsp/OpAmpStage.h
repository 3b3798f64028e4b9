#pragma once
// One operational-amplifier gain stage of the amplifier model: component values in ohms and
// farads, an optional one-pole band limit at 1/(2 pi R2 C), and an optional soft-clipped
// output whose headroom is set by the post gain.
#include <cstdint>

#include "dsp/FirstOrderFilter.h"
#include "dsp/Random.h"
#include "dsp/SoftClip.h"

namespace plugkit {

class OpAmpStage
{
public:
  // Draws the stage's component tolerance from a clock-seeded source.
  OpAmpStage();

  // Recomputes gains and the band-limit filter from the nominal components below.
  void Update();

  // In place.
  void ProcessBlock(double* buffer, int n);

  double ProcessSample(double x)
  {
    if (mFilterActive)
      x = mFilter.Process(x);
    x = x * mPreGain * mGain;
    if (mTolerance)
      x = SoftClip(x);
    return x * mAppliedPostGain;
  }

  // Component tolerance: one factor in 0.95..1.05 per stage. It scales the nominal values at
  // every Update, so repeated updates never compound it.
  void DrawTolerance(Random& rng);
  void SetToleranceFactor(double f);
  double GetToleranceFactor() const { return mToleranceFactor; }

  // Settings (nominal values; Update applies the tolerance to them).
  bool mInverting = false;
  bool mHighPass = false;
  bool mTolerance = true;
  bool mFilterActive = false; // derived by Update
  int32_t mR1 = 1000;
  int32_t mR2 = 1000;
  double mC = 0.0;
  int32_t mSampleRate = 44100;
  double mPreGain = 1.0 / 24.0;
  double mGain = 1.0;
  double mPostGain = 12.0;
  FirstOrderFilter mFilter;

  // Values in use after Update (nominal values times the tolerance factor when it is on).
  int32_t mAppliedR1 = 1000;
  int32_t mAppliedR2 = 1000;
  double mAppliedC = 0.0;
  double mAppliedPostGain = 12.0;
  double mBandLimitHz = 0.0; // corner of the band-limit filter, 0 without one

private:
  double mToleranceFactor = 1.0;
};

} // namespace plugkit
