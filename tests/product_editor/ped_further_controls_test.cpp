// The shared menu's messages and the product controls the layout leaves out, on the recording
// backend with a delegate that records what the controls send.

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/controls/HCaptionControl.h"
#include "plugin/controls/HFurtherControls.h"
#include "plugkit/IParam.h"
#include "tests/graphics/support_recording.h"
#include "tests/graphics/support_scripted.h"

namespace korvel {
namespace {

using namespace plugkit::gui;
using plugkit::gui::test::PaintRec;
using plugkit::gui::test::PathOp;
using plugkit::gui::test::RecordingGui;
using ScriptedGui = plugkit::gui::test::Scripted<RecordingGui>;

// One recorded message: its tag, its control tag and a copy of its bytes.
struct Msg
{
  int tag, ctrlTag;
  std::vector<uint8_t> data;
};

class MsgDelegate : public plugkit::gui::test::RecordingDelegate
{
public:
  // Three parameters: 0 is a gain in dB, 1 an enum of twelve names A to L, and 2 a threshold from
  // -60 to 0 dB.
  MsgDelegate() : RecordingDelegate(3)
  {
    GetParam(0)->InitDouble("Gain", 0.0, -100.0, 100.0, 0.1, "dB");
    GetParam(1)->InitEnum("Group", 0, {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"});
    GetParam(2)->InitDouble("Thresh", 0.0, -60.0, 0.0, 0.1, "dB");
  }
  void SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data) override
  {
    const auto* bytes = static_cast<const uint8_t*>(data);
    // A null data pointer records an empty byte vector, whatever dataSize says.
    msgs.push_back({msgTag, ctrlTag, std::vector<uint8_t>(bytes, bytes + (data ? dataSize : 0))});
  }
  std::vector<Msg> msgs;
};

constexpr IMouseMod kRight(false, true, false, false, false);
constexpr IMouseMod kLeft(true, false, false, false, false);

struct Fixture : ::testing::Test
{
  MsgDelegate dlg;
  // Declared after dlg, so the delegate already exists when the scripted GUI is built over it.
  ScriptedGui g{dlg};
};

// What the product hands to the delegate for the shared menu, for every owner: tag = item,
// control tag = the parameter, exactly one byte (the standalone transport serves only its own
// control tag, so these must not look like a tempo message).
TEST_F(Fixture, SharedMenuMessagesFromCaptionKnobAndToggle)
{
  IVStyle style = DEFAULT_STYLE;
  IControl* owners[] = {g.AttachControl(new HCaptionControl(IRECT(0, 0, 50, 20), 0, IText(), style, "")),
                        g.AttachControl(new HKnobControl(IRECT(100, 0, 160, 60), 0)),
                        g.AttachControl(new HToggleControl(IRECT(200, 0, 260, 40), 0))};
  for (IControl* c : owners)
  {
    dlg.msgs.clear();
    const IRECT r = c->GetRECT();
    // Item 0 twice and then item 1: the expected bytes 1, 0, 1 show that item 0's byte alternates
    // between picks.
    for (int item : {0, 0, 1})
    {
      g.menuChoice = item;
      g.OnMouseDown({IMouseInfo(r.MW(), r.MH(), kRight)});
    }
    // A choice of -1 leaves the menu with nothing picked, so no fourth message is recorded.
    g.menuChoice = -1;
    g.OnMouseDown({IMouseInfo(r.MW(), r.MH(), kRight)});
    ASSERT_EQ(dlg.msgs.size(), 3u);
    const int expectTag[] = {0, 0, 1};
    const uint8_t expectByte[] = {1, 0, 1};
    for (size_t i = 0; i < 3; ++i)
    {
      EXPECT_EQ(dlg.msgs[i].tag, expectTag[i]);
      EXPECT_EQ(dlg.msgs[i].ctrlTag, 0);
      ASSERT_EQ(dlg.msgs[i].data.size(), 1u);
      EXPECT_EQ(dlg.msgs[i].data[0], expectByte[i]);
    }
  }
}

TEST_F(Fixture, CaptionIndicatorAmberDotThenBlueWins)
{
  auto* cap = new HCaptionControl(IRECT(671, 54, 719, 76), 0, IText(), DEFAULT_STYLE.WithDrawShadows(false), "");
  g.AttachControl(cap);
  cap->mSendToGroup = true;
  g.ResetLog();
  cap->Draw(g);
  const PaintRec& dot = g.paints.back();
  // With only mSendToGroup set, the last paint is the dot, in amber.
  EXPECT_EQ(dot.pattern.mStops[0].mColor, IColor(255, 255, 205, 67));
  bool arcAt = false;
  for (const PathOp& op : dot.path)
    if (op.kind == PathOp::kArc)
      arcAt = op.args[0] == 712.f && op.args[1] == 69.f && op.args[2] == 5.f;
  EXPECT_TRUE(arcAt);
  // With both flags set, the blue colour replaces the amber one.
  cap->mSendToAll = true;
  g.ResetLog();
  cap->Draw(g);
  EXPECT_EQ(g.paints.back().pattern.mStops[0].mColor, IColor(255, 67, 205, 255));
}

TEST_F(Fixture, CaptionWithShadowsStillShowsItsValueAndUnit)
{
  auto* cap = new HCaptionControl(IRECT(0, 0, 60, 22), 0, IText(), DEFAULT_STYLE.WithDrawShadows(true), "");
  g.AttachControl(cap);
  g.ResetLog();
  cap->Draw(g);
  ASSERT_FALSE(g.texts.empty());
  EXPECT_EQ(g.texts.back().str, "0.0 dB");
  EXPECT_FLOAT_EQ(g.texts.back().bounds.L, 6.f) << "narrowed by 6 on each side";
  EXPECT_FLOAT_EQ(g.texts.back().bounds.R, 54.f);
}

TEST_F(Fixture, GroupControlPastItsNineNamesShowsTheDisplayTextAndStoresNothing)
{
  auto* group = new HVGroupControl(IRECT(0, 0, 80, 20), 1, IText(), DEFAULT_STYLE);
  g.AttachControl(group);
  // Value 10 is the eleventh name, K, which lies past the nine stored group names.
  dlg.GetParam(1)->Set(10.0);
  group->Draw(g);
  EXPECT_STREQ(group->GetString(), "K ");
  dlg.msgs.clear();
  // Renaming at a value past the nine changes no stored name, yet it still sends one message with
  // tag 0.
  group->OnTextEntryDone("renamed", -1);
  for (int i = 0; i < HVGroupControl::kNumGroupNames; ++i)
    EXPECT_NE(group->GetGroupName(i), "renamed");
  ASSERT_EQ(dlg.msgs.size(), 1u);
  EXPECT_EQ(dlg.msgs[0].tag, 0);
  ASSERT_EQ(dlg.msgs[0].data.size(), 24u);
  int64_t count = 0;
  // The 24 bytes carry a 64-bit count at offsets 8 to 15.
  std::memcpy(&count, dlg.msgs[0].data.data() + 8, sizeof count);
  EXPECT_EQ(count, HVGroupControl::kNumGroupNames) << "24 real bytes, not a pointer's worth read past";

  // The value menu lists every value; names past the nine are display texts.
  g.menuChoice = -1;
  // A left click opens the value menu, and item 10 is checked as the current value.
  group->OnMouseDown(10, 10, kLeft);
  ASSERT_EQ(g.lastMenuItems.size(), 12u);
  EXPECT_EQ(g.lastMenuItems[11], "L");
  EXPECT_TRUE(g.lastMenuChecked[10]);

  // Edit: disabled at value 0, enabled elsewhere and pre-filled with the name.
  dlg.GetParam(1)->Set(0.0);
  // A right click opens the edit menu, whose item 0 is disabled at value 0.
  group->OnMouseDown(10, 10, kRight);
  EXPECT_FALSE(group->mMenu.GetItem(0)->GetEnabled());
  dlg.GetParam(1)->Set(2.0);
  group->SetGroupName(2, "Leads");
  // Picking item 0 at value 2 opens the text entry with that value's name.
  g.menuChoice = 0;
  group->OnMouseDown(10, 10, kRight);
  ASSERT_TRUE(g.editBox.open);
  EXPECT_EQ(g.editBox.str, "Leads");
}

TEST_F(Fixture, ThresholdKnobArcFollowsTheThreshold)
{
  auto* knob = new HThresholdKnobControl(IRECT(0, 0, 60, 60), 2);
  g.AttachControl(knob);
  // The threshold range of -60 to 0 dB reads back as -1 to 1.
  knob->SetThreshold(-60.0);
  EXPECT_EQ(knob->GetThreshold(), -1.0);
  knob->SetThreshold(0.0);
  EXPECT_EQ(knob->GetThreshold(), 1.0);
  // Drawing right after the move up to 1 already shows about 1.
  knob->Draw(g);
  EXPECT_NEAR(knob->GetDisplayThreshold(), 1.0, 1e-3) << "a rise shows at once";
}

TEST_F(Fixture, GraphDisplayDegenerateShapesDrawOnlyTheBackground)
{
  const struct
  {
    int points;
    float xMin, xMax, yMin, yMax;
    bool logX;
    int rate;
  } cases[] = {
      {1, 0, 10, -60, 0, false, 0},     // one point
      {0, 0, 10, -60, 0, false, 0},     // none
      {16, 0, 0.5f, -60, 0, false, 0},  // x range below 1
      {16, 0, 10, 0, 0.5f, false, 0},   // y range below 1
      {16, 10, 20000, -60, 0, true, 0}, // log axis before its sample rate
  };
  for (const auto& c : cases)
  {
    // Each case breaks one thing. The sample rate is 0 in every case, but only the log-axis case
    // depends on it.
    HVGraphDisplay d(IRECT(0, 0, 200, 100), c.points, c.xMin, c.xMax, c.yMin, c.yMax, true, true, c.logX, DEFAULT_STYLE,
                     true);
    d.SetSampleRate(c.rate);
    g.ResetLog();
    d.Draw(g);
    // One paint only: the background.
    EXPECT_EQ(g.paints.size(), 1u) << c.points;
  }
}

TEST_F(Fixture, GraphDisplayPlotsDbValuesWithSilenceAtTheBottom)
{
  HVGraphDisplay d(IRECT(0, 0, 400, 200), 64, 10, 20000, -60, 0, true, true, true, DEFAULT_STYLE, false);
  d.SetSampleRate(44100);
  std::vector<double> v(64, 0.5);
  // A zero value, whose dB level is minus infinity, is stored as 0, the bottom of the graph.
  v[3] = 0.0;
  d.SetValues(v.data(), false);
  EXPECT_EQ(d.YValues()[3], 0.f);
  // 0.5 is about -6.02 dB, so (-6.02 + 60) / 60 gives about 0.8997 on the -60 to 0 dB range.
  EXPECT_NEAR(d.YValues()[0], (20 * std::log10(0.5) + 60) / 60, 1e-5);
  g.ResetLog();
  d.Draw(g);
  // The log x axis at 44100 Hz and the log of zero must produce no infinite or NaN coordinate.
  for (float x : d.XPositions())
    EXPECT_TRUE(std::isfinite(x));
  for (const PaintRec& p : g.paints)
    for (const PathOp& op : p.path)
      for (float a : op.args)
        EXPECT_TRUE(std::isfinite(a));
  EXPECT_GT(g.paints.size(), 10u);
}

} // namespace
} // namespace korvel
