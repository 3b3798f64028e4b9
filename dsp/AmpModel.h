#pragma once
// Guitar amplifier model: four op-amp gain stages with DC blockers between them, an optional
// two-step tanh distortion section, the passive tone stack, a volume gain, a high-treble shelf
// and a final soft clipper. Mono, in place, at the host rate. Settings live in AmpModel.cpp,
// the block loop in AmpBlockRunner.h.
#include <cstdint>

#include "dsp/FirstOrderFilter.h"
#include "dsp/OpAmpStage.h"
#include "dsp/Random.h"
#include "dsp/ToneStack.h"
#include "dsp/filters/Rbj.h"

namespace plugkit {

class AmpModel
{
public:
  AmpModel();

  // Reconfigures every filter for the rate (including the high-treble shelf, which is
  // redesigned from the last high-treble setting). Rates that are not positive are ignored.
  void SetSampleRate(double rate);

  // Normalised control values 0..1.
  void SetBass(double x);
  void SetMiddle(double x);
  void SetTreble(double x);
  void SetDistortion(double x);
  void SetHighTreble(double x);
  void SetVolume(double x);

  // Redraws the four stages' component tolerances from a seeded source (tests use this to
  // get a fixed sound; the constructor draws from the clock).
  void SeedTolerances(uint32_t seed);

  void ProcessBlock(double* buffer, int n);
  // Input to output; the two may be the same buffer.
  void ProcessBlock(const double* input, double* output, int n);

  int GetSampleRate() const { return mSampleRate; }
  const OpAmpStage& GetStage(int i) const { return mStages[i]; }
  OpAmpStage& GetStage(int i) { return mStages[i]; }
  const ToneStack& GetToneStack() const { return mToneStack; }

private:
  friend struct AmpBlockRunner; // the block loop, built for each vector width (AmpBlockRunner.h)

  void DesignHighTreble();
  void ResetStateIfNotFinite();

  int32_t mSampleRate = 44100;
  double mBass = 0.5;
  double mMiddle = 0.5;
  double mTreble = 0.5;
  double mDistortion = 0.0;
  double mVolume = 0.5;
  OpAmpStage mStages[4];
  FirstOrderFilter mDcA, mDcB, mDcC, mDcD;
  FirstOrderFilter mDistHighPass500, mDistHighPass40, mDistLowPass2000;
  ToneStack mToneStack;
  // The tone stack's coefficients need a new design (a control or the rate changed): the
  // design takes a power and several divisions, so the block loop does it only when needed.
  bool mToneStale = true;
  filters::RbjHighShelf<1> mHighTrebleShelf;
  double mHighTreble = 0.0;
  bool mHighTrebleSet = false; // the shelf passes the signal until the first setting
};

} // namespace plugkit
