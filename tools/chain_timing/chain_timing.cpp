// A plain timing loop over the whole effect chain (48 kHz, 256-frame blocks, 4x oversampling,
// every stage on), for builds without Google Benchmark (the Windows build under Wine).
// Prints the median of several runs as times real time. Usage: chain_timing [SECONDS_PER_RUN]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/Denormals.h"
#include "tests/dsp/dsp_effect_chain.h"

using namespace plugkit;

int main(int argc, char** argv)
{
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  constexpr int kRate = 48000, kBlock = 256;
  ScopedFlushDenormals ftz;
  auto chain = std::make_unique<test::EffectChain>(kRate, kBlock, test::ChainSettings{}, 1u);
  std::vector<double> in(kBlock), l(kBlock), r(kBlock);
  const int blocks = static_cast<int>(seconds * kRate / kBlock);
  std::vector<double> factors;
  uint32_t s = 5u;
  double sink = 0.0;
  for (int run = 0; run < 5; ++run)
  {
    const auto t0 = std::chrono::steady_clock::now();
    for (int b = 0; b < blocks; ++b)
    {
      for (int i = 0; i < kBlock; ++i)
      {
        s = s * 1664525u + 1013904223u;
        in[static_cast<size_t>(i)] = 0.25 * std::sin(0.02 * (b * kBlock + i)) + 1e-3 * ((s >> 9) / 8388608.0 - 1.0);
      }
      chain->Process(in.data(), l.data(), r.data(), kBlock);
      sink += l[0] + r[kBlock - 1];
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    factors.push_back(blocks * static_cast<double>(kBlock) / kRate / elapsed);
  }
  std::sort(factors.begin(), factors.end());
  std::printf("chain: %.1fx real time (median of 5 runs of %.1f s of audio; min %.1fx, max %.1fx; %s kernels)%s\n",
              factors[2], seconds, factors[0], factors[4],
              UseWidestVectors() ? "AVX-512" : (UseWideVectors() ? "AVX2" : "SSE2"),
              std::isfinite(sink) ? "" : " [non-finite output]");
  return 0;
}
