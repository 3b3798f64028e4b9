// The knob, slider, switch and button behaviour bases.

#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IBehaviourBases.h"
#include "graphics/GuiClock.h"
#include "plugkit/IParam.h"
#include "tests/graphics/support_recording.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Gives each behaviour base an empty Draw, so that only its input handling is driven.
template <class Base>
class Drawn : public Base
{
public:
  using Base::Base;
  void Draw(IGui&) override {}
};
using Knob = Drawn<IKnobControlBase>;
using Slider = Drawn<ISliderControlBase>;
using Switch = Drawn<ISwitchControlBase>;
using Button = Drawn<IButtonControlBase>;

// Left button only.
const IMouseMod kMouse(true);
// The modifier the knob test expects to give fine adjustment.
const IMouseMod kFine(true, false, true);

class Bases : public ::testing::Test
{
protected:
  Bases() : g(dlg, 400, 400)
  {
    // Parameter 1 covers 0..10 in steps of 1 and is flagged stepped, so each step is 0.1 of the
    // normalised range. Parameter 2 is an enum of five texts.
    dlg.GetParam(0)->InitDouble("Plain", 0.0, 0.0, 1.0, 0.001);
    dlg.GetParam(1)->InitDouble("Stepped", 0.0, 0.0, 10.0, 1.0, "", kFlagStepped);
    dlg.GetParam(2)->InitEnum("Five", 0, {"a", "b", "c", "d", "e"});
  }
  template <class C, class... A>
  C* Attach(A&&... args)
  {
    // Builds C from the forwarded arguments, attaches it and casts back the pointer that
    // AttachControl returns.
    return static_cast<C*>(g.AttachControl(new C(std::forward<A>(args)...)));
  }
  RecordingDelegate dlg;
  RecordingGui g;
};

TEST_F(Bases, KnobDragCoversAQuarterPerExtentAndAFortiethWhenFine)
{
  Knob* k = Attach<Knob>(IRECT(0, 0, 100, 100), 0);
  k->OnMouseDown(50, 50, kMouse);
  // Dragging 100 up over a 100-high knob is one extent and moves the value by 0.25.
  k->OnMouseDrag(50, 0, 0, -100, kMouse);
  EXPECT_NEAR(k->GetValue(), 0.25, 1e-12);
  // The same drag with the fine modifier adds 0.025, a fortieth of the range, giving 0.275.
  k->OnMouseDrag(50, 0, 0, -100, kFine);
  EXPECT_NEAR(k->GetValue(), 0.275, 1e-12);
  // Far beyond the top and back: it answers at once.
  k->OnMouseDrag(50, 0, 0, -1000, kMouse);
  EXPECT_EQ(k->GetValue(), 1.0);
  // After clamping at 1, 10 down takes off 0.025 at once, because no overshoot is kept.
  k->OnMouseDrag(50, 0, 0, 10, kMouse);
  EXPECT_NEAR(k->GetValue(), 0.975, 1e-12);
  k->OnMouseUp(50, 0, kMouse);
  EXPECT_FALSE(k->GetMouseDown());
}

TEST_F(Bases, SteppedKnobAccumulatesUntilTheStepChanges)
{
  Knob* k = Attach<Knob>(IRECT(0, 0, 100, 100), 1);
  k->OnMouseDown(50, 50, kMouse);
  // Each one-pixel drag is worth 0.0025, so three add up to 0.0075.
  for (int i = 0; i < 3; ++i)
    k->OnMouseDrag(50, 50, 0, -1, kMouse);
  EXPECT_EQ(k->GetValue(), 0.0) << "0.0075 of the range: still step 0";
  // Twenty more make 23 drags in all: 0.0575 of the range, 0.575 of a step. The test expects this
  // to land on step 1, which is 0.1.
  for (int i = 0; i < 20; ++i)
    k->OnMouseDrag(50, 50, 0, -1, kMouse);
  EXPECT_NEAR(k->GetValue(), 0.1, 1e-12);
}

TEST_F(Bases, Wheel)
{
  Knob* plain = Attach<Knob>(IRECT(0, 0, 10, 10), 0);
  plain->OnMouseWheel(0, 0, kMouse, 1.f);
  EXPECT_NEAR(plain->GetValue(), 0.01, 1e-12);
  plain->SetValue(0.995);
  plain->OnMouseWheel(0, 0, kMouse, 1.f);
  EXPECT_EQ(plain->GetValue(), 1.0);

  Knob* stepped = Attach<Knob>(IRECT(0, 0, 10, 10), 1);
  stepped->OnMouseWheel(0, 0, kMouse, 1.f);
  EXPECT_NEAR(stepped->GetValue(), 0.1, 1e-12);
  const size_t sent = dlg.sent.size();
  // A zero wheel delta leaves the value as it is but sends it to the delegate once more.
  stepped->OnMouseWheel(0, 0, kMouse, 0.f);
  EXPECT_NEAR(stepped->GetValue(), 0.1, 1e-12);
  EXPECT_EQ(dlg.sent.size(), sent + 1) << "told again";
}

TEST_F(Bases, SliderJumpsOnlyWhenUnstepped)
{
  Slider* plain = Attach<Slider>(IRECT(0, 0, 10, 100), 0);
  // The slider is 100 high with 0 at the bottom, so a press at y 25 jumps to 0.75. The stepped one
  // below stays at 0.
  plain->OnMouseDown(5, 25, kMouse);
  EXPECT_NEAR(plain->GetValue(), 0.75, 1e-12);
  Slider* stepped = Attach<Slider>(IRECT(20, 0, 30, 100), 1);
  stepped->OnMouseDown(25, 25, kMouse);
  EXPECT_EQ(stepped->GetValue(), 0.0);

  // A touch follows the finger; the mouse with a hidden cursor moves relatively.
  const IMouseMod touch(true, false, false, false, false, 7);
  // The sixth IMouseMod argument gives a touch id of 7. The value follows the finger's position to
  // y 50, giving 0.5.
  plain->OnMouseDrag(5, 50, 0, 25, touch);
  EXPECT_NEAR(plain->GetValue(), 0.5, 1e-12);
  plain->OnMouseDown(5, 50, kMouse);
  // The press at y 50 sets 0.5. A drag 40 up over 100 adds 0.4 x 0.25 = 0.1, the same quarter per
  // extent as the knob.
  plain->OnMouseDrag(5, 90, 0, -40, kMouse);
  EXPECT_NEAR(plain->GetValue(), 0.5 + 0.1, 1e-12);
}

TEST_F(Bases, SwitchStates)
{
  Switch* two = Attach<Switch>(IRECT(0, 0, 10, 10), -1, nullptr, 2);
  std::vector<double> seen;
  for (int i = 0; i < 2; ++i)
  {
    two->OnMouseDown(0, 0, kMouse);
    seen.push_back(two->GetValue());
  }
  // Each press steps to the next state and wraps: for 2 states that is 1 then 0, for 3 states it
  // is 0.5, 1, 0.
  EXPECT_EQ(seen, (std::vector<double>{1.0, 0.0}));
  Switch* three = Attach<Switch>(IRECT(0, 0, 10, 10), -1, nullptr, 3);
  seen.clear();
  for (int i = 0; i < 3; ++i)
  {
    three->OnMouseDown(0, 0, kMouse);
    seen.push_back(three->GetValue());
  }
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 0.0}));

  // Bound to five texts: five states after attaching, each with its own flag.
  Switch* five = Attach<Switch>(IRECT(0, 0, 10, 10), 2, nullptr, 2);
  EXPECT_EQ(five->GetNumStates(), 5);
  five->DisableState(4, true);
  EXPECT_TRUE(five->IsStateDisabled(4));
  // Index 5 is beyond the five states and reads as not disabled.
  EXPECT_FALSE(five->IsStateDisabled(5));
  five->DisableAllStates(true);
  for (int i = 0; i < 5; ++i)
    EXPECT_TRUE(five->IsStateDisabled(i)) << i;
}

TEST_F(Bases, ButtonReturnsToZeroWhenItsAnimationEnds)
{
  double now = 0.0;
  // The GUI clock reads the local now, so the button's animation advances only when IsDirty is
  // called.
  SetGuiClockForTesting([&] { return now; });
  double seenByAction = -1.0;
  Button* b = Attach<Button>(IRECT(0, 0, 10, 10), [&](IControl* c) {
    seenByAction = c->GetValue();
    PlainClickAction(c);
  });
  b->OnMouseDown(0, 0, kMouse);
  EXPECT_EQ(seenByAction, 1.0);
  IRECTList rects;
  now = 50.0;
  g.IsDirty(rects);
  // At 50 the button still holds 1. By 101 its animation has ended and the value is back to 0.
  EXPECT_EQ(b->GetValue(), 1.0);
  now = 101.0;
  g.IsDirty(rects);
  EXPECT_EQ(b->GetValue(), 0.0);
  SetGuiClockForTesting(nullptr);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
