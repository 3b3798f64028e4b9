#pragma once
// Spring-type reverb of the amplifier. Two feedback loops: a main loop of a 40 Hz high-pass,
// a long chain of all-pass sections (the dispersion of a spring) and three delay lines whose
// lengths are modulated by filtered noise, and a second loop of a shorter all-pass chain and
// one fixed delay line. Mono; each sample is replaced by the reverb signal.
#include <cstdint>

#include "dsp/FirstOrderFilter.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/Random.h"
#include "dsp/filters/Rbj.h"
#include "dsp/filters/WaveChain.h"

namespace plugkit {

class SpringReverb
{
public:
  static constexpr int kSecondChain = 20;
  static constexpr int kMainChain = 100;

  SpringReverb();

  // Each stores its value, then runs Update.
  void SetSampleRate(int rate);
  void SetTime(double ms);
  void SetFrequency(double hz);
  void SetCutoff(double hz);
  // Read per sample; the loop gain is 0.8 + 0.1 x decay (held below 1).
  void SetDecay(double decay) { mDecay = decay; }

  // Recomputes the delay lines and filters from the fields below. Allocation-free.
  void Update();

  void Seed(uint32_t seed);

  // In place.
  void ProcessBlock(double* buffer, int n);
  // Input to output; the two may be the same buffer.
  void ProcessBlock(const double* input, double* output, int n);

  // Delay in samples of delay line 0..3 (A..D), for tests.
  double GetDelaySamples(int line) const;
  // Section counts in use: second chain, main chain.
  int GetSecondChainSections() const;
  int GetMainChainSections() const;
  // The filters, for inspection.
  const filters::RbjAllPass<1>& GetSecondChainSection(int j) const { return mSecondChain[j]; }
  const filters::RbjAllPass<1>& GetMainChainSection(int j) const { return mMainChain[j]; }
  const filters::RbjPeaking<1>& GetPeakFilter() const { return mPeak; }
  const filters::RbjLowPass<1>& GetLowPass() const { return mLowPass; }

  // Settings, as the owner writes them before calling Update.
  double mCutoff = 4200.0;   // Hz (the first delay parameter)
  double mDecay = 1.0;       // loop-gain control (the mix)
  double mS1 = 0.0;          // main-loop state
  double mS2 = 0.0;          // second-loop output
  double mS3 = 0.0;          // second-loop input
  double mTime = 56.0;       // ms (the second delay parameter)
  double mFrequency = 180.0; // Hz (the third delay parameter)
  double mDensity = 0.5;     // 0..1: floor(20 x density) and floor(100 x density) sections
  int32_t mSampleRate = 44100;

private:
  static constexpr int kMaxPiece = 256;
  void ClearAll();
  // One sample through both loops.
  double ProcessOne(double x, double loopGain);
  // A piece shorter than delay lines C and D, stage by stage.
  void ProcessStaged(double* buf, int n, double loopGain);
  // The input high-pass and the first F main-chain sections over t, in place; u, holding the
  // same input, gets the peak and low-pass of half of that.
  void RunMainChain(double* t, double* u, int n, int F);
  // Lays those filters out as the main wave, which then holds their histories between pieces;
  // StoreMainWave gives the histories back (before anything else uses the filters).
  void LoadMainWave(int F);
  void StoreMainWave();
  // The first E sections of the second chain over s3, in place, as a wave that holds their
  // histories between pieces; StoreSecondWave gives them back.
  void RunSecondChain(double* s3, int n, int E);
  void StoreSecondWave();

  filters::RbjAllPass<1> mSecondChain[kSecondChain];
  filters::RbjAllPass<1> mMainChain[kMainChain];
  filters::RbjPeaking<1> mPeak;
  filters::RbjLowPass<1> mLowPass;
  // Their memory follows their delays (set with the rate), not the whole ring.
  FractionalDelayLine mDelayA{0.0}, mDelayB{0.0}, mDelayC{0.0}, mDelayD{0.0};
  FirstOrderFilter mNoiseLowPass;
  FirstOrderFilter mNoiseHighPass;
  FirstOrderFilter mInputHighPass;
  Random mRandom;
  double mWork[11][kMaxPiece];
  // The main loop's sections as one wave runs them (members, so that no call clears them).
  filters::BiquadCoeffs mWaveCoeffs[kMainChain + 3];
  filters::BiquadState mWaveStates[kMainChain + 3];
  filters::SectionWave mMainWave;
  bool mMainWaveLive = false; // the wave, not the filters, holds their histories
  int mMainWaveSections = 0;  // the main-chain sections in it (F), the first of them left out
  int mMainWaveFirst = 0;
  bool mMainWavePeak = false, mMainWaveLow = false;
  filters::BiquadCoeffs mSecondCoeffs[kSecondChain];
  filters::BiquadState mSecondStates[kSecondChain];
  filters::SectionWave mSecondWave;
  bool mSecondWaveLive = false;
  int mSecondWaveSections = 0;
};

} // namespace plugkit
