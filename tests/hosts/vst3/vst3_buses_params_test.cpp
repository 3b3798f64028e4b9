// Buses, arrangements, sample sizes, parameters and units, through the host interfaces.
#include <gtest/gtest.h>

#include <string>

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/hosts/vst3/HostValueCheck.h"
#include "tests/hosts/vst3/HostedPlugin.h"

using namespace vst3host;

namespace {

// Keeps the low byte of each UTF-16 unit, which is enough for the ASCII names compared here; a
// null pointer gives an empty string.
std::string Narrow(const char16* text)
{
  std::string out;
  for (; text && *text; ++text)
    out.push_back(static_cast<char>(*text));
  return out;
}

SpeakerArrangement BusArrangement(IAudioProcessor* p, BusDirection dir)
{
  // Preset to a value no arrangement check expects, so a call that fails without writing shows up;
  // the call's result itself is ignored.
  SpeakerArrangement arr = 0xDEAD;
  p->getBusArrangement(dir, 0, arr);
  return arr;
}

} // namespace

TEST(VST3Buses, StereoBusesAfterInitialise)
{
  HostedPlugin plug;
  ASSERT_TRUE(plug.Valid());
  IComponent* c = plug.mComponent;
  ASSERT_EQ(c->getBusCount(kAudio, kInput), 1);
  ASSERT_EQ(c->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(c->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
  BusInfo info;
  ASSERT_EQ(c->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
  EXPECT_EQ(Narrow(info.name), "Input");
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(info.busType, kMain);
  // Only the default-active flag, which Start relies on when it activates bus 0 in each direction.
  EXPECT_EQ(info.flags, static_cast<uint32>(BusInfo::kDefaultActive));
  ASSERT_EQ(c->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
  EXPECT_EQ(Narrow(info.name), "Output");
  EXPECT_EQ(info.channelCount, 2);
  // Out of range, negative, wrong direction or media: refused, never read past the list.
  EXPECT_EQ(c->getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
  EXPECT_EQ(c->getBusInfo(kAudio, kInput, -1, info), kInvalidArgument);
  EXPECT_EQ(c->getBusInfo(kAudio, 7, 0, info), kInvalidArgument);
  EXPECT_EQ(c->getBusInfo(9, kInput, 0, info), kInvalidArgument);
  // Bus 3 does not exist, while bus 0 does and is accepted.
  EXPECT_EQ(c->activateBus(kAudio, kOutput, 3, true), kInvalidArgument);
  EXPECT_EQ(c->activateBus(kAudio, kOutput, 0, true), kResultTrue);
  SpeakerArrangement arr = 0;
  EXPECT_EQ(plug.mProcessor->getBusArrangement(kOutput, 2, arr), kInvalidArgument);
}

TEST(VST3Buses, ArrangementsAcceptedAndRefused)
{
  struct Case
  {
    SpeakerArrangement in, out;
    bool accepted;
  };
  const SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo, five1 = SpeakerArr::k51;
  // Accepted are mono in with mono or stereo out, and stereo in with stereo out; refused are
  // stereo in with mono out, 5.1 on either side, and the empty arrangement 0.
  const Case cases[] = {
      {mono, mono, true},     {mono, stereo, true},   {stereo, stereo, true}, {stereo, mono, false},
      {five1, stereo, false}, {stereo, five1, false}, {0, stereo, false},
  };
  for (const Case& k : cases)
  {
    // A fresh instance per case, so a refused pair is compared with the initial stereo buses.
    HostedPlugin plug;
    SpeakerArrangement in = k.in, out = k.out;
    const tresult r = plug.mProcessor->setBusArrangements(&in, 1, &out, 1);
    EXPECT_EQ(r == kResultTrue, k.accepted) << std::hex << k.in << " " << k.out;
    // getBusArrangement and getBusInfo agree with what was accepted (or with what was there).
    const SpeakerArrangement inNow = BusArrangement(plug.mProcessor, kInput);
    const SpeakerArrangement outNow = BusArrangement(plug.mProcessor, kOutput);
    EXPECT_EQ(inNow, k.accepted ? k.in : stereo);
    EXPECT_EQ(outNow, k.accepted ? k.out : stereo);
    BusInfo info;
    plug.mComponent->getBusInfo(kAudio, kInput, 0, info);
    // The reported channel count follows the arrangement, for example 1 for mono and 2 for stereo.
    EXPECT_EQ(info.channelCount, SpeakerArr::getChannelCount(inNow));
  }
  // Two input buses is more than any configuration has.
  HostedPlugin plug;
  SpeakerArrangement ins[2] = {SpeakerArr::kStereo, SpeakerArr::kStereo};
  SpeakerArrangement out = SpeakerArr::kStereo;
  // Stereo ins and out, so the refusal here comes from the bus count.
  EXPECT_EQ(plug.mProcessor->setBusArrangements(ins, 2, &out, 1), kResultFalse);
}

TEST(VST3Buses, ArdourIsToldYes)
{
  // For a host that names itself "Ardour 8", a 5.1 request is answered kResultTrue, yet the input
  // bus stays stereo.
  NamedHostApplication ardour("Ardour 8");
  HostedPlugin plug(&ardour);
  SpeakerArrangement in = SpeakerArr::k51, out = SpeakerArr::k51;
  EXPECT_EQ(plug.mProcessor->setBusArrangements(&in, 1, &out, 1), kResultTrue);
  EXPECT_EQ(BusArrangement(plug.mProcessor, kInput), SpeakerArr::kStereo);
}

TEST(VST3Buses, SampleSizesAndSetup)
{
  HostedPlugin plug;
  EXPECT_EQ(plug.mProcessor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(plug.mProcessor->canProcessSampleSize(kSample64), kResultTrue);
  EXPECT_EQ(plug.mProcessor->canProcessSampleSize(2), kResultFalse);
  // The accepted 48 kHz set-up is what the latency checked at the end of this test comes from.
  EXPECT_EQ(plug.Setup(48000.0, 512, kSample64), kResultTrue);
  EXPECT_EQ(plug.Setup(48000.0, 512, 2), kResultFalse);
  // Rates that are no positive finite number, and blocks of no frames, are refused.
  EXPECT_EQ(plug.Setup(0.0, 512), kResultFalse);
  EXPECT_EQ(plug.Setup(-44100.0, 512), kResultFalse);
  EXPECT_EQ(plug.Setup(std::numeric_limits<double>::quiet_NaN(), 512), kResultFalse);
  EXPECT_EQ(plug.Setup(std::numeric_limits<double>::infinity(), 512), kResultFalse);
  EXPECT_EQ(plug.Setup(48000.0, 0), kResultFalse);
  EXPECT_EQ(plug.Setup(48000.0, -5), kResultFalse);
  EXPECT_EQ(plug.mProcessor->getLatencySamples(), 10u); // the refused set-ups changed nothing
}

TEST(VST3Buses, LatencyRestartsTheComponent)
{
  ComponentHandler handler;
  // The handler records each call it receives, and the latency restarts are counted from that
  // record.
  HostedPlugin plug(nullptr, &handler);
  struct Case
  {
    double rate;
    uint32 latency;
  };
  // 22.05, 44.1 and 48 kHz give 10 samples, 96 kHz gives 8 and 32 kHz gives 0.
  const Case cases[] = {{22050.0, 10}, {44100.0, 10}, {48000.0, 10}, {96000.0, 8}, {32000.0, 0}};
  for (const Case& k : cases)
  {
    ASSERT_EQ(plug.Setup(k.rate, 512), kResultTrue);
    EXPECT_EQ(plug.mProcessor->getLatencySamples(), k.latency) << k.rate;
  }
  // A restart with the latency flag for every change (0 -> 10 at 22.05k, 10 -> 8, 8 -> 0).
  int restarts = 0;
  // Only "restart" entries are counted; any other recorded calls are ignored.
  for (const auto& call : handler.mCalls)
    if (call.what == "restart")
    {
      EXPECT_EQ(call.flags, kLatencyChanged);
      ++restarts;
    }
  EXPECT_EQ(restarts, 3);
}

TEST(VST3Params, TableOfControllerParameters)
{
  HostedPlugin plug;
  IEditController* ec = plug.mController;
  ASSERT_EQ(ec->getParameterCount(), 7);
  struct Row
  {
    ParamID id;
    const char* title;
    const char* units;
    int32 steps;
    double def;
    int32 flags;
    UnitID unit;
  };
  // Rows in getParameterInfo index order, with the bypass first under id 0x10000. By the SDK's
  // flag values, 1 is can-automate, 9 adds is-list, 0x10009 adds is-bypass, and Tone's 0 is not
  // automatable. Time's default 230/1980 is 250 ms on a range starting at 20 ms with 1980
  // one-millisecond steps.
  const Row rows[] = {
      {0x10000, "Bypass", "", 1, 0.0, 0x10009, 0},
      {0, "Gain", "dB", 0, 0.5, 1, 0},
      {1, "Enabled", "", 1, 1.0, 1, 0},
      {2, "Mode", "", 2, 0.0, 9, 0},
      {3, "Time", "ms", 1980, 230.0 / 1980.0, 1, 1},
      {4, "Mix", "%", 0, 0.5, 1, 1},
      {5, "Tone", "", 0, 0.5, 0, 2},
  };
  for (int i = 0; i < 7; ++i)
  {
    ParameterInfo info;
    ASSERT_EQ(ec->getParameterInfo(i, info), kResultTrue);
    const Row& r = rows[i];
    EXPECT_EQ(info.id, r.id) << i;
    EXPECT_EQ(Narrow(info.title), r.title);
    EXPECT_EQ(Narrow(info.units), r.units) << r.title;
    EXPECT_EQ(info.stepCount, r.steps) << r.title;
    EXPECT_NEAR(info.defaultNormalizedValue, r.def, 1e-12) << r.title;
    EXPECT_EQ(info.flags, r.flags) << r.title;
    EXPECT_EQ(info.unitId, r.unit) << r.title;
  }
  ParameterInfo info;
  // Index 7, just past the end, and -1 are both refused.
  EXPECT_EQ(ec->getParameterInfo(7, info), kResultFalse);
  EXPECT_EQ(ec->getParameterInfo(-1, info), kResultFalse);

  // Units: root, then one per distinct group in parameter order.
  IUnitInfo* units = nullptr;
  ASSERT_EQ(ec->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  ASSERT_EQ(units->getUnitCount(), 3);
  UnitInfo u;
  const char* names[] = {"Root", "Delay", "Tone"};
  for (int i = 0; i < 3; ++i)
  {
    ASSERT_EQ(units->getUnitInfo(i, u), kResultTrue);
    EXPECT_EQ(u.id, i);
    // The root has no parent; every other unit hangs directly under the root.
    EXPECT_EQ(u.parentUnitId, i == 0 ? kNoParentUnitId : kRootUnitId);
    EXPECT_EQ(Narrow(u.name), names[i]);
  }
  EXPECT_EQ(units->getUnitInfo(3, u), kResultFalse);
  String128 name;
  // List 65537 names entry 1 "Hot"; an index past its entries still answers kResultOk with an
  // empty name, while list 0 is refused.
  ASSERT_EQ(units->getProgramName(65537, 1, name), kResultOk);
  EXPECT_EQ(Narrow(name), "Hot");
  ASSERT_EQ(units->getProgramName(65537, 99, name), kResultOk);
  EXPECT_EQ(Narrow(name), "");
  EXPECT_EQ(units->getProgramName(0, 0, name), kResultFalse);
  units->release();
}

TEST(VST3Params, TextsAndMidiMapping)
{
  HostedPlugin plug;
  IEditController* ec = plug.mController;
  String128 text;
  // Mode has two steps, so 0.5 is its middle entry.
  ASSERT_EQ(ec->getParamStringByValue(2, 0.5, text), kResultTrue);
  EXPECT_EQ(Narrow(text), "Crunch");
  ASSERT_EQ(ec->getParamStringByValue(1, 0.0, text), kResultTrue);
  EXPECT_EQ(Narrow(text), "off");
  ASSERT_EQ(ec->getParamStringByValue(0x10000, 1.0, text), kResultTrue);
  EXPECT_EQ(Narrow(text), "on");
  ParamValue v = -1;
  char16 in250[] = {'2', '5', '0', 0};
  // "250" ms gives (250 - 20) / 1980 = 230/1980.
  ASSERT_EQ(ec->getParamValueByString(3, in250, v), kResultTrue);
  EXPECT_NEAR(v, 230.0 / 1980.0, 1e-12);
  char16 lead[] = {'L', 'e', 'a', 'd', 0};
  ASSERT_EQ(ec->getParamValueByString(2, lead, v), kResultTrue);
  // "Lead" is Mode's last entry, 1.0.
  EXPECT_DOUBLE_EQ(v, 1.0);
  // 20 + 1980 * 0.5 = 1010 ms.
  EXPECT_NEAR(ec->normalizedParamToPlain(3, 0.5), 1010.0, 1e-9);
  // 20 + 1980 * 0.5001 = 1010.198, which rounds to 1010.
  EXPECT_DOUBLE_EQ(ec->normalizedParamToPlain(3, 0.5001), 1010.0);   // stepped: whole milliseconds
  // -12 + 24 * 0.5004 = 0.0096 dB, kept unrounded.
  EXPECT_NEAR(ec->normalizedParamToPlain(0, 0.5004), 0.0096, 1e-12); // a double is not stepped
  EXPECT_NEAR(ec->plainParamToNormalized(3, 250.0), 230.0 / 1980.0, 1e-12);

  IMidiMapping* mapping = nullptr;
  ASSERT_EQ(ec->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
  ParamID id = 0;
  // Bus 0, channel 0, controller 7 maps to 65545; the same controller on channel 1 or on bus 1 has
  // no mapping.
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultOk);
  EXPECT_EQ(id, 65545u);
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, 7, id), kResultFalse);
  EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, id), kResultFalse);
  mapping->release();

  // setParamNormalized for an id without a controller parameter.
  EXPECT_EQ(ec->setParamNormalized(65537, 0.5), kResultFalse);
  EXPECT_EQ(ec->setParamNormalized(6, 0.5), kResultFalse);
  // The refused id still reads as 0.0.
  EXPECT_DOUBLE_EQ(ec->getParamNormalized(65537), 0.0);
}

// Parameters of every type (double, bool, enum, int, percentage, not automatable) and the
// bypass take a hostile host's values without throwing.
TEST(VST3Params, HostileValuesAreClampedAndNothingThrows)
{
  HostedPlugin plug;
  ASSERT_TRUE(plug.Valid());
  // 6 is one past the last parameter id, and 0xFFFFFFFF is the largest 32-bit id.
  ExpectHostValuesClamped(plug.mController, {6, 65537, 0xFFFFFFFFu});
}

TEST(VST3Params, TerminateThenInitialiseRebuildsTheSame)
{
  NamedHostApplication again("again"); // outlives the plug-in, which holds it
  HostedPlugin plug;
  IEditController* ec = plug.mController;
  // After terminate, no parameters and no buses are left, while the controller pointer stays
  // usable.
  ASSERT_EQ(plug.mComponent->terminate(), kResultOk);
  EXPECT_EQ(ec->getParameterCount(), 0);
  EXPECT_EQ(plug.mComponent->getBusCount(kAudio, kInput), 0);
  ASSERT_EQ(plug.mComponent->initialize(&again), kResultOk);
  ASSERT_EQ(ec->getParameterCount(), 7);
  IUnitInfo* units = nullptr;
  ASSERT_EQ(ec->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  EXPECT_EQ(units->getUnitCount(), 3);
  units->release();
  ParameterInfo info;
  // Index 6 is Tone again, back in unit 2.
  ASSERT_EQ(ec->getParameterInfo(6, info), kResultTrue);
  EXPECT_EQ(info.unitId, 2);
  // The bypass parameter is the new one: the processing bypass follows it and restoring state
  // reaches it (a dangling one would not).
  ASSERT_EQ(ec->setParamNormalized(0x10000, 1.0), kResultOk);
  EXPECT_DOUBLE_EQ(ec->getParamNormalized(0x10000), 1.0);
  // A second initialise is refused.
  EXPECT_EQ(plug.mComponent->initialize(&again), kResultFalse);
}
