// One effect instance of the loaded module, driven as the host drives it: its parameters and
// their texts, automation both ways, rendering from the host's audio thread, and the state
// chunk saved and restored through host-made records.

#include <cmath>

#include "AaxHostFixture.h"
#include "tests/hosts/common/TestSignals.h"

namespace aaxhosttest {
namespace {

using aaxhost::AutomationEvent;
using aaxhost::ChunkRecord;
using aaxhost::EffectInstance;

using AaxInstance = AaxModuleTest;

// A guitar-like input: the standard test signal on every host input channel.
std::vector<std::vector<float>> Guitar(int channels, size_t length)
{
  std::vector<std::vector<float>> in(channels, std::vector<float>(length));
  for (auto& channel : in)
    for (size_t n = 0; n < length; ++n)
      channel[n] = static_cast<float>(hosttest::TestSignal(static_cast<long>(n)));
  return in;
}

double Rms(const std::vector<float>& v, size_t from = 0)
{
  double sum = 0.0;
  for (size_t n = from; n < v.size(); ++n)
    sum += double(v[n]) * v[n];
  return v.size() > from ? std::sqrt(sum / double(v.size() - from)) : 0.0;
}

bool AllFinite(const std::vector<std::vector<float>>& out)
{
  for (const auto& c : out)
    for (float s : c)
      if (!std::isfinite(s))
        return false;
  return true;
}

TEST_F(AaxInstance, ParametersAsTheHostSeesThem)
{
  auto fx = MakeInstance();
  ASSERT_TRUE(fx && fx->Effect());
  ASSERT_EQ(fx->InitializeResult(), 0);
  ASSERT_EQ(fx->CountParameters(), kFrameworkParameters + 1);
  EXPECT_EQ(fx->ParameterIDAt(0), "");
  for (int i = 1; i <= kFrameworkParameters; ++i)
    EXPECT_EQ(fx->ParameterIDAt(i), std::to_string(i));
  int32_t result = 0;
  EXPECT_EQ(fx->ParameterIDAt(kFrameworkParameters + 1, &result), "");
  EXPECT_EQ(result, -20001);
  EXPECT_EQ(fx->BypassID(), "");

  // A parameter of each kind: steps, kind (0 discrete, 1 continuous) and the text the host shows.
  struct Row
  {
    const char* id;
    const char* name;
    int32_t steps;
    int32_t kind;
    double normalized;
    const char* text;
  };
  const Row rows[] = {
      {"", "Master Bypass", 2, 0, 1.0, "on"},
      {"1", "TS9 Enabled", 2, 0, 0.0, "off"},
      {"16", "Dealy time Left", 128, 1, 0.0, "20"},
      {"16", "Dealy time Left", 128, 1, 1.0, "2000"},
  };
  for (const Row& r : rows)
  {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(fx->ParameterName(r.id), r.name);
    EXPECT_EQ(fx->StepCount(r.id), r.steps);
    EXPECT_EQ(fx->Kind(r.id), r.kind);
    EXPECT_EQ(fx->FormatValue(r.id, r.normalized), r.text);
    EXPECT_TRUE(fx->Automatable(r.id));
  }
  // Unknown identifiers are refused.
  EXPECT_EQ(fx->ApplyHostValue("99", 0.5), -20001);
  fx->Normalized("99", &result);
  EXPECT_EQ(result, -20001);
}

TEST_F(AaxInstance, HostAutomationReachesTheParameterAndTheSound)
{
  auto plain = MakeInstance(1);
  auto quiet = MakeInstance(1);
  ASSERT_TRUE(plain && plain->Effect() && quiet && quiet->Effect());

  // Amp volume ("11") down to its minimum: the parameter takes the value and the sound follows.
  const int32_t changes = quiet->ChangeCounter();
  EXPECT_EQ(quiet->ApplyHostValue("11", 0.0), 0);
  EXPECT_DOUBLE_EQ(quiet->Normalized("11"), 0.0);
  EXPECT_EQ(quiet->CurrentValueText("11"), plain->FormatValue("11", 0.0));
  EXPECT_GT(quiet->ChangeCounter(), changes);

  const auto input = Guitar(plain->InputChannels(), 48000 / 2);
  const auto loud = plain->RenderOnThread(input, 512);
  const auto soft = quiet->RenderOnThread(input, 512);
  ASSERT_TRUE(AllFinite(loud) && AllFinite(soft));
  const size_t settled = input[0].size() / 2;
  EXPECT_LT(Rms(soft[0], settled), 0.5 * Rms(loud[0], settled));
}

TEST_F(AaxInstance, RendersEveryConfigurationFromTheAudioThread)
{
  const int blocks[] = {32, 512, 1024};
  for (size_t config = 0; config < 3; ++config)
  {
    for (float rate : {44100.f, 96000.f})
    {
      SCOPED_TRACE(::testing::Message() << "config " << config << " rate " << rate);
      auto fx = MakeInstance(config, rate);
      ASSERT_TRUE(fx && fx->Effect());
      ASSERT_GT(fx->LatencyReports(), 0) << "latency never reported";
      const auto input = Guitar(fx->InputChannels(), static_cast<size_t>(rate) / 4);
      const auto out = fx->RenderOnThread(input, blocks[config]);
      ASSERT_EQ(out.size(), static_cast<size_t>(fx->OutputChannels()));
      EXPECT_TRUE(AllFinite(out));
      for (const auto& channel : out)
        EXPECT_GT(Rms(channel, channel.size() / 2), 1e-3);
      // The transport was read in every processed block.
      EXPECT_FALSE(fx->transport.log.empty());
    }
  }
}

TEST_F(AaxInstance, BypassPassesTheInputThroughTheLatency)
{
  auto fx = MakeInstance(0, 48000.f);
  ASSERT_TRUE(fx && fx->Effect());
  ASSERT_EQ(fx->ApplyHostValue("", 1.0), 0);
  const int32_t latency = fx->Latency();
  const auto input = Guitar(1, 4096);
  const auto out = fx->RenderOnThread(input, 512);
  for (size_t n = static_cast<size_t>(latency); n < input[0].size(); ++n)
    ASSERT_EQ(out[0][n], input[0][n - latency]) << "sample " << n << ", latency " << latency;
}

TEST_F(AaxInstance, MarkedPacketsPostTheStateCounter)
{
  auto fx = MakeInstance();
  ASSERT_TRUE(fx && fx->Effect());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(fx->SendMarkedPackets(), 0);
  const auto posted = fx->PostedPackets();
  ASSERT_EQ(posted.size(), 3u);
  for (int64_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(posted[i].first, 25u);
    EXPECT_EQ(posted[i].second, i);
  }
}

TEST_F(AaxInstance, ChunkRoundTripRestoresAndReportsEveryValue)
{
  auto fx = MakeInstance();
  ASSERT_TRUE(fx && fx->Effect());
  uint32_t id = 0;
  EXPECT_EQ(fx->ChunkIDAt(0, &id), 0);
  EXPECT_EQ(id, kProductChunkId);
  EXPECT_EQ(fx->ChunkIDAt(1, &id), -20006);
  uint32_t size = 0;
  EXPECT_EQ(fx->MeasureChunk(kDefaultChunkId, &size), -20007);

  // The plug-in writes the size and the data of the host's record, nothing of its header besides.
  ASSERT_EQ(fx->MeasureChunk(kProductChunkId, &size), 0);
  EXPECT_EQ(size, 831u) << "the state at its defaults";
  ChunkRecord saved(size, kProductChunkId);
  saved.SetVersion(7);
  saved.SetName("host's name");
  ASSERT_EQ(fx->FillChunk(kProductChunkId, saved), 0);
  EXPECT_EQ(saved.Size(), static_cast<int32_t>(size));
  EXPECT_EQ(saved.Version(), 7);
  EXPECT_EQ(saved.Id(), kProductChunkId);
  EXPECT_EQ(saved.Name().c_str(), std::string("host's name"));
  const std::vector<double> defaults = [&] {
    std::vector<double> v;
    for (int i = 1; i <= kFrameworkParameters; ++i)
      v.push_back(fx->Normalized(std::to_string(i)));
    return v;
  }();

  for (int i = 2; i <= kFrameworkParameters; ++i)
    fx->ApplyHostValue(std::to_string(i), i % 2 ? 0.0 : 1.0);
  bool equal = true;
  EXPECT_EQ(fx->MatchChunk(saved, &equal), 0);
  EXPECT_FALSE(equal) << "a changed state matches the saved one";
  fx->ClearAutomation();

  EXPECT_EQ(fx->ApplyChunk(kProductChunkId, saved), 0);
  const auto restoring = fx->Automation();
  fx->Pump(); // the host plays the requested values back
  for (int i = 1; i <= kFrameworkParameters; ++i)
    EXPECT_NEAR(fx->Normalized(std::to_string(i)), defaults[i - 1], 1e-6) << i;
  // The host hears every restored value once, in index order.
  std::vector<std::string> reported;
  for (const AutomationEvent& e : restoring)
    if (e.kind == AutomationEvent::kRequestValue)
      reported.push_back(e.id);
  std::vector<std::string> expected;
  for (int i = 1; i <= kFrameworkParameters; ++i)
    expected.push_back(std::to_string(i));
  EXPECT_EQ(reported, expected);

  equal = false;
  EXPECT_EQ(fx->MatchChunk(saved, &equal), 0);
  EXPECT_TRUE(equal) << "the restored state does not match the record it came from";

  // The same record saved again is the same bytes.
  ChunkRecord again;
  ASSERT_EQ(fx->SaveChunk(kProductChunkId, again), 0);
  EXPECT_EQ(again.Bytes(), saved.Bytes());
}

// A session save during automation: the host measures, a value changes so the state's text
// grows, then the host fills the record it sized from the measure. The save succeeds with the
// state as measured, in exactly the room the host made.
TEST_F(AaxInstance, ChunkFilledAfterTheStateGrewSinceMeasuredIsTheMeasuredOne)
{
  auto fx = MakeInstance();
  ASSERT_TRUE(fx && fx->Effect());
  fx->ApplyHostValue("2", 0.5);
  const double measuredValue = fx->Normalized("2");
  uint32_t size = 0;
  ASSERT_EQ(fx->MeasureChunk(kProductChunkId, &size), 0);
  fx->ApplyHostValue("2", 0.123456789012345);
  ChunkRecord saved(size, kProductChunkId);
  ASSERT_EQ(fx->FillChunk(kProductChunkId, saved), 0) << "the save is refused";
  EXPECT_EQ(saved.Size(), static_cast<int32_t>(size));

  auto other = MakeInstance();
  ASSERT_TRUE(other && other->Effect());
  ASSERT_EQ(other->ApplyChunk(kProductChunkId, saved), 0);
  other->Pump();
  EXPECT_NEAR(other->Normalized("2"), measuredValue, 1e-9);

  // The text did grow: a save now is longer.
  ChunkRecord now;
  ASSERT_EQ(fx->SaveChunk(kProductChunkId, now), 0);
  EXPECT_GT(now.Size(), static_cast<int32_t>(size));
}

// The host's audio thread renders while its main thread automates and the plug-in's own
// requests come back through the host.
TEST_F(AaxInstance, ThreadStressRenderWhileAutomating)
{
  auto fx = MakeInstance(2);
  ASSERT_TRUE(fx && fx->Effect());
  const auto input = Guitar(fx->InputChannels(), 48000);
  int step = 0;
  const auto out = fx->RenderOnThread(input, 256, [&] {
    const std::string id = std::to_string(1 + step % kFrameworkParameters);
    fx->ApplyHostValue(id, (step % 7) / 6.0);
    fx->ApplyHostValue("", step % 5 == 0 ? 1.0 : 0.0);
    fx->SendMarkedPackets();
    ++step;
  });
  EXPECT_GT(step, 0);
  EXPECT_TRUE(AllFinite(out));
}

} // namespace
} // namespace aaxhosttest
