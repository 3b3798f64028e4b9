// Spring reverb: delay lengths and chain sizes as the effect configures it, the direct part,
// the idle output, repeatability with a seed and the vector kernels against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/SpringReverb.h"
#include "tests/dsp/dsp_effect_setup.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

// The effect's reset sequence.
std::unique_ptr<SpringReverb> MakeSpring(int rate, uint32_t seed = 1)
{
  auto s = std::make_unique<SpringReverb>();
  test::SetUpSpringLikeTheEffect(*s, rate, seed);
  return s;
}

// Response of one biquad at f (a fraction of the rate).
std::complex<double> Response(const filters::BiquadCoeffs& c, double f)
{
  const std::complex<double> z1 = std::polar(1.0, -2.0 * 3.14159265358979323846 * f);
  return (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
}

} // namespace

TEST(DspSpring, FiltersSitAtTheirFrequencies)
{
  // At 44.1 kHz with cutoff 4200: main-chain sections at 0, 82, 164, ... 4018 Hz, second-chain
  // sections at 0, 580, ... 5220 Hz. An all-pass turns the phase by half a turn at its
  // frequency.
  auto s = MakeSpring(44100);
  const double fs = 44100.0;
  for (int j = 1; j < 50; ++j)
  {
    const std::complex<double> h = Response(s->GetMainChainSection(j).GetStage(0), 82.0 * j / fs);
    EXPECT_NEAR(std::fabs(std::arg(h)), 3.14159265358979, 1e-6) << "main " << j;
    EXPECT_NEAR(std::abs(h), 1.0, 1e-9);
  }
  for (int j = 1; j < 10; ++j)
  {
    const std::complex<double> h = Response(s->GetSecondChainSection(j).GetStage(0), 580.0 * j / fs);
    EXPECT_NEAR(std::fabs(std::arg(h)), 3.14159265358979, 1e-6) << "second " << j;
  }
  // Section 0 of each chain sits at 0 Hz: the identity.
  for (double f : {0.001, 0.1, 0.3})
  {
    EXPECT_NEAR(std::abs(Response(s->GetMainChainSection(0).GetStage(0), f) - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(Response(s->GetSecondChainSection(0).GetStage(0), f) - 1.0), 0.0, 1e-12);
  }
  // Peak: +9 dB at 180 Hz. Low-pass with Q 0.7 at 4200 Hz: gain Q at its corner.
  EXPECT_NEAR(20.0 * std::log10(std::abs(Response(s->GetPeakFilter().GetStage(0), 180.0 / fs))), 9.0, 1e-9);
  EXPECT_NEAR(std::abs(Response(s->GetLowPass().GetStage(0), 4200.0 / fs)), 0.7, 1e-9);
}

TEST(DspSpring, DelayLengthsAndChains)
{
  struct Case
  {
    int rate;
    double a, b, c, d;
  };
  // A: time / 5 ms, B: round(rate / (2 x cutoff)) samples, C: time ms, D: time / 2.3 ms.
  const Case cases[] = {
      {44100, 458.64, 5.0, 2293.2, 997.0434782608696},
      {22050, 229.32, 3.0, 1146.6, 498.5217391304348},
      {192000, 1996.8, 23.0, 9984.0, 4340.869565217392},
  };
  for (const Case& c : cases)
  {
    auto s = MakeSpring(c.rate);
    EXPECT_NEAR(s->GetDelaySamples(0), c.a, 1e-6) << c.rate;
    EXPECT_NEAR(s->GetDelaySamples(1), c.b, 1e-6) << c.rate;
    EXPECT_NEAR(s->GetDelaySamples(2), c.c, 1e-6) << c.rate;
    EXPECT_NEAR(s->GetDelaySamples(3), c.d, 1e-6) << c.rate;
    EXPECT_EQ(s->GetSecondChainSections(), 10);
    EXPECT_EQ(s->GetMainChainSections(), 50);
  }
  // Density is held to 0..1, so the chains never run past their sections.
  auto s = MakeSpring(44100);
  s->mDensity = 7.0;
  EXPECT_EQ(s->GetMainChainSections(), 100);
  EXPECT_EQ(s->GetSecondChainSections(), 20);
  s->Update();
  std::vector<double> buf(256, 0.1);
  s->ProcessBlock(buf.data(), 256);
  for (double v : buf)
    ASSERT_TRUE(std::isfinite(v));
}

TEST(DspSpring, DirectPartAndIdleOutput)
{
  // Zero input still gives a tiny output (every sample gets 1e-8); an impulse shows up at once
  // through the direct part, long before the shortest delay (about 10 ms) returns it.
  auto idle = MakeSpring(44100, 5), hit = MakeSpring(44100, 5);
  std::vector<double> zero(400, 0.0), imp(400, 0.0);
  imp[0] = 1.0;
  idle->ProcessBlock(zero.data(), 400);
  hit->ProcessBlock(imp.data(), 400);
  double idlePeak = 0.0, direct = 0.0;
  for (size_t i = 0; i < zero.size(); ++i)
  {
    idlePeak = std::fmax(idlePeak, std::fabs(zero[i]));
    direct = std::fmax(direct, std::fabs(imp[i] - zero[i]));
  }
  EXPECT_GT(idlePeak, 0.0);
  EXPECT_LT(idlePeak, 1e-6);
  EXPECT_GT(direct, 1e-3);
}

TEST(DspSpring, SeededRunsRepeatAndOverloadsAgree)
{
  auto a = MakeSpring(48000, 9), b = MakeSpring(48000, 9);
  std::vector<double> in(3000);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = std::sin(0.05 * static_cast<double>(i)) * 0.5;
  std::vector<double> x = in, y(in.size());
  a->ProcessBlock(x.data(), 3000);
  b->ProcessBlock(in.data(), y.data(), 3000);
  for (size_t i = 0; i < x.size(); ++i)
    ASSERT_DOUBLE_EQ(x[i], y[i]);
}

TEST(DspSpring, DecayIsHeldBelowRunaway)
{
  // A decay that would put the loop gain at or above 1 must not make the reverb grow without
  // bound.
  auto s = MakeSpring(44100);
  s->SetDecay(50.0);
  // One second: the main loop (about 62 ms long) goes round some 16 times, enough for a loop
  // gain of 5.8 to overflow.
  std::vector<double> buf(11025);
  double peak = 0.0;
  for (int block = 0; block < 4; ++block)
  {
    for (size_t i = 0; i < buf.size(); ++i)
      buf[i] = (i % 100 == 0) ? 1.0 : 0.0;
    s->ProcessBlock(buf.data(), static_cast<int>(buf.size()));
    for (double v : buf)
      peak = std::fmax(peak, std::fabs(v));
  }
  EXPECT_TRUE(std::isfinite(peak));
  EXPECT_LT(peak, 100.0);
}

TEST(DspSpring, VectorPathsAgree)
{
  // The base, wide and (where the processor has it) widest kernels, through both loops, the
  // noise modulation and blocks that end inside a wave: the fused kernels agree with the base
  // ones at rounding level.
  std::vector<double> in(20000);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = (i % 4000 == 0 ? 1.0 : 0.0) + 0.2 * std::sin(0.013 * static_cast<double>(i));
  std::vector<double> out[3];
  for (int path = 0; path < 3; ++path)
  {
    ForceBaseVectors(path == 0);
    HoldWideVectors(path == 1);
    auto s = MakeSpring(48000, 5);
    out[path] = in;
    for (size_t done = 0, block = 1; done < in.size(); done += block, block = block * 7 % 600 + 1)
      s->ProcessBlock(out[path].data() + done, static_cast<int>(std::min(block, in.size() - done)));
  }
  ForceBaseVectors(false);
  HoldWideVectors(false);
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[1]));
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[2]));
}

TEST(DspSpring, NonFiniteInputIsSilence)
{
  // NaN and infinities in the input give what silence in their place gives.
  auto a = MakeSpring(48000, 3), b = MakeSpring(48000, 3);
  std::vector<double> x(2000), y(2000);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = y[i] = 0.3 * std::sin(0.02 * static_cast<double>(i));
  const double odd[] = {std::nan(""), INFINITY, -INFINITY};
  for (size_t i = 0; i < 3; ++i)
  {
    x[100 + 333 * i] = odd[i];
    y[100 + 333 * i] = 0.0;
  }
  a->ProcessBlock(x.data(), 2000);
  b->ProcessBlock(y.data(), 2000);
  for (size_t i = 0; i < x.size(); ++i)
    ASSERT_EQ(x[i], y[i]) << i;
}
