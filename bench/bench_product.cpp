// The whole product through the test wrapper, as a host drives it: 256-frame blocks of 32-bit
// float host buffers, mono in and stereo out, every stage on (pedal, amplifier with spring
// reverb, mixer gain, delay, room reverb), at 44.1, 48 and 96 kHz.
// Counters: "x_realtime" is seconds of host audio at the benchmark's rate processed per second
// of CPU time.

#include <benchmark/benchmark.h>

#include <cmath>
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
  std::unique_ptr<KorvelGravelstomp> plug(MakePlug(plugkit::InstanceInfo{}));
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

} // namespace
