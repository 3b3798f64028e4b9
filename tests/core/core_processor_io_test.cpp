/*
 * Checks how the processor reads channel-configuration text such as "1-1 1-2 2-2" into
 * configurations and per-direction maxima. It also checks how a TestWrapper built from such text
 * answers questions about legal channel pairs, bus counts, configuration lookup, bus names,
 * plug-in type codes, channel labels, transport defaults and MIDI sending. Each test builds its
 * own wrapper from MakeTestConfig, with or without its own configuration text, so no state carries
 * from one test to the next. The default configuration is expected to give three configurations of
 * at most two channels a side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace test {
namespace {

// One row of expectations: the text, how many configurations it yields, the largest total channel
// count per direction and the largest bus count per direction.
struct ParseCase
{
  const char* text;
  int nConfigs;
  int maxIn, maxOut, maxInBuses, maxOutBuses;
};

TEST(CoreProcessorIO, ParsesChannelDescriptions)
{
  // In "2.2-2" the input side is two buses of two channels each, so the input total is 4 and there
  // are 2 input buses, while the output side is one bus of 2.
  const ParseCase cases[] = {
      {"1-1 1-2 2-2", 3, 2, 2, 1, 1},
      {"1-2", 1, 1, 2, 1, 1},
      {"2.2-2", 1, 4, 2, 2, 1},
      {"*-2", 1, 0, 2, 1, 1}, // the wildcard counts -64, so the input maximum stays 0
      {"0-2", 1, 0, 2, 0, 1}, // a bus of no channels is not stored
      {"  1-1   2-2  ", 2, 2, 2, 1, 1},
      {"x-2", 1, 0, 2, 0, 1},   // unreadable counts read as 0
      {"2-2-7", 1, 2, 2, 1, 1}, // anything after a second "-" is ignored
      {"", 0, 0, 0, 0, 0},
  };
  for (const ParseCase& c : cases)
  {
    SCOPED_TRACE(c.text);
    std::vector<ChannelIOConfig> configs;
    // The outputs start at -1 so every row, the empty one included, shows that the parser writes
    // all four maxima rather than leaving them untouched.
    int maxIn = -1, maxOut = -1, maxInBuses = -1, maxOutBuses = -1;
    // The return value must equal the number of configurations stored.
    EXPECT_EQ(IPluginProcessor::ParseIOConfigString(c.text, configs, maxIn, maxOut, maxInBuses, maxOutBuses),
              c.nConfigs);
    EXPECT_EQ(static_cast<int>(configs.size()), c.nConfigs);
    EXPECT_EQ(maxIn, c.maxIn);
    EXPECT_EQ(maxOut, c.maxOut);
    EXPECT_EQ(maxInBuses, c.maxInBuses);
    EXPECT_EQ(maxOutBuses, c.maxOutBuses);
  }

  std::vector<ChannelIOConfig> configs;
  int a, b, c, d;
  // The four maxima are not checked here; only the stored configurations are inspected.
  IPluginProcessor::ParseIOConfigString("2.2-2 *-1", configs, a, b, c, d);
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0].NBuses(kInput), 2);
  EXPECT_EQ(configs[0].NChansOnBus(kInput, 1), 2);
  EXPECT_EQ(configs[0].GetTotalNChannels(kInput), 4);
  EXPECT_TRUE(configs[1].ContainsWildcard(kInput));
  EXPECT_EQ(configs[1].GetTotalNChannels(kInput), kWildcardChannels);
  // A null text yields zero configurations instead of failing.
  EXPECT_EQ(IPluginProcessor::ParseIOConfigString(nullptr, configs, a, b, c, d), 0);
}

// A -1 on either side matches any count there. So -1,2 passes because some configuration has two
// outputs, and -1,3 fails because none has three. 2-1 and 0-2 fail because no configuration pairs
// those counts.
TEST(CoreProcessorIO, LegalIO)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  const struct
  {
    int in, out;
    bool legal;
  } cases[] = {
      {1, 1, true},   {1, 2, true},  {2, 2, true},  {-1, 2, true}, {2, -1, true},
      {-1, -1, true}, {2, 1, false}, {0, 2, false}, {3, 3, false}, {-1, 3, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plug.LegalIO(c.in, c.out), c.legal) << c.in << "-" << c.out;
}

// The channel records are sized by the largest totals over all configurations. Nothing has been
// connected yet, so the connected count is 0.
TEST(CoreProcessorIO, ChannelRecordsFollowTheLargestTotals)
{
  TestWrapper product(InstanceInfo(), MakeTestConfig());
  EXPECT_EQ(product.NIOConfigs(), 3);
  EXPECT_EQ(product.NChannels(kInput), 2);
  EXPECT_EQ(product.NChannels(kOutput), 2);
  EXPECT_EQ(product.MaxNChannels(kInput), 2);
  EXPECT_EQ(product.MaxNBuses(kOutput), 1);
  EXPECT_EQ(product.CountConnectedChannels(kInput), 0);

  // With "1-2" as the only configuration, the records hold one input and two outputs.
  TestWrapper app(InstanceInfo(), MakeTestConfig(3, 1, "1-2"));
  EXPECT_EQ(app.NChannels(kInput), 1);
  EXPECT_EQ(app.NChannels(kOutput), 2);
}

TEST(CoreProcessorIO, BusCountsAndFindingConfigurations)
{
  // Output bus counts per configuration are 1, 2 and 2, so the maximum is 2. Every configuration
  // has one input bus, so the returned index again lands on the last configuration, 2.
  TestWrapper plug(InstanceInfo(), MakeTestConfig(0, 0, "1-1 1-1.1 1-2.2"));
  int idx = -1;
  EXPECT_EQ(plug.GetMaxBusCount(kOutput, &idx), 2);
  EXPECT_EQ(idx, 2); // the last configuration with that many buses
  EXPECT_EQ(plug.GetMaxBusCount(kInput, &idx), 1);
  EXPECT_EQ(idx, 2);
  // Bus 0 carries at most 2 output channels ("1-2.2"). Bus 1 carries 1 in "1-1.1" and 2 in
  // "1-2.2", so its maximum is also 2.
  EXPECT_EQ(plug.GetMaxChannelsForBus(kOutput, 0), 2);
  EXPECT_EQ(plug.GetMaxChannelsForBus(kOutput, 1), 2);

  const int in1[] = {1};
  const int out11[] = {1, 1};
  const int out22[] = {2, 2};
  const int out2[] = {2};
  // A lookup matches the exact per-bus channel lists. {1},{2} finds nothing because no
  // configuration has a single output bus of two channels. No input buses finds nothing because
  // each configuration has one input bus.
  EXPECT_EQ(plug.FindIOConfig(in1, 1, in1, 1), 0);
  EXPECT_EQ(plug.FindIOConfig(in1, 1, out11, 2), 1);
  EXPECT_EQ(plug.FindIOConfig(in1, 1, out22, 2), 2);
  EXPECT_EQ(plug.FindIOConfig(in1, 1, out2, 1), -1);
  EXPECT_EQ(plug.FindIOConfig(nullptr, 0, out2, 1), -1);

  TestWrapper wild(InstanceInfo(), MakeTestConfig(0, 0, "*-2 2-2"));
  // A wildcard input bus reports -1 as its channel maximum; the output side still reports its real
  // count.
  EXPECT_EQ(wild.GetMaxChannelsForBus(kInput, 0), -1);
  EXPECT_EQ(wild.GetMaxChannelsForBus(kOutput, 0), 2);

  TestWrapper instrument(InstanceInfo(), MakeTestConfig(0, 0, "0-2"));
  // "0-2" stores no input bus, so both the bus count and the bus-0 maximum are 0.
  EXPECT_EQ(instrument.GetMaxBusCount(kInput), 0);
  EXPECT_EQ(instrument.GetMaxChannelsForBus(kInput, 0), 0);
}

// The expected names depend on the bus count. A lone bus takes the plain direction name. Two input
// buses are "Main" and "Aux". More input buses, or any output set of more than one, take the
// direction name and the zero-based bus index.
TEST(CoreProcessorIO, BusNames)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  const struct
  {
    EIODirection dir;
    int bus, nBuses;
    const char* name;
  } cases[] = {
      {kInput, 0, 1, "Input"},   {kInput, 0, 2, "Main"},      {kInput, 1, 2, "Aux"},       {kInput, 2, 3, "Input 2"},
      {kOutput, 0, 1, "Output"}, {kOutput, 0, 2, "Output 0"}, {kOutput, 3, 4, "Output 3"},
  };
  for (const auto& c : cases)
  {
    StringBuf name;
    plug.GetBusName(c.dir, c.bus, c.nBuses, name);
    EXPECT_STREQ(name.Get(), c.name);
  }
}

// The AU type code changes with the plug-in type and, for effects, with MIDI input: an effect that
// takes MIDI becomes "aumf".
TEST(CoreProcessorIO, PluginTypesAndLabels)
{
  PluginConfig config = MakeTestConfig();
  const struct
  {
    int type;
    bool midiIn;
    const char* code;
  } cases[] = {
      {kEffect, false, "aufx"},
      {kEffect, true, "aumf"},
      {kInstrument, true, "aumu"},
      {kMIDIEffect, false, "aumi"},
  };
  for (const auto& c : cases)
  {
    config.pluginType = c.type;
    config.hasMidiIn = c.midiIn;
    TestWrapper plug(InstanceInfo(), config);
    const int code = plug.GetAUPluginType();
    // Unpacks the four-character code highest byte first and adds a terminator so it can be
    // compared as a string.
    const char text[5] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                          static_cast<char>(code), 0};
    EXPECT_STREQ(text, c.code);
  }

  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  // The "%d" is filled with the one-based channel number, so input channel 0 reads "In 1". With
  // the extra flag set, channel 1 also reads "In 1".
  plug.SetChannelLabel(kInput, 0, "In %d");
  plug.SetChannelLabel(kInput, 1, "In %d", true);
  // A label for a channel that does not exist is dropped, and reading that channel later gives an
  // empty string.
  plug.SetChannelLabel(kOutput, 5, "Out %d"); // no such channel
  plug.SetChannelLabel(kOutput, 0, "A very long channel label that goes on %d");
  EXPECT_STREQ(plug.GetChannelLabel(kInput, 0), "In 1");
  EXPECT_STREQ(plug.GetChannelLabel(kInput, 1), "In 1");
  EXPECT_STREQ(plug.GetChannelLabel(kOutput, 5), "");
  // A label longer than the stored width is cut to 32 characters.
  EXPECT_EQ(std::string(plug.GetChannelLabel(kOutput, 0)).size(), 32u);
}

TEST(CoreProcessorIO, TransportAndTiming)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  const ITransportInfo& t = plug.GetTransportInfo();
  EXPECT_EQ(t.mTempo, 120.0);
  EXPECT_EQ(t.mSamplePos, -1.0);
  EXPECT_EQ(t.mPPQPos, -1.0);
  EXPECT_EQ(t.mCycleEnd, -1.0);
  EXPECT_EQ(t.mNumerator, 4);
  EXPECT_EQ(t.mDenominator, 4);
  EXPECT_FALSE(t.mIsPlaying);
  EXPECT_EQ(plug.GetSampleRate(), 48000.0);
  EXPECT_EQ(plug.GetBlockSize(), 0);
  EXPECT_FALSE(plug.GetBypassed());
  // Samples per beat is the sample rate times 60 over the tempo: 48000 x 60 / 120 = 24000.
  EXPECT_EQ(plug.GetSamplesPerBeat(), 24000.0);

  ITransportInfo info;
  info.mTempo = 0.0;
  plug.SetTransportInfo(info);
  // A tempo of 0 gives 0 samples per beat rather than a division by zero.
  EXPECT_EQ(plug.GetSamplesPerBeat(), 0.0);
  info.mTempo = 90.0;
  plug.SetTransportInfo(info);
  plug.SetSampleRate(44100.0);
  // 44100 x 60 / 90 = 29400.
  EXPECT_DOUBLE_EQ(plug.GetSamplesPerBeat(), 29400.0);
}

TEST(CoreProcessorIO, SendMidiMsgsSendsAllAndReportsFailure)
{
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  const IMidiMsg msgs[] = {IMidiMsg(0, 0x90, 1, 1), IMidiMsg(1, 0x90, 2, 1), IMidiMsg(2, 0x90, 3, 1)};
  EXPECT_TRUE(plug.SendMidiMsgs(msgs, 3));
  plug.mHostAcceptsMidi = false;
  // With the host refusing, the call reports failure but still tries every message. That is why
  // the sent list grows from 3 to 6 instead of stopping at the first refusal.
  EXPECT_FALSE(plug.SendMidiMsgs(msgs, 3));
  EXPECT_EQ(plug.mMidiSent.size(), 6u);
}

} // namespace
} // namespace test
} // namespace plugkit
