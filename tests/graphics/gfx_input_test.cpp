// Input dispatch, the control list and resizing over the recording backend.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_recording.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using Log = std::vector<std::string>;

// The first IMouseMod flag is the left button and the second is the right, as the host-hook tests
// read them back.
const IMouseMod kLeft(true);
const IMouseMod kRight(false, true);

class SizedDelegate : public RecordingDelegate
{
public:
  // With these limits, the resize test expects 2000 x 100 to clamp to 1600 x 200.
  SizedDelegate() { SetSizeConstraints(400, 1600, 200, 800); }
  // Records every resize the editor asks the host for and reports it as done.
  bool ResizeEditorFromUI(int w, int h, bool needsPlatformResize) override
  {
    resizes.push_back({w, h});
    (void)needsPlatformResize;
    return true;
  }
  // Counts relayouts, so a test can see whether a resize triggered one.
  void LayoutUI(IGui*) override { ++layouts; }
  struct Size
  {
    int w, h;
  };
  std::vector<Size> resizes;
  int layouts = 0;
};

class Dispatch : public ::testing::Test
{
protected:
  // The background is attached first and spans the whole editor. knob sits at index 1 and is bound
  // to parameter 1; other is unbound at index 2. Later tests address knob by index 1.
  Dispatch() : g(dlg, 800, 400)
  {
    background = Attach(IRECT(0, 0, 800, 400));
    knob = Attach(IRECT(10, 10, 50, 50), 1);
    other = Attach(IRECT(100, 10, 140, 50));
  }
  TestKnob* Attach(const IRECT& r, int paramIdx = -1)
  {
    return static_cast<TestKnob*>(g.AttachControl(new TestKnob(r, paramIdx)));
  }
  void Down(float x, float y, const IMouseMod& m = kLeft) { g.OnMouseDown({IMouseInfo(x, y, m)}); }
  // dy is passed as the drag's vertical delta; the drag handler does not use x and y for the
  // value.
  void Drag(float x, float y, float dy, const IMouseMod& m = kLeft) { g.OnMouseDrag({IMouseInfo(x, y, m, 0.f, dy)}); }
  void Up(float x, float y, const IMouseMod& m = kLeft) { g.OnMouseUp({IMouseInfo(x, y, m)}); }

  SizedDelegate dlg;
  RecordingGui g;
  TestKnob* background;
  TestKnob* knob;
  TestKnob* other;
};

TEST_F(Dispatch, KnobDragBracketsItsValuesWithOneBeginAndOneEnd)
{
  Down(20, 20);
  // A delta of -5 sends 0.05 and a further -10 sends 0.15, which fits 0.01 per unit of upward
  // movement.
  Drag(20, 15, -5);
  Drag(400, 300, -10); // far outside: the capture holds
  // A drag with zero movement adds no log entry, so the log shows only two drags.
  Drag(400, 300, 0);   // no movement: not delivered
  Up(400, 300);
  EXPECT_EQ(dlg.begun, std::vector<int>{1});
  EXPECT_EQ(dlg.ended, std::vector<int>{1});
  ASSERT_EQ(dlg.sent.size(), 2u);
  EXPECT_NEAR(dlg.sent[0].value, 0.05, 1e-12);
  EXPECT_NEAR(dlg.sent[1].value, 0.15, 1e-12);
  EXPECT_EQ(knob->log, (Log{"down", "drag", "drag", "up"}));
  EXPECT_EQ(g.NCaptured(), 0);
}

TEST_F(Dispatch, ValuesFromThePluginWaitForTheRelease)
{
  Down(20, 20);
  // A value arriving from the plugin during the drag is dropped, not queued. It has to be
  // delivered again after the release to take effect.
  g.DeliverParamValue(1, 0.9);
  EXPECT_EQ(knob->GetValue(), 0.0) << "dropped during the drag";
  Up(20, 20);
  g.DeliverParamValue(1, 0.9);
  EXPECT_EQ(knob->GetValue(), 0.9);
}

TEST_F(Dispatch, RightClickOnAParameterControlOpensTheMenuInstead)
{
  // A right click on a parameter-bound control is not delivered and begins no edit. The unbound
  // control does receive its right down, logged as rdown.
  Down(20, 20, kRight);
  EXPECT_TRUE(knob->log.empty());
  EXPECT_TRUE(dlg.begun.empty());
  Down(120, 20, kRight);
  EXPECT_EQ(other->log, Log{"rdown"});
}

TEST_F(Dispatch, DisabledControlsTakeClicksOnlyWhenAsked)
{
  knob->SetDisabled(true);
  Down(20, 20);
  Up(20, 20);
  EXPECT_TRUE(knob->log.empty());
  // With the knob disabled, the click goes to the control beneath it, the background.
  EXPECT_EQ(background->log, (Log{"down", "up"})) << "the click falls through to the background";
  knob->SetMouseEventsWhenDisabled(true);
  Down(20, 20);
  EXPECT_EQ(knob->log, Log{"down"});
}

TEST_F(Dispatch, MouseOverSkipsTheBackgroundAndFollowsTheRelease)
{
  // Mouse-over is off by default and reports false.
  EXPECT_FALSE(g.OnMouseOver(20, 20, IMouseMod())) << "mouse-over is off";
  g.EnableMouseOver(true);
  EXPECT_FALSE(g.OnMouseOver(300, 300, IMouseMod())) << "never the background";
  EXPECT_TRUE(background->log.empty());
  EXPECT_TRUE(g.OnMouseOver(20, 20, IMouseMod()));
  EXPECT_EQ(g.GetMouseOverIdx(), 1);
  Down(20, 20);
  Up(120, 20); // released over the other control
  // Releasing over the other control moves the hover there: the knob gets out, and the other
  // control gets over.
  EXPECT_EQ(knob->log, (Log{"over", "down", "up", "out"}));
  EXPECT_EQ(other->log, Log{"over"});
  EXPECT_EQ(g.GetMouseOverControl(), other);
}

TEST_F(Dispatch, SecondTouchOnAControlIsRefusedUnlessItWantsMultiTouch)
{
  g.EnableMultiTouch(true);
  // The sixth IMouseMod argument carries the touch id.
  const IMouseMod touch1(true, false, false, false, false, 1);
  const IMouseMod touch2(true, false, false, false, false, 2);
  EXPECT_EQ(g.GetMouseControl(20, 20, true, false, 1), knob);
  // While touch 1 holds the knob, a second touch on it finds no control. Once the knob wants
  // multi-touch, it takes both touches.
  EXPECT_EQ(g.GetMouseControl(20, 20, true, false, 2), nullptr);
  knob->SetWantsMultiTouch(true);
  EXPECT_EQ(g.GetMouseControl(20, 20, true, false, 2), knob);
  EXPECT_EQ(g.NCaptured(), 2);
  // Cancelling both touches releases both captures without sending an end edit.
  g.OnTouchCancelled({IMouseInfo(0, 0, touch1), IMouseInfo(0, 0, touch2)});
  EXPECT_EQ(g.NCaptured(), 0);
  EXPECT_TRUE(dlg.ended.empty()) << "a cancel sends no end edit";
}

TEST_F(Dispatch, DoubleClicks)
{
  // A plain double click is delivered as dbl and captures nothing.
  EXPECT_TRUE(g.OnMouseDblClick(20, 20, kLeft));
  EXPECT_EQ(knob->log, Log{"dbl"});
  EXPECT_EQ(g.NCaptured(), 0);
  knob->SetDblAsSingleClick(true);
  // With double-as-single set, the double click also delivers a down, begins the edit and keeps
  // the capture until a release.
  EXPECT_TRUE(g.OnMouseDblClick(20, 20, kLeft));
  EXPECT_EQ(knob->log, (Log{"dbl", "down"}));
  EXPECT_EQ(g.NCaptured(), 1) << "held until the release";
  EXPECT_EQ(dlg.begun, std::vector<int>{1});
}

TEST_F(Dispatch, AControlRemovedInItsOwnHandlerIsNotTouchedAgain)
{
  // The knob removes itself from its own up handler. The removal must happen without the
  // dispatcher touching the deleted control afterwards.
  knob->onUp = [this](IControl* self) { g.RemoveControl(self); };
  Down(20, 20);
  Up(20, 20); // ASan catches any later access
  EXPECT_EQ(g.NControls(), 2);
  // The end edit still reaches the host, even though the control was deleted in its handler.
  EXPECT_EQ(dlg.ended, std::vector<int>{1}) << "the host still hears the end of the edit";

  other->onDown = [this](IControl* self) { g.RemoveControl(self); };
  // Two points arrive in one event, and the first one's down handler removes other. The second
  // point, touch id 3, must still be dispatched to the background.
  g.OnMouseDown({IMouseInfo(120, 20, kLeft), IMouseInfo(300, 300, IMouseMod(true, false, false, false, false, 3))});
  EXPECT_EQ(g.NControls(), 1);
  EXPECT_EQ(g.NCaptured(), 1) << "the second point still reached the background";
}

TEST_F(Dispatch, RemovingWhatIsNotThereDoesNothing)
{
  // The tag 66 is given at attach time, adding a fourth control.
  EXPECT_EQ(g.AttachControl(new TestKnob(IRECT(0, 0, 1, 1)), 66) != nullptr, true);
  TestKnob stray(IRECT(0, 0, 1, 1));
  // Removing a control that was never attached, indexes -1 and 99, and an unknown tag all leave
  // the count at 4.
  g.RemoveControl(&stray);
  g.RemoveControl(-1);
  g.RemoveControl(99);
  g.RemoveControlWithTag(12345);
  EXPECT_EQ(g.NControls(), 4);
  g.RemoveControlWithTag(66);
  EXPECT_EQ(g.NControls(), 3);
  EXPECT_EQ(g.GetControlWithTag(66), nullptr);
  // Removing from index 1 onward drops indexes 1 and 2, leaving only the background.
  g.RemoveControls(1);
  EXPECT_EQ(g.NControls(), 1);
}

TEST_F(Dispatch, KeysGoToTheControlUnderTheMouseElseTheHandler)
{
  int handled = 0;
  // The comma expression counts the call and then reports the key as handled.
  g.SetKeyHandlerFunc([&](const IKeyPress&, bool) { return ++handled, true; });
  // A key over the knob goes to the knob, and the handler is not called.
  EXPECT_TRUE(g.OnKeyDown(20, 20, IKeyPress("a", 'A')));
  EXPECT_EQ(knob->log, Log{"key"});
  EXPECT_EQ(handled, 0);
  // A key over the background skips it and reaches the handler instead.
  EXPECT_TRUE(g.OnKeyDown(300, 300, IKeyPress("a", 'A')));
  EXPECT_TRUE(background->log.empty()) << "keys over the background go to the handler";
  EXPECT_EQ(handled, 1);
}

class QwertyDelegate : public SizedDelegate
{
public:
  void SendMidiMsgFromUI(const IMidiMsg& msg) override { midi.push_back(msg); }
  std::vector<IMidiMsg> midi;
};

TEST(QwertyKeyboard, NotesFollowTheTable)
{
  QwertyDelegate dlg;
  RecordingGui g(dlg, 800, 400);
  int echoed = 0;
  g.SetQwertyMidiKeyHandlerFunc([&](const IMidiMsg&) { ++echoed; });
  // Sends a virtual key code as a key down, or as a key up when up is true.
  auto key = [&](int vk, bool up) {
    return up ? g.OnKeyUp(0, 0, IKeyPress("", vk)) : g.OnKeyDown(0, 0, IKeyPress("", vk));
  };
  auto last = [&] { return dlg.midi.back(); };

  EXPECT_TRUE(key('A', false));
  // 0x90 is the standard MIDI note-on status and 0x80 note-off. A is expected to map to note 48 at
  // velocity 127.
  EXPECT_EQ(last().mStatus, 0x90);
  EXPECT_EQ(last().mData1, 48);
  EXPECT_EQ(last().mData2, 127);
  key('A', false);
  EXPECT_EQ(dlg.midi.size(), 1u) << "held: nothing";
  // X changes the octave base, so a note-off is first sent for the held 48.
  key('X', false); // base 60; note-off for the held 48
  ASSERT_EQ(dlg.midi.size(), 2u);
  EXPECT_EQ(last().mStatus, 0x80);
  EXPECT_EQ(last().mData1, 48);
  key('A', true); // 60 was never held
  EXPECT_EQ(dlg.midi.size(), 2u);
  // Z returns to the base where A is 48 and sends another note-off for 48. The test then expects
  // 48 to still count as held, so a further A sends nothing.
  key('Z', false); // back to 48, the note-off for 48 once more
  EXPECT_EQ(dlg.midi.size(), 3u);
  key('A', false);
  EXPECT_EQ(dlg.midi.size(), 3u) << "48 still counts as held";
  key('A', true);
  EXPECT_EQ(last().mStatus, 0x80);
  EXPECT_EQ(dlg.midi.size(), 4u);
  EXPECT_TRUE(key('Q', false)) << "unmapped keys are swallowed too";
  // echoed counts the four MIDI messages sent. The unmapped Q sends none, yet its key down still
  // returns true.
  EXPECT_EQ(echoed, 4);
  for (int i = 0; i < 6; ++i)
    key('X', false);
  key('L', false);
  // After six more X presses, L is expected to give note 96 + 14.
  EXPECT_EQ(last().mData1, 96 + 14);
  key('L', true);
  // The octave state outlives this editor, so these last presses are meant to return it to where
  // the test found it.
  for (int i = 0; i < 8; ++i)
    key('Z', false); // leave the shared state as found
  for (int i = 0; i < 2; ++i)
    key('X', false);
}

TEST(ControlBase, ValueRules)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 800, 400);
  TestKnob* k = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(0, 0, 10, 100), 0)));
  // A NaN value is expected to read back as 0.
  k->SetValue(std::numeric_limits<double>::quiet_NaN());
  k->SetDirty(false);
  EXPECT_EQ(k->GetValue(), 0.0);
  k->SetValue(7.0);
  // 7.0 is clamped to 1.0. A value index of 5 on a one-value control is treated as index 0.
  k->SetDirty(false, 5);
  EXPECT_EQ(k->GetValue(), 1.0) << "one value: index 5 means 0";

  // On a vertical span of 0..100, y = 0 gives 1.0. y = 33.3337 gives 0.666663, which is expected
  // back as exactly 0.667.
  k->SetValueFromPosition(5, 0, kVertical, IRECT(0, 0, 10, 100));
  EXPECT_EQ(k->GetValue(), 1.0);
  k->SetValueFromPosition(5, 33.3337f, kVertical, IRECT(0, 0, 10, 100));
  EXPECT_NEAR(k->GetValue(), 0.667, 1e-12);
  const size_t sent = dlg.sent.size();
  // The span from 40 to 40 has zero height, so the value stays the same and nothing is sent.
  k->SetValueFromPosition(5, 50, kVertical, IRECT(0, 40, 10, 40));
  EXPECT_NEAR(k->GetValue(), 0.667, 1e-12) << "a zero-size span changes nothing";
  EXPECT_EQ(dlg.sent.size(), sent);

  // Setting the value the control already holds sends nothing to the host.
  k->SetValueFromUser(0.667, 0);
  EXPECT_EQ(dlg.sent.size(), sent) << "an equal value is not sent twice";

  // Moving to a left edge of -5 is expected to place the rectangle at 0, with its size kept.
  k->MoveTo(-5, 10);
  EXPECT_EQ(k->GetRECT(), IRECT(0, 10, 10, 110));
  EXPECT_FALSE(k->HitTest(10, 50)) << "the right edge is outside";
  // An empty target rectangle means no point hits the control.
  k->SetTargetRECT(IRECT());
  EXPECT_FALSE(k->HitTest(0, 0));
  k->SetDisabled(true);
  // Disabling sets the blend weight to 0.25. A blend set while disabled does not survive enabling,
  // which restores 1.
  EXPECT_EQ(k->GetBlend()->mWeight, 0.25f);
  k->SetBlend(IBlend(kBlendDefault, 0.6f));
  k->SetDisabled(false);
  EXPECT_EQ(k->GetBlend()->mWeight, 1.f);
}

TEST(Resize, LimitsScalesAndUnchangedSizes)
{
  SizedDelegate dlg;
  RecordingGui g(dlg, 800, 400);
  // Both axes are clamped to the delegate's limits, which takes one host call.
  g.Resize(2000, 100, 1.f, true);
  EXPECT_EQ(g.Width(), 1600);
  EXPECT_EQ(g.Height(), 200);
  ASSERT_EQ(dlg.resizes.size(), 1u);
  g.Resize(1600, 200, 1.f, true);
  EXPECT_EQ(dlg.resizes.size(), 1u) << "unchanged: no host call";
  // At width 800, a scale of 3 would exceed the 1600 width limit, so the scale is expected to be
  // clamped to 2 and the host asked for 1600.
  g.Resize(800, 400, 3.f, true);
  EXPECT_EQ(g.GetDrawScale(), 2.f);
  EXPECT_EQ(dlg.resizes.back().w, 1600);
  g.Resize(800, 400, std::numeric_limits<float>::quiet_NaN(), true);
  g.Resize(800, 400, std::numeric_limits<float>::infinity(), true);
  EXPECT_EQ(g.GetDrawScale(), 2.f) << "a scale that is not finite changes nothing";
  // No relayout happens until SetRelayoutOnResize is switched on.
  EXPECT_EQ(dlg.layouts, 0);
  g.SetRelayoutOnResize(true);
  g.Resize(900, 400, 1.f, true);
  EXPECT_EQ(dlg.layouts, 1);
}

TEST(Resize, CornerDragsInBothModes)
{
  SizedDelegate dlg;
  RecordingGui g(dlg, 800, 400);
  g.SetResizerMode(kScale);
  // In scale mode the corner drag moves 20 units down from 380. The expected scale is 400 / 380 ≈
  // 1.0526, with the width still 800.
  g.OnMouseDown({IMouseInfo(700, 380, kLeft)});
  g.SetResizingInProcess(true);
  g.OnMouseDrag({IMouseInfo(770, 400, kLeft, 70, 20)});
  EXPECT_NEAR(g.GetDrawScale(), 400.f / 380.f, 1e-6);
  EXPECT_EQ(g.Width(), 800);
  g.OnMouseUp({IMouseInfo(770, 400, kLeft)});
  // Releasing the mouse ends the resize.
  EXPECT_FALSE(g.GetResizingInProcess());

  g.SetResizerMode(kSize);
  g.SetResizingInProcess(true);
  // In size mode, the fractional 812.7 x 405.2 is expected as 812 x 405.
  g.OnMouseDrag({IMouseInfo(812.7f, 405.2f, kLeft, 1, 1)});
  EXPECT_EQ(g.Width(), 812);
  EXPECT_EQ(g.Height(), 405);
}

class WindowScaleGui : public RecordingGui
{
public:
  using RecordingGui::RecordingGui;
  float GetPlatformWindowScale() const override { return 2.f; }
};

TEST(Resize, ScreenScaleAsksTheHostForTheWindowSize)
{
  SizedDelegate dlg;
  WindowScaleGui g(dlg, 800, 400);
  // With a platform window scale of 2, setting screen scale 2 asks the host for 800 x 400 doubled,
  // that is 1600 x 800.
  g.SetScreenScale(2.f);
  EXPECT_EQ(g.GetScreenScale(), 2.f);
  ASSERT_EQ(dlg.resizes.size(), 1u);
  EXPECT_EQ(dlg.resizes[0].w, 1600);
  EXPECT_EQ(dlg.resizes[0].h, 800);
}

TEST(GraphicsContext, RefusesSizesAndScalesThatCannotBeDrawn)
{
  RecordingDelegate dlg;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Constructing with a NaN, negative or infinite scale, a negative width or a zero height throws
  // invalid_argument.
  EXPECT_THROW(RecordingGui(dlg, 800, 400, 60, nan), std::invalid_argument);
  EXPECT_THROW(RecordingGui(dlg, 800, 400, 60, -1.f), std::invalid_argument);
  EXPECT_THROW(RecordingGui(dlg, 800, 400, 60, std::numeric_limits<float>::infinity()), std::invalid_argument);
  EXPECT_THROW(RecordingGui(dlg, -800, 400), std::invalid_argument);
  EXPECT_THROW(RecordingGui(dlg, 800, 0), std::invalid_argument);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit

namespace plugkit {
namespace gui {
namespace test {
namespace {

TEST_F(Dispatch, RemovalsDropTheTextEntryAndMenuReferences)
{
  // The test hooks mark knob as in text entry and other as in a popup menu. Removing knob must
  // clear only the text-entry reference.
  g.SetInTextEntryForTest(knob);
  g.SetInPopupMenuForTest(other);
  g.RemoveControl(knob);
  EXPECT_EQ(g.InTextEntry(), nullptr);
  EXPECT_EQ(g.InPopupMenu(), other);
  g.SetInTextEntryForTest(other);
  // Removing every control clears both references.
  g.RemoveAllControls();
  EXPECT_EQ(g.InTextEntry(), nullptr);
  EXPECT_EQ(g.InPopupMenu(), nullptr);
  EXPECT_EQ(g.NControls(), 0);
}

TEST_F(Dispatch, GesturesGoToHandlersThenToRegions)
{
  std::vector<std::string> seen;
  knob->AttachGestureHandler(7, [&](IControl*, const IGestureInfo&) { seen.push_back("knob"); });
  // A second handler for the same gesture type 7 is expected not to run, and 7 is listed only
  // once.
  knob->AttachGestureHandler(7, [&](IControl*, const IGestureInfo&) { seen.push_back("second"); });
  g.AddGestureRegion(IRECT(200, 200, 300, 300), 8,
                     [&](IControl* c, const IGestureInfo&) { seen.push_back(c ? "control" : "region"); });
  EXPECT_EQ(g.GetRegisteredGestures(), (std::vector<int>{7, 8}));
  IGestureInfo info;
  info.type = 7;
  info.x = info.y = 20;
  EXPECT_TRUE(g.RespondsToGesture(20, 20));
  // A gesture at the knob's position goes to the knob's handler, and a gesture inside the region
  // then goes to the region.
  g.OnGestureRecognized(info);
  EXPECT_EQ(knob->GetLastGesture(), 7);
  info.x = info.y = 250;
  EXPECT_TRUE(g.RespondsToGesture(250, 250));
  // The region's right edge, 300, lies outside it.
  EXPECT_FALSE(g.RespondsToGesture(300, 250)) << "right edge outside";
  g.OnGestureRecognized(info);
  EXPECT_EQ(seen, (std::vector<std::string>{"knob", "region"}));
  g.ClearGestureRegions();
  EXPECT_FALSE(g.RespondsToGesture(250, 250));
}

TEST_F(Dispatch, SingleControlsMoveAndResize)
{
  g.EnableMouseOver(true);
  g.OnMouseOver(20, 20, IMouseMod());
  EXPECT_TRUE(knob->GetMouseIsOver());
  // Moving the knob away from the mouse clears its mouse-over state.
  g.SetControlBounds(1, IRECT(200, 200, 220, 230));
  EXPECT_FALSE(knob->GetMouseIsOver());
  EXPECT_EQ(knob->GetTargetRECT(), IRECT(200, 200, 220, 230));
  // Setting the position keeps the 20 x 30 size set just before.
  g.SetControlPosition(1, 300, 100);
  EXPECT_EQ(knob->GetRECT(), IRECT(300, 100, 320, 130));
  // A negative width is expected as zero width, giving a left and right edge of 300.
  g.SetControlSize(1, -5, 40);
  EXPECT_EQ(knob->GetRECT(), IRECT(300, 100, 300, 140));
  // Index 42 matches no control, so nothing changes.
  g.SetControlBounds(42, IRECT()); // no such index: nothing
}

TEST_F(Dispatch, GroupsAndParameterHelpers)
{
  // Both controls get tag -1, group amp and parameter 3.
  TestKnob* a = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(0, 0, 1, 1), 3), -1, "amp"));
  TestKnob* b = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(0, 0, 1, 1), 3), -1, "amp"));
  int visits = 0;
  // The empty group name matches neither control.
  g.ForControlsInGroup("", [&](IControl*) { ++visits; });
  EXPECT_EQ(visits, 0);
  g.ForControlsInGroup("amp", [&](IControl*) { ++visits; });
  EXPECT_EQ(visits, 2);
  // Hiding and disabling by parameter index reach every control bound to parameter 3.
  g.HideControl(3, true);
  EXPECT_TRUE(a->IsHidden() && b->IsHidden());
  g.DisableControl(3, true);
  EXPECT_TRUE(a->IsDisabled() && b->IsDisabled());
  a->SetValueFromUser(0.3, 0);
  // A user edit on one control updates the other control bound to the same parameter.
  EXPECT_EQ(b->GetValue(), 0.3) << "peers follow";
}

TEST(ControlBase, ResetToDefaultTellsTheHost)
{
  RecordingDelegate dlg;
  // The default of 5 on a 0..10 range normalizes to 0.5, which is what the reset must store and
  // send to the host.
  dlg.GetParam(0)->InitDouble("Gain", 5.0, 0.0, 10.0, 0.1);
  RecordingGui g(dlg, 100, 100);
  TestKnob* k = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(0, 0, 10, 10), 0)));
  k->SetValue(0.9);
  k->ResetToDefault();
  EXPECT_NEAR(k->GetValue(), 0.5, 1e-12);
  ASSERT_FALSE(dlg.sent.empty());
  EXPECT_NEAR(dlg.sent.back().value, 0.5, 1e-12);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
