// The all-pass chain run as a wavefront against every section run on its own, one after the
// other: chain lengths that fill a wave exactly, leave lanes over or need several waves, blocks
// shorter than a wave, history carried from block to block, sections without a design, and
// each kernel width (the base, AVX2 and, where the processor has it, AVX-512 twins), each
// also against the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/filters/WaveChain.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

using dsptest::Width;
using dsptest::WidthGuard;

// Sections spread like the spring's, with an undesigned one at `blank` (none when < 0).
std::vector<filters::RbjAllPass<1>> MakeChain(int count, int blank)
{
  std::vector<filters::RbjAllPass<1>> chain(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j)
    if (j != blank)
      chain[static_cast<size_t>(j)].Setup(0.4 * (j + 1) / (count + 1), 0.5 + 0.05 * (j % 7));
  return chain;
}

std::vector<double> Signal(int n)
{
  std::vector<double> x(static_cast<size_t>(n));
  unsigned s = 99u;
  for (int i = 0; i < n; ++i)
  {
    s = s * 1664525u + 1013904223u;
    x[static_cast<size_t>(i)] = (i % 97 == 0 ? 1.0 : 0.0) + 0.1 * ((s >> 9) / 8388608.0 - 1.0);
  }
  return x;
}

class WaveChainTest : public ::testing::TestWithParam<Width>
{};

TEST_P(WaveChainTest, MatchesTheSectionsRunOneAfterTheOther)
{
  WidthGuard width(GetParam());
  struct Case
  {
    int count, blank, block;
  };
  const Case cases[] = {
      {1, -1, 256},  {3, -1, 5},   {4, -1, 1},     {10, -1, 37}, {10, 4, 256},   {20, -1, 3},    {21, 0, 64},
      {50, -1, 256}, {50, 49, 37}, {100, -1, 256}, {100, 30, 7}, {106, 104, 37}, {130, -1, 256},
  };
  const int total = 1500;
  const std::vector<double> in = Signal(total);
  for (const Case& c : cases)
  {
    std::vector<filters::RbjAllPass<1>> wave = MakeChain(c.count, c.blank), plain = MakeChain(c.count, c.blank);
    std::vector<double> got = in, want = in;
    for (int done = 0; done < total; done += c.block)
    {
      const int n = std::min(c.block, total - done);
      filters::ProcessAllPassChain(wave.data(), c.count, got.data() + done, n);
      for (auto& s : plain)
        s.Process(n, want.data() + done);
    }
    double worst = 0.0;
    for (int i = 0; i < total; ++i)
      worst = std::fmax(worst, std::fabs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]));
    // Only the order of each section's sum differs.
    EXPECT_LT(worst, 1e-13) << c.count << " sections, blank " << c.blank << ", block " << c.block;
    // The histories left behind are the sections' own.
    for (int j = 0; j < c.count; ++j)
    {
      const filters::BiquadState& a = wave[static_cast<size_t>(j)].GetState(0, 0);
      const filters::BiquadState& b = plain[static_cast<size_t>(j)].GetState(0, 0);
      ASSERT_NEAR(a.x1, b.x1, 1e-13) << c.count << " section " << j;
      ASSERT_NEAR(a.x2, b.x2, 1e-13) << c.count << " section " << j;
      ASSERT_NEAR(a.y1, b.y1, 1e-13) << c.count << " section " << j;
      ASSERT_NEAR(a.y2, b.y2, 1e-13) << c.count << " section " << j;
    }
  }
}

TEST_P(WaveChainTest, LooseSectionsMatchTheirOwnSteps)
{
  // Loose sections (a first-order high-pass as a biquad without its second-order terms in
  // front of all-passes, a peak and a low-pass), as the spring feeds its main chain, over
  // blocks that end inside a wave, with the output before the last two sections tapped.
  WidthGuard width(GetParam());
  std::vector<filters::BiquadCoeffs> k = {{0.97, -0.97, 0.0, -0.94, 0.0}};
  for (int j = 0; j < 22; ++j)
    k.push_back(filters::DesignRbjAllPass(0.01 + 0.015 * j, 0.7));
  k.push_back(filters::DesignRbjPeaking(0.004, 9.0, 1.3));
  k.push_back(filters::DesignRbjLowPass(0.09, 0.7));
  const int count = static_cast<int>(k.size());
  std::vector<filters::BiquadState> wave(k.size()), plain(k.size());
  std::vector<double> got = Signal(900), want = got, tap(900), wantTap(900);
  for (int done = 0, block = 1; done < 900; done += block, block = block * 3 % 200 + 1)
  {
    const int n = std::min(block, 900 - done);
    // The tap takes what the section two before the last gives.
    filters::ProcessSectionWave(k.data(), wave.data(), count, got.data() + done, n, tap.data() + done);
    for (int i = done; i < done + n; ++i)
      for (int j = 0; j < count; ++j)
      {
        want[static_cast<size_t>(i)] =
            plain[static_cast<size_t>(j)].Step(k[static_cast<size_t>(j)], want[static_cast<size_t>(i)]);
        if (j == count - 3)
          wantTap[static_cast<size_t>(i)] = want[static_cast<size_t>(i)];
      }
  }
  for (size_t i = 0; i < got.size(); ++i)
  {
    ASSERT_NEAR(got[i], want[i], 1e-12) << i;
    ASSERT_NEAR(tap[i], wantTap[i], 1e-12) << i;
  }
  for (int j = 0; j < count; ++j)
    EXPECT_NEAR(wave[static_cast<size_t>(j)].y1, plain[static_cast<size_t>(j)].y1, 1e-12) << j;
}

INSTANTIATE_TEST_SUITE_P(Widths, WaveChainTest, ::testing::Values(Width::kBase, Width::kWide, Width::kWidest),
                         [](const ::testing::TestParamInfo<Width>& p) {
                           return p.param == Width::kBase ? "Base" : p.param == Width::kWide ? "Wide" : "Widest";
                         });

TEST(WaveChain, KernelWidthsAgree)
{
  // The wide and widest kernels fuse their multiply-adds and split the chain into waves of
  // their own widths: every pair agrees at rounding level.
  // Loose sections as the spring runs them, so that every form of the sum is in use.
  const std::vector<double> in = Signal(700);
  std::vector<filters::BiquadCoeffs> k = {{0.97, -0.97, 0.0, -0.94, 0.0}};
  for (int j = 0; j < 50; ++j)
    k.push_back(filters::DesignRbjAllPass(0.002 + 0.0017 * j, 0.7));
  k.push_back(filters::DesignRbjPeaking(0.004, 9.0, 1.3));
  k.push_back(filters::DesignRbjLowPass(0.09, 0.7));
  std::vector<double> out[3];
  const Width widths[3] = {Width::kBase, Width::kWide, Width::kWidest};
  for (int w = 0; w < 3; ++w)
  {
    WidthGuard width(widths[w]);
    std::vector<filters::RbjAllPass<1>> chain = MakeChain(50, -1);
    std::vector<filters::BiquadState> st(k.size());
    std::vector<double> loose = in;
    out[w] = in;
    for (int done = 0; done < 700; done += 256)
    {
      const int n = std::min(256, 700 - done);
      filters::ProcessAllPassChain(chain.data(), 50, out[w].data() + done, n);
      filters::ProcessSectionWave(k.data(), st.data(), static_cast<int>(k.size()), loose.data() + done, n);
    }
    out[w].insert(out[w].end(), loose.begin(), loose.end());
  }
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[1]));
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[2]));
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[1], out[2]));
}

TEST(WaveChain, LoadedWaveMatchesTheWaveRunEachBlock)
{
  // A loaded wave keeps the histories between blocks: the same samples and histories as the
  // sections run each block, also when the kernel width changes between blocks (the wave is
  // laid out again) and when its histories are taken out and put back; chains that need one
  // wave and several.
  for (int count : {3, 13, 53, 103})
  {
    std::vector<filters::BiquadCoeffs> k = {{0.97, -0.97, 0.0, -0.94, 0.0}};
    for (int j = 1; j < count - 2; ++j)
      k.push_back(filters::DesignRbjAllPass(0.002 + 0.4 * j / count, 0.7));
    k.push_back(filters::DesignRbjPeaking(0.004, 9.0, 1.3));
    k.push_back(filters::DesignRbjLowPass(0.09, 0.7));
    std::vector<filters::BiquadState> plain(k.size());
    plain[1].x1 = 0.25; // histories from before are carried in
    plain[2].y2 = -0.5;
    auto loaded = std::make_unique<filters::SectionWave>();
    loaded->Load(k.data(), plain.data(), count);
    std::vector<double> want = Signal(1200), got = want, wantTap(1200), gotTap(1200);
    int block = 0;
    for (int done = 0, n = 1; done < 1200; done += n, n = n * 5 % 300 + 1, ++block)
    {
      n = std::min(n, 1200 - done);
      WidthGuard width(block % 3 == 0 ? Width::kWidest : block % 3 == 1 ? Width::kWide : Width::kBase);
      filters::ProcessSectionWave(k.data(), plain.data(), count, want.data() + done, n, wantTap.data() + done);
      loaded->Process(got.data() + done, n, gotTap.data() + done);
      if (block % 4 == 3)
      {
        std::vector<filters::BiquadState> out(k.size());
        loaded->Store(out.data());
        loaded->Load(k.data(), out.data(), count);
      }
    }
    for (size_t i = 0; i < want.size(); ++i)
    {
      ASSERT_EQ(got[i], want[i]) << count << " sections, sample " << i;
      ASSERT_EQ(gotTap[i], wantTap[i]) << count << " sections, sample " << i;
    }
    std::vector<filters::BiquadState> out(k.size());
    loaded->Store(out.data());
    for (int j = 0; j < count; ++j)
    {
      EXPECT_EQ(out[static_cast<size_t>(j)].x1, plain[static_cast<size_t>(j)].x1) << j;
      EXPECT_EQ(out[static_cast<size_t>(j)].x2, plain[static_cast<size_t>(j)].x2) << j;
      EXPECT_EQ(out[static_cast<size_t>(j)].y1, plain[static_cast<size_t>(j)].y1) << j;
      EXPECT_EQ(out[static_cast<size_t>(j)].y2, plain[static_cast<size_t>(j)].y2) << j;
    }
  }
}

} // namespace
