#pragma once

// The reference render: half a second of a test signal with transients and sustained notes
// through the whole chain, every stage on, fixed seeds, delay times automated at fixed sample
// positions. The committed renders under tests/dsp/data were made by this code; the test
// renders again with every block size and compares.
//
// Automation lands on exact sample positions (a block is split there, as a sample-accurate
// host does), so the output does not depend on the block size and one reference per rate and
// room size serves every block size.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/dsp/dsp_effect_chain.h"

namespace plugkit::test {

constexpr int kRenderRates[] = {44100, 48000, 96000};
constexpr int kRenderRoomSizes[] = {1, 5, 10};
constexpr int kRenderBlockSizes[] = {1, 37, 256, 2048};
constexpr double kRenderSeconds = 0.5;

inline std::string ReferenceRenderName(int rate, int roomSize)
{
  return "reference_render_" + std::to_string(rate) + "_room" + std::to_string(roomSize) + ".f32";
}

// Plucked notes with sharp attacks (transients) that ring on (sustained partials), a held
// chord underneath, two clicks and a little seeded noise.
inline std::vector<double> RenderInput(int rate)
{
  const int n = static_cast<int>(kRenderSeconds * rate);
  std::vector<double> x(static_cast<size_t>(n), 0.0);
  const double notes[][3] = {{0.000, 110.0, 0.5}, {0.120, 164.8, 0.4}, {0.250, 220.0, 0.6}, {0.330, 82.4, 0.7}};
  uint32_t s = 2024u;
  for (int i = 0; i < n; ++i)
  {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (const auto& nt : notes)
    {
      const double dt = t - nt[0];
      if (dt < 0.0)
        continue;
      const double env = std::exp(-6.0 * dt) * std::min(1.0, dt * 2000.0);
      for (int h = 1; h <= 6; ++h)
        v += nt[2] * env * std::sin(2.0 * 3.14159265358979 * nt[1] * h * dt) / h;
    }
    v += 0.15 * std::sin(2.0 * 3.14159265358979 * 146.8 * t) * std::min(1.0, t * 20.0);
    s = s * 1664525u + 1013904223u;
    v += 2e-3 * (static_cast<double>(s >> 9) / 8388608.0 - 1.0);
    x[static_cast<size_t>(i)] = 0.4 * v;
  }
  const double clicks[] = {0.05, 0.41};
  for (double c : clicks)
    x[static_cast<size_t>(c * rate)] += 0.9;
  return x;
}

// Delay-time automation: (time in s, left ms, right ms).
struct DelayEvent
{
  double time, left, right;
};
constexpr DelayEvent kDelayEvents[] = {
    {0.0, 120.0, 180.0}, {0.1, 90.0, 135.0}, {0.2, 60.0, 240.0}, {0.3, 150.0, 75.0}, {0.4, 33.3, 101.7},
};

// Interleaved stereo output of the whole render.
inline std::vector<double> RenderChain(int rate, int roomSize, int blockSize)
{
  ChainSettings settings;
  settings.roomSize = roomSize;
  auto chain = std::make_unique<EffectChain>(rate, std::min(blockSize, EffectChain::kMaxBlock), settings, 7u);
  const std::vector<double> input = RenderInput(rate);
  const int total = static_cast<int>(input.size());
  std::vector<double> out(static_cast<size_t>(total) * 2);
  std::vector<double> in(EffectChain::kMaxBlock), l(EffectChain::kMaxBlock), r(EffectChain::kMaxBlock);

  size_t nextEvent = 0;
  constexpr size_t kEvents = sizeof(kDelayEvents) / sizeof(kDelayEvents[0]);
  auto eventFrame = [rate](size_t e) { return static_cast<int>(kDelayEvents[e].time * rate); };
  int pos = 0;
  while (pos < total)
  {
    while (nextEvent < kEvents && eventFrame(nextEvent) <= pos)
    {
      chain->SetDelayMs(kDelayEvents[nextEvent].left, kDelayEvents[nextEvent].right);
      ++nextEvent;
    }
    int n = std::min({blockSize, EffectChain::kMaxBlock, total - pos});
    if (nextEvent < kEvents)
      n = std::min(n, eventFrame(nextEvent) - pos);
    std::copy(input.begin() + pos, input.begin() + pos + n, in.begin());
    chain->Process(in.data(), l.data(), r.data(), n);
    for (int k = 0; k < n; ++k)
    {
      out[2 * static_cast<size_t>(pos + k)] = l[static_cast<size_t>(k)];
      out[2 * static_cast<size_t>(pos + k) + 1] = r[static_cast<size_t>(k)];
    }
    pos += n;
  }
  return out;
}

} // namespace plugkit::test
