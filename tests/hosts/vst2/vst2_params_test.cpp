// Parameters through the record (get and set, texts to values), the host time and process level
// each block hands the processor, and the editor's keys.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/hosts/vst2/Vst2TestSupport.h"

#ifndef _WIN32
#include "plugkit/VST2/IPluginVST2.h"
#include "plugkit/VST2/VST2Entry.h"
#include "plugkit/VST2/VST2KeyCodes.h"
#endif

namespace vst2host {
namespace {

// Each test is skipped, with the text ModuleEntry writes into error as the reason, when no module
// entry can be found, so no test below runs against a null entry.
struct Vst2Params : ::testing::Test
{
  void SetUp() override
  {
    std::string error;
    if (!ModuleEntry(&error))
      GTEST_SKIP() << error;
  }
};

TEST_F(Vst2Params, SetAndGetRoundTripAndInvalidIndices)
{
  Vst2Host host;
  host.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  e->setParameter(e, kMixerGain, 0.75f);
  EXPECT_FLOAT_EQ(e->getParameter(e, kMixerGain), 0.75f);
  // The display is the parameter's own text for the stored normalized value, not the normalized
  // number itself.
  EXPECT_EQ(AskText(host, vst2::effGetParamDisplay, kMixerGain, vst2::kVstMaxParamStrLen), "50.0");

  // Index 20 is read before the out-of-range writes so that a write to 21 or -1 landing on a
  // neighbouring slot would show; out-of-range reads must answer 0.
  const float before = e->getParameter(e, 20);
  e->setParameter(e, 21, 0.3f);
  e->setParameter(e, -1, 0.3f);
  EXPECT_EQ(e->getParameter(e, 21), 0.f);
  EXPECT_EQ(e->getParameter(e, -1), 0.f);
  EXPECT_EQ(e->getParameter(e, 20), before) << "index 21 changes nothing";
  // A value the host sets through setParameter is not reported back to it through
  // audioMasterAutomate.
  EXPECT_EQ(host.Count(vst2::audioMasterAutomate), 0) << "host automation is not echoed to the host";
}

TEST_F(Vst2Params, TextToParameterSnapsToTheStep)
{
  Vst2Host host;
  host.OpenAndStart();
  vst2::AEffect* e = host.Effect();
  struct Case
  {
    int param;
    const char* text;
    const char* display;
  };
  const Case cases[] = {
      {kDelayTimeLeft, "250.4", "250"},  // an int parameter snaps to whole milliseconds
      {kDelayTimeLeft, "99999", "2000"}, // and is clamped to its range
      {0, "off", "off"},                 // a bool by its display text
      {kMixerGain, "12.5", "12.5"},      // a continuous parameter keeps the value
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(host.Dispatch(vst2::effString2Parameter, c.param, 0, const_cast<char*>(c.text)), 1) << c.text;
    EXPECT_EQ(AskText(host, vst2::effGetParamDisplay, c.param, vst2::kVstMaxParamStrLen), c.display) << c.text;
  }
  // A null text still answers 1; index 21 is refused with 0; and the gain must end at the 0.5625
  // the 12.5 case left, so neither call changed it.
  EXPECT_EQ(host.Dispatch(vst2::effString2Parameter, kMixerGain, 0, nullptr), 1);
  EXPECT_EQ(host.Dispatch(vst2::effString2Parameter, 21, 0, const_cast<char*>("1")), 0);
  EXPECT_FLOAT_EQ(e->getParameter(e, kMixerGain), 0.5625f);
}

TEST_F(Vst2Params, ANullHostIsNeverCalled)
{
  // Created without an audioMaster: opening, processing, latency changes and edits reach no one.
  Vst2Host host;
  // The effect below is created straight through the module entry with a null audioMaster, so
  // every call the plug-in makes to its host must check for null.
  host.Close();
  vst2::AEffect* e = ModuleEntry()(nullptr);
  ASSERT_NE(e, nullptr);
  e->dispatcher(e, vst2::effOpen, 0, 0, nullptr, 0.f);
  e->dispatcher(e, vst2::effSetSampleRate, 0, 0, nullptr, 96000.f);
  e->dispatcher(e, vst2::effMainsChanged, 0, 1, nullptr, 0.f);
  std::vector<float> buf(256, 0.1f);
  float* io[2] = {buf.data(), buf.data()};
  e->processReplacing(e, io, io, 256);
  // The latency still lands in the record's initialDelay, where a host reads it, though no
  // callback could announce the change.
  EXPECT_EQ(e->initialDelay, 8);
  e->dispatcher(e, vst2::effClose, 0, 0, nullptr, 0.f);
}

#ifndef _WIN32

// The record's object pointer is cast to the wrapper's plug-in; this holds only for an effect
// plugkit created in this process.
plugkit::IPluginVST2& Plug(Vst2Host& host) { return *static_cast<plugkit::IPluginVST2*>(host.Effect()->object); }

// One silent 64-frame block, the same buffer serving as both channels in and out; it is run so
// that the processor reads the host time and process level again.
void RunBlock(Vst2Host& host)
{
  std::vector<float> buf(64, 0.f);
  float* io[2] = {buf.data(), buf.data()};
  host.Effect()->processReplacing(host.Effect(), io, io, 64);
}

TEST_F(Vst2Params, HostTimeBecomesTheTransport)
{
  Vst2Host host;
  host.OpenAndStart();
  const plugkit::ITransportInfo& t = Plug(host).GetTransportInfo();

  // With no host time, the transport falls back to 120 BPM, sample position -1, numerator 4 and
  // stopped.
  host.timeAvailable = false;
  RunBlock(host);
  EXPECT_EQ(t.mTempo, 120.0);
  EXPECT_EQ(t.mSamplePos, -1.0);
  EXPECT_EQ(t.mNumerator, 4);
  EXPECT_FALSE(t.mIsPlaying);

  // Only fields whose flag is set are taken: tempo is flagged but 0, so 120 stays; cycle and time
  // signature are unflagged, so their defaults stay; ppq, bar and playing are taken.
  host.timeAvailable = true;
  host.time.samplePos = 4800.0;
  host.time.tempo = 0.0;
  host.time.ppqPos = 2.5;
  host.time.barStartPos = 2.0;
  host.time.cycleStartPos = 1.0;
  host.time.cycleEndPos = 5.0;
  host.time.timeSigNumerator = 7;
  host.time.timeSigDenominator = 8;
  host.time.flags = vst2::kVstTempoValid | vst2::kVstPpqPosValid | vst2::kVstBarsValid | vst2::kVstTransportPlaying |
      vst2::kVstTransportCycleActive;
  RunBlock(host);
  EXPECT_EQ(t.mTempo, 120.0) << "tempo 0 flagged valid";
  EXPECT_EQ(t.mSamplePos, 4800.0);
  EXPECT_EQ(t.mPPQPos, 2.5);
  EXPECT_EQ(t.mLastBar, 2.0);
  EXPECT_EQ(t.mCycleStart, -1.0) << "cycle not flagged";
  EXPECT_EQ(t.mNumerator, 4) << "7/8 not flagged";
  EXPECT_TRUE(t.mIsPlaying);
  EXPECT_TRUE(t.mIsLooping);

  // Adding the time-signature and cycle flags now takes 7/8 and the 1 to 5 cycle.
  host.time.tempo = 93.0;
  host.time.flags |= vst2::kVstTimeSigValid | vst2::kVstCyclePosValid;
  RunBlock(host);
  EXPECT_EQ(t.mTempo, 93.0);
  EXPECT_EQ(t.mNumerator, 7);
  EXPECT_EQ(t.mDenominator, 8);
  EXPECT_EQ(t.mCycleStart, 1.0);
  EXPECT_EQ(t.mCycleEnd, 5.0);

  // Even when flagged, a negative ppq position becomes -1 and a zero denominator leaves the
  // signature at its default numerator 4.
  host.time.ppqPos = -3.0;
  host.time.timeSigDenominator = 0;
  RunBlock(host);
  EXPECT_EQ(t.mPPQPos, -1.0) << "a negative position is none";
  EXPECT_EQ(t.mNumerator, 4) << "a zero denominator is none";

  // The process level is asked each block, so offline rendering switches on and back off with it.
  EXPECT_FALSE(Plug(host).GetRenderingOffline());
  host.processLevel = vst2::kVstProcessLevelOffline;
  RunBlock(host);
  EXPECT_TRUE(Plug(host).GetRenderingOffline());
  host.processLevel = vst2::kVstProcessLevelRealtime;
  RunBlock(host);
  EXPECT_FALSE(Plug(host).GetRenderingOffline());
}

/** A plug-in on the wrapper that records the keys its editor delegate is given. */
class KeyRecorder : public plugkit::IPluginVST2
{
public:
  explicit KeyRecorder(const plugkit::InstanceInfo& info) : IPluginVST2(info, SmallPluginConfig("Keys")) {}
  // The dispatcher answers what the handler returns: 1 for a taken key down, 0 for this key up.
  bool OnKeyDown(const plugkit::IKeyPress& key) override
  {
    downs.push_back(key);
    return true;
  }
  bool OnKeyUp(const plugkit::IKeyPress& key) override
  {
    ups.push_back(key);
    return false;
  }
  std::vector<plugkit::IKeyPress> downs;
  std::vector<plugkit::IKeyPress> ups;
};

// The plug-in is built directly, without the module entry, with the host callback carried in
// InstanceInfo and the record finished by FinishVST2Creation.
vst2::AEffect* MakeKeyRecorder(vst2::audioMasterCallback audioMaster)
{
  plugkit::InstanceInfo info;
  info.mHostCallback = reinterpret_cast<void*>(audioMaster);
  return plugkit::FinishVST2Creation(new KeyRecorder(info));
}

TEST_F(Vst2Params, EditorKeysCarryTheirVirtualKeyTextAndModifiers)
{
  Vst2Host host(&MakeKeyRecorder);
  auto& rec = static_cast<KeyRecorder&>(Plug(host));
  // Key code 7 with modifier value 1 gives virtual key 32 with Shift alone.
  EXPECT_EQ(host.Dispatch(vst2::effEditKeyDown, 0, 7, nullptr, 1.f), 1);
  ASSERT_EQ(rec.downs.size(), 1u);
  EXPECT_EQ(rec.downs[0].VK, 32);
  EXPECT_TRUE(rec.downs[0].S);
  EXPECT_FALSE(rec.downs[0].C);
  EXPECT_FALSE(rec.downs[0].A);
  // A character index with code 0 gives its upper-cased virtual key and its UTF-8 text; modifier
  // value 10 (bits 2 and 8) gives Control and Alt without Shift.
  EXPECT_EQ(host.Dispatch(vst2::effEditKeyDown, 'q', 0, nullptr, 10.f), 1);
  EXPECT_EQ(rec.downs[1].VK, 'Q');
  EXPECT_STREQ(rec.downs[1].utf8, "q");
  EXPECT_TRUE(rec.downs[1].C);
  EXPECT_TRUE(rec.downs[1].A);
  EXPECT_FALSE(rec.downs[1].S);
  EXPECT_EQ(host.Dispatch(vst2::effEditKeyUp, 0, 6, nullptr, 0.f), 0) << "the editor did not take it";
  ASSERT_EQ(rec.ups.size(), 1u);
  EXPECT_EQ(rec.ups[0].VK, 27);

  vst2::ERect* rect = nullptr;
  EXPECT_EQ(host.Dispatch(vst2::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 100);
  EXPECT_EQ(rect->bottom, 50);
  EXPECT_EQ(host.Effect()->flags & vst2::effFlagsCanMono, vst2::effFlagsCanMono) << "1-1 takes one input";
  // Closing when no editor was opened answers 0.
  EXPECT_EQ(host.Dispatch(vst2::effEditClose), 0) << "no editor open";
}

// The modifier bits come as a float; one that is no small whole number carries none.
TEST_F(Vst2Params, ModifierValuesThatAreNoNumberCarryNoModifier)
{
  Vst2Host host(&MakeKeyRecorder);
  auto& rec = static_cast<KeyRecorder&>(Plug(host));
  // NaN, infinity and ±1e30 must carry no modifier; 11 (bits 1, 2 and 8) carries all three.
  const float opts[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f, -1e30f,
                        11.f};
  for (float opt : opts)
    EXPECT_EQ(host.Dispatch(vst2::effEditKeyDown, 'a', 0, nullptr, opt), 1) << opt;
  ASSERT_EQ(rec.downs.size(), 5u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_FALSE(rec.downs[i].S || rec.downs[i].C || rec.downs[i].A) << opts[i];
  EXPECT_TRUE(rec.downs[4].S && rec.downs[4].C && rec.downs[4].A);
}

// Several VST codes share a virtual key (4 and 19 both give 13, 8 and 16 both give 34); 58 and -1
// are unknown and give 0.
TEST(Vst2KeyCodes, TableOfVirtualKeys)
{
  const struct
  {
    int32_t vst;
    int32_t vk;
  } table[] = {{1, 8},    {2, 9},    {3, 12},   {4, 13},   {19, 13},  {5, 19},   {6, 27},   {7, 32},
               {8, 34},   {16, 34},  {9, 35},   {10, 36},  {11, 37},  {12, 38},  {13, 39},  {14, 40},
               {15, 33},  {17, 41},  {18, 42},  {20, 44},  {21, 45},  {22, 46},  {23, 47},  {24, 96},
               {33, 105}, {34, 106}, {35, 107}, {36, 108}, {37, 109}, {38, 110}, {39, 111}, {40, 112},
               {51, 123}, {52, 144}, {53, 145}, {54, 16},  {55, 17},  {56, 18},  {58, 0},   {-1, 0}};
  for (const auto& row : table)
    EXPECT_EQ(plugkit::TranslateVstKeyCode(row.vst, 0), row.vk) << row.vst;
  // Code 0 falls back to the character, upper-cased; code 57 also passes the character through
  // unchanged.
  EXPECT_EQ(plugkit::TranslateVstKeyCode(0, 'a'), 'A');
  EXPECT_EQ(plugkit::TranslateVstKeyCode(57, '7'), '7');
}

#endif

} // namespace
} // namespace vst2host
