// Host blocks of changing length through the loaded module: a block far longer than the one the
// plug-in was prepared for is rendered in slices on the audio thread, with nothing allocated, no
// fresh memory touched and no reset (the echo of what was played before carries on).
//
// Allocations and page faults are counted on the rendering thread (support_system_use.h). The
// test host itself records every call into its objects (an allocation or two per call); those
// are the same for a short block and a long one, so the long block must cost exactly what a
// short one costs.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "AaxHostFixture.h"
#include "tests/product/support_system_use.h"

namespace aaxhosttest {
namespace {

struct BlockCost
{
  long allocations = 0;
  long faults = 0;
};

constexpr int kShort = 64;
constexpr int kLong = 2048;
constexpr size_t kLength = 48000; // one second at 48 kHz

// Mono in, stereo out ("1-2"), the delay on with a short time and high feedback: what was
// played keeps sounding for the whole second. With reverb, the room reverb rings on too;
// without, the amp's spring and the room are both off.
std::unique_ptr<aaxhost::EffectInstance> EchoingInstance(AaxModuleTest& test, bool reverb = true)
{
  auto fx = test.MakeInstance(1);
  if (!fx || !fx->Effect())
    return nullptr;
  const std::pair<const char*, double> settings[] = {
      {"6", 0.0},                 // the amp's spring reverb off
      {"13", 0.0},                // delay not synced to the tempo
      {"16", 0.05},               // left time about 120 ms
      {"17", 0.05},               // right time
      {"18", 0.8},                // feedback
      {"19", 0.8},                // delay amount
      {"21", reverb ? 0.3 : 0.0}, // reverb amount (0: the room is off)
  };
  for (const auto& [id, value] : settings)
    EXPECT_EQ(fx->ApplyHostValue(id, value), 0) << id;
  return fx;
}

// The input: a short phrase in the first 2048 samples, then silence.
std::vector<float> Phrase()
{
  std::vector<float> in(kLength, 0.f);
  for (size_t n = 0; n < 2048; ++n)
    in[n] = static_cast<float>(0.5 * std::sin(0.05 * static_cast<double>(n)) * (1.0 - n / 2048.0));
  return in;
}

// Renders frames [at, at + frames) of in into out (two channels), counting what it costs.
BlockCost RenderCounted(aaxhost::EffectInstance& fx, const std::vector<float>& in, std::vector<std::vector<float>>& out,
                        size_t at, int frames)
{
  const float* ins[1] = {in.data() + at};
  float* outs[2] = {out[0].data() + at, out[1].data() + at};
  // What the host records of earlier calls goes, keeping its room: its own bookkeeping stays
  // the same from call to call.
  fx.host.ClearCalls();
  fx.transport.log.clear();
  fx.transport.genericArgs.clear();
  systemuse::SystemUse use;
  use.Start();
  fx.RenderBlock(ins, outs, frames);
  use.Stop();
  return {use.Allocations(), use.NewFaults()};
}

// Renders in through fx in short blocks, one long block at longAt among them (none by default).
std::vector<std::vector<float>> RenderInBlocks(aaxhost::EffectInstance& fx, const std::vector<float>& in,
                                               size_t longAt = SIZE_MAX)
{
  std::vector<std::vector<float>> out(2, std::vector<float>(in.size(), 0.f));
  for (size_t at = 0; at + kShort <= in.size();)
  {
    const int frames = at == longAt ? kLong : kShort;
    RenderCounted(fx, in, out, at, frames);
    at += static_cast<size_t>(frames);
  }
  return out;
}

double Rms(const std::vector<float>& v, size_t from, size_t to)
{
  double sum = 0.0;
  for (size_t n = from; n < to; ++n)
    sum += double(v[n]) * v[n];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

using AaxRenderBlocks = AaxModuleTest;

TEST_F(AaxRenderBlocks, ALongHostBlockIsSlicedWithoutAllocationOrReset)
{
  auto fx = EchoingInstance(*this);
  ASSERT_TRUE(fx);
  const int32_t latencyReports = fx->LatencyReports();
  const std::vector<float> in = Phrase();
  std::vector<std::vector<float>> out(2, std::vector<float>(kLength, 0.f));
  systemuse::WarmStack();

  // Short blocks while the phrase plays; the last short block's cost is the host's own.
  size_t at = 0;
  BlockCost shortCost;
  while (at < 4096)
  {
    shortCost = RenderCounted(*fx, in, out, at, kShort);
    at += kShort;
  }
  const BlockCost longCost = RenderCounted(*fx, in, out, at, kLong);
  at += kLong;
  const BlockCost afterCost = RenderCounted(*fx, in, out, at, kShort);
  at += kShort;
  while (at + kShort <= kLength)
  {
    RenderCounted(*fx, in, out, at, kShort);
    at += kShort;
  }

  EXPECT_EQ(longCost.allocations, shortCost.allocations) << "the long block allocated";
  EXPECT_EQ(afterCost.allocations, shortCost.allocations);
  EXPECT_TRUE(systemuse::NoFreshPagesTouched(longCost.faults)) << "the long block";
  EXPECT_EQ(fx->LatencyReports(), latencyReports) << "no latency report from the audio thread";

  // The echoes of the phrase carry on across the long block and after it.
  const size_t longEnd = 4096 + kLong;
  for (const auto& channel : out)
  {
    const double before = Rms(channel, 2048, 4096);
    ASSERT_GT(before, 1e-3) << "the phrase's echo before the long block";
    EXPECT_GT(Rms(channel, longEnd, longEnd + 4096), 0.1 * before) << "the echo ended at the long block";
    for (float s : channel)
      ASSERT_TRUE(std::isfinite(s));
  }
}

// The same phrase in short blocks only, and with one long block in the middle: the long block
// is the same sound, cut differently.
//
// Both are played through one instance, reverbs off: each instance draws its amp's component
// tolerances and its reverbs' modulation from the clock, so two instances differ by a few percent
// of the peak, which would hide a fault. Each pass follows the same five seconds of silence, in
// which the echoes of anything before fade by over 100 dB (the amp's 0.2 Hz coupling filters
// fade slowest, about 19 dB a second). What is left between the passes is that fading remainder
// (about 3e-6 of the peak) and rounding (3e-8 of the peak after longer silences): a hundredth of
// a percent is a wide margin over both, while a slice written in the wrong place, lost or reset
// differs by the size of the sound.
TEST_F(AaxRenderBlocks, ALongHostBlockSoundsAsItsShortBlocksDo)
{
  auto fx = EchoingInstance(*this, false);
  ASSERT_TRUE(fx);
  constexpr size_t kSilence = 5 * 48000;
  std::vector<float> in(kSilence, 0.f);
  const std::vector<float> phrase = Phrase();
  in.insert(in.end(), phrase.begin(), phrase.end());
  const auto plain = RenderInBlocks(*fx, in);
  const auto sliced = RenderInBlocks(*fx, in, kSilence + 4096);
  for (int c = 0; c < 2; ++c)
  {
    double worst = 0.0;
    double peak = 0.0;
    for (size_t n = kSilence; n < in.size(); ++n)
    {
      worst = std::max(worst, std::fabs(double(sliced[c][n]) - plain[c][n]));
      peak = std::max(peak, std::fabs(double(plain[c][n])));
    }
    ASSERT_GT(peak, 0.01) << "channel " << c;
    EXPECT_LT(worst, 1e-4 * peak) << "channel " << c;
  }
}

} // namespace
} // namespace aaxhosttest
