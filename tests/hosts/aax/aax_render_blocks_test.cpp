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

// Mono in, stereo out ("1-2"), the delay on with a short time and high feedback, the room
// reverb on: what was played keeps sounding for the whole second.
std::unique_ptr<aaxhost::EffectInstance> EchoingInstance(AaxModuleTest& test)
{
  auto fx = test.MakeInstance(1);
  if (!fx || !fx->Effect())
    return nullptr;
  const std::pair<const char*, double> settings[] = {
      {"13", 0.0},  // delay not synced to the tempo
      {"16", 0.05}, // left time about 120 ms
      {"17", 0.05}, // right time
      {"18", 0.8},  // feedback
      {"19", 0.8},  // delay amount
      {"21", 0.3},  // reverb amount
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
#if !defined(PLUGKIT_TEST_FAULTS_UNRELIABLE)
  EXPECT_EQ(longCost.faults, 0) << "the long block touched fresh memory";
#endif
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
TEST_F(AaxRenderBlocks, ALongHostBlockSoundsAsItsShortBlocksDo)
{
  auto sliced = EchoingInstance(*this);
  auto plain = EchoingInstance(*this);
  ASSERT_TRUE(sliced && plain);
  const std::vector<float> in = Phrase();
  std::vector<std::vector<float>> a(2, std::vector<float>(kLength, 0.f));
  std::vector<std::vector<float>> b(2, std::vector<float>(kLength, 0.f));
  for (size_t at = 0; at + kShort <= kLength;)
  {
    const int frames = at == 4096 ? kLong : kShort;
    RenderCounted(*sliced, in, a, at, frames);
    at += static_cast<size_t>(frames);
  }
  for (size_t at = 0; at + kShort <= kLength; at += kShort)
    RenderCounted(*plain, in, b, at, kShort);
  // The slices' edges fall elsewhere than the short blocks' (smoothing steps once per slice),
  // and each instance seeds its reverbs' modulation from the clock, so two instances differ by a
  // few percent of the peak whatever their blocks. What this catches is a slice written in the
  // wrong place or lost (a difference the size of the sound); the reset is the test above's.
  for (int c = 0; c < 2; ++c)
  {
    double worst = 0.0;
    double peak = 0.0;
    for (size_t n = 0; n < kLength; ++n)
    {
      worst = std::max(worst, std::fabs(double(a[c][n]) - b[c][n]));
      peak = std::max(peak, std::fabs(double(b[c][n])));
    }
    ASSERT_GT(peak, 0.01) << "channel " << c;
    EXPECT_LT(worst, 0.2 * peak) << "channel " << c;
  }
}

} // namespace
} // namespace aaxhosttest
