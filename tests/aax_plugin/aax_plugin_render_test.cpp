// Rendering through the AAX wrapper: the product's sound equals the framework test wrapper's
// for the same input, parameters and tempo; latency, bypass, the state counter, the host's
// sample rate and stem formats.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/aax_plugin/aax_plugin_fixture.h"
#include "tests/aax_plugin/support_render_setup.h"

namespace korvel::test::aax {
namespace {

using namespace korvel::test::aaxrender;

// Reads the whole file as raw native floats in chunks of 4096; a missing file yields an empty
// vector, which the size check in the sound test then reports as a missing reference, and a
// trailing partial float is dropped because fread counts whole elements only.
std::vector<float> ReadFloats(const std::string& path)
{
  std::vector<float> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return data;
  float buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, sizeof(float), 4096, f)) > 0)
    data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

// One channel maps to the mono stem, and any other count to stereo.
uint32_t StemOf(int channels) { return channels == 1 ? kStemMono : kStemStereo; }

// One combination of sample rate, channel configuration and block length; AllCases builds every
// combination.
struct RenderCase
{
  double rate;
  ChannelConfig config;
  int block;
};

class AAXPluginSound : public ::testing::TestWithParam<RenderCase>
{};

TEST_P(AAXPluginSound, EqualsTheTestWrappersOutput)
{
  const RenderCase c = GetParam();
  // The reference holds the output channels back to back, each as long as the input.
  const std::vector<float> reference = ReadFloats(ReferenceName(PLUGKIT_AAX_REFERENCE_DIR, c.rate, c.config, c.block));
  // The fixed seed makes the product's random sources repeat the run that produced the reference.
  AAXInstance a(kSeed);
  // Rate and stems are set before Init because Init asks for them through the controller hooks.
  a.sampleRate = static_cast<float>(c.rate);
  a.inStem = StemOf(c.config.nIn);
  a.outStem = StemOf(c.config.nOut);
  a.Init();
  // Framework parameter n is host identifier n + 1, since the bypass's empty identifier comes
  // first: parameter 6 is sent as "7".
  for (const auto& [param, value] : Automation())
    ASSERT_EQ(a.iface->ApplyHostParameterValue(std::to_string(param + 1).c_str(), value, 0), 0);

  std::vector<std::vector<float>> in = Input(c.rate, c.config.nIn);
  const size_t length = in[0].size();
  // For stereo output and an input of L samples, the reference must hold exactly 2L floats.
  ASSERT_EQ(reference.size(), length * static_cast<size_t>(c.config.nOut)) << "reference missing or short";
  std::vector<std::vector<float>> out(static_cast<size_t>(c.config.nOut), std::vector<float>(length));
  HostRender host(a);
  // The tempo goes into the fake transport before the first render so every block reads it.
  host.transport.tempo = kTempo;
  // The last block may be short: 1000 samples in blocks of 256 render as 256, 256, 256 and 232.
  for (size_t pos = 0; pos < length; pos += static_cast<size_t>(c.block))
  {
    const int n = static_cast<int>(std::min(length - pos, static_cast<size_t>(c.block)));
    // Both arrays have room for two channels; entries past the configuration's count stay null.
    float* ins[2] = {};
    float* outs[2] = {};
    for (int ch = 0; ch < c.config.nIn; ++ch)
      ins[ch] = in[static_cast<size_t>(ch)].data() + pos;
    for (int ch = 0; ch < c.config.nOut; ++ch)
      outs[ch] = out[static_cast<size_t>(ch)].data() + pos;
    host.Render(ins, outs, n);
  }
  // Rendering in blocks of any length leaves the block size set at initialisation.
  EXPECT_EQ(a.plug->GetBlockSize(), kInitialBlock) << "the render call never changes the block size";
  EXPECT_EQ(a.plug->GetPrevSampleRate(), static_cast<int>(c.rate));

  size_t mismatches = 0;
  size_t first = 0;
  for (int ch = 0; ch < c.config.nOut; ++ch)
  {
    for (size_t i = 0; i < length; ++i)
    {
      const float want = reference[static_cast<size_t>(ch) * length + i];
      // The post-increment is zero only on the first mismatch, so first keeps that sample's index
      // within its channel.
      if (out[static_cast<size_t>(ch)][i] != want && mismatches++ == 0)
        first = i;
    }
  }
  EXPECT_EQ(mismatches, 0u) << "first at sample " << first;
  // A silent output could match a silent reference, so some sound is also required.
  float peak = 0.f;
  for (const auto& channel : out)
    for (float v : channel)
      peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01f) << "the product made sound";
}

std::vector<RenderCase> AllCases()
{
  std::vector<RenderCase> cases;
  for (double rate : kRates)
    for (const ChannelConfig& config : kConfigs)
      for (int block : kBlocks)
        cases.push_back({rate, config, block});
  return cases;
}

// The name joins rate, configuration name and block length; each '-' becomes 'x' because test
// names may not contain it.
INSTANTIATE_TEST_SUITE_P(RatesConfigsBlocks, AAXPluginSound, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<RenderCase>& p) {
                           std::string name = std::to_string(static_cast<int>(p.param.rate)) + "_" +
                               p.param.config.name + "_" + std::to_string(p.param.block);
                           std::replace(name.begin(), name.end(), '-', 'x');
                           return name;
                         });

// Blocks of 1024 and 2048 frames exceed the 512 set at initialisation, yet no render call changes
// the block size, rebuilds or reports latency.
TEST(AAXPluginRender, LongerBlocksNeverResetOnTheAudioThread)
{
  AAXInstance a;
  a.Init();
  HostRender host(a);
  std::vector<float> in(2048, 0.f), l(2048), r(2048);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  // Both counts are taken after Init, so only what the render calls cause is compared.
  const int rebuilds = a.plug->GetRebuildCount();
  const size_t latencyReports = a.host.CountCalls("ControllerV1", kSlotSignalLatency);
  for (int frames : {1024, 256, 2048, 64})
  {
    host.Render(ins, outs, frames);
    EXPECT_EQ(a.plug->GetBlockSize(), 512) << frames;
    EXPECT_EQ(a.plug->GetPrevBlockSize(), 512) << frames;
  }
  EXPECT_EQ(a.plug->GetRebuildCount(), rebuilds);
  EXPECT_EQ(a.host.CountCalls("ControllerV1", kSlotSignalLatency), latencyReports)
      << "no latency call on the audio thread";
}

TEST(AAXPluginRender, LatencyReachesTheHostAndBypassGoesThroughTheDelayLine)
{
  AAXInstance a;
  a.inStem = kStemStereo;
  a.Init();
  a.host.ClearCalls();
  // Setting latency reports it to the host at once, in a single call.
  a.plug->SetLatency(64);
  const auto latency = a.host.CallsTo("ControllerV1", kSlotSignalLatency);
  ASSERT_EQ(latency.size(), 1u);
  EXPECT_EQ(latency[0].args[0].i, 64);

  ASSERT_EQ(a.iface->ApplyHostParameterValue("", 1.0, 0), 0);
  HostRender host(a);
  // Outputs start at 9 so any sample the render call leaves unwritten fails the check.
  std::vector<float> inL(256), inR(256), l(256, 9.f), r(256, 9.f);
  for (int i = 0; i < 256; ++i)
  {
    inL[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    inR[static_cast<size_t>(i)] = -static_cast<float>(i + 1);
  }
  float* ins[2] = {inL.data(), inR.data()};
  float* outs[2] = {l.data(), r.data()};
  host.Render(ins, outs, 256);
  for (int i = 0; i < 256; ++i)
  {
    // Bypassed audio is delayed by 64 samples: output i is input i - 64, which is i - 63 here, so
    // sample 64 carries 1 and the first 64 are zero.
    const float wantL = i < 64 ? 0.f : static_cast<float>(i - 63);
    ASSERT_EQ(l[static_cast<size_t>(i)], wantL) << i;
    ASSERT_EQ(r[static_cast<size_t>(i)], -wantL) << i;
  }
  EXPECT_TRUE(host.transport.log.empty()) << "a bypassed block reads no transport";
}

TEST(AAXPluginRender, SendMarkedPacketsPostsTheCounter)
{
  AAXInstance a;
  a.Init();
  std::vector<int64_t> posted;
  // Each post must carry the state counter's field with eight bytes; the counter is copied out of
  // the payload rather than read through a cast pointer.
  a.controller->SetHook("ControllerV1", kSlotPostPacket, [&posted](aaxhost::Call& c) -> int64_t {
    EXPECT_EQ(c.args[0].i, plugkit::kFieldStateCounter);
    EXPECT_EQ(c.args[2].i, 8);
    int64_t counter = -1;
    std::memcpy(&counter, c.args[1].p, sizeof(counter));
    posted.push_back(counter);
    return 0;
  });
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(a.iface->SendMarkedPackets(), 0);
  // Three sends post 0, 1 and 2: the counter advances after each post.
  EXPECT_EQ(posted, (std::vector<int64_t>{0, 1, 2}));
}

// A host announcing more channels than the product has: the extra host outputs carry silence
// and nothing reads or writes past the frame's channels.
TEST(AAXPluginRender, HostStemsAboveTheFramesChannelsAreClamped)
{
  AAXInstance a;
  // The low half of the stem word is the channel count, as 1 and 2 are for the mono and stereo
  // stems.
  a.inStem = 0x000C0008u; // 7.1: eight channels
  a.outStem = 0x000C0008u;
  a.Init();
  HostRender host(a);
  std::vector<std::vector<float>> in(8, std::vector<float>(128, 0.25f));
  std::vector<std::vector<float>> out(8, std::vector<float>(128, 7.f));
  float* ins[8];
  float* outs[8];
  for (int c = 0; c < 8; ++c)
  {
    ins[c] = in[static_cast<size_t>(c)].data();
    outs[c] = out[static_cast<size_t>(c)].data();
  }
  host.Render(ins, outs, 128);
  // The product's two channels must be overwritten with finite values, and the six extra host
  // outputs must become silence.
  for (int c = 0; c < 2; ++c)
    for (float v : out[static_cast<size_t>(c)])
      ASSERT_TRUE(std::isfinite(v) && v != 7.f) << "channel " << c;
  for (int c = 2; c < 8; ++c)
    for (float v : out[static_cast<size_t>(c)])
      ASSERT_EQ(v, 0.f) << "channel " << c;
}

TEST(AAXPluginRender, FailedOrUnusableSampleRateKeepsTheFramesRate)
{
  struct Case
  {
    float rate;
    int32_t result;
  };
  // Each case is a failing query or a rate of no use: zero, negative, NaN or infinite.
  const Case cases[] = {{96000.f, -20004},
                        {0.f, 0},
                        {-48000.f, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.result));
    // A fresh instance per case, so each compares against the rate held before its own Init.
    AAXInstance a;
    const double before = a.plug->GetSampleRate();
    a.sampleRate = c.rate;
    a.sampleRateResult = c.result;
    a.Init();
    EXPECT_EQ(a.plug->GetSampleRate(), before);
    EXPECT_TRUE(std::isfinite(a.plug->GetSampleRate()) && a.plug->GetSampleRate() > 0.0);
  }
  // A successful query with a usable rate is taken.
  AAXInstance ok;
  ok.sampleRate = 96000.f;
  ok.Init();
  EXPECT_EQ(ok.plug->GetSampleRate(), 96000.0);
}

// The host writes the master bypass from its threads while the audio thread renders: the render
// call reads it as an atomic value (a plain read is a data race, which TSan reports).
TEST(AAXPluginThreadStress, BypassWrittenWhileRendering)
{
  // Without automation, so the fake host records no calls from the second thread.
  AAXInstance a(11, false);
  a.Init();
  HostRender host(a);
  std::atomic<bool> done{false};
  // Toggles the bypass on and off as fast as possible until the render loop finishes.
  std::thread automation([&] {
    for (int i = 0; !done.load(); ++i)
      a.iface->ApplyHostParameterValue("", (i & 1) ? 1.0 : 0.0, 0);
  });
  std::vector<float> in(64, 0.1f), l(64), r(64);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  // 300 blocks of 64 frames overlap many bypass writes.
  for (int block = 0; block < 300; ++block)
    host.Render(ins, outs, 64);
  done.store(true);
  automation.join();
  for (float v : l)
    EXPECT_TRUE(std::isfinite(v));
}

// A host may measure the chunk on one thread and fill it on another.
TEST(AAXPluginThreadStress, ChunkMeasuredAndFilledOnTwoThreads)
{
  AAXInstance a(11, false);
  a.Init();
  uint32_t size = 0;
  ASSERT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
  std::atomic<bool> done{false};
  // Measures continuously while the main thread fills.
  std::thread measuring([&] {
    uint32_t measured = 0;
    while (!done.load())
      a.iface->MeasureStateChunk(kChunkId, &measured);
  });
  // Room for any state of these values: the record's size never limits the fill here.
  std::vector<uint8_t> bytes(kChunkHeader + 4 * size, 0);
  AAXInstance::Record(bytes)->fChunkID = kChunkId;
  int filled = 0;
  // Counts fills that return 0; all 200 must succeed despite the concurrent measures.
  for (int i = 0; i < 200; ++i)
    filled += a.iface->FillStateChunk(kChunkId, AAXInstance::Record(bytes)) == 0 ? 1 : 0;
  done.store(true);
  measuring.join();
  EXPECT_EQ(filled, 200);
}

// A session save while another host thread automates: the value's digits grow and shrink
// between each measure and its fill, and every save fits the record sized from its measure.
TEST(AAXPluginThreadStress, ChunkSavedWhileAutomating)
{
  AAXInstance a(11, false);
  a.Init();
  std::atomic<bool> done{false};
  std::thread automation([&] {
    // Alternating 0.123456789012345 and 0.5 on "2" changes the length of its stored text between a
    // measure and its fill.
    for (int i = 0; !done.load(); ++i)
      a.iface->ApplyHostParameterValue("2", (i & 1) ? 0.123456789012345 : 0.5, 0);
  });
  int saved = 0;
  for (int i = 0; i < 200; ++i)
  {
    uint32_t size = 0;
    ASSERT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
    // Exactly the room measured; ASan sees a byte written past it.
    std::vector<uint8_t> bytes(kChunkHeader + size, 0);
    AAXInstance::Record(bytes)->fChunkID = kChunkId;
    saved += a.iface->FillStateChunk(kChunkId, AAXInstance::Record(bytes)) == 0 ? 1 : 0;
    // The size written into the record never exceeds what the preceding measure returned.
    EXPECT_LE(AAXInstance::Record(bytes)->fSize, static_cast<int32_t>(size));
  }
  done.store(true);
  automation.join();
  EXPECT_EQ(saved, 200);
}

TEST(AAXPluginRender, AFailedStemQueryLeavesSilenceNotTheLastBlock)
{
  std::vector<float> in(256, 0.25f), l(256), r(256);
  float* ins[1] = {in.data()};
  float* outs[2] = {l.data(), r.data()};
  for (int slot : {kSlotInputStem, kSlotOutputStem})
  {
    SCOPED_TRACE(slot);
    AAXInstance failing;
    failing.Init();
    HostRender failingHost(failing);
    // A first render with working stem queries gives the instance a previous block.
    failingHost.Render(ins, outs, 256);
    // The hook is replaced after the first render, so only the second render's stem query fails.
    failing.controller->SetHook("ControllerV1", slot, [](aaxhost::Call&) -> int64_t { return AAX_ERROR_NULL_OBJECT; });
    // The buffers still hold what the host played before.
    std::fill(l.begin(), l.end(), 0.5f);
    std::fill(r.begin(), r.end(), 0.5f);
    failingHost.Render(ins, outs, 256);
    // A failed stem query must clear both outputs instead of leaving the host's old samples.
    for (size_t i = 0; i < l.size(); ++i)
    {
      ASSERT_EQ(l[i], 0.f) << i;
      ASSERT_EQ(r[i], 0.f) << i;
    }
  }
}

} // namespace
} // namespace korvel::test::aax
