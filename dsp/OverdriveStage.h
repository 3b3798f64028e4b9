#pragma once
// Overdrive pedal: drive gain, a high-passed clipping path mixed back with the clean signal,
// a tone control that cross-fades between a dulled and a brightened copy, a level gain and
// optional output saturation and noise. Mono, in place, at the oversampled rate.
#include <cstdint>

#include "dsp/FirstOrderFilter.h"
#include "dsp/Random.h"
#include "dsp/filters/Rbj.h"

namespace plugkit {

class OverdriveStage
{
public:
  static constexpr int kMaxBlock = 8192; // longer blocks are processed in pieces

  OverdriveStage();

  // Redesigns every filter for the rate (clearing their histories). Rates below 1 are ignored.
  void SetSampleRate(int rate);
  // Normalised drive 0..1: drive curve, drive gain, and filter B's corner.
  void SetDrive(double n);
  void SetTone(double x) { mTone = x; }
  void SetLevel(double x) { mLevel = x; }

  // Seeds the noise source (the constructor seeds it from the clock).
  void Seed(uint32_t seed) { mRandom.Seed(seed); }

  void ProcessBlock(double* buffer, int n);

  FirstOrderFilter mFilterA;           // high-pass 720 Hz before the clipper
  FirstOrderFilter mFilterB;           // low-pass at mCutoff after the clipper
  FirstOrderFilter mFilterC;           // low-pass 723.4 Hz
  filters::RbjHighShelf<1> mToneShelf; // bright branch: 1600 Hz, +15 dB, slope 0.707
  FirstOrderFilter mFilterD;           // high-pass 3170 Hz of the dull branch
  double mDriveGain = 0.0;
  double mCutoff = 20000.0; // Hz
  double mTone = 0.5;
  double mLevel = 1.0;
  double mDriveCurve = 1.0; // the drive setting to the fourth power
  int32_t mSampleRate = 44100;
  // Switches, in order: bypass, analog noise, soft saturation (exponential clipping and the
  // rational saturator; hard clipping at +-0.7 when off), level taper (drive compensation).
  bool mBypass = false;
  bool mNoise = true;
  bool mSoftSaturation = true;
  bool mLevelTaper = true;

private:
  friend struct OverdriveChunk; // the processing, one copy per switch setting and vector width
  friend struct OverdriveLanes; // the wide processing with hard clipping
  void ProcessChunk(double* buf, int n);
  void ResetStateIfNotFinite(double lastOut);

  Random mRandom;
};

} // namespace plugkit
