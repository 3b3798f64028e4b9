#include "dsp/SpringReverb.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "dsp/Denormals.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/FiniteGuard.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"
#include "dsp/filters/WaveChain.h"

namespace plugkit {

namespace {
constexpr double kModulationDepth = 0.002;

double ClampDensity(double d)
{
  if (!(d >= 0.0))
    return 0.0;
  return d > 1.0 ? 1.0 : d;
}

void ConfigureLine(FractionalDelayLine& line, int rate, double baseMs)
{
  // The spring's lines never run longer than their base delay plus a hair of modulation.
  line.mCoverMs = (std::isfinite(baseMs) && baseMs > 0.0 ? baseMs : 0.0) + 1.0;
  line.mReachMs = line.mCoverMs;
  line.SetSampleRate(rate);
  line.mAnalog = false;
  line.mNoise = false;
  line.mModulationDepth = kModulationDepth;
  line.SetDelay(baseMs, 0.0);
}

using simd::v2;
using simd::v4;

// One noise step through a first-order filter: its own Process with the recursive term as the
// fused product where the kernel fuses.
template <bool kFused>
DSP_INLINE double FirstOrderStep(double b0, double b1, double a1, double x, double x1, double y1)
{
  return MulAdd<kFused>(a1, y1, b0 * x + b1 * x1);
}

// The noise generator and both filters in locals (stores into the caller's buffers could
// otherwise alias their members), the three recursions side by side.
template <bool kFused>
struct NoiseSource
{
  Random r;
  double lb0, lb1, la1, hb0, hb1, ha1;
  double lx1, lx2, ly1, ly2, hx1, hx2, hy1, hy2;

  DSP_INLINE NoiseSource(const Random& rng, const FirstOrderFilter& low, const FirstOrderFilter& high)
      : r(rng),
        lb0(low.b0),
        lb1(low.b1),
        la1(low.a1),
        hb0(high.b0),
        hb1(high.b1),
        ha1(high.a1),
        lx1(low.x1),
        lx2(low.x2),
        ly1(low.y1),
        ly2(low.y2),
        hx1(high.x1),
        hx2(high.x2),
        hy1(high.y1),
        hy2(high.y2)
  {}

  DSP_INLINE double Next()
  {
    const double v = static_cast<double>(static_cast<float>(r.Next()) / 16383.5f) - 1.0;
    const double l = FirstOrderStep<kFused>(lb0, lb1, la1, v, lx1, ly1);
    const double h = FirstOrderStep<kFused>(hb0, hb1, ha1, l, hx1, hy1);
    lx2 = lx1;
    lx1 = v;
    ly2 = ly1;
    ly1 = l;
    hx2 = hx1;
    hx1 = l;
    hy2 = hy1;
    hy1 = h;
    return h;
  }

  DSP_INLINE void Keep(Random& rng, FirstOrderFilter& low, FirstOrderFilter& high) const
  {
    rng = r;
    low.x1 = lx1;
    low.x2 = lx2;
    low.y1 = ly1;
    low.y2 = ly2;
    high.x1 = hx1;
    high.x2 = hx2;
    high.y1 = hy1;
    high.y2 = hy2;
  }
};

// The noise modulation for n steps into m, and what each of the three lines' DelayFor gives
// for its base plus m[k] x its depth at every step: the same operations, the delays a vector
// of steps at a time. The divisions are what costs here; interleaved with the noise, a vector
// of steps at a time, they run while the noise's recursions wait on each other. (Written out
// as vectors because -O2 builds would not vectorise the loop.)
template <bool kFused, class V>
DSP_INLINE void NoiseAndDelays(Random& rng, FirstOrderFilter& low, FirstOrderFilter& high,
                               const FractionalDelayLine* const* lines, double* m, double* const* d, int n)
{
  constexpr int kWidth = static_cast<int>(sizeof(V) / sizeof(double));
  constexpr int kLines = 3;
  double base[kLines], depth[kLines], length[kLines], divisor[kLines];
  for (int l = 0; l < kLines; ++l)
  {
    base[l] = lines[l]->mBaseDelay;
    depth[l] = lines[l]->mModulationDepth;
    length[l] = static_cast<double>(lines[l]->mLength);
    divisor[l] = (length[l] / static_cast<double>(lines[l]->mSampleRate)) * 1000.0;
  }
  NoiseSource<kFused> noise(rng, low, high);
  int k = 0;
  for (; k + kWidth <= n; k += kWidth)
  {
    V mk;
    for (int q = 0; q < kWidth; ++q)
      mk[q] = noise.Next();
    std::memcpy(m + k, &mk, sizeof(mk));
    for (int l = 0; l < kLines; ++l)
    {
      const V dk = (base[l] + mk * depth[l]) * length[l] / divisor[l];
      std::memcpy(d[l] + k, &dk, sizeof(dk));
    }
  }
  for (; k < n; ++k)
  {
    m[k] = noise.Next();
    for (int l = 0; l < kLines; ++l)
      d[l][k] = lines[l]->DelayFor(base[l], m[k] * depth[l]);
  }
  noise.Keep(rng, low, high);
}

void NoiseAndDelaysBase(Random& rng, FirstOrderFilter& low, FirstOrderFilter& high,
                        const FractionalDelayLine* const* lines, double* m, double* const* d, int n)
{
  NoiseAndDelays<false, v2>(rng, low, high, lines, m, d, n);
}

// The plain passes of a piece (no recursion, no fused operations): the same arithmetic on
// either width, four steps to an instruction in the wide twins.

// Non-finite input becomes silence (x - x is 0 for every finite x and NaN otherwise, a test
// that vectorises where a branch would not); the second loop's input is the input less g
// times what line D gave the step before.
DSP_INLINE void SecondLoopInputBody(double* buf, const double* s2, double s2Before, double g, double* s3, int n)
{
  for (int k = 0; k < n; ++k)
  {
    const double x = buf[k];
    buf[k] = x - x == 0.0 ? x : 0.0;
  }
  s3[0] = (buf[0] + 1e-8) - g * s2Before;
  for (int k = 1; k < n; ++k)
    s3[k] = (buf[k] + 1e-8) - g * s2[k - 1];
}

// The main loop's input from line C's and the short chain's previous outputs, into t and u.
DSP_INLINE void MainLoopInputBody(const double* buf, const double* s1, const double* s3, double s1Before,
                                  double s3Before, double g, double* t, double* u, int n)
{
  t[0] = u[0] = ((buf[0] + 1e-8) - g * s1Before) + 0.1 * s3Before;
  for (int k = 1; k < n; ++k)
    t[k] = u[k] = ((buf[k] + 1e-8) - g * s1[k - 1]) + 0.1 * s3[k - 1];
}

DSP_INLINE void OutputBody(double* buf, const double* s2, const double* u, int n)
{
  for (int k = 0; k < n; ++k)
    buf[k] = 0.001 * s2[k] + u[k];
}

void SecondLoopInputBase(double* buf, const double* s2, double s2Before, double g, double* s3, int n)
{
  SecondLoopInputBody(buf, s2, s2Before, g, s3, n);
}
void MainLoopInputBase(const double* buf, const double* s1, const double* s3, double s1Before, double s3Before,
                       double g, double* t, double* u, int n)
{
  MainLoopInputBody(buf, s1, s3, s1Before, s3Before, g, t, u, n);
}
void OutputBase(double* buf, const double* s2, const double* u, int n) { OutputBody(buf, s2, u, n); }

// Fused filter steps (the noise's recursions wait on one instruction each instead of two) and
// four divisions to an instruction.
DSP_WIDE void NoiseAndDelaysWide(Random& rng, FirstOrderFilter& low, FirstOrderFilter& high,
                                 const FractionalDelayLine* const* lines, double* m, double* const* d, int n)
{
  NoiseAndDelays<true, v4>(rng, low, high, lines, m, d, n);
}
DSP_WIDE void SecondLoopInputWide(double* buf, const double* s2, double s2Before, double g, double* s3, int n)
{
  SecondLoopInputBody(buf, s2, s2Before, g, s3, n);
}
DSP_WIDE void MainLoopInputWide(const double* buf, const double* s1, const double* s3, double s1Before, double s3Before,
                                double g, double* t, double* u, int n)
{
  MainLoopInputBody(buf, s1, s3, s1Before, s3Before, g, t, u, n);
}
DSP_WIDE void OutputWide(double* buf, const double* s2, const double* u, int n) { OutputBody(buf, s2, u, n); }

simd::Kernel<void(Random&, FirstOrderFilter&, FirstOrderFilter&, const FractionalDelayLine* const*, double*,
                  double* const*, int)>
    gNoiseAndDelays{NoiseAndDelaysBase, NoiseAndDelaysWide};
simd::Kernel<void(double*, const double*, double, double, double*, int)> gSecondLoopInput{SecondLoopInputBase,
                                                                                          SecondLoopInputWide};
simd::Kernel<void(const double*, const double*, const double*, double, double, double, double*, double*, int)>
    gMainLoopInput{MainLoopInputBase, MainLoopInputWide};
simd::Kernel<void(double*, const double*, const double*, int)> gOutput{OutputBase, OutputWide};
} // namespace

SpringReverb::SpringReverb() = default;

void SpringReverb::SetSampleRate(int rate)
{
  if (rate < 1)
    return;
  mSampleRate = rate;
  Update();
}

void SpringReverb::SetTime(double ms)
{
  mTime = ms;
  Update();
}

void SpringReverb::SetFrequency(double hz)
{
  mFrequency = hz;
  Update();
}

void SpringReverb::SetCutoff(double hz)
{
  mCutoff = hz;
  Update();
}

void SpringReverb::Seed(uint32_t seed)
{
  mRandom.Seed(seed);
  mDelayA.Seed(seed + 1);
  mDelayB.Seed(seed + 2);
  mDelayC.Seed(seed + 3);
  mDelayD.Seed(seed + 4);
}

int SpringReverb::GetSecondChainSections() const
{
  return static_cast<int>(std::floor(ClampDensity(mDensity) * kSecondChain));
}

int SpringReverb::GetMainChainSections() const
{
  return static_cast<int>(std::floor(ClampDensity(mDensity) * kMainChain));
}

double SpringReverb::GetDelaySamples(int line) const
{
  const FractionalDelayLine* lines[4] = {&mDelayA, &mDelayB, &mDelayC, &mDelayD};
  return (line >= 0 && line < 4) ? lines[line]->mDelay : 0.0;
}

void SpringReverb::Update()
{
  // The filters' histories back into them before their coefficients change.
  StoreMainWave();
  StoreSecondWave();
  const int rate = mSampleRate;
  const double fs = rate;

  ConfigureLine(mDelayA, rate, mTime / 5.0);
  // Delay line B is a whole number of samples: half a period of the cutoff.
  const double k = std::round((fs / (mCutoff * 2.0)) * 2.0 * 0.5);
  ConfigureLine(mDelayB, rate, (std::isfinite(k) ? k : 1.0) / fs * 1000.0);
  ConfigureLine(mDelayC, rate, mTime);
  ConfigureLine(mDelayD, rate, mTime / 2.3);

  mNoiseLowPass.SetLowPass(mCutoff, fs);
  mNoiseHighPass.SetHighPass(4.0 * mFrequency, fs);
  mInputHighPass.SetHighPass(40.0, fs);

  mPeak.Setup(mFrequency / fs, 9.0, 1.3);
  mLowPass.Setup(mCutoff / fs, 0.7);

  const int E = GetSecondChainSections();
  const int F = GetMainChainSections();
  // Section 0 of each chain sits at 0 Hz, where the all-pass is the identity.
  for (int j = 0; j < E; ++j)
    mSecondChain[j].Setup(((10000.0 - mCutoff) / E) * j / fs, 0.7);
  for (int j = 0; j < F; ++j)
    mMainChain[j].Setup(((mCutoff - 100.0) / F) * j / fs, 0.7);
}

void SpringReverb::ClearAll()
{
  mMainWaveLive = mSecondWaveLive = false; // their histories are cleared with the filters'
  mS1 = mS2 = mS3 = 0.0;
  for (auto& s : mSecondChain)
    s.Reset();
  for (auto& s : mMainChain)
    s.Reset();
  mPeak.Reset();
  mLowPass.Reset();
  mDelayA.Clear();
  mDelayB.Clear();
  mDelayC.Clear();
  mDelayD.Clear();
  mNoiseLowPass.Reset();
  mNoiseHighPass.Reset();
  mInputHighPass.Reset();
}

void SpringReverb::ProcessBlock(const double* input, double* output, int n)
{
  if (n <= 0)
    return;
  if (input != output)
    std::memmove(output, input, sizeof(double) * static_cast<size_t>(n));
  ProcessBlock(output, n);
}

void SpringReverb::ProcessBlock(double* buf, int n)
{
  if (n <= 0)
    return;
  ScopedFlushDenormals ftz;

  // A loop gain of 1 or more would let the loops grow without bound.
  double g = 0.8 + 0.1 * mDecay;
  if (!(g > -0.99))
    g = -0.99;
  if (g > 0.99)
    g = 0.99;

  // Both loops close only through delay lines C and D. A piece shorter than either reads
  // nothing written within it from them, so it can run stage by stage over the whole piece
  // and give the same samples as running sample by sample.
  // The noise modulation (filtered noise within +-2, times the depth) shortens C by less than
  // this margin (ms).
  const double margin = 2.5 * std::fabs(mDelayC.mModulationDepth) + 1e-6;
  const double minLoop = std::fmin(mDelayC.DelayFor(mDelayC.mBaseDelay, -margin), mDelayD.mDelay);
  const int piece = std::isfinite(minLoop) && minLoop < kMaxPiece + 1.0 ? static_cast<int>(minLoop) - 1 : kMaxPiece;
  if (piece >= 1 && mDelayC.CanReadAhead(minLoop, piece) && mDelayD.CanReadAhead(minLoop, piece))
  {
    for (int done = 0; done < n;)
    {
      const int len = std::min(piece, n - done);
      ProcessStaged(buf + done, len, g);
      done += len;
    }
  }
  else
  {
    StoreMainWave();
    StoreSecondWave();
    ZeroNonFinite(buf, n);
    for (int i = 0; i < n; ++i)
      buf[i] = ProcessOne(buf[i], g);
  }

  if (!std::isfinite(mS1) || !std::isfinite(mS2) || !std::isfinite(mS3) || !std::isfinite(buf[n - 1]))
  {
    // Only reachable through overflow or non-finite settings: start again from silence.
    ClearAll();
    ZeroNonFinite(buf, n);
  }
}

double SpringReverb::ProcessOne(double in, double g)
{
  const int E = GetSecondChainSections();
  const int F = GetMainChainSections();
  const double x = in + 1e-8;
  const double a = x - g * mS1 + 0.1 * mS3;
  const double b = x - g * mS2;

  double t = mInputHighPass.Process(a);
  for (int j = 0; j < F; ++j)
    t = mMainChain[j].ProcessSample(0, t);

  double u = 0.5 * t;
  u = mPeak.ProcessSample(0, u);
  u = mLowPass.ProcessSample(0, u);

  const double v = static_cast<double>(static_cast<float>(mRandom.Next()) / 16383.5f) - 1.0;
  const double m = mNoiseHighPass.Process(mNoiseLowPass.Process(v));

  FractionalDelayLine* modulated[3] = {&mDelayA, &mDelayB, &mDelayC};
  for (FractionalDelayLine* line : modulated)
  {
    line->SetDelay(line->mBaseDelay, m * line->mModulationDepth);
    t = line->ProcessSample(t);
  }

  mS1 = t;
  double s3 = b;
  for (int j = 0; j < E; ++j)
    s3 = mSecondChain[j].ProcessSample(0, s3);
  mS3 = s3;
  mS2 = mDelayD.ProcessSample(mS3);
  return 0.001 * mS2 + u;
}

void SpringReverb::LoadMainWave(int F)
{
  // One wave: the input high-pass, the main chain, then peak and low-pass on half of what the
  // chain gives. A first-order section is a biquad without the x2 and y2 terms, its feedback
  // term with the sign of the biquad's. The half goes into the low-pass's feed-forward terms:
  // the peak then runs on the chain's output with twice its own histories and gives twice its
  // own output, the low-pass's input history, all exact (halving and doubling are). The peak
  // keeps its equal x1 and y1 coefficients, which the wave computes with one multiply less.
  //
  // The chain's first section sits at 0 Hz, where it passes its input unchanged: the wave
  // leaves it out (a lane less, often a vector less) and it takes the high-pass's outputs as
  // its inputs and outputs when the wave gives its histories back.
  const auto passes = [](const filters::RbjAllPass<1>& s) {
    if (s.GetNumStages() != 1)
      return true;
    const filters::BiquadCoeffs& c = s.GetStage(0);
    return c.b0 == 1.0 && c.b1 == 0.0 && c.b2 == 0.0 && c.a1 == 0.0 && c.a2 == 0.0;
  };
  const int first = F >= 1 && passes(mMainChain[0]) ? 1 : 0;
  filters::BiquadCoeffs* k = mWaveCoeffs;
  filters::BiquadState* st = mWaveStates;
  const FirstOrderFilter& hp = mInputHighPass;
  k[0] = filters::BiquadCoeffs{hp.b0, hp.b1, 0.0, -hp.a1, 0.0};
  st[0] = filters::BiquadState{hp.x1, hp.x2, hp.y1, hp.y2};
  for (int j = first; j < F; ++j)
  {
    // An undesigned section passes its input; its history is not its own to keep.
    const bool designed = mMainChain[j].GetNumStages() == 1;
    k[j + 1 - first] = designed ? mMainChain[j].GetStage(0) : filters::kIdentityBiquad;
    st[j + 1 - first] = designed ? mMainChain[j].GetState(0, 0) : filters::BiquadState{};
  }
  const int inWave = F - first;
  const bool peak = mPeak.GetNumStages() == 1, low = mLowPass.GetNumStages() == 1;
  const filters::BiquadCoeffs p = peak ? mPeak.GetStage(0) : filters::kIdentityBiquad;
  const filters::BiquadState ps = peak ? mPeak.GetState(0, 0) : filters::BiquadState{};
  k[inWave + 1] = p;
  st[inWave + 1] = filters::BiquadState{2.0 * ps.x1, 2.0 * ps.x2, 2.0 * ps.y1, 2.0 * ps.y2};
  const filters::BiquadCoeffs l = low ? mLowPass.GetStage(0) : filters::kIdentityBiquad;
  const filters::BiquadState ls = low ? mLowPass.GetState(0, 0) : filters::BiquadState{};
  k[inWave + 2] = filters::BiquadCoeffs{0.5 * l.b0, 0.5 * l.b1, 0.5 * l.b2, l.a1, l.a2};
  st[inWave + 2] = filters::BiquadState{2.0 * ls.x1, 2.0 * ls.x2, ls.y1, ls.y2};
  mMainWave.Load(k, st, inWave + 3);
  mMainWaveSections = F;
  mMainWaveFirst = first;
  mMainWavePeak = peak;
  mMainWaveLow = low;
  mMainWaveLive = true;
}

void SpringReverb::StoreMainWave()
{
  if (!mMainWaveLive)
    return;
  mMainWaveLive = false;
  filters::BiquadState* st = mWaveStates;
  mMainWave.Store(st);
  const int first = mMainWaveFirst, inWave = mMainWaveSections - first;
  mInputHighPass.x1 = st[0].x1;
  mInputHighPass.x2 = st[0].x2;
  mInputHighPass.y1 = st[0].y1;
  mInputHighPass.y2 = st[0].y2;
  mInputHighPass.ClearIfNotFinite();
  for (int j = 0; j < inWave; ++j)
    if (mMainChain[j + first].GetNumStages() == 1)
      mMainChain[j + first].GetState(0, 0) = st[j + 1];
  if (first && mMainChain[0].GetNumStages() == 1)
    mMainChain[0].GetState(0, 0) = filters::BiquadState{st[0].y1, st[0].y2, st[0].y1, st[0].y2};
  const filters::BiquadState& pe = st[inWave + 1];
  const filters::BiquadState& lo = st[inWave + 2];
  if (mMainWavePeak)
    mPeak.GetState(0, 0) = filters::BiquadState{0.5 * pe.x1, 0.5 * pe.x2, 0.5 * pe.y1, 0.5 * pe.y2};
  if (mMainWaveLow)
    mLowPass.GetState(0, 0) = filters::BiquadState{0.5 * lo.x1, 0.5 * lo.x2, lo.y1, lo.y2};
}

void SpringReverb::RunSecondChain(double* s3, int n, int E)
{
  // Like the main chain's, the short chain's wave keeps its histories from piece to piece.
  if (!mSecondWaveLive || E != mSecondWaveSections)
  {
    StoreSecondWave();
    for (int j = 0; j < E; ++j)
    {
      // An undesigned section passes its input; its history is not its own to keep.
      const bool designed = mSecondChain[j].GetNumStages() == 1;
      mSecondCoeffs[j] = designed ? mSecondChain[j].GetStage(0) : filters::kIdentityBiquad;
      mSecondStates[j] = designed ? mSecondChain[j].GetState(0, 0) : filters::BiquadState{};
    }
    mSecondWave.Load(mSecondCoeffs, mSecondStates, E);
    mSecondWaveSections = E;
    mSecondWaveLive = true;
  }
  mSecondWave.Process(s3, n);
}

void SpringReverb::StoreSecondWave()
{
  if (!mSecondWaveLive)
    return;
  mSecondWaveLive = false;
  mSecondWave.Store(mSecondStates);
  for (int j = 0; j < mSecondWaveSections; ++j)
    if (mSecondChain[j].GetNumStages() == 1)
      mSecondChain[j].GetState(0, 0) = mSecondStates[j];
}

void SpringReverb::RunMainChain(double* t, double* u, int n, int F)
{
  // The wave keeps the sections' histories from piece to piece; it is laid out again only
  // when the sections change.
  if (!mMainWaveLive || F != mMainWaveSections)
  {
    StoreMainWave();
    LoadMainWave(F);
  }
  // t and u hold the same input; u gets the low-pass's output and t the chain's.
  mMainWave.Process(u, n, t);
}

void SpringReverb::ProcessStaged(double* buf, int n, double g)
{
  const int E = GetSecondChainSections();
  const int F = GetMainChainSections();
  double* m = mWork[0];
  double* dC = mWork[1];
  double* s1 = mWork[2];
  double* s2 = mWork[3];
  double* s3 = mWork[4];
  double* t = mWork[5];
  double* u = mWork[6];
  double* dD = mWork[7];
  double* dA = mWork[8];
  double* dB = mWork[9];
  double* clamped = mWork[10];

  // Noise modulation (independent of the signal) and every modulated line's delay for every
  // step.
  {
    const FractionalDelayLine* lines[3] = {&mDelayA, &mDelayB, &mDelayC};
    double* const delays[3] = {dA, dB, dC};
    gNoiseAndDelays(mRandom, mNoiseLowPass, mNoiseHighPass, lines, m, delays, n);
  }

  // What C and D give over the piece was written before it.
  const double delayD = mDelayD.mDelay;
  for (int k = 0; k < n; ++k)
    dD[k] = delayD;
  FractionalDelayLine::ReadAheadPair(mDelayC, dC, s1, mDelayD, dD, s2, n);

  // Second loop: b from the input and D's previous output, through the short chain.
  gSecondLoopInput(buf, s2, mS2, g, s3, n);
  RunSecondChain(s3, n, E);

  gMainLoopInput(buf, s1, s3, mS1, mS3, g, t, u, n);
  RunMainChain(t, u, n, F);

  // A and B in series with their modulated delays; C takes what B gives.
  FractionalDelayLine::ProcessSeriesWithDelays(mDelayA, dA, mDelayB, dB, t, clamped, n);
  mDelayA.SetDelay(mDelayA.mBaseDelay, m[n - 1] * mDelayA.mModulationDepth);
  mDelayB.SetDelay(mDelayB.mBaseDelay, m[n - 1] * mDelayB.mModulationDepth);
  mDelayC.WriteAhead(t, s1, n);
  mDelayC.SetDelay(mDelayC.mBaseDelay, m[n - 1] * mDelayC.mModulationDepth);
  mDelayD.WriteAhead(s3, s2, n);

  gOutput(buf, s2, u, n);
  mS1 = s1[n - 1];
  mS2 = s2[n - 1];
  mS3 = s3[n - 1];
}

} // namespace plugkit
