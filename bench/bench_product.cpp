// The whole product through the test wrapper, as a host drives it: 256-frame blocks of 32-bit
// float host buffers, mono in and stereo out, every stage on (pedal, amplifier with spring
// reverb, mixer gain, delay, room reverb), at 44.1, 48 and 96 kHz.
// Counters: "x_realtime" is seconds of host audio at the benchmark's rate processed per second
// of CPU time.
// BM_ParamChangeBlock: one 64-frame block at 48 kHz that carries a change of one parameter
// (argument: its index), from the defaults; "first_ms" is the costliest first change (a fresh
// instance each time, the parameter sent to each end of its range and the middle), "later_ms"
// the costliest of the changes after those. The time is the whole block's processor time on
// its thread: a block that applies a change must still fit its 1.33 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "plugin/KorvelGravelstomp.h"

using namespace korvel;

namespace {

constexpr int kBlock = 256;

void SetValue(KorvelGravelstomp& plug, int idx, double value)
{
  plug.HostSetParameter(idx, plug.GetParam(idx)->ToNormalized(value));
}

void BM_ProductProcess(benchmark::State& state)
{
  const double rate = static_cast<double>(state.range(0));
  plugkit::test::TestPlugPtr<KorvelGravelstomp> plug(MakePlug(plugkit::InstanceInfo{}));
  plug->SeedRandomSources(1);
  plug->HostReset(rate, kBlock);
  SetValue(*plug, kParamPedalEnabled, 1.0);
  SetValue(*plug, kParamPedalDrive, 6.0);
  SetValue(*plug, kParamAmpDistortion, 5.0);
  SetValue(*plug, kParamAmpReverb, 4.0);
  SetValue(*plug, kParamMixerGain, 20.0);
  SetValue(*plug, kParamDelayAmount, 30.0);
  SetValue(*plug, kParamReverbAmount, 35.0);

  // Plucked-string-like input: decaying partials and a little noise, 64 blocks repeated.
  std::vector<float> src(static_cast<size_t>(kBlock) * 64);
  unsigned s = 12345u;
  for (size_t i = 0; i < src.size(); ++i)
  {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (int h = 1; h <= 5; ++h)
      v += std::sin(2.0 * 3.14159265358979 * 110.0 * h * t) / h;
    s = s * 1664525u + 1013904223u;
    src[i] = static_cast<float>(0.25 * std::exp(-3.0 * std::fmod(t, 0.5)) * v + 1e-3 * ((s >> 9) / 8388608.0 - 1.0));
  }
  std::vector<float> in(kBlock), l(kBlock), r(kBlock);
  size_t pos = 0;
  for (auto _ : state)
  {
    std::copy(src.begin() + static_cast<long>(pos), src.begin() + static_cast<long>(pos) + kBlock, in.begin());
    pos = (pos + kBlock) % src.size();
    float* ins[1] = {in.data()};
    float* outs[2] = {l.data(), r.data()};
    plug->HostProcess(ins, 1, outs, 2, kBlock);
    benchmark::DoNotOptimize(l.data());
    benchmark::DoNotOptimize(r.data());
    benchmark::ClobberMemory();
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["x_realtime"] = benchmark::Counter(kBlock * it / rate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProductProcess)->Arg(44100)->Arg(48000)->Arg(96000);

// The calling thread's processor time in ms (what the block cost, page faults included, without
// the time other processes held the processor).
double ThreadMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Milliseconds of one block that first delivers the change (as a host does, before the block).
double TimedChangeBlock(KorvelGravelstomp& plug, int param, double normalized, std::vector<double>& in,
                        std::vector<double>& l, std::vector<double>& r)
{
  double* ins[1] = {in.data()};
  double* outs[2] = {l.data(), r.data()};
  const double start = ThreadMs();
  plug.HostSetParameter(param, normalized);
  plug.HostProcess(ins, 1, outs, 2, static_cast<int>(in.size()));
  const double end = ThreadMs();
  benchmark::DoNotOptimize(l.data());
  return end - start;
}

// The first run of each piece of code in a process maps its pages of the program (a fault per
// page, once per process, whatever any instance prepares): one instance runs every stage
// first, so that the changes time what an instance's own first use costs.
void MapTheCode(std::vector<double>& in, std::vector<double>& l, std::vector<double>& r)
{
  static const bool mapped = [&] {
    plugkit::test::TestPlugPtr<KorvelGravelstomp> plug(MakePlug(plugkit::InstanceInfo{}));
    plug->HostReset(48000.0, static_cast<int>(in.size()));
    double* ins[1] = {in.data()};
    double* outs[2] = {l.data(), r.data()};
    for (int p = 0; p < kNumParams; ++p)
      for (double v : {1.0, 0.0, 0.5})
      {
        plug->HostSetParameter(p, v);
        plug->HostProcess(ins, 1, outs, 2, static_cast<int>(in.size()));
      }
    return true;
  }();
  (void)mapped;
}

void BM_ParamChangeBlock(benchmark::State& state)
{
  constexpr int kSmallBlock = 64;
  const int param = static_cast<int>(state.range(0));
  std::vector<double> in(kSmallBlock), l(kSmallBlock), r(kSmallBlock);
  for (int i = 0; i < kSmallBlock; ++i)
    in[static_cast<size_t>(i)] = 0.2 * std::sin(0.05 * i);
  // Each end of the range and the middle: whichever a parameter's costly path needs.
  const double targets[] = {1.0, 0.0, 0.5};
  MapTheCode(in, l, r);
  double first = 0.0, later = 0.0;
  for (auto _ : state)
  {
    for (double target : targets)
    {
      state.PauseTiming();
      plugkit::test::TestPlugPtr<KorvelGravelstomp> plug(MakePlug(plugkit::InstanceInfo{}));
      plug->SeedRandomSources(1);
      plugkit::ITransportInfo t;
      t.mTempo = 120.0;
      plug->SetTransportInfo(t);
      plug->HostReset(48000.0, kSmallBlock);
      double* ins[1] = {in.data()};
      double* outs[2] = {l.data(), r.data()};
      for (int b = 0; b < 16; ++b)
        plug->HostProcess(ins, 1, outs, 2, kSmallBlock);
      state.ResumeTiming();
      first = std::max(first, TimedChangeBlock(*plug, param, target, in, l, r));
      for (double next : {0.0, 1.0, 0.25, 0.75, 0.0, 1.0})
        later = std::max(later, TimedChangeBlock(*plug, param, next, in, l, r));
      state.PauseTiming();
      plug.reset();
      state.ResumeTiming();
    }
  }
  state.counters["first_ms"] = first;
  state.counters["later_ms"] = later;
}
BENCHMARK(BM_ParamChangeBlock)->DenseRange(0, kNumParams - 1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
