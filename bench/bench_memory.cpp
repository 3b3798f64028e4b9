// Resident memory of one effect instance, and the time to build one and change its rate.
// BM_Memory reads the process's resident size around construction and around a minute of
// processing with every stage on, the room size swept through its range and the delay times
// moved across theirs. Counters in MB: "construct" after building, "total" after the minute.
// BM_ConstructAndRateChange: building the chain at 48 kHz plus a reset to 96 kHz.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "dsp/Denormals.h"
#include "tests/dsp/dsp_effect_chain.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include <unistd.h>
#endif

using namespace plugkit;

namespace {

double ResidentMB()
{
#ifdef _WIN32
  PROCESS_MEMORY_COUNTERS pmc{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
    return static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
  return 0.0;
#else
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f)
    return 0.0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
    resident = 0;
  std::fclose(f);
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
#endif
}

void BM_Memory(benchmark::State& state)
{
  const int rate = static_cast<int>(state.range(0));
  constexpr int kBlock = 256;
  ScopedFlushDenormals ftz;
  for (auto _ : state)
  {
    const double before = ResidentMB();
    auto chain = std::make_unique<test::EffectChain>(rate, kBlock, test::ChainSettings{}, 3u);
    const double built = ResidentMB();
    std::vector<double> in(kBlock), l(kBlock), r(kBlock);
    const int blocks = 60 * rate / kBlock;
    uint32_t s = 99u;
    for (int b = 0; b < blocks; ++b)
    {
      if (b % 64 == 0)
      {
        // Room size up and down through 1..10 every 20 s; delay times across 20..2000 ms.
        const double phase = std::fmod(b * static_cast<double>(kBlock) / rate / 20.0, 1.0);
        chain->SetRoomSize(1.0 + 9.0 * (phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase));
        chain->SetDelayMs(20.0 + 1980.0 * phase, 2000.0 - 1980.0 * phase);
      }
      for (int i = 0; i < kBlock; ++i)
      {
        s = s * 1664525u + 1013904223u;
        in[static_cast<size_t>(i)] = 0.3 * (static_cast<double>(s >> 9) / 8388608.0 - 1.0);
      }
      chain->Process(in.data(), l.data(), r.data(), kBlock);
    }
    benchmark::DoNotOptimize(l.data());
    const double after = ResidentMB();
    state.counters["construct_MB"] = built - before;
    state.counters["total_MB"] = after - before;
  }
}
BENCHMARK(BM_Memory)->Arg(48000)->Arg(192000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConstructAndRateChange(benchmark::State& state)
{
  for (auto _ : state)
  {
    auto chain = std::make_unique<test::EffectChain>(48000, 512, test::ChainSettings{}, 3u);
    chain->Configure(96000, 512);
    benchmark::DoNotOptimize(chain.get());
  }
}
BENCHMARK(BM_ConstructAndRateChange)->Unit(benchmark::kMillisecond);

} // namespace
