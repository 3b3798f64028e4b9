/*
 * Tests the base editor delegate through a spy subclass that writes each overridden hook call as a
 * text line and records every value pushed to the UI. Each test drives the base operations and
 * compares the resulting log with the expected call sequence. The tests cover parameter lookup
 * bounds, the default editor size limits, the bulk push of values on open and on state restore,
 * hook ordering, how values set from the UI are constrained, message routing, the bare editor
 * state, and the size limits of copied message records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "plugkit/IEditorDelegate.h"
#include "plugkit/IStateChunk.h"

using namespace plugkit;

namespace {

// Records every hook the base operations route to.
class SpyDelegate : public IEditorDelegate
{
public:
  // The parameter count goes straight to the base. ParametersAndDefaults shows that a negative
  // count leaves the delegate with zero parameters.
  explicit SpyDelegate(int nParams) : IEditorDelegate(nParams) {}

  void BeginParamEditFromUI(int paramIdx) override { mLog.push_back("begin " + std::to_string(paramIdx)); }
  void EndParamEditFromUI(int paramIdx) override { mLog.push_back("end " + std::to_string(paramIdx)); }

  void OnParamChange(int paramIdx) override { mLog.push_back("change " + std::to_string(paramIdx)); }
  using IEditorDelegate::OnParamChange;
  // The log line includes the text of the source, so tests can tell which route fired the hook,
  // for example "Editor Delegate" on open and "Preset" for a bulk change.
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    mLog.push_back("ui " + std::to_string(paramIdx) + " " + ParamSourceStr(source));
  }
  // After recording, this calls the base method so that the base behaviour still runs. The spy
  // only observes.
  void SendParameterValueToUI(int paramIdx, double value, bool normalized) override
  {
    mSent.push_back(value);
    mSentNormalized.push_back(normalized);
    IEditorDelegate::SendParameterValueToUI(paramIdx, value, normalized);
  }
  // Returning true makes the spy differ from the base default, which MessageRoutes expects to
  // return false. A null data pointer is logged as "null" so that control messages can be told
  // apart from payload messages.
  bool OnMessage(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    mLog.push_back("msg " + std::to_string(msgTag) + " " + std::to_string(ctrlTag) + " " + std::to_string(dataSize) +
                   (data ? " data" : " null"));
    return true;
  }
  void OnMidiMsgUI(const IMidiMsg& msg) override { mLog.push_back("midi " + std::to_string(msg.mStatus)); }
  void OnSysExMsgUI(const ISysExMsg& msg) override { mLog.push_back("sysex " + std::to_string(msg.mSize)); }
  void OnEditorClosed() override { mLog.push_back("closed"); }

  std::vector<std::string> mLog;
  std::vector<double> mSent;
  std::vector<bool> mSentNormalized;
};

// A shape whose normalised mapping strays outside 0..1 on purpose.
struct WildShape : IParam::Shape
{
  Shape* Clone() const override { return new WildShape(*this); }
  int GetDisplayType() const override { return 0; }
  double NormalizedToValue(double n, const IParam& p) const override { return p.GetMin() + n * p.GetRange(); }
  double ValueToNormalized(double v, const IParam&) const override { return v * 3.0 - 1.0; }
};

using Log = std::vector<std::string>;

} // namespace

// With 3 parameters, indices 0..2 are valid and both -1 and 3 return null. An uninitialised
// parameter has no type. The editor size starts at 0 by 0 with limits of 10..100000. With zero
// parameters, the bulk operations call no hook and send nothing.
TEST(CoreEditorDelegate, ParametersAndDefaults)
{
  SpyDelegate d(3);
  EXPECT_EQ(d.NParams(), 3);
  ASSERT_NE(d.GetParam(0), nullptr);
  EXPECT_NE(d.GetParam(0), d.GetParam(2));
  EXPECT_EQ(d.GetParam(3), nullptr);
  EXPECT_EQ(d.GetParam(-1), nullptr);
  EXPECT_EQ(d.GetParam(1)->Type(), kTypeNone);

  EXPECT_EQ(d.GetEditorWidth(), 0);
  EXPECT_EQ(d.GetEditorHeight(), 0);
  EXPECT_EQ(d.GetMinWidth(), 10);
  EXPECT_EQ(d.GetMaxWidth(), 100000);
  EXPECT_EQ(d.GetMinHeight(), 10);
  EXPECT_EQ(d.GetMaxHeight(), 100000);

  SpyDelegate none(0), negative(-4);
  EXPECT_EQ(none.NParams(), 0);
  EXPECT_EQ(negative.NParams(), 0);
  none.OnEditorOpened();
  none.OnStateRestored();
  none.OnAllParamsChanged(kPreset);
  EXPECT_TRUE(none.mLog.empty());
  EXPECT_TRUE(none.mSent.empty());
}

// The two wild shapes would send -1 and 2, but the test expects 0 and 1. Parameter c is linear, so
// 5 on 0..10 gives 0.5. Every value is sent with the normalised flag set. OnStateRestored pushes
// all three again, which brings the total to six.
TEST(CoreEditorDelegate, PushAllParamValuesStaysInUnitRange)
{
  SpyDelegate d(3);
  d.GetParam(0)->InitDouble("a", 0.0, 0.0, 1.0, 0.01, "", 0, "", WildShape()); // maps to -1
  d.GetParam(1)->InitDouble("b", 1.0, 0.0, 1.0, 0.01, "", 0, "", WildShape()); // maps to 2
  d.GetParam(2)->InitDouble("c", 5.0, 0.0, 10.0, 0.5);
  d.OpenWindow(nullptr); // the bare delegate pushes on opening
  ASSERT_EQ(d.mSent.size(), 3u);
  EXPECT_EQ(d.mSent[0], 0.0);
  EXPECT_EQ(d.mSent[1], 1.0);
  EXPECT_EQ(d.mSent[2], 0.5);
  for (bool n : d.mSentNormalized)
    EXPECT_TRUE(n);
  EXPECT_EQ(d.mLog, (Log{"ui 0 Editor Delegate", "ui 1 Editor Delegate", "ui 2 Editor Delegate"}));

  d.mLog.clear();
  d.OnStateRestored();
  EXPECT_EQ(d.mSent.size(), 6u);
  d.CloseWindow();
  EXPECT_EQ(d.mLog.back(), "closed");
}

// For each index in turn, the bulk change calls the one-argument OnParamChange and then
// OnParamChangeUI. The three-argument overload reaches only the one-argument hook and drops the
// source and sample offset.
TEST(CoreEditorDelegate, AllParamsChangedRunsBothHooksInOrder)
{
  SpyDelegate d(2);
  d.OnAllParamsChanged(kPreset);
  EXPECT_EQ(d.mLog, (Log{"change 0", "ui 0 Preset", "change 1", "ui 1 Preset"}));

  d.mLog.clear();
  d.OnParamChange(1, kHost, 17);
  EXPECT_EQ(d.mLog, (Log{"change 1"}));
}

// The input is treated as normalised on the stepped 0..10 range. 0.33 gives 3.3, which becomes 3.
// 0.35 gives 3.5, which rounds to 4. 7.0 ends at the maximum 10. Each call logs one UI hook with
// source UI. A NaN input leaves the value unchanged.
TEST(CoreEditorDelegate, SetParamValueFromUIConstrains)
{
  SpyDelegate d(2);
  d.GetParam(0)->InitInt("steps", 0, 0, 10);
  d.GetParam(1)->InitDouble("free", 0.25, 0.0, 1.0, 0.001);

  d.SetParamValueFromUI(0, 0.33);
  EXPECT_EQ(d.GetParam(0)->Value(), 3.0);
  d.SetParamValueFromUI(0, 0.35); // 3.5 rounds away from zero
  EXPECT_EQ(d.GetParam(0)->Value(), 4.0);
  d.SetParamValueFromUI(0, 7.0);
  EXPECT_EQ(d.GetParam(0)->Value(), 10.0);
  EXPECT_EQ(d.mLog, (Log{"ui 0 UI", "ui 0 UI", "ui 0 UI"}));

  d.SetParamValueFromUI(1, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(d.GetParam(1)->Value(), 0.25);
  d.SetParamValueFromUI(1, 0.5);
  EXPECT_EQ(d.GetParam(1)->Value(), 0.5);

  d.mLog.clear();
  d.SetParamValueFromUI(5, 0.5); // no such parameter: nothing happens
  EXPECT_TRUE(d.mLog.empty());
}

// The argument order differs between the two senders. SendControlMsgToUI(7, 3) logs message tag 3
// and control tag 7, with no data. SendArbitraryMsgToUI always logs control tag -1. The MIDI
// status byte is logged in decimal.
TEST(CoreEditorDelegate, MessageRoutes)
{
  SpyDelegate d(0);
  const int payload = 42;
  d.SendArbitraryMsgToUI(9, 4, &payload);
  d.SendControlMsgToUI(7, 3);
  d.SendMidiMsgToUI(IMidiMsg(0, 0x90, 60, 100));
  const uint8_t bytes[3] = {0xF0, 0x01, 0xF7};
  d.SendSysExMsgToUI(ISysExMsg(0, bytes, 3));
  EXPECT_EQ(d.mLog, (Log{"msg 9 -1 4 data", "msg 3 7 0 null", "midi 144", "sysex 3"}));

  // The plug-in-side defaults do nothing and report so.
  EXPECT_FALSE(d.ResizeEditorFromUI(100, 100, true));
  IKeyPress key("a", 'A');
  // The calls are qualified to reach the base implementations, bypassing any override, and these
  // report that the key was not handled.
  EXPECT_FALSE(d.IEditorDelegate::OnKeyDown(key));
  EXPECT_FALSE(d.IEditorDelegate::OnKeyUp(key));
  EXPECT_EQ(d.IEditorDelegate::OnMessage(1, 2, 0, nullptr), false);
  d.mLog.clear();
  d.SendArbitraryMsgFromUI(1, 2, 0, nullptr);
  d.SendMidiMsgFromUI(IMidiMsg());
  d.SendSysExMsgFromUI(ISysExMsg());
  d.SendControlValueToUI(1, 0.5);
  EXPECT_TRUE(d.mLog.empty());
}

// The bare delegate writes nothing yet reports success. Unserialising returns the start position
// it was given, so no bytes are consumed.
TEST(CoreEditorDelegate, EditorStateOfTheBareDelegate)
{
  SpyDelegate d(1);
  IStateChunk chunk;
  chunk.Put(7);
  const int size = chunk.Size();
  EXPECT_TRUE(d.SerializeEditorState(chunk));
  EXPECT_EQ(chunk.Size(), size);
  EXPECT_EQ(d.UnserializeEditorState(chunk, 2), 2);
  EXPECT_EQ(d.UnserializeEditorState(chunk, 0), 0);
}

// A record copies at most 512 bytes and keeps the offset. The message rebuilt from the record
// points at the record's own buffer. Null data with size 20 gives 20 zero bytes, and a negative
// size gives an empty record.
TEST(CoreEditorDelegate, MessageRecords)
{
  // A SysEx copy keeps at most 512 bytes; null data gives zeros.
  std::vector<uint8_t> big(600);
  // Each byte holds the low 8 bits of its index, so byte 511 can be checked against the cast of
  // 511.
  for (size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<uint8_t>(i);
  SysExRecord rec(ISysExMsg(12, big.data(), 600));
  EXPECT_EQ(rec.mOffset, 12);
  EXPECT_EQ(rec.mSize, 512);
  EXPECT_EQ(rec.mData[511], static_cast<uint8_t>(511));
  const ISysExMsg back = rec.AsMsg();
  EXPECT_EQ(back.mData, rec.mData);
  EXPECT_EQ(back.mSize, 512);

  SysExRecord zeros(ISysExMsg(0, nullptr, 20));
  EXPECT_EQ(zeros.mSize, 20);
  EXPECT_EQ(zeros.mData[0], 0);
  SysExRecord negative(ISysExMsg(0, big.data(), -5));
  EXPECT_EQ(negative.mSize, 0);

  // Key text is bounded to four bytes without splitting a character.
  IKeyPress k1("\xE2\x82\xAC", 0); // euro sign, 3 bytes
  EXPECT_STREQ(k1.utf8, "\xE2\x82\xAC");
  // Two ASCII bytes plus a 3-byte character make 5 bytes, which is over the 4-byte limit, so the
  // whole character is dropped. The three flags map to S, C and A in that order.
  IKeyPress k2("ab\xE2\x82\xAC", 0, true, false, true); // 5 bytes: the euro sign is dropped
  EXPECT_STREQ(k2.utf8, "ab");
  EXPECT_TRUE(k2.S);
  EXPECT_FALSE(k2.C);
  EXPECT_TRUE(k2.A);
  // Null text yields an empty string, while the virtual key code is kept.
  IKeyPress k3(nullptr, 13);
  EXPECT_STREQ(k3.utf8, "");
  EXPECT_EQ(k3.VK, 13);
}
