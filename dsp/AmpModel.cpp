/*
 * Sets up the amplifier model and applies its controls. The constructor gives each of the four
 * op-amp stages its nominal parts and fixed options, calling Update after them, and designs the DC
 * blockers and tone stack for 44100 Hz. Tone controls are clamped to 0..1 and only set mToneStale,
 * so the block loop redesigns the tone stack once before its next block. SetSampleRate rounds the
 * rate, refreshes every stage and filter, and reapplies the shelf once it has been set.
 */
#include "dsp/AmpModel.h"

#include <cmath>

namespace plugkit {

namespace {

double Clamp01(double v)
{
  // NaN fails this compare, so NaN and negatives both give 0.
  if (!(v >= 0.0))
    return 0.0;
  return v > 1.0 ? 1.0 : v;
}

struct StageParts
{
  int32_t r1, r2;
  double c;
};

// Nominal parts of the four stages; stage 1's R1 follows the distortion control.
constexpr StageParts kStageParts[4] = {
    {39000, 100000, 4.7e-11},
    {1000, 47000, 1e-10},
    {15000, 100000, 1.5e-10},
    {22000, 22000, 1e-10},
};

// Corners of mDcA to mDcD in that order, each given to SetHighPass with the rate.
constexpr double kDcCorners[4] = {0.2, 0.7, 0.6, 0.6};

} // namespace

AmpModel::AmpModel()
{
  for (int i = 0; i < 4; ++i)
  {
    OpAmpStage& s = mStages[i];
    s.mInverting = false;
    s.mHighPass = false;
    s.mTolerance = true;
    s.mPostGain = 30.0;
    s.mR1 = kStageParts[i].r1;
    s.mR2 = kStageParts[i].r2;
    s.mC = kStageParts[i].c;
    s.Update();
  }
  mDcA.SetHighPass(kDcCorners[0], 44100.0);
  mDcB.SetHighPass(kDcCorners[1], 44100.0);
  mDcC.SetHighPass(kDcCorners[2], 44100.0);
  mDcD.SetHighPass(kDcCorners[3], 44100.0);
  mToneStack.SetSampleRate(44100.0);
  mToneStack.SetComponents(250000.0, 1000000.0, 25000.0, 56000.0, 250e-12, 20e-9, 20e-9);
}

void AmpModel::SeedTolerances(uint32_t seed)
{
  Random rng(seed);
  for (OpAmpStage& s : mStages)
  {
    s.DrawTolerance(rng);
    // Update after each draw, so each stage's coefficients follow its new parts.
    s.Update();
  }
}

void AmpModel::SetSampleRate(double rate)
{
  // Rejects NaN, infinities and rates below 1; others are rounded, e.g. 44100.4 gives 44100.
  if (!(rate >= 1.0) || !std::isfinite(rate))
    return;
  mSampleRate = static_cast<int32_t>(std::lround(rate));
  const double fs = mSampleRate;
  for (OpAmpStage& s : mStages)
  {
    s.mSampleRate = mSampleRate;
    s.Update();
  }
  mDcA.SetHighPass(kDcCorners[0], fs);
  mDcB.SetHighPass(kDcCorners[1], fs);
  mDcC.SetHighPass(kDcCorners[2], fs);
  mDcD.SetHighPass(kDcCorners[3], fs);
  mDistHighPass500.SetHighPass(500.0, fs);
  mDistHighPass40.SetHighPass(40.0, fs);
  mDistLowPass2000.SetLowPass(2000.0, fs);

  mToneStack.SetSampleRate(fs);
  mToneStack.Reset();
  mToneStack.SetPassThrough();
  mToneStack.SetComponents(250000.0, 250000.0, 10000.0, 100000.0, 1.5e-10, 8.2e-8, 4.7e-8);
  mToneStale = true;

  // The shelf's corner is a fraction of the rate, so it must follow a rate change.
  if (mHighTrebleSet)
    DesignHighTreble();
}

void AmpModel::SetBass(double x)
{
  mBass = Clamp01(x);
  mToneStale = true;
}
void AmpModel::SetMiddle(double x)
{
  mMiddle = Clamp01(x);
  mToneStale = true;
}
void AmpModel::SetTreble(double x)
{
  mTreble = Clamp01(x);
  mToneStale = true;
}

void AmpModel::SetDistortion(double x)
{
  x = Clamp01(x);
  mDistortion = x;
  OpAmpStage& s = mStages[1];
  s.mInverting = false;
  // R1 falls as the control rises: x = 0 gives 51000, 0.5 gives 26000, 1 gives 1000.
  s.mR1 = static_cast<int32_t>((1.0 - x) * 50000.0 + 1000.0);
  s.Update();
}

void AmpModel::SetHighTreble(double x)
{
  mHighTreble = Clamp01(x);
  mHighTrebleSet = true;
  DesignHighTreble();
}

void AmpModel::DesignHighTreble()
{
  const double x = mHighTreble;
  // The corner is passed as a fraction of the rate: x = 0 gives 250 / 44100, about 0.0057. The
  // second argument runs from 2 to 7.
  mHighTrebleShelf.Setup((x * 1000.0 + 250.0) / static_cast<double>(mSampleRate), x * 5.0 + 2.0, 0.7);
}

void AmpModel::SetVolume(double x)
{
  // A non-finite volume is ignored and keeps the last value; finite values are not clamped.
  if (std::isfinite(x))
    mVolume = x;
}

void AmpModel::ResetStateIfNotFinite()
{
  // Input is kept finite, so this only triggers on overflow; one check per block is enough
  // to make sure a bad block never leaves the model stuck.
  for (OpAmpStage& s : mStages)
    s.mFilter.ClearIfNotFinite();
  mDcA.ClearIfNotFinite();
  mDcB.ClearIfNotFinite();
  mDcC.ClearIfNotFinite();
  mDcD.ClearIfNotFinite();
  mDistHighPass500.ClearIfNotFinite();
  mDistHighPass40.ClearIfNotFinite();
  mDistLowPass2000.ClearIfNotFinite();
}

} // namespace plugkit
