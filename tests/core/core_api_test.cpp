/*
 * Exercises the plug-in API base through the test wrapper: what the constructor takes from a
 * PluginConfig, host identification, and the queues that carry parameter changes, MIDI and SysEx
 * between processor and editor, with their limits of 512, 32 and 4. HookPlug records each hook the
 * base calls as a string in mCalls, so a test checks both which hooks ran and their order. Ticks
 * are run by calling IdleTick directly; a test queues or sends, ticks, then reads the wrapper's
 * mUIValues, mUIMidi, mUISysEx and mHostEvents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plugkit/testing/TestWrapper.h"
#include "plugkit/ManualTimer.h"

namespace plugkit {
namespace test {
namespace {

// A plug-in on the test wrapper that records the hooks the API base calls.
class HookPlug : public TestWrapper
{
public:
  // The tests rely on these ranges: a normalised 0.25 shows as 25 on parameter 0, and 0.33 becomes
  // step 3 on parameter 1.
  explicit HookPlug(const PluginConfig& config) : TestWrapper(InstanceInfo(), config)
  {
    // Parameter 0: 0..100 linear; 1: stepped 0..10; 2: bool.
    GetParam(0)->InitDouble("Gain", 50.0, 0.0, 100.0, 0.01);
    GetParam(1)->InitInt("Steps", 3, 0, 10);
    GetParam(2)->InitBool("On", false);
  }

  void OnParamChange(int paramIdx) override { mCalls.push_back("change " + std::to_string(paramIdx)); }
  // The source is recorded as its integer value; the tests see 4 for a change the idle tick shows
  // and 3 for one made in the editor.
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mCalls.push_back("changeUI " + std::to_string(paramIdx) + " " + std::to_string(static_cast<int>(source)));
  }
  // Returning true reports the message as handled; only the tags and byte count are recorded, the
  // data is never read.
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void*) override
  {
    mCalls.push_back("message " + std::to_string(msgTag) + " " + std::to_string(ctrlTag) + " " +
                     std::to_string(dataSize));
    return true;
  }
  void OnIdle() override { mCalls.push_back("idle"); }
  void ApplyHostSpecificSetup() override { mCalls.push_back("setup " + std::to_string(GetHost())); }
  void OnHostKnown() override { mCalls.push_back("known " + std::to_string(GetHost())); }

  // Hook calls in arrival order; tests compare the whole vector or its first and last entries.
  std::vector<std::string> mCalls;
};

TEST(CoreApi, ConstructorTakesTheConfiguration)
{
  PluginConfig config = MakeTestConfig(3, 2);
  const std::string longName(300, 'n');
  // The 300-character manufacturer name comes back cut to 128 characters.
  config.mfrName = longName.c_str();
  // Limits given the wrong way round are stored sorted.
  config.editorMinWidth = 1600;
  config.editorMaxWidth = 400;
  config.editorMinHeight = 800;
  config.editorMaxHeight = 200;
  TestWrapper plug(InstanceInfo(), config, kAPIVST3);

  EXPECT_EQ(plug.NParams(), 3);
  EXPECT_EQ(plug.NPresets(), 2);
  EXPECT_STREQ(plug.GetPluginName(), "Test Plug");
  EXPECT_STREQ(plug.GetProductName(), "Test Product");
  EXPECT_EQ(std::strlen(plug.GetMfrName()), 128u);
  EXPECT_EQ(plug.GetUniqueID(), MakeFourCC("Tst1"));
  // MakeFourCC puts the first character in the highest byte: 'T' is 0x54 and '1' is 0x31.
  EXPECT_EQ(plug.GetUniqueID(), 0x54737431);
  EXPECT_EQ(plug.GetMfrID(), MakeFourCC("Mkr1"));
  EXPECT_EQ(plug.GetPluginVersion(false), 0x00010002);
  EXPECT_EQ(plug.GetAPI(), kAPIVST3);
  EXPECT_STREQ(plug.GetBundleID(), "com.test.plug");
  EXPECT_TRUE(plug.HasUI());
  EXPECT_TRUE(plug.DoesStateChunks());
  EXPECT_FALSE(plug.GetHostResizeEnabled());
  EXPECT_EQ(plug.GetHost(), kHostUninit);
  EXPECT_EQ(plug.GetEditorWidth(), 800);
  EXPECT_EQ(plug.GetEditorHeight(), 400);
  // Minimum 1600 and maximum 400 are stored as 400..1600, and 800/200 as 200..800.
  EXPECT_EQ(plug.GetMinWidth(), 400);
  EXPECT_EQ(plug.GetMaxWidth(), 1600);
  EXPECT_EQ(plug.GetMinHeight(), 200);
  EXPECT_EQ(plug.GetMaxHeight(), 800);

  // The idle timer runs at 20 ms.
  ASSERT_NE(plug.GetManualTimer(), nullptr);
  // The wrapper's manual timer exists before StartIdleTimer is ever called.
  EXPECT_EQ(plug.GetManualTimer()->GetInterval(), 20u);
}

TEST(CoreApi, StartIdleTimerMakesA20msTimerThroughTheFactory)
{
  // While this guard lives, the timer factory makes manual timers, and ManualTimer::Last() is the
  // one made most recently, here the idle timer.
  ScopedManualTimers manual;
  TestWrapper plug(InstanceInfo(), MakeTestConfig());
  plug.StartIdleTimer();
  ASSERT_EQ(ManualTimer::Last(), plug.GetIdleTimer());
  EXPECT_EQ(ManualTimer::Last()->GetInterval(), 20u);
  plug.StopIdleTimer();
  EXPECT_EQ(plug.GetIdleTimer(), nullptr);
}

TEST(CoreApi, SetHostIdentifiesThenRunsTheHooksInOrder)
{
  HookPlug plug(MakeTestConfig());
  // PackVersion(12, 0, 52) comes back from GetHostVersion(true) as 120052; setup runs before
  // OnHostKnown, and both see Cubase's id 3.
  plug.SetHost("Cubase Pro", PackVersion(12, 0, 52));
  EXPECT_EQ(plug.GetHost(), kHostCubase);
  EXPECT_EQ(plug.GetHostVersion(true), 120052);
  EXPECT_EQ(plug.mCalls, (std::vector<std::string>{"setup 3", "known 3"}));

  plug.SetHost(nullptr, 0);
  EXPECT_EQ(plug.GetHost(), kHostUnknown);
}

TEST(CoreApi, ParamChangesQueueUpToTheirLimitAndReachTheEditorInOrder)
{
  HookPlug plug(MakeTestConfig());
  // 513 changes into a queue of 512: the last, value 512, is dropped.
  for (int i = 0; i < 513; ++i)
    plug.QueueParamChangeForUI(0, i, false);
  EXPECT_EQ(plug.NParamChangesQueued(), 512u);

  // Because one change was dropped, after the 512 queued values the tick appends each parameter's
  // current value in index order, 515 entries in all.
  plug.IdleTick();
  // The queued ones in order, then, for the one dropped, every parameter's own value.
  ASSERT_EQ(plug.mUIValues.size(), 512u + 3u);
  for (int i = 0; i < 512; ++i)
  {
    EXPECT_EQ(plug.mUIValues[static_cast<size_t>(i)].value, i);
    EXPECT_FALSE(plug.mUIValues[static_cast<size_t>(i)].normalized);
  }
  for (int p = 0; p < 3; ++p)
  {
    const auto& shown = plug.mUIValues[512u + static_cast<size_t>(p)];
    EXPECT_EQ(shown.paramIdx, p);
    EXPECT_EQ(shown.value, plug.GetParam(p)->Value());
    EXPECT_FALSE(shown.normalized);
  }
  EXPECT_EQ(plug.NParamChangesQueued(), 0u);
}

// Dense automation between two ticks: the queue fills and drops the newest changes, which are
// the values the controls must end on.
TEST(CoreApi, AfterDroppedChangesTheNextTickShowsEveryParametersValue)
{
  HookPlug plug(MakeTestConfig());
  // 601 changes for parameter 0 plus one each for parameters 1 and 2 make 603 against 512 places,
  // so the newest 91 are dropped, including 0.77 (77.0) and both other parameters.
  for (int i = 0; i <= 600; ++i)
    plug.SetParameterFromHost(0, i / 600.0 * 0.77, true);
  plug.SetParameterFromHost(1, 0.9, true);
  plug.SetParameterFromHost(2, 1.0, true);
  ASSERT_EQ(plug.NParamChangesQueued(), 512u);

  plug.IdleTick();
  for (int p = 0; p < 3; ++p)
  {
    SCOPED_TRACE(p);
    double last = -1.0;
    // Keeps the last value shown for p; -1 stays if the tick never showed it, which fails the
    // check.
    for (const auto& shown : plug.mUIValues)
      if (shown.paramIdx == p)
        last = shown.value;
    EXPECT_EQ(last, plug.GetParam(p)->Value()) << "the control ends on what the parameter holds";
  }
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 77.0);

  // Once shown, the next ticks carry only new changes.
  plug.mUIValues.clear();
  plug.IdleTick();
  EXPECT_TRUE(plug.mUIValues.empty());
  plug.SetParameterFromHost(0, 0.5, true);
  plug.IdleTick();
  ASSERT_EQ(plug.mUIValues.size(), 1u);
  EXPECT_EQ(plug.mUIValues[0].value, 50.0);
}

TEST(CoreApi, NormalisedChangesArriveAsConstrainedRealValues)
{
  HookPlug plug(MakeTestConfig());
  plug.QueueParamChangeForUI(0, 0.25, true);          // 0..100 -> 25
  plug.QueueParamChangeForUI(1, 0.33, true);          // stepped 0..10 -> 3
  plug.QueueParamChangeForUI(7, 0.5, true);           // no such parameter: dropped
  plug.QueueParamChangeForUI(0, std::nan(""), false); // not a number: dropped
  plug.IdleTick();
  ASSERT_EQ(plug.mUIValues.size(), 2u);
  EXPECT_DOUBLE_EQ(plug.mUIValues[0].value, 25.0);
  EXPECT_EQ(plug.mUIValues[1].paramIdx, 1);
  EXPECT_DOUBLE_EQ(plug.mUIValues[1].value, 3.0);
}

TEST(CoreApi, TickDrainsParamsThenMidiThenSysExThenIdles)
{
  HookPlug plug(MakeTestConfig());
  const uint8_t bytes[] = {0xF0, 0x7E, 0xF7};
  // Queued as SysEx, MIDI, then the parameter change, the reverse of the order the tick hands them
  // on.
  plug.QueueSysExMsgForUI(ISysExMsg(0, bytes, 3));
  plug.QueueMidiMsgForUI(IMidiMsg(0, 0x90, 60, 100));
  plug.QueueParamChangeForUI(2, 1.0, false);

  plug.IdleTick();
  ASSERT_EQ(plug.mUIValues.size(), 1u);
  ASSERT_EQ(plug.mUIMidi.size(), 1u);
  EXPECT_EQ(plug.mUIMidi[0].mData1, 60);
  ASSERT_EQ(plug.mUISysEx.size(), 1u);
  EXPECT_EQ(plug.mUISysEx[0], (std::vector<uint8_t>{0xF0, 0x7E, 0xF7}));
  // The editor heard of the parameter before the idle hook ran.
  ASSERT_FALSE(plug.mCalls.empty());
  EXPECT_EQ(plug.mCalls.front(), "changeUI 2 4");
  EXPECT_EQ(plug.mCalls.back(), "idle");

  // Two more ticks with empty queues only idle; the one MIDI message is not delivered again.
  plug.IdleTick(2);
  EXPECT_EQ(plug.mCalls.back(), "idle");
  EXPECT_EQ(plug.mUIMidi.size(), 1u);
}

TEST(CoreApi, WithoutEditorTheTickOnlyIdlesAndQueuesFillToTheirLimits)
{
  PluginConfig config = MakeTestConfig();
  config.hasEditor = false;
  HookPlug plug(config);
  // Without an editor nothing is drained, so each queue fills to its limit: 600 changes keep 512,
  // 40 MIDI keep 32, 6 SysEx keep 4.
  for (int i = 0; i < 600; ++i)
    plug.QueueParamChangeForUI(0, 1.0, false);
  for (int i = 0; i < 40; ++i)
    plug.QueueMidiMsgForUI(IMidiMsg(i, 0x90, 1, 1));
  const uint8_t byte = 0xF0;
  for (int i = 0; i < 6; ++i)
    plug.QueueSysExMsgForUI(ISysExMsg(i, &byte, 1));

  plug.IdleTick(3);
  EXPECT_EQ(plug.mCalls, (std::vector<std::string>{"idle", "idle", "idle"}));
  EXPECT_TRUE(plug.mUIValues.empty());
  EXPECT_EQ(plug.NParamChangesQueued(), 512u);
  EXPECT_EQ(plug.NMidiQueuedForUI(), 32u);
  EXPECT_EQ(plug.NSysExQueuedForUI(), 4u);
}

TEST(CoreApi, TheVST3TickLeavesParamChangesQueued)
{
  // The VST3 build's tick hands on only MIDI and SysEx.
  TestWrapper plug(InstanceInfo(), MakeTestConfig(), kAPIVST3);
  EXPECT_FALSE(plug.TickDrainsParamChanges());
  plug.QueueParamChangeForUI(0, 0.5, false);
  plug.QueueMidiMsgForUI(IMidiMsg(0, 0x80, 60, 0));
  plug.IdleTick();
  EXPECT_TRUE(plug.mUIValues.empty());
  EXPECT_EQ(plug.mUIMidi.size(), 1u);
  // After the tick the change is still waiting, while the MIDI message was handed on.
  EXPECT_EQ(plug.NParamChangesQueued(), 1u);

  TestWrapper other(InstanceInfo(), MakeTestConfig(), kAPIVST2);
  EXPECT_TRUE(other.TickDrainsParamChanges());
}

TEST(CoreApi, SysExFromTheEditorIsCopiedWithItsSizeClamped)
{
  HookPlug plug(MakeTestConfig());
  std::vector<uint8_t> big(600);
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<uint8_t>(i * 7 + 1);
  // Sent from the editor, this lands in the same processor queue the direct calls below fill, as
  // the pops show; 600 bytes are clamped to 512.
  plug.SendSysExMsgFromUI(ISysExMsg(5, big.data(), 600));
  // A negative size becomes 0, and a null buffer with size 10 gives ten zero bytes.
  plug.QueueSysExMsgForProcessor(ISysExMsg(6, big.data(), -20));
  plug.QueueSysExMsgForProcessor(ISysExMsg(7, nullptr, 10));
  // The queue holds four; further messages are dropped.
  plug.QueueSysExMsgForProcessor(ISysExMsg(8, big.data(), 3));
  plug.QueueSysExMsgForProcessor(ISysExMsg(9, big.data(), 3));
  EXPECT_EQ(plug.NSysExQueuedForProcessor(), 4u);

  SysExRecord record;
  ASSERT_TRUE(plug.PopSysExMsgForProcessor(record));
  EXPECT_EQ(record.mOffset, 5);
  EXPECT_EQ(record.mSize, 512);
  EXPECT_EQ(std::memcmp(record.mData, big.data(), 512), 0);

  ASSERT_TRUE(plug.PopSysExMsgForProcessor(record));
  EXPECT_EQ(record.mOffset, 6);
  EXPECT_EQ(record.mSize, 0);

  ASSERT_TRUE(plug.PopSysExMsgForProcessor(record));
  EXPECT_EQ(record.mSize, 10);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(record.mData[i], 0);

  ASSERT_TRUE(plug.PopSysExMsgForProcessor(record));
  EXPECT_EQ(record.mOffset, 8);
  EXPECT_FALSE(plug.PopSysExMsgForProcessor(record));
}

TEST(CoreApi, MidiFromTheEditorReachesTheProcessorAndGoesThru)
{
  HookPlug plug(MakeTestConfig());
  // 33 messages into a queue of 32: the newest, note 32, is dropped.
  for (int i = 0; i < 33; ++i)
    plug.SendMidiMsgFromUI(IMidiMsg(i, 0x90, static_cast<uint8_t>(i), 64));
  EXPECT_EQ(plug.NMidiQueuedForProcessor(), 32u);

  plug.HostReset(48000.0, 16);
  std::vector<double> in(16, 0.0), out(16, 0.0);
  double* ins[] = {in.data()};
  double* outs[] = {out.data()};
  plug.HostProcess(ins, 1, outs, 1, 16);

  // The base processor passes MIDI thru to the host.
  ASSERT_EQ(plug.mMidiSent.size(), 32u);
  // The last passed on has data1 31, so the one dropped was the 33rd sent.
  EXPECT_EQ(plug.mMidiSent[31].mData1, 31);
  EXPECT_EQ(plug.NMidiQueuedForProcessor(), 0u);
}

TEST(CoreApi, EditorGestureReachesTheHostAndThePlugin)
{
  HookPlug plug(MakeTestConfig());
  plug.BeginParamEditFromUI(0);
  // 0.75 is normalised: the parameter reads 75 on its 0..100 range, and the host gets 0.75 between
  // the begin and end events.
  plug.SetParamValueFromUI(0, 0.75);
  plug.EndParamEditFromUI(0);

  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 75.0);
  ASSERT_EQ(plug.mHostEvents.size(), 3u);
  EXPECT_EQ(plug.mHostEvents[0].kind, HostEvent::kBeginEdit);
  EXPECT_EQ(plug.mHostEvents[1].kind, HostEvent::kParamChange);
  EXPECT_EQ(plug.mHostEvents[1].index, 0);
  EXPECT_DOUBLE_EQ(plug.mHostEvents[1].value, 0.75);
  EXPECT_EQ(plug.mHostEvents[2].kind, HostEvent::kEndEdit);
  // The plug-in's handler, then the editor-side hook with the editor as source.
  EXPECT_EQ(plug.mCalls, (std::vector<std::string>{"change 0", "changeUI 0 3"}));

  // A value that is not a number changes nothing and tells the host nothing.
  plug.SetParamValueFromUI(0, std::nan(""));
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 75.0);
  EXPECT_EQ(plug.mHostEvents.size(), 3u);
}

TEST(CoreApi, SendAllParamValuesToHostSendsNormalisedValuesInOrder)
{
  HookPlug plug(MakeTestConfig());
  plug.GetParam(0)->Set(20.0);
  plug.GetParam(1)->Set(10.0);
  plug.GetParam(2)->Set(1.0);
  // Sent normalised in index order: 20 of 0..100 is 0.2, 10 of 0..10 is 1.0, the bool's 1 stays
  // 1.0.
  plug.SendAllParamValuesToHost();
  const std::vector<HostEvent> sent = plug.ParamChangesSent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_DOUBLE_EQ(sent[0].value, 0.2);
  EXPECT_DOUBLE_EQ(sent[1].value, 1.0);
  EXPECT_EQ(sent[2].index, 2);
  EXPECT_DOUBLE_EQ(sent[2].value, 1.0);
}

TEST(CoreApi, ResizeAndArbitraryMessagesFromTheEditor)
{
  HookPlug plug(MakeTestConfig());
  // Without asking the host the resize succeeds and no host event is recorded.
  EXPECT_TRUE(plug.ResizeEditorFromUI(900, 450, false));
  EXPECT_TRUE(plug.mHostEvents.empty());
  EXPECT_TRUE(plug.ResizeEditorFromUI(900, 450, true));
  plug.mHostAcceptsResize = false;
  // A refusal returns false, but the request was still sent: two resize events, the second
  // carrying the width 1000 in index.
  EXPECT_FALSE(plug.ResizeEditorFromUI(1000, 500, true));
  ASSERT_EQ(plug.CountHostEvents(HostEvent::kResize), 2);
  EXPECT_EQ(plug.mHostEvents[1].index, 1000);

  const int data = 42;
  plug.SendArbitraryMsgFromUI(3, 9, sizeof(data), &data);
  EXPECT_EQ(plug.mCalls, (std::vector<std::string>{"message 3 9 4"}));
}

TEST(CoreApi, StateMatchesComparesInSinglePrecisionAndChecksTheLength)
{
  HookPlug plug(MakeTestConfig());
  plug.GetParam(0)->Set(33.3);
  plug.GetParam(1)->Set(4.0);
  plug.GetParam(2)->Set(1.0);

  // Two leading doubles of something else, then the three values.
  std::vector<double> data = {-1.0, -2.0, 33.3 + 1e-12, 4.0, 1.0};
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  const int size = static_cast<int>(data.size() * sizeof(double));
  // From position 2 the three parameter values are compared; 33.3 + 1e-12 and 33.3 round to the
  // same float.
  EXPECT_TRUE(plug.StateMatches(bytes, size, 2));
  EXPECT_FALSE(plug.StateMatches(bytes, size, 0));

  // 2e-5 is far above the float spacing near 4.0 (about 4.8e-7), so this difference survives
  // single precision.
  data[3] = 4.0 + 2e-5;
  EXPECT_FALSE(plug.StateMatches(bytes, size, 2));
  data[3] = 4.0;

  // Data that ends before the last parameter never matches, and is not read past.
  EXPECT_FALSE(plug.StateMatches(bytes, size - 1, 2));
  // Position 3 would need a sixth double; a negative position is refused.
  EXPECT_FALSE(plug.StateMatches(bytes, size, 3));
  EXPECT_FALSE(plug.StateMatches(bytes, size, -1));
  EXPECT_FALSE(plug.StateMatches(nullptr, 0, 0));

  TestWrapper empty(InstanceInfo(), MakeTestConfig(0));
  // With no parameters there is nothing to compare, so null, empty data matches.
  EXPECT_TRUE(empty.StateMatches(nullptr, 0, 0));
}

TEST(CoreApi, BaseAnswersOfTheOptionalOperations)
{
  HookPlug plug(MakeTestConfig());
  char name[16] = "something";
  // The base has no note names: it answers false and still writes an empty string into a one-byte
  // buffer.
  EXPECT_FALSE(plug.GetMidiNoteName(60, name, 1));
  EXPECT_STREQ(name, "");

  TypedBuf<int> indices;
  plug.AppendLeadingParamIndices(2, indices);
  ASSERT_EQ(indices.GetSize(), 2);
  EXPECT_EQ(indices.Get()[1], 1);
  // A count of 3, all the parameters here, appends nothing; the size stays 2.
  plug.AppendLeadingParamIndices(3, indices);
  EXPECT_EQ(indices.GetSize(), 2);

  int r = 1, g = 2, b = 3;
  // Overwrites the sample values 1, 2 and 3 so that their sum is zero.
  plug.GetChannelColor(r, g, b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_FALSE(plug.OnAboutBoxRequested());
  EXPECT_FALSE(plug.OnHelpRequested());
  EXPECT_EQ(plug.GetEditorView(), nullptr);
}

} // namespace
} // namespace test
} // namespace plugkit
