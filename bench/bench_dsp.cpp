// Throughput of every DSP block, of the oversampler at each factor, and of the whole chain
// in the order the effect runs it (4x oversampling at 48 kHz, 256-frame blocks).
// Counters: "samples/s" counts samples at the block's own rate; "x_realtime" is seconds of
// 48 kHz host audio processed per second of CPU time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/CabinetEQ.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/DWNReverb.h"
#include "dsp/Denormals.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverdriveStage.h"
#include "dsp/SpringReverb.h"
#include "dsp/TriodeStage.h"
#include "tests/dsp/dsp_effect_setup.h"

using namespace plugkit;

namespace {

constexpr int kHostRate = 48000;
constexpr int kBlock = 256;
constexpr int kFactor = 4;

// A plucked-string-like test signal: a few decaying partials and a little noise.
std::vector<double> TestSignal(int n, int rate)
{
  std::vector<double> x(n);
  unsigned s = 12345u;
  for (int i = 0; i < n; ++i)
  {
    const double t = static_cast<double>(i) / rate;
    const double env = std::exp(-3.0 * std::fmod(t, 0.5));
    double v = 0.0;
    for (int h = 1; h <= 5; ++h)
      v += std::sin(2.0 * 3.14159265358979 * 110.0 * h * t) / h;
    s = s * 1664525u + 1013904223u;
    x[i] = 0.25 * env * v + 1e-3 * ((s >> 9) / 8388608.0 - 1.0);
  }
  return x;
}

// Counters for one iteration processing `samples` samples that stand for `hostFrames` frames
// of host audio.
void SetCounters(benchmark::State& state, double samples, double hostFrames)
{
  const double it = static_cast<double>(state.iterations());
  state.counters["samples/s"] = benchmark::Counter(samples * it, benchmark::Counter::kIsRate);
  state.counters["x_realtime"] = benchmark::Counter(hostFrames * it / kHostRate, benchmark::Counter::kIsRate);
}

void ConfigureOverdrive(OverdriveStage& od, int rate)
{
  od.Seed(1);
  od.SetSampleRate(rate);
  od.mNoise = false;
  od.mSoftSaturation = false;
  od.mLevelTaper = true;
  od.SetDrive(0.6);
  od.SetTone(0.5);
  od.SetLevel(0.7);
}

void ConfigureAmp(AmpModel& amp)
{
  amp.SeedTolerances(1);
  amp.SetSampleRate(kHostRate);
  amp.SetDistortion(0.6);
  amp.SetBass(0.5);
  amp.SetMiddle(0.6);
  amp.SetTreble(0.5);
  amp.SetHighTreble(0.4);
  amp.SetVolume(0.5);
}

void ConfigureDelay(FractionalDelayLine& d, double ms)
{
  d.Seed(1);
  d.SetSampleRate(kHostRate);
  d.mAnalog = true;
  d.mNoise = false;
  d.mFeedback = 0.4;
  d.SetDelay(ms);
}

void ConfigureRoom(DWNReverb& r)
{
  ConfigureEffectRoom(r, kHostRate);
  // Longer in X than any room size gives: its lines need storage for it.
  r.SetLargestRoom(RoomDimensions{9.0, 7.0, 3.5});
  r.mX = 9.0;
  r.mY = 7.0;
  r.mZ = 3.5;
  r.UpdateRoomModes();
  r.SetMix(0.35);
}

// Runs `process(buffer, n)` on copies of the test signal, n samples at `rate`.
template <class Process>
void RunMono(benchmark::State& state, int n, int rate, double hostFrames, Process process)
{
  const std::vector<double> src = TestSignal(n, rate);
  std::vector<double> buf(n);
  ScopedFlushDenormals ftz;
  for (auto _ : state)
  {
    std::memcpy(buf.data(), src.data(), sizeof(double) * n);
    process(buf.data(), n);
    benchmark::DoNotOptimize(buf.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, n, hostFrames);
}

void BM_Overdrive(benchmark::State& state)
{
  auto od = std::make_unique<OverdriveStage>();
  ConfigureOverdrive(*od, kHostRate * kFactor);
  RunMono(state, kBlock * kFactor, kHostRate * kFactor, kBlock, [&](double* b, int n) { od->ProcessBlock(b, n); });
}
BENCHMARK(BM_Overdrive);

// The overdrive as the chain's oversampler calls it: four calls of 256 samples per host block.
void BM_OverdriveQuarters(benchmark::State& state)
{
  auto od = std::make_unique<OverdriveStage>();
  ConfigureOverdrive(*od, kHostRate * kFactor);
  RunMono(state, kBlock * kFactor, kHostRate * kFactor, kBlock, [&](double* b, int n) {
    for (int k = 0; k < kFactor; ++k)
      od->ProcessBlock(b + k * (n / kFactor), n / kFactor);
  });
}
BENCHMARK(BM_OverdriveQuarters)->Name("BM_Overdrive_quarters");

void BM_OverdriveBase(benchmark::State& state)
{
  ForceBaseVectors(true);
  BM_Overdrive(state);
  ForceBaseVectors(false);
}
BENCHMARK(BM_OverdriveBase)->Name("BM_Overdrive_base");

// The wide kernel where the processor also has the widest.
void BM_OverdriveWide(benchmark::State& state)
{
  HoldWideVectors(true);
  BM_Overdrive(state);
  HoldWideVectors(false);
}
BENCHMARK(BM_OverdriveWide)->Name("BM_Overdrive_wide");

// With soft saturation (exponential clipper, rational saturators): the chain runs it when the
// pedal's saturation switch is on.
void BM_OverdriveSoft(benchmark::State& state)
{
  auto od = std::make_unique<OverdriveStage>();
  ConfigureOverdrive(*od, kHostRate * kFactor);
  od->mSoftSaturation = true;
  RunMono(state, kBlock * kFactor, kHostRate * kFactor, kBlock, [&](double* b, int n) { od->ProcessBlock(b, n); });
}
BENCHMARK(BM_OverdriveSoft)->Name("BM_Overdrive_soft");

void BM_Amp(benchmark::State& state)
{
  auto amp = std::make_unique<AmpModel>();
  ConfigureAmp(*amp);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) { amp->ProcessBlock(b, n); });
}
BENCHMARK(BM_Amp);

// The amplifier at other host block sizes: the per-call part of its cost (filling and
// draining the piece pipeline, coefficient updates) shows up as a higher cost per sample at
// short blocks.
void BM_AmpBlock(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  auto amp = std::make_unique<AmpModel>();
  ConfigureAmp(*amp);
  RunMono(state, n, kHostRate, n, [&](double* b, int m) { amp->ProcessBlock(b, m); });
}
BENCHMARK(BM_AmpBlock)->Arg(64)->Arg(1024);

// The amplifier and the triode on narrower kernels than the processor allows: held at the
// wide (AVX2) ones, and on the base (SSE2) ones.
template <bool kBase>
void BM_AmpNarrower(benchmark::State& state)
{
  kBase ? ForceBaseVectors(true) : HoldWideVectors(true);
  BM_Amp(state);
  kBase ? ForceBaseVectors(false) : HoldWideVectors(false);
}
BENCHMARK(BM_AmpNarrower<false>)->Name("BM_Amp_wide");
BENCHMARK(BM_AmpNarrower<true>)->Name("BM_Amp_base");

void BM_SpringReverb(benchmark::State& state)
{
  auto sp = std::make_unique<SpringReverb>();
  test::SetUpSpringLikeTheEffect(*sp, kHostRate, 1);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) { sp->ProcessBlock(b, n); });
}
BENCHMARK(BM_SpringReverb);

// The spring on narrower kernels: held at the wide (AVX2) ones, and on the base (SSE2) ones.
template <bool kBase>
void BM_SpringReverbNarrower(benchmark::State& state)
{
  kBase ? ForceBaseVectors(true) : HoldWideVectors(true);
  BM_SpringReverb(state);
  kBase ? ForceBaseVectors(false) : HoldWideVectors(false);
}
BENCHMARK(BM_SpringReverbNarrower<false>)->Name("BM_SpringReverb_wide");
BENCHMARK(BM_SpringReverbNarrower<true>)->Name("BM_SpringReverb_base");

// The spring's four delay lines as it steps them: two in series with modulated delays, two
// read ahead and written back (kWidth: 0 base, 1 wide, 2 widest).
template <int kWidth>
void BM_SpringDelays(benchmark::State& state)
{
  kWidth == 0 ? ForceBaseVectors(true) : HoldWideVectors(kWidth == 1);
  auto lines = std::make_unique<FractionalDelayLine[]>(4);
  const double baseMs[4] = {11.2, 0.125, 56.0, 24.35};
  for (int l = 0; l < 4; ++l)
  {
    lines[l].mCoverMs = baseMs[l] + 1.0;
    lines[l].SetSampleRate(kHostRate);
    lines[l].mAnalog = false;
    lines[l].mNoise = false;
    lines[l].SetDelay(baseMs[l], 0.0);
  }
  std::vector<double> d[4], out(kBlock), clamped(kBlock), fed(kBlock);
  for (int l = 0; l < 4; ++l)
  {
    d[l].resize(kBlock);
    for (int k = 0; k < kBlock; ++k)
      d[l][k] = lines[l].DelayFor(baseMs[l], l == 3 ? 0.0 : 0.004 * std::sin(0.05 * k));
  }
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) {
    FractionalDelayLine::ProcessSeriesWithDelays(lines[0], d[0].data(), lines[1], d[1].data(), b, clamped.data(), n);
    FractionalDelayLine::ReadAheadPair(lines[2], d[2].data(), out.data(), lines[3], d[3].data(), fed.data(), n);
    lines[2].WriteAhead(b, out.data(), n);
    lines[3].WriteAhead(out.data(), fed.data(), n);
  });
  ForceBaseVectors(false);
  HoldWideVectors(false);
}
BENCHMARK(BM_SpringDelays<2>)->Name("BM_SpringDelays");
BENCHMARK(BM_SpringDelays<1>)->Name("BM_SpringDelays_wide");
BENCHMARK(BM_SpringDelays<0>)->Name("BM_SpringDelays_base");

void BM_DCBlocker(benchmark::State& state)
{
  FirstOrderFilter dc;
  dc.SetHighPass(10.0, kHostRate);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) { dc.Process(b, n); });
}
BENCHMARK(BM_DCBlocker);

void BM_Cabinet(benchmark::State& state)
{
  CabinetEQ cab;
  cab.SetSampleRate(kHostRate);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) { cab.ProcessBlock(b, n); });
}
BENCHMARK(BM_Cabinet);

template <bool kBase>
void BM_CabinetNarrower(benchmark::State& state)
{
  kBase ? ForceBaseVectors(true) : HoldWideVectors(true);
  BM_Cabinet(state);
  kBase ? ForceBaseVectors(false) : HoldWideVectors(false);
}
BENCHMARK(BM_CabinetNarrower<false>)->Name("BM_Cabinet_wide");
BENCHMARK(BM_CabinetNarrower<true>)->Name("BM_Cabinet_base");

void BM_Triode(benchmark::State& state)
{
  TriodeStage t;
  test::SetUpTriodeLikeTheEffect(t, kHostRate * kFactor);
  RunMono(state, kBlock * kFactor, kHostRate * kFactor, kBlock, [&](double* b, int n) { t.ProcessBlock(b, n); });
}
BENCHMARK(BM_Triode);

void BM_TriodeBase(benchmark::State& state)
{
  ForceBaseVectors(true);
  BM_Triode(state);
  ForceBaseVectors(false);
}
BENCHMARK(BM_TriodeBase)->Name("BM_Triode_base");

// The triode as the chain runs it: the mixer gain and the input gain before it, the output
// divisor and the gain back down after it, applied inside its run.
void BM_TriodeWithGains(benchmark::State& state)
{
  TriodeStage t;
  test::SetUpTriodeLikeTheEffect(t, kHostRate * kFactor);
  const TriodeStage::RunGains gains{1.4125375446227544, 5.0, 348.0, 0.7079457843841379};
  RunMono(state, kBlock * kFactor, kHostRate * kFactor, kBlock,
          [&](double* b, int n) { t.ProcessRun(b, b, n, gains); });
}
BENCHMARK(BM_TriodeWithGains);

void BM_StereoDelay(benchmark::State& state)
{
  auto l = std::make_unique<FractionalDelayLine>();
  auto r = std::make_unique<FractionalDelayLine>();
  ConfigureDelay(*l, 375.0);
  ConfigureDelay(*r, 500.0);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) {
    double s[kBlock];
    std::memcpy(s, b, sizeof(double) * n);
    l->ProcessBlock(b, n);
    r->ProcessBlock(s, n);
    benchmark::DoNotOptimize(s);
  });
  // Two channels of samples per frame.
  state.counters["samples/s"] = benchmark::Counter(2.0 * kBlock * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StereoDelay);

void BM_RoomReverb(benchmark::State& state)
{
  auto room = std::make_unique<DWNReverb>();
  ConfigureRoom(*room);
  RunMono(state, 2 * kBlock, kHostRate, kBlock, [&](double* b, int n) { room->ProcessBlock(b, n / 2); });
}
BENCHMARK(BM_RoomReverb);

// The room on the base (SSE2) kernels, for processors without the wide ones.
void BM_RoomReverbBase(benchmark::State& state)
{
  ForceBaseVectors(true);
  BM_RoomReverb(state);
  ForceBaseVectors(false);
}
BENCHMARK(BM_RoomReverbBase)->Name("BM_RoomReverb_base");

// The room held at the wide (AVX2) kernels, for processors without the widest ones.
void BM_RoomReverbWide(benchmark::State& state)
{
  HoldWideVectors(true);
  BM_RoomReverb(state);
  HoldWideVectors(false);
}
BENCHMARK(BM_RoomReverbWide)->Name("BM_RoomReverb_wide");

// The oversampler alone around an empty stage, factor index 0..4.
void BM_Oversampler(benchmark::State& state)
{
  const int factor = static_cast<int>(state.range(0));
  auto os = std::make_unique<HalfBandOversampler>(0, true, 1, 1);
  os->SetFactor(factor);
  os->Reset(kBlock);
  RunMono(state, kBlock, kHostRate, kBlock, [&](double* b, int n) {
    double* ch[1] = {b};
    os->ProcessBlock(ch, ch, n, 1, 1, [](double** i, double** o, int m) {
      if (i[0] != o[0])
        std::memcpy(o[0], i[0], sizeof(double) * m);
    });
  });
  state.counters["rate"] = 1 << factor;
}
BENCHMARK(BM_Oversampler)->DenseRange(0, 4);

// The effect's chain for one block, as its processing runs it: pedal inside the first
// oversampler, amplifier, spring reverb mixed in, DC blocker, cabinet, mixer gain and triode
// inside the second oversampler, stereo delay, room reverb.
struct Chain
{
  HalfBandOversampler pedalOs{0, true, 1, 1};
  HalfBandOversampler ampOs{0, true, 1, 1};
  OverdriveStage overdrive;
  AmpModel amp;
  SpringReverb spring;
  FirstOrderFilter dcBlocker;
  CabinetEQ cabinet;
  TriodeStage triode;
  FractionalDelayLine delayL, delayR;
  DWNReverb room;
  double springScratch[kBlock];
  double delayScratch[kBlock];
  double roomScratch[2 * kBlock];
  double gainUp = 1.0, gainDown = 1.0;

  Chain()
  {
    for (HalfBandOversampler* os : {&pedalOs, &ampOs})
    {
      os->SetFactor(2); // two doublings: 4x
      os->Reset(kBlock);
    }
    ConfigureOverdrive(overdrive, kHostRate * kFactor);
    ConfigureAmp(amp);
    test::SetUpSpringLikeTheEffect(spring, kHostRate, 1);
    dcBlocker.SetHighPass(10.0, kHostRate);
    cabinet.SetSampleRate(kHostRate);
    test::SetUpTriodeLikeTheEffect(triode, kHostRate * kFactor);
    ConfigureDelay(delayL, 375.0);
    ConfigureDelay(delayR, 500.0);
    ConfigureRoom(room);
    const double g = 20.0; // mixer gain parameter, -100..100
    gainUp = std::exp(g * 15.0 / 100.0 * 0.1151292546497);
    gainDown = std::exp(g * -15.0 / 100.0 * 0.1151292546497);
  }

  void Process(double* in, double* outL, double* outR, int n)
  {
    double* io[1] = {in};
    pedalOs.ProcessBlock(io, io, n, 1, 1, [this](double** i, double** o, int m) {
      overdrive.ProcessBlock(i[0], m);
      if (i[0] != o[0])
        std::memcpy(o[0], i[0], sizeof(double) * m);
    });
    amp.ProcessBlock(in, n);
    std::memcpy(springScratch, in, sizeof(double) * n);
    spring.ProcessBlock(springScratch, n);
    for (int k = 0; k < n; ++k)
      in[k] += springScratch[k] * 0.3 * 0.5;
    dcBlocker.Process(in, n);
    cabinet.ProcessBlock(in, n);
    double* out[1] = {outL};
    ampOs.ProcessBlock(io, out, n, 1, 1, [this](double** i, double** o, int m) {
      const TriodeStage::RunGains gains{gainUp, 5.0, 348.0, gainDown};
      triode.ProcessRun(i[0], o[0], m, gains);
    });
    // Both delay lines hear the dry signal in outL; each echo has its own scratch (the
    // spring's is free by now), and the sums go straight into the room's interleaved block.
    const double delayAmount = 0.3;
    double* echoL = springScratch;
    double* echoR = delayScratch;
    std::memcpy(echoL, outL, sizeof(double) * n);
    delayL.ProcessBlock(echoL, n);
    std::memcpy(echoR, outL, sizeof(double) * n);
    delayR.ProcessBlock(echoR, n);
    for (int k = 0; k < n; ++k)
    {
      roomScratch[2 * k] = outL[k] + echoL[k] * delayAmount;
      roomScratch[2 * k + 1] = outL[k] + echoR[k] * delayAmount;
    }
    room.ProcessBlock(roomScratch, n);
    for (int k = 0; k < n; ++k)
    {
      outL[k] = roomScratch[2 * k];
      outR[k] = roomScratch[2 * k + 1];
    }
  }
};

void BM_Chain(benchmark::State& state)
{
  auto chain = std::make_unique<Chain>();
  const std::vector<double> src = TestSignal(kBlock * 64, kHostRate);
  std::vector<double> in(kBlock), l(kBlock), r(kBlock);
  size_t pos = 0;
  ScopedFlushDenormals ftz;
  for (auto _ : state)
  {
    std::memcpy(in.data(), src.data() + pos, sizeof(double) * kBlock);
    pos = (pos + kBlock) % src.size();
    chain->Process(in.data(), l.data(), r.data(), kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, kBlock, kBlock);
}
BENCHMARK(BM_Chain);

} // namespace
