// The three audio callbacks at every rate and block length a host uses, also blocks longer than
// the size announced with effSetBlockSize, and the latency each rate reports.

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <vector>

#include "tests/hosts/common/TestSignals.h"
#include "tests/hosts/vst2/Vst2TestSupport.h"

#ifndef _WIN32
#include "plugkit/VST2/IPluginVST2.h"
#endif

namespace vst2host {
namespace {

using Vst2Process = Vst2ModuleTest;

using hosttest::TestSignal;

enum class Callback
{
  kAccumulate,
  kReplace,
  kReplaceDouble,
};

constexpr float kMarker = 0.25f;

/** One block through one callback; checks what every block must hold. */
template <typename Sample>
void RunBlock(Vst2Host& host, Callback callback, int frames, long start)
{
  std::vector<Sample> in[2];
  std::vector<Sample> out[2];
  for (int c = 0; c < 2; ++c)
  {
    in[c].resize(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
      in[c][static_cast<size_t>(i)] = static_cast<Sample>(TestSignal(start + i));
    // A marker the accumulating callback adds to and the replacing ones overwrite; one guard
    // sample past the end, which no callback may touch.
    out[c].assign(static_cast<size_t>(frames) + 1, static_cast<Sample>(kMarker));
  }
  const std::vector<Sample> inBefore[2] = {in[0], in[1]};
  Sample* ins[2] = {in[0].data(), in[1].data()};
  Sample* outs[2] = {out[0].data(), out[1].data()};
  vst2::AEffect* e = host.Effect();
  if constexpr (std::is_same_v<Sample, double>)
  {
    e->processDoubleReplacing(e, ins, outs, frames);
  }
  else
  {
    if (callback == Callback::kAccumulate)
      e->process(e, ins, outs, frames);
    else
      e->processReplacing(e, ins, outs, frames);
  }

  for (int c = 0; c < 2; ++c)
  {
    ASSERT_EQ(in[c], inBefore[c]) << "the host's input " << c << " was written";
    ASSERT_EQ(out[c][static_cast<size_t>(frames)], static_cast<Sample>(kMarker)) << "written past the block";
  }
  bool differsFromMarker = false;
  for (int i = 0; i < frames; ++i)
  {
    const Sample l = out[0][static_cast<size_t>(i)];
    const Sample r = out[1][static_cast<size_t>(i)];
    ASSERT_TRUE(std::isfinite(static_cast<double>(l))) << i;
    ASSERT_EQ(l, r) << "left = right at defaults, frame " << i;
    differsFromMarker |= l != static_cast<Sample>(kMarker);
  }
  if (callback != Callback::kAccumulate)
  {
    EXPECT_TRUE(differsFromMarker) << "the replacing callbacks overwrite the output";
  }
}

TEST_F(Vst2Process, EachRateReportsItsLatencyToTheHost)
{
  Vst2Host host;
  host.Dispatch(vst2::effOpen);
  const struct
  {
    float rate;
    int delay;
  } rates[] = {{22050.f, 10}, {44100.f, 10}, {48000.f, 10}, {96000.f, 8}};
  for (const auto& r : rates)
  {
    const int before = host.Count(vst2::audioMasterIOChanged);
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, r.rate);
    EXPECT_EQ(host.Effect()->initialDelay, r.delay) << r.rate;
    EXPECT_GT(host.Count(vst2::audioMasterIOChanged), before) << r.rate;
  }
}

TEST_F(Vst2Process, RatesAndNonsenseRatesAndBlockSizes)
{
  Vst2Host host;
  host.OpenAndStart(96000.f, 512);
  ASSERT_EQ(host.Effect()->initialDelay, 8);
  // Rates and sizes that are none are ignored: nothing is reset, the latency stays.
  const int resets = host.Count(vst2::audioMasterIOChanged);
  for (float bad : {0.f, -48000.f, NAN, INFINITY})
    host.Dispatch(vst2::effSetSampleRate, 0, 0, nullptr, bad);
  for (intptr_t bad : {intptr_t{0}, intptr_t{-1}})
    host.Dispatch(vst2::effSetBlockSize, 0, bad);
  EXPECT_EQ(host.Count(vst2::audioMasterIOChanged), resets);
  EXPECT_EQ(host.Effect()->initialDelay, 8);
#ifndef _WIN32
  const auto& plug = *static_cast<plugkit::IPluginVST2*>(host.Effect()->object);
  EXPECT_EQ(plug.GetSampleRate(), 96000.0);
  EXPECT_EQ(plug.GetBlockSize(), 512);
#endif
  RunBlock<float>(host, Callback::kReplace, 512, 0);
}

TEST_F(Vst2Process, EveryRateAndBlockInBothPrecisions)
{
  for (float rate : {22050.f, 44100.f, 48000.f, 96000.f})
  {
    for (int blockSize : {32, 64, 128, 256, 512, 1024, 2048, 4096})
    {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, block " << blockSize);
      Vst2Host host;
      host.OpenAndStart(rate, blockSize);
      long n = 0;
      // The announced size, then a block three and a half times longer.
      for (int frames : {blockSize, blockSize * 7 / 2})
      {
        RunBlock<float>(host, Callback::kReplace, frames, n);
        RunBlock<double>(host, Callback::kReplaceDouble, frames, n);
        RunBlock<float>(host, Callback::kAccumulate, frames, n);
        n += frames;
        if (HasFatalFailure())
          return;
      }
    }
  }
}

TEST_F(Vst2Process, AccumulatingAddsAndReplacingOverwrites)
{
  // Two plug-ins given silence (so their slightly different component tolerances do not show):
  // one adds its output onto a marker, the other replaces the marker; the difference is the marker.
  Vst2Host acc;
  Vst2Host rep;
  acc.OpenAndStart();
  rep.OpenAndStart();
  constexpr int kFrames = 300;
  std::vector<float> in(kFrames, 0.f);
  std::vector<float> accOut[2] = {std::vector<float>(kFrames, kMarker), std::vector<float>(kFrames, kMarker)};
  std::vector<float> repOut[2] = {std::vector<float>(kFrames, kMarker), std::vector<float>(kFrames, kMarker)};
  float* ins[2] = {in.data(), in.data()};
  float* accOuts[2] = {accOut[0].data(), accOut[1].data()};
  float* repOuts[2] = {repOut[0].data(), repOut[1].data()};
  rep.Effect()->processReplacing(rep.Effect(), ins, repOuts, kFrames);
  acc.Effect()->process(acc.Effect(), ins, accOuts, kFrames);
  for (int c = 0; c < 2; ++c)
  {
    EXPECT_NE(repOut[c][0], kMarker);
    for (int i = 0; i < kFrames; ++i)
      ASSERT_EQ(accOut[c][static_cast<size_t>(i)], repOut[c][static_cast<size_t>(i)] + kMarker) << c << " " << i;
  }
}

TEST_F(Vst2Process, EachBlockAsksTheHostForTimeAndProcessLevel)
{
  Vst2Host host;
  host.OpenAndStart();
  RunBlock<float>(host, Callback::kReplace, 64, 0);
  EXPECT_EQ(host.Count(vst2::audioMasterGetTime), 1);
  EXPECT_EQ(host.lastTimeRequest, 0x3e00);
  EXPECT_EQ(host.Count(vst2::audioMasterGetCurrentProcessLevel), 1);
  EXPECT_EQ(host.Count(vst2::audioMasterWantMidi), 0) << "the product takes no MIDI";
}

} // namespace
} // namespace vst2host
