// The product's bundle (KorvelGravelstomp.vst3) against its tables, loaded as a host loads it.
// Under Windows a bundle that does not load fails every test here; natively the product is
// linked in and only the tests of the module itself are skipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "tests/hosts/vst3/ClassRecordCheck.h"
#include "tests/hosts/vst3/HostValueCheck.h"
#include "tests/hosts/vst3/HostedPlugin.h"
#include "tests/hosts/vst3/PluginModule.h"

#ifndef _WIN32
#include "plugin/KorvelGravelstomp.h"
#endif

using namespace vst3host;

namespace {

// Under Windows the product's bundle, loaded as a host loads it; natively the product linked
// into this program and created directly (its factory needs a module of its own). A bundle
// that does not load is a broken deliverable, not a missing feature: the test fails.
#ifdef _WIN32
#define REQUIRE_PRODUCT()                                                                                              \
  if (!PluginModule::Product().Loaded())                                                                               \
  GTEST_FAIL() << "product bundle does not load: " << PluginModule::Product().Error()
// Under Windows the product tests and the module tests have the same requirement: the bundle must
// load.
#define REQUIRE_PRODUCT_MODULE() REQUIRE_PRODUCT()
#else
#define REQUIRE_PRODUCT()
// Natively the product is linked in rather than loaded, so there is no module to test.
#define REQUIRE_PRODUCT_MODULE() GTEST_SKIP() << "the product's module is only loaded under Windows"
#endif

// Keeps only the low byte of each UTF-16 unit, which is enough to compare ASCII titles. A null
// pointer gives an empty string.
std::string Narrow(const char16* text)
{
  std::string out;
  for (; text && *text; ++text)
    out.push_back(static_cast<char>(*text));
  return out;
}

// A HostedPlugin over the product. Under Windows the instance comes through the bundle's module.
// Natively it is made directly with MakePlug, and the shared Host() stands in when no host is
// passed.
struct Product : HostedPlugin
{
#ifdef _WIN32
  explicit Product(FUnknown* host = nullptr, ComponentHandler* handler = nullptr)
      : HostedPlugin(host, handler, true, &PluginModule::Product())
  {}
#else
  explicit Product(FUnknown* host = nullptr, ComponentHandler* handler = nullptr)
      : HostedPlugin(static_cast<IAudioProcessor*>(korvel::MakePlug(plugkit::InstanceInfo())), host ? host : &Host(),
                     handler)
  {}
  // Made on first use: the SDK's interface ids are static objects of their own.
  static HostApplication& Host()
  {
    // A function-local static, so it is built on the first call rather than during static
    // initialisation.
    static HostApplication host;
    return host;
  }
#endif
};

// Lays out a state as a 4-byte length, the text, and a 4-byte bypass word, all in native byte
// order. For example, "{}" gives 4 + 2 + 4 = 10 bytes.
std::vector<uint8> StateFromText(const std::string& text, int32 bypass = 0)
{
  std::vector<uint8> bytes(4 + text.size() + 4);
  const int32 len = static_cast<int32>(text.size());
  std::memcpy(bytes.data(), &len, 4);
  std::memcpy(bytes.data() + 4, text.data(), text.size());
  std::memcpy(bytes.data() + 4 + text.size(), &bypass, 4);
  return bytes;
}

// Anything shorter than a length plus a bypass word (8 bytes) yields an empty string. Otherwise it
// returns the len bytes that follow the prefix.
std::string TextOfState(const std::vector<uint8>& state)
{
  if (state.size() < 8)
    return {};
  int32 len = 0;
  std::memcpy(&len, state.data(), 4);
  return std::string(reinterpret_cast<const char*>(state.data()) + 4, static_cast<size_t>(len));
}

} // namespace

TEST(VST3Product, FactoryAndClassRecord)
{
  REQUIRE_PRODUCT_MODULE();
  IPluginFactory* factory = PluginModule::Product().GetFactory();
  ASSERT_NE(factory, nullptr);
  const uint8 cid[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 'K', 'r', 'V', 'l', 'Z', 'V', 'C', 'j'};
  ExpectClassRecord(factory, "Korvel", "KGravelstomp", cid);
  // The factory returns the same object each time, and each call adds a reference. Both pointers
  // are therefore released.
  IPluginFactory* again = PluginModule::Product().GetFactory();
  EXPECT_EQ(again, factory);
  again->release();
  factory->release();
  // Two Products must be separate instances, not one shared component.
  Product a, b;
  EXPECT_TRUE(a.Valid() && b.Valid());
  EXPECT_NE(a.mComponent, b.mComponent);
}

TEST(VST3Product, BusesAndArrangements)
{
  REQUIRE_PRODUCT();
  Product plug;
  BusInfo info;
  ASSERT_EQ(plug.mComponent->getBusInfo(kAudio, kInput, 0, info), kResultTrue);
  EXPECT_EQ(Narrow(info.name), "Input");
  EXPECT_EQ(info.channelCount, 2);
  ASSERT_EQ(plug.mComponent->getBusInfo(kAudio, kOutput, 0, info), kResultTrue);
  EXPECT_EQ(Narrow(info.name), "Output");
  EXPECT_EQ(plug.mComponent->getBusCount(kEvent, kInput), 0);
  const SpeakerArrangement m = SpeakerArr::kMono, s = SpeakerArr::kStereo, f = SpeakerArr::k51;
  struct Case
  {
    SpeakerArrangement in, out;
    bool ok;
  } cases[] = {{m, m, true}, {m, s, true}, {s, s, true}, {s, m, false}, {f, s, false}, {s, f, false}};
  for (const Case& k : cases)
  {
    // A fresh instance for each case, so after a refusal the check sees the default arrangement.
    Product p;
    SpeakerArrangement in = k.in, out = k.out;
    EXPECT_EQ(p.mProcessor->setBusArrangements(&in, 1, &out, 1) == kResultTrue, k.ok);
    SpeakerArrangement now = 0;
    p.mProcessor->getBusArrangement(kInput, 0, now);
    // A refused request must leave both buses at their default of stereo.
    EXPECT_EQ(now, k.ok ? k.in : s);
    p.mProcessor->getBusArrangement(kOutput, 0, now);
    EXPECT_EQ(now, k.ok ? k.out : s);
  }
}

TEST(VST3Product, ParameterTable)
{
  REQUIRE_PRODUCT();
  Product plug;
  IEditController* ec = plug.mController;
  ASSERT_EQ(ec->getParameterCount(), 22);
  struct Row
  {
    ParamID id;
    const char* title;
    const char* units;
    int32 steps;
    double def;
    int32 flags;
  };
  // Rows are in index order. In the SDK's ParameterInfo flags, 1 is kCanAutomate, 8 is kIsList and
  // 0x10000 is kIsBypass. For 15 and 16, a default of 230/1980 matches the text "250" below, which
  // maps to (250 − 20) / 1980.
  const Row rows[] = {
      {0x10000, "Bypass", "", 1, 0.0, 0x10009},
      {0, "TS9 Enabled", "", 1, 1.0, 1},
      {1, "TS9 Drive", "", 0, 0.0, 1},
      {2, "TS9 Tone", "", 0, 0.5, 1},
      {3, "TS9 Level", "", 0, 0.5, 1},
      {4, "Amp Distortion", "", 0, 0.0, 1},
      {5, "Amp Reverb", "", 0, 0.0, 1},
      {6, "Amp Bass", "", 0, 0.5, 1},
      {7, "Amp Middle", "", 0, 0.5, 1},
      {8, "Amp Treble", "", 0, 0.5, 1},
      {9, "Amp High Treble", "", 0, 0.5, 1},
      {10, "Amp Volume", "", 0, 0.5, 1},
      {11, "Mixer gain", "", 0, 0.5, 1},
      {12, "Delay Sync. Tempo", "", 1, 1.0, 1},
      {13, "Delay sync Left", "", 16, 0.5, 9},
      {14, "Delay sync Right", "", 16, 9.0 / 16.0, 9},
      {15, "Dealy time Left", "", 1980, 230.0 / 1980.0, 1},
      {16, "Dealy time Right", "", 1980, 230.0 / 1980.0, 1},
      {17, "Delay feedback", "%", 0, 0.3, 1},
      {18, "Delay amount", "%", 0, 0.0, 1},
      {19, "Room size", "", 0, 4.0 / 9.0, 1},
      {20, "Reverb amount", "%", 0, 0.0, 1},
  };
  for (int i = 0; i < 22; ++i)
  {
    ParameterInfo info;
    ASSERT_EQ(ec->getParameterInfo(i, info), kResultTrue);
    const Row& r = rows[i];
    EXPECT_EQ(info.id, r.id) << i;
    EXPECT_EQ(Narrow(info.title), r.title) << i;
    EXPECT_EQ(Narrow(info.units), r.units) << r.title;
    EXPECT_EQ(info.stepCount, r.steps) << r.title;
    EXPECT_NEAR(info.defaultNormalizedValue, r.def, 1e-12) << r.title;
    EXPECT_EQ(info.flags, r.flags) << r.title;
    EXPECT_EQ(info.unitId, 0) << r.title;
  }
  ParameterInfo none;
  // Indices run from 0 to 21, so index 22 must be refused.
  EXPECT_EQ(ec->getParameterInfo(22, none), kResultFalse);
  String128 text;
  ASSERT_EQ(ec->getParamStringByValue(13, 0.5, text), kResultTrue);
  EXPECT_EQ(Narrow(text), "1/8");
  char16 t250[] = {'2', '5', '0', 0};
  ParamValue v = 0;
  ASSERT_EQ(ec->getParamValueByString(15, t250, v), kResultTrue);
  EXPECT_NEAR(v, 230.0 / 1980.0, 1e-12);
  IMidiMapping* mapping = nullptr;
  ASSERT_EQ(ec->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&mapping)), kResultOk);
  ParamID id = 0;
  // Controller 7 on bus 0, channel 0 maps to 65545, which is 0x10009. The same controller on
  // channel 1 has no assignment.
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 0, 7, id), kResultOk);
  EXPECT_EQ(id, 65545u);
  EXPECT_EQ(mapping->getMidiControllerAssignment(0, 1, 7, id), kResultFalse);
  mapping->release();
  IUnitInfo* units = nullptr;
  ASSERT_EQ(ec->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&units)), kResultOk);
  // One unit holds every parameter, which is why each row above expects unitId 0.
  EXPECT_EQ(units->getUnitCount(), 1);
  String128 name;
  EXPECT_EQ(units->getProgramName(65537, 0, name), kResultOk);
  EXPECT_EQ(units->getProgramName(0, 0, name), kResultFalse);
  units->release();
  // Neither 65537 nor 21 is a parameter id in the table, so setting either is refused.
  EXPECT_EQ(ec->setParamNormalized(65537, 0.5), kResultFalse);
  EXPECT_EQ(ec->setParamNormalized(21, 0.5), kResultFalse);
}

// A host's values out of range, huge, infinite or NaN, and texts that are no number: through
// the bundle every parameter, the bypass and ids that name none answer without throwing.
TEST(VST3Product, HostileValuesAreClampedAndNothingThrows)
{
  REQUIRE_PRODUCT();
  Product plug;
  ASSERT_TRUE(plug.Valid());
  // The ids 21, 65537 and 0xFFFFFFFF name no parameter. They are checked alongside every real
  // parameter and the bypass.
  ExpectHostValuesClamped(plug.mController, {21, 65537, 0xFFFFFFFFu});
}

namespace {

template <typename S>
void ProductBlocks(double rate, int32 block, bool random)
{
  ComponentHandler handler;
  Product plug(nullptr, &handler);
  ASSERT_EQ(plug.Setup(rate, block, sizeof(S) == 4 ? kSample32 : kSample64), kResultTrue);
  plug.Start();
  // The latency is read after Start. The bypass check below uses it as the exact delay.
  const uint32 latency = plug.mProcessor->getLatencySamples();
  // Runs below 90 kHz report 10 samples of latency, and the 96 kHz run reports 8.
  EXPECT_EQ(latency, rate < 90000.0 ? 10u : 8u);
  // The delay and reverbs ring on: the host keeps processing after the input falls silent.
  EXPECT_EQ(plug.mProcessor->getTailSamples(), 16777215u);
  // The latency must also have been announced to the host, through a restart flagged
  // kLatencyChanged.
  bool restarted = false;
  for (const auto& c : handler.mCalls)
    restarted |= c.what == "restart" && c.flags == kLatencyChanged;
  EXPECT_TRUE(restarted);
  // A fixed seed, so random block sizes repeat from run to run.
  std::mt19937 rng(7);
  long n = 0;
  for (int b = 0; b < 6; ++b)
  {
    const int frames = random ? static_cast<int>(rng() % static_cast<unsigned>(block)) + 1 : block;
    std::vector<std::vector<S>> in(2, std::vector<S>(static_cast<size_t>(frames)));
    std::vector<std::vector<S>> out(2, std::vector<S>(static_cast<size_t>(frames)));
    for (int i = 0; i < frames; ++i)
      in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] =
          static_cast<S>(0.3 * std::sin(0.05 * static_cast<double>(n + i)));
    const auto before = in;
    S* ip[2] = {in[0].data(), in[1].data()};
    S* op[2] = {out[0].data(), out[1].data()};
    plug.Process(ip, 2, op, 2, frames);
    ASSERT_EQ(in, before);
    for (int i = 0; i < frames; ++i)
    {
      ASSERT_TRUE(std::isfinite(out[0][static_cast<size_t>(i)]));
      // Both inputs are the same, so both outputs must be too.
      ASSERT_EQ(out[0][static_cast<size_t>(i)], out[1][static_cast<size_t>(i)]);
    }
    n += frames;
  }
  // Bypass at 0.6: the input delayed by exactly the latency.
  ParameterChanges on;
  on.Add(0x10000, {{0, 0.6}});
  const int frames = 64;
  std::vector<std::vector<S>> in(2, std::vector<S>(frames)), out(2, std::vector<S>(frames));
  for (int i = 0; i < frames; ++i)
    in[0][static_cast<size_t>(i)] = in[1][static_cast<size_t>(i)] = static_cast<S>(i + 1);
  S* ip[2] = {in[0].data(), in[1].data()};
  S* op[2] = {out[0].data(), out[1].data()};
  plug.Process(ip, 2, op, 2, frames, &on);
  // The first latency samples are not checked. From there on, with latency 10, output 10 must be 1
  // and output 63 must be 54.
  for (int i = static_cast<int>(latency); i < frames; ++i)
    ASSERT_EQ(out[0][static_cast<size_t>(i)], static_cast<S>(i + 1 - static_cast<int>(latency))) << i;
  ParameterChanges off;
  off.Add(0x10000, {{0, 0.5}});
  plug.Process(ip, 2, op, 2, frames, &off);
  // Once bypass ends, processing resumes. Output 40 then no longer equals the delayed ramp, which
  // with latency 10 would be 31.
  EXPECT_NE(out[0][40], static_cast<S>(41 - static_cast<int>(latency)));
}

} // namespace

// Every rate and block size with fixed sizes, then random sizes of up to 1024 frames at two rates.
TEST(VST3Product, EveryRateAndBlock)
{
  REQUIRE_PRODUCT();
  for (double rate : {22050.0, 44100.0, 48000.0, 96000.0})
    for (int32 block : {32, 64, 441, 512, 1024, 4096})
    {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, block " << block);
      ProductBlocks<float>(rate, block, false);
      ProductBlocks<double>(rate, block, false);
    }
  for (double rate : {44100.0, 96000.0})
  {
    ProductBlocks<float>(rate, 1024, true);
    ProductBlocks<double>(rate, 1024, true);
  }
}

// The orders in which hosts activate buses, arrange them, set up and start processing: a bus
// activated before the arrangement stays active, and the first block writes the outputs.
TEST(VST3Product, EveryCallOrderWritesTheOutputs)
{
  REQUIRE_PRODUCT();
  // a / b: activate the input / output bus, r: stereo arrangement, m: mono in, stereo out,
  // s: set-up, t: activate the component, p: start processing.
  const char* orders[] = {"abrstp", "rabstp", "srabtp", "absrtp",  "rsabtp",
                          "sabrtp", "arbstp", "barstp", "abrmstp", "abstp"};
  for (const char* order : orders)
  {
    SCOPED_TRACE(order);
    Product plug;
    ASSERT_TRUE(plug.Valid());
    // Stays at 2 unless the order contains 'm', which leaves one input channel.
    int inputs = 2;
    for (const char* c = order; *c; ++c)
    {
      // Reset for each letter, so only 'm' changes the input to mono. The order "abstp" never sets
      // an arrangement and keeps the default.
      SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
      switch (*c)
      {
        case 'a': ASSERT_EQ(plug.mComponent->activateBus(kAudio, kInput, 0, true), kResultTrue); break;
        case 'b': ASSERT_EQ(plug.mComponent->activateBus(kAudio, kOutput, 0, true), kResultTrue); break;
        case 'm':
          in = SpeakerArr::kMono;
          inputs = 1;
          // Falls through to 'r' with the mono input set.
          [[fallthrough]];
        case 'r': ASSERT_EQ(plug.mProcessor->setBusArrangements(&in, 1, &out, 1), kResultTrue); break;
        case 's': ASSERT_EQ(plug.Setup(48000.0, 512), kResultTrue); break;
        case 't': ASSERT_EQ(plug.mComponent->setActive(true), kResultOk); break;
        case 'p': plug.mProcessor->setProcessing(true); break;
      }
    }
    // Any sample still equal to 12345 after the block counts as unwritten, across both channels.
    const float sentinel = 12345.0f;
    std::vector<float> inL(512), inR(512), outL(512, sentinel), outR(512, sentinel);
    for (size_t i = 0; i < inL.size(); ++i)
      inL[i] = inR[i] = static_cast<float>(0.3 * std::sin(0.05 * static_cast<double>(i)));
    float* ip[2] = {inL.data(), inR.data()};
    float* op[2] = {outL.data(), outR.data()};
    plug.Process(ip, inputs, op, 2, 512);
    int unwritten = 0;
    for (size_t i = 0; i < outL.size(); ++i)
      unwritten += (outL[i] == sentinel) + (outR[i] == sentinel);
    EXPECT_EQ(unwritten, 0);
  }
}

TEST(VST3Product, LastPointAppliesAndShowsInTheState)
{
  REQUIRE_PRODUCT();
  Product plug;
  ASSERT_EQ(plug.Setup(48000.0, 256), kResultTrue);
  plug.Start();
  ParameterChanges changes;
  // Parameter 11 ends at 0.25. Using (dB + 100) / 200 from the preset test, 0.25 corresponds to
  // −50 dB, which the state text must show.
  changes.Add(11, {{0, 1.0}, {100, 0.25}});
  changes.Add(4242, {{0, 1.0}});
  std::vector<float> l(256), r(256);
  float* ip[2] = {l.data(), r.data()};
  std::vector<float> ol(256), orr(256);
  float* op[2] = {ol.data(), orr.data()};
  plug.Process(ip, 2, op, 2, 256, &changes);
  const std::string json = TextOfState(plug.GetState());
  EXPECT_NE(json.find("{\"name\":\"Mixer gain\",\"value\":-50.0}"), std::string::npos) << json;
  // Processing does not tell the controller, which stays at its default of 0.5.
  EXPECT_DOUBLE_EQ(plug.mController->getParamNormalized(11), 0.5);
}

TEST(VST3Product, StateLayoutRoundTripAndRefusals)
{
  REQUIRE_PRODUCT();
  Product a;
  const std::vector<uint8> state = a.GetState();
  // 835 bytes = a 4-byte length + 827 bytes of text + a 4-byte bypass word.
  ASSERT_EQ(state.size(), 835u);
  int32 len = 0;
  std::memcpy(&len, state.data(), 4);
  EXPECT_EQ(len, 827);
  EXPECT_EQ(state[4], '{');
  EXPECT_EQ(std::vector<uint8>(state.end() - 4, state.end()), std::vector<uint8>(4, 0));
  Product b;
  ASSERT_EQ(b.SetState(state), kResultOk);
  EXPECT_EQ(b.GetState(), state);

  Product c;
  const std::string text = TextOfState(state);
  std::string changed = text;
  // "\"value\":1.0" and its replacement are both 11 characters long. Changing c away from the
  // defaults means a failed restore that fell back to the defaults would be caught.
  const size_t at = changed.find("\"value\":1.0");
  ASSERT_NE(at, std::string::npos);
  changed.replace(at, 11, "\"value\":0.0");
  ASSERT_EQ(c.SetState(StateFromText(changed)), kResultOk);
  const std::vector<uint8> before = c.GetState();
  // Every cut from 0 to 834 bytes must be refused and must leave the state exactly as it was.
  for (size_t cut = 0; cut < state.size(); ++cut)
  {
    ASSERT_EQ(c.SetState(std::vector<uint8>(state.begin(), state.begin() + static_cast<long>(cut))), kResultFalse)
        << cut;
    ASSERT_EQ(c.GetState(), before) << cut;
  }
  std::string broken = text;
  // The closing brace of the text becomes a comma, so the JSON object is never closed.
  broken.back() = ','; // the object never closes
  EXPECT_EQ(c.SetState(StateFromText(broken)), kResultFalse);
  std::string wrongType = text;
  // The first value becomes a string instead of a number, and a mistyped value must be refused.
  wrongType.replace(wrongType.find("\"value\":1.0"), 11, "\"value\":\"1\"");
  EXPECT_EQ(c.SetState(StateFromText(wrongType)), kResultFalse);
  EXPECT_EQ(c.GetState(), before);
}

#ifndef _WIN32
// A slot chosen in the editor (message 100) changes every value behind the host's back: the
// controller takes the new values and the host is asked to read them again. (Under Windows
// the editor's LOAD menu in a window checks the same through the bundle.)
TEST(VST3Product, APresetChosenInTheEditorReachesTheControllerAndTheHost)
{
  ComponentHandler handler;
  korvel::KorvelGravelstomp* instance = korvel::MakePlug(plugkit::InstanceInfo());
  HostedPlugin plug(static_cast<IAudioProcessor*>(instance), &Product::Host(), &handler);
  ASSERT_TRUE(plug.Valid());
  // Calls made during construction are dropped, so only the preset's effects are counted.
  handler.mCalls.clear();
  const int32_t slot = 12; // "EXP - My fuzzy soda"
  // The slot number is sent as raw bytes under the restore-preset tag, with −1 as the control
  // argument.
  instance->SendArbitraryMsgFromUI(korvel::kMsgTagRestorePreset, -1, static_cast<int>(sizeof slot), &slot);
  // (−30.756962 + 100) / 200 ≈ 0.346215, the same mapping that turns −50 dB into 0.25.
  EXPECT_NEAR(plug.mController->getParamNormalized(11), (-30.756962 + 100.0) / 200.0, 1e-9);
  EXPECT_NEAR(plug.mController->getParamNormalized(0), 1.0, 1e-12);
  int restarts = 0;
  for (const ComponentHandler::Call& c : handler.mCalls)
    if (c.what == "restart" && (c.flags & kParamValuesChanged))
      ++restarts;
  // A single restart must cover every changed value, and no perform call may be made, so the host
  // records no edit.
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(handler.Count("perform"), 0); // no edit in the host's undo history
}
#endif
