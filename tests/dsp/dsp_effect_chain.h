#pragma once

// The effect's signal chain as the plug-in runs it, built from the DSP blocks alone: pedal
// inside the first oversampler, amplifier, spring reverb mixed in, DC blocker, cabinet,
// mixer gain around the triode inside the second oversampler, stereo tempo delay and room
// reverb. Shared by the reference render, the memory benchmark and the tests, so that all of
// them exercise the blocks in the order and with the settings of the product.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/CabinetEQ.h"
#include "dsp/DWNReverb.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverdriveStage.h"
#include "dsp/SpringReverb.h"
#include "dsp/TriodeStage.h"
#include "tests/dsp/dsp_effect_setup.h"

namespace plugkit::test {

// Normalised control values unless noted; every stage is on by default.
struct ChainSettings
{
  double drive = 0.6, tone = 0.5, level = 0.7;
  double ampDistortion = 0.4, bass = 0.5, middle = 0.6, treble = 0.5, highTreble = 0.4, volume = 0.5;
  double springAmount = 0.5;
  double mixerGain = 20.0; // plain, -100..100
  double delayFeedback = 0.35;
  double delayAmount = 0.3;
  double roomSize = 5.0; // plain, 1..10
  double reverbAmount = 0.5;
};

class EffectChain
{
public:
  static constexpr int kMaxBlock = 2048;

  EffectChain(int rate, int maxBlock, const ChainSettings& s, uint32_t seed) : mSettings(s), mSeed(seed)
  {
    Configure(rate, maxBlock);
  }

  // The product's reset for a sample rate and block size: every block set up for the rate.
  void Configure(int rate, int maxBlock)
  {
    const ChainSettings& s = mSettings;
    const uint32_t seed = mSeed;
    // The oversampling factor the product picks for the rate.
    const int k = static_cast<int>(std::floor(192000.0 / rate));
    const int stages = k == 2 ? 1 : k == 4 ? 2 : k == 8 ? 3 : 0;
    mFactor = 1 << stages;
    mPedalOs = std::make_unique<HalfBandOversampler>(0, true, 1, 1);
    mAmpOs = std::make_unique<HalfBandOversampler>(0, true, 1, 1);
    for (HalfBandOversampler* os : {mPedalOs.get(), mAmpOs.get()})
    {
      os->SetFactor(stages);
      os->Reset(maxBlock);
    }

    mOverdrive.Seed(seed);
    mOverdrive.SetSampleRate(rate * mFactor);
    mOverdrive.mNoise = false;
    mOverdrive.mSoftSaturation = false;
    mOverdrive.mLevelTaper = true;
    mOverdrive.SetDrive(s.drive);
    mOverdrive.SetTone(s.tone);
    mOverdrive.SetLevel(s.level);

    mAmp.SeedTolerances(seed);
    mAmp.SetSampleRate(rate);
    mAmp.SetDistortion(s.ampDistortion);
    mAmp.SetBass(s.bass);
    mAmp.SetMiddle(s.middle);
    mAmp.SetTreble(s.treble);
    mAmp.SetHighTreble(s.highTreble);
    mAmp.SetVolume(s.volume);

    SetUpSpringLikeTheEffect(mSpring, rate, seed);
    mDCBlocker.SetHighPass(10.0, rate);
    mCabinet.SetSampleRate(rate);
    SetUpTriodeLikeTheEffect(mTriode, rate * mFactor);

    for (FractionalDelayLine* d : {&mDelayL, &mDelayR})
    {
      d->Seed(seed);
      d->SetSampleRate(rate);
      d->mAnalog = true;
      d->mNoise = false;
      d->mFeedback = s.delayFeedback;
    }
    SetDelayMs(mDelayMsL, mDelayMsR);

    ConfigureEffectRoom(mRoom, rate);
    SetRoomSize(s.roomSize);
    mRoom.SetMix(s.reverbAmount * 0.5);

    const double g = s.mixerGain;
    mGainUp = std::exp(g * 15.0 / 100.0 * 0.1151292546497);
    mGainDown = std::exp(g * -15.0 / 100.0 * 0.1151292546497);
    mScratch.assign(static_cast<size_t>(kMaxBlock) * 2, 0.0);
  }

  int Factor() const { return mFactor; }

  void SetDelayMs(double left, double right)
  {
    mDelayMsL = left;
    mDelayMsR = right;
    mDelayL.SetDelay(left, 0.0);
    mDelayR.SetDelay(right, 0.0);
  }

  // Plain "Room size" 1..10, applied as the product's parameter handler does.
  void SetRoomSize(double value)
  {
    const double n = (value - 1.0) / 9.0;
    const double f = 3.0 * n + 3.0;
    mRoom.mX = f;
    mRoom.UpdateRoomModes();
    mRoom.mY = 1.6 * f;
    mRoom.UpdateRoomModes();
    mRoom.mZ = 2.33 * f;
    mRoom.UpdateRoomModes();
  }

  // n <= kMaxBlock. in is processed in place on its way to the outputs.
  void Process(double* in, double* outL, double* outR, int n)
  {
    double* io[1] = {in};
    mPedalOs->ProcessBlock(io, io, n, 1, 1, [this](double** i, double** o, int m) {
      mOverdrive.ProcessBlock(i[0], m);
      if (i[0] != o[0])
        std::memcpy(o[0], i[0], sizeof(double) * static_cast<size_t>(m));
    });
    mAmp.ProcessBlock(in, n);
    double* s = mScratch.data();
    if (mSettings.springAmount > 0.0)
    {
      std::memcpy(s, in, sizeof(double) * static_cast<size_t>(n));
      mSpring.ProcessBlock(s, n);
      for (int k = 0; k < n; ++k)
        in[k] += s[k] * 0.3 * mSettings.springAmount;
    }
    mDCBlocker.Process(in, n);
    mCabinet.ProcessBlock(in, n);
    double* out[1] = {outL};
    mAmpOs->ProcessBlock(io, out, n, 1, 1, [this](double** i, double** o, int m) {
      const TriodeStage::RunGains gains{mGainUp, 5.0, 348.0, mGainDown};
      mTriode.ProcessRun(i[0], o[0], m, gains);
    });
    std::memcpy(outR, outL, sizeof(double) * static_cast<size_t>(n));
    if (mSettings.delayAmount > 0.0)
    {
      const double amount = mSettings.delayAmount;
      std::memcpy(s, outL, sizeof(double) * static_cast<size_t>(n));
      mDelayL.ProcessBlock(s, n);
      for (int k = 0; k < n; ++k)
        outL[k] += s[k] * amount;
      std::memcpy(s, outR, sizeof(double) * static_cast<size_t>(n));
      mDelayR.ProcessBlock(s, n);
      for (int k = 0; k < n; ++k)
        outR[k] += s[k] * amount;
    }
    if (mSettings.reverbAmount > 0.0)
    {
      for (int k = 0; k < n; ++k)
      {
        s[2 * k] = outL[k];
        s[2 * k + 1] = outR[k];
      }
      mRoom.ProcessBlock(s, n);
      for (int k = 0; k < n; ++k)
      {
        outL[k] = s[2 * k];
        outR[k] = s[2 * k + 1];
      }
    }
  }

  DWNReverb& Room() { return mRoom; }

private:
  ChainSettings mSettings;
  uint32_t mSeed;
  int mFactor = 1;
  std::unique_ptr<HalfBandOversampler> mPedalOs, mAmpOs;
  OverdriveStage mOverdrive;
  AmpModel mAmp;
  SpringReverb mSpring;
  FirstOrderFilter mDCBlocker;
  CabinetEQ mCabinet;
  TriodeStage mTriode;
  FractionalDelayLine mDelayL, mDelayR;
  DWNReverb mRoom;
  double mGainUp = 1.0, mGainDown = 1.0;
  double mDelayMsL = 250.0, mDelayMsR = 250.0;
  std::vector<double> mScratch;
};

} // namespace plugkit::test
