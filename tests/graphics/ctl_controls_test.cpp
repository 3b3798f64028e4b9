// The control library's behaviour: vector layout and shading, knob drag
// bounds, switches, captions and text controls, the corner resizer through the
// real dispatch, value bubbles on the test clock and the frame-rate display.

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "graphics/controls/IBubbleControl.h"
#include "graphics/controls/ICornerResizerControl.h"
#include "graphics/controls/IFPSDisplayControl.h"
#include "graphics/controls/ISVGControls.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVButtonControls.h"
#include "graphics/controls/IVKnobControls.h"
#include "graphics/GuiClock.h"
#include "plugkit/IParam.h"
#include "support_recording.h"
#include "support_scripted.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

using ScriptedGui = Scripted<RecordingGui>;

// Clock under the test's control.
struct TestClock
{
  // The installed lambda captures this, so the clock must outlive every read of the GUI clock and
  // must not be moved. The destructor uninstalls it. Times are in milliseconds: 1000 / 60 per
  // frame reads back as 16.67 ms.
  TestClock()
  {
    SetGuiClockForTesting([this] { return now; });
  }
  ~TestClock() { SetGuiClockForTesting(nullptr); }
  double now = 1000.0;
};

// The constraints are width 400..1600 and height 200..800; the size-mode drag below is clamped to
// exactly these. Each resize request is recorded before it goes on to the base delegate.
struct SizeDelegate : RecordingDelegate
{
  SizeDelegate() : RecordingDelegate(4)
  {
    SetSizeConstraints(400, 1600, 200, 800);
    GetParam(0)->InitDouble("Gain", 50.0, 0.0, 100.0, 0.1, "%");
  }
  bool ResizeEditorFromUI(int w, int h, bool needsPlatformResize) override
  {
    resizes.push_back({w, h});
    return RecordingDelegate::ResizeEditorFromUI(w, h, needsPlatformResize);
  }
  std::vector<std::pair<int, int>> resizes;
};

// A double click goes through OnMouseDblClick with plain coordinates. A single press goes through
// OnMouseDown with a one-touch list.
void Down(IGui& g, float x, float y, bool dbl = false)
{
  if (dbl)
    g.OnMouseDblClick(x, y, IMouseMod(true));
  else
    g.OnMouseDown({IMouseInfo{x, y, IMouseMod(true)}});
}
// Drags default to a delta of (1, 1) when the test does not care about the delta.
void Drag(IGui& g, float x, float y, float dx = 1.f, float dy = 1.f)
{
  g.OnMouseDrag({IMouseInfo{x, y, IMouseMod(true), dx, dy}});
}
void Up(IGui& g, float x, float y) { g.OnMouseUp({IMouseInfo{x, y, IMouseMod(true)}}); }

// A vector control exposing the layout.
struct LayoutProbe : IControl, IVectorBase
{
  // mOwnerControl points at the probe itself so the vector base can reach the control's own state
  // while laying out.
  LayoutProbe(const IRECT& r, const IVStyle& s, const char* label, const char* value, bool hasHandle)
      : IControl(r), IVectorBase(s), mHasHandle(hasHandle)
  {
    mOwnerControl = this;
    mLabelString.Set(label);
    mValueString.Set(value);
  }
  // The rectangle LayoutRects returns is kept, so tests can compare it with the label and widget
  // rectangles the layout stores.
  void OnBoundsChanged() override { mReturned = LayoutRects(mRECT, mHasHandle); }
  void Draw(IGui&) override {}
  bool mHasHandle;
  IRECT mReturned;
};

} // namespace

TEST(CtlStyle, ColorSpecAndRoundness)
{
  const IVColorSpec three{COLOR_RED, COLOR_GREEN, COLOR_BLUE};
  EXPECT_EQ(three.GetColor(0), COLOR_RED);
  EXPECT_EQ(three.GetColor(2), COLOR_BLUE);
  for (int i = 3; i < kNumVColors; ++i)
    EXPECT_EQ(three.GetColor(i), DEFAULT_COLOR_SPEC.GetColor(i)) << i;
  // A spec built from an empty list equals the default. A shorter list keeps the default for every
  // slot past its end.
  EXPECT_TRUE(IVColorSpec({}) == DEFAULT_COLOR_SPEC);
  // Longer than nine: the rest is ignored.
  const IVColorSpec eleven{COLOR_RED, COLOR_RED, COLOR_RED,   COLOR_RED,  COLOR_RED, COLOR_RED,
                           COLOR_RED, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_BLUE};
  EXPECT_EQ(eleven.GetColor(8), COLOR_GREEN);
  EXPECT_EQ(DEFAULT_COLOR_SPEC.GetColor(kShadow), COLOR_SHADOW);
  EXPECT_EQ(DEFAULT_STYLE.labelText.mSize, 19.f);
  EXPECT_EQ(DEFAULT_STYLE.valueText.mVAlign, kVAlignBottom);

  // Roundness is clamped to 0..1, and NaN becomes 0.
  EXPECT_EQ(DEFAULT_STYLE.WithRoundness(2.f).roundness, 1.f);
  EXPECT_EQ(DEFAULT_STYLE.WithRoundness(-1.f).roundness, 0.f);
  EXPECT_EQ(DEFAULT_STYLE.WithRoundness(0.25f).roundness, 0.25f);
  EXPECT_EQ(DEFAULT_STYLE.WithRoundness(std::nanf("")).roundness, 0.f);

  // Shading: 200 darkens to 137, 40 stops at 0.
  EXPECT_EQ(IVectorBase::Shaded(IColor(255, 200, 200, 200), -0.25f), IColor(255, 137, 137, 137));
  // Shading changes only the colour channels: alpha 255 and 100 come through unchanged.
  EXPECT_EQ(IVectorBase::Shaded(IColor(100, 40, 40, 40), -0.25f), IColor(100, 0, 0, 0));
}

TEST(CtlStyle, LayoutRules)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg); // 7 units per character, text height = size
  const IRECT P(0, 0, 100, 100);
  IVStyle noShadow = DEFAULT_STYLE.WithDrawShadows(false);
  IVStyle middle = DEFAULT_STYLE;
  middle.valueText.mVAlign = kVAlignMiddle;
  IVStyle hidden = DEFAULT_STYLE.WithShowValue(false);
  IVStyle nearLabel = DEFAULT_STYLE;
  nearLabel.labelText.mAlign = kAlignNear;

  struct Case
  {
    const char* what;
    IVStyle style;
    const char* label;
    const char* value;
    bool handle;
    // The three rectangles are the expected label rectangle, the widget rectangle and the
    // rectangle LayoutRects returns.
    IRECT label_, widget, returned;
  } cases[] = {
      {"empty label: no label strip", DEFAULT_STYLE, "", "", false, IRECT(), P, P},
      {"centred label strip and bottom value", DEFAULT_STYLE, "ab", "xy", false, IRECT(43, 0, 57, 19),
       IRECT(0, 19, 100, 86), IRECT(0, 19, 100, 100)},
      {"near label", nearLabel, "ab", "", false, IRECT(0, 0, 14, 19), IRECT(0, 19, 100, 100), IRECT(0, 19, 100, 100)},
      {"middle value keeps the widget area", middle, "", "xy", false, IRECT(), P, P},
      {"no value shown", hidden, "", "xy", false, IRECT(), P, P},
      {"handle: frame inset and shadow room", DEFAULT_STYLE, "", "xy", true, IRECT(), IRECT(3.5f, 0.5f, 96.5f, 96.5f),
       P},
      {"handle without shadows", noShadow, "", "xy", true, IRECT(), IRECT(0.5f, 0.5f, 99.5f, 99.5f), P},
  };
  for (const Case& c : cases)
  {
    // Attaching calls OnBoundsChanged, which fills mReturned. Each case uses a new probe in the
    // same GUI.
    auto* probe = new LayoutProbe(P, c.style, c.label, c.value, c.handle);
    g.AttachControl(probe);
    EXPECT_EQ(probe->GetLabelRect(), c.label_) << c.what;
    EXPECT_EQ(probe->GetWidgetRect(), c.widget) << c.what;
    EXPECT_EQ(probe->mReturned, c.returned) << c.what;
  }
}

TEST(CtlStyle, PressableRectangleRoundnessAndDisabledShade)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  LayoutProbe probe(IRECT(0, 0, 40, 40), DEFAULT_STYLE.WithRoundness(1.f).WithDrawShadows(false).WithDrawFrame(false),
                    "", "", true);
  probe.SetGraphics(&g);
  g.ResetLog();
  // The returned handle rectangle is the whole square, because shadows and frame are off. The
  // single paint's first gradient stop is the same 137 grey that shading 200 by −0.25 gives.
  const IRECT h = probe.DrawPressableRectangle(g, IRECT(0, 0, 40, 40), false, false, true);
  EXPECT_EQ(h, IRECT(0, 0, 40, 40));
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].pattern.mStops[0].mColor, IColor(255, 137, 137, 137));
  // Roundness 1 on a square: every corner's arc has radius half the side (a circle).
  int arcs = 0;
  for (const PathOp& op : g.paints[0].path)
    if (op.kind == PathOp::kArc)
    {
      ++arcs;
      EXPECT_FLOAT_EQ(op.args[2], 20.f);
    }
  EXPECT_EQ(arcs, 4);
}

TEST(CtlKnob, DragBoundsAndDrawAngles)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  struct Probe : IVKnobControl
  {
    using IVKnobControl::IVKnobControl;
    // The probe exposes mWidgetRect so the drag bounds can be tried on set shapes.
    void SetWidget(const IRECT& r) { mWidgetRect = r; }
  };
  Probe knob(IRECT(0, 0, 100, 100), -1);
  knob.SetWidget(IRECT(0, 0, 100, 40));
  // The drag bounds are a 20-unit band centred on the widget's longer axis: x 40..60 on a 100 x 40
  // widget and y 40..60 on a 40 x 100 one.
  EXPECT_EQ(knob.GetKnobDragBounds(), IRECT(40, 0, 60, 40));
  knob.SetWidget(IRECT(0, 0, 40, 100));
  EXPECT_EQ(knob.GetKnobDragBounds(), IRECT(0, 40, 40, 60));
  EXPECT_EQ(knob.GetAnchorAngle(), -135.f);

  IVStyle anchored = DEFAULT_STYLE;
  anchored.anchorFrac = 0.5f;
  IVKnobControl centred(IRECT(0, 0, 100, 100), -1, "", anchored);
  // With anchorFrac 0.5 the anchor lands at 0. That fits −135 + 270 × 0.5, where the default gave
  // −135.
  EXPECT_EQ(centred.GetAnchorAngle(), 0.f);
}

TEST(CtlSwitch, StatesToggleAndSlide)
{
  TestClock clock;
  RecordingDelegate dlg;
  dlg.GetParam(0)->InitEnum("Five", 0, {"a", "b", "c", "d", "e"});
  RecordingGui g(dlg);

  auto* sw = new IVSwitchControl(IRECT(0, 0, 50, 50), nullptr, "", DEFAULT_STYLE, 3);
  g.AttachControl(sw);
  const IMouseMod m(true);
  std::vector<double> seen;
  for (int i = 0; i < 4; ++i)
  {
    sw->OnMouseDown(10, 10, m);
    seen.push_back(sw->GetValue(0));
  }
  // Three states step by 0.5 and wrap after 1.0.
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 0.0, 0.5}));

  // Fewer than one state counts as one: a click stays at 0 (no division by zero).
  auto* none = new IVSwitchControl(IRECT(0, 0, 50, 50), nullptr, "", DEFAULT_STYLE, 0);
  g.AttachControl(none);
  EXPECT_EQ(none->GetNumStates(), 1);
  none->OnMouseDown(10, 10, m);
  EXPECT_EQ(none->GetValue(0), 0.0);
  auto* slideNone = new IVSlideSwitchControl(IRECT(0, 0, 90, 30), nullptr, "", DEFAULT_STYLE, false, kHorizontal, 0);
  g.AttachControl(slideNone);
  // A slide switch with zero states still gets a handle with some size.
  EXPECT_FALSE(slideNone->GetHandleRect().Empty());

  auto* bound = new IVSwitchControl(IRECT(0, 0, 50, 50), 0);
  g.AttachControl(bound);
  // Bound to the five-value enum, the switch takes its state count from the parameter.
  EXPECT_EQ(bound->GetNumStates(), 5);

  // Toggle at exactly 0.5 shows the off text, unpressed.
  auto* toggle = new IVToggleControl(IRECT(0, 0, 50, 50), nullptr, "", DEFAULT_STYLE, "OFF", "ON");
  g.AttachControl(toggle);
  toggle->SetValue(0.5, 0);
  g.ResetLog();
  toggle->DrawValue(g, false);
  ASSERT_FALSE(g.texts.empty());
  EXPECT_EQ(g.texts.back().str, "OFF");

  // Three-state slide switch at 1: third cell, next click slides to the first.
  auto* slide = new IVSlideSwitchControl(
      IRECT(0, 0, 90, 30), nullptr, "",
      DEFAULT_STYLE.WithDrawShadows(false).WithDrawFrame(false).WithShowLabel(false).WithShowValue(false), false,
      kHorizontal, 3, 1);
  g.AttachControl(slide);
  // The 90-unit track holds three cells of 30. Value 1 is the third cell, and the end rectangle is
  // where the coming wrap to 0 lands.
  EXPECT_EQ(slide->GetHandleRect(), IRECT(60, 0, 90, 30));
  EXPECT_EQ(slide->GetEndHandleRect(), IRECT(0, 0, 30, 30));
  slide->OnMouseDown(10, 10, m);
  EXPECT_EQ(slide->GetValue(0), 0.0);
  EXPECT_TRUE(slide->IsAnimating());
  clock.now += 50.0;
  slide->Animate();
  // 50 ms in, the handle is in the middle cell, and the slide ends within 110 ms.
  EXPECT_EQ(slide->GetHandleRect(), IRECT(30, 0, 60, 30));
  clock.now += 60.0;
  slide->Animate();
  EXPECT_FALSE(slide->IsAnimating());
  EXPECT_EQ(slide->GetHandleRect(), IRECT(0, 0, 30, 30));
}

TEST(CtlText, CaptionTrianglePlaceHolderAndLinkUnderline)
{
  RecordingDelegate dlg;
  dlg.GetParam(0)->InitEnum("Mode", 0, {"A", "B"});
  dlg.GetParam(1)->InitDouble("Gain", 5.0, 0.0, 10.0, 0.1, "%");
  ScriptedGui g(dlg);
  auto* enumCap = new ICaptionControl(IRECT(0, 0, 100, 20), 0);
  auto* dblCap = new ICaptionControl(IRECT(0, 0, 100, 20), 1, DEFAULT_TEXT, DEFAULT_BACKGROUND_COLOR, true);
  g.AttachControl(enumCap);
  g.AttachControl(dblCap);
  // The enum caption's triangle is 8 x 5, with its right edge 6 in from the end and centred in the
  // 20-unit height. The double caption has none.
  EXPECT_EQ(enumCap->GetTriangleRect(), IRECT(86, 7.5f, 94, 12.5f));
  EXPECT_TRUE(dblCap->GetTriangleRect().Empty());
  g.ResetLog();
  dblCap->Draw(g);
  ASSERT_FALSE(g.texts.empty());
  EXPECT_EQ(g.texts.back().str, "5.0 %");

  auto* ph = new PlaceHolder(IRECT(10, 20, 210, 120));
  g.AttachControl(ph);
  EXPECT_STREQ(ph->GetPositionText(), "10.0, 20.0");
  EXPECT_STREQ(ph->GetWidthText(), "200.0");
  EXPECT_STREQ(ph->GetHeightText(), "100.0");

  // Fit-to-string: re-centred on the old centre; an unchanged string does not redraw.
  auto* fit = new ITextControl(IRECT(0, 0, 100, 40), "abcd", DEFAULT_TEXT, DEFAULT_BACKGROUND_COLOR, true);
  g.AttachControl(fit);
  // "abcd" measures 4 × 7 = 28 wide and 14 tall. Centred on the old centre (50, 20), that gives
  // 36..64 by 13..27.
  EXPECT_EQ(fit->GetRECT(), IRECT(36, 13, 64, 27));
  fit->SetClean();
  fit->SetString("abcd");
  EXPECT_FALSE(fit->IsDirty());
  fit->ClearString();
  // Clearing the string shrinks the box to a point at the old centre.
  EXPECT_EQ(fit->GetRECT(), IRECT(50, 20, 50, 20));

  // Link underline by alignment (the recording backend measures a text of n
  // characters as the box (0, 0, 7n, size) whatever the alignment).
  struct
  {
    EAlign h;
    EVAlign v;
    float x1, x2, y;
  } links[] = {{kAlignNear, kVAlignTop, 0, 14, 14},
               {kAlignFar, kVAlignBottom, 86, 100, 40},
               {kAlignCenter, kVAlignMiddle, 50, 64, 34}};
  for (const auto& l : links)
  {
    IText t(14.f, COLOR_BLACK, nullptr, l.h, l.v);
    IURLControl link(IRECT(0, 0, 100, 40), "ab", "https://example.invalid", t);
    link.SetGraphics(&g);
    g.ResetLog();
    link.Draw(g);
    ASSERT_GE(g.paints.size(), 2u);
    // paints[1] is the underline stroke. Its first point gives the start x and the y, and its
    // second point gives the end x.
    const PaintRec& line = g.paints[1];
    ASSERT_TRUE(line.stroke);
    EXPECT_FLOAT_EQ(line.path[0].args[0], l.x1);
    EXPECT_FLOAT_EQ(line.path[1].args[0], l.x2);
    EXPECT_FLOAT_EQ(line.path[0].args[1], l.y);
  }

  // The link's cursor: hand on entry, arrow on exit.
  IURLControl link(IRECT(0, 0, 100, 40), "ab", "u");
  link.SetGraphics(&g);
  link.OnMouseOver(1, 1, IMouseMod());
  link.OnMouseOut();
  EXPECT_EQ(g.cursors, (std::vector<ECursor>{kCursorHand, kCursorArrow}));
}

TEST(CtlGroup, UnknownGroupNameGetsPaddingRectangle)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  auto* group = new IVGroupControl("nobody", "", 5.f, 6.f, 7.f, 8.f);
  g.AttachControl(group);
  // With no group of that name, the empty bounds at the origin are padded: 5 to the left, 6 up, 7
  // to the right and 8 down.
  EXPECT_EQ(group->GetRECT(), IRECT(-5, -6, 7, 8));

  auto* a = new TestControl(IRECT(10, 10, 50, 50));
  auto* b = new TestControl(IRECT(60, 20, 90, 80));
  g.AttachControl(a, -1, "knobs");
  g.AttachControl(b, -1, "knobs");
  auto* framed = new IVGroupControl("knobs", "", 1, 2, 3, 4);
  g.AttachControl(framed);
  // The members' union is (10, 10, 90, 80). Padding it by 1, 2, 3 and 4 gives (9, 8, 93, 84).
  EXPECT_EQ(framed->GetRECT(), IRECT(9, 8, 93, 84));
}

TEST(CtlResizer, DragsThroughDispatchInBothModes)
{
  SizeDelegate dlg;
  ScriptedGui g(dlg, 800, 400);
  g.AttachCornerResizer(kScale, false);
  auto* resizer = static_cast<ICornerResizerControl*>(g.GetCornerResizer());
  ASSERT_NE(resizer, nullptr);
  // The resizer is the 20 x 20 bottom-right corner of the 800 x 400 bounds.
  EXPECT_EQ(resizer->GetRECT(), IRECT(780, 380, 800, 400));
  // A second resizer is deleted on arrival; mode stays.
  g.AttachCornerResizer(new ICornerResizerControl(g.GetBounds(), 10), kSize, true);
  EXPECT_EQ(g.GetCornerResizer(), resizer);
  EXPECT_EQ(g.GetResizerMode(), kScale);

  // Scale mode: (700, 380) -> (770, 400) asks for min(1.1, 1.0526).
  int scaleChanges = 0;
  auto* counter = new TestControl(IRECT(0, 0, 10, 10));
  g.AttachControl(counter);
  // Hooks recorded while attaching are cleared, so only the hooks fired by the drag and release
  // are counted.
  counter->hooks.clear();
  g.SetMouseDownForTest(700, 380);
  Down(g, 790, 390);
  EXPECT_TRUE(g.GetResizingInProcess());
  // The mouse-down point is set again after Down, so the drag measures from (700, 380). The scale
  // is then the smaller of 770 / 700 = 1.1 and 400 / 380 ≈ 1.0526.
  g.SetMouseDownForTest(700, 380);
  Drag(g, 770, 400);
  EXPECT_NEAR(g.GetDrawScale(), 400.f / 380.f, 1e-5);
  EXPECT_EQ(g.Width(), 800);
  ASSERT_FALSE(dlg.resizes.empty());
  // The UI width stays 800. The request is in scaled pixels: 800 × 1.0526 truncates to 842, and
  // 400 × 1.0526 ≈ 421.05 gives 421.
  EXPECT_EQ(dlg.resizes.back(), std::make_pair(static_cast<int>(800 * (400.f / 380.f)), 421));
  for (char c : counter->hooks)
    scaleChanges += c == 'S';
  EXPECT_EQ(scaleChanges, 0);
  Up(g, 770, 400);
  EXPECT_FALSE(g.GetResizingInProcess());
  scaleChanges = 0;
  for (char c : counter->hooks)
    scaleChanges += c == 'S';
  EXPECT_EQ(scaleChanges, 1); // OnScaleChanged to all at the end of a scale drag

  // A scale drag whose mouse-down lay at 0 changes nothing.
  const float before = g.GetDrawScale();
  g.SetResizingInProcess(true);
  g.SetMouseDownForTest(0, 0);
  Drag(g, 50, 50);
  EXPECT_EQ(g.GetDrawScale(), before);
  Up(g, 50, 50);

  // Double click restores the creation size at scale 1.
  Down(g, resizer->GetRECT().MW(), resizer->GetRECT().MH(), true);
  EXPECT_EQ(g.GetDrawScale(), 1.f);
  EXPECT_EQ(g.Width(), 800);

  // Size mode: the pointer becomes the bottom-right corner.
  g.SetResizerMode(kSize);
  Down(g, resizer->GetRECT().MW(), resizer->GetRECT().MH());
  Drag(g, 812.7f, 405.2f);
  // In size mode the pointer position is truncated: 812.7 by 405.2 gives 812 x 405. The resizer
  // follows the new corner.
  EXPECT_EQ(g.Width(), 812);
  EXPECT_EQ(g.Height(), 405);
  EXPECT_EQ(resizer->GetRECT(), IRECT(792, 385, 812, 405));
  Drag(g, 2000.f, 100.f);
  // The requested (2000, 100) is clamped to the delegate's limits, width 1600 and height 200.
  EXPECT_EQ(g.Width(), 1600);
  EXPECT_EQ(g.Height(), 200);
  Up(g, 2000, 100);
  Down(g, resizer->GetRECT().MW(), resizer->GetRECT().MH(), true);
  EXPECT_EQ(g.Width(), 800);
  EXPECT_EQ(g.Height(), 400);

  // Cursor: the diagonal shape on entry, the previous one restored on exit.
  g.SetMouseCursor(kCursorHand);
  g.cursors.clear();
  resizer->OnMouseOver(790, 390, IMouseMod());
  resizer->OnMouseOut();
  EXPECT_EQ(g.cursors, (std::vector<ECursor>{kCursorSizeNWSE, kCursorHand}));

  // Single controls.
  g.SetControlBounds(0, IRECT(5, 5, 25, 25));
  EXPECT_EQ(counter->GetRECT(), IRECT(5, 5, 25, 25));
  g.SetControlPosition(0, 30, 40);
  EXPECT_EQ(counter->GetRECT(), IRECT(30, 40, 50, 60));
  g.SetControlSize(0, 5, 6);
  EXPECT_EQ(counter->GetRECT(), IRECT(30, 40, 35, 46));
}

TEST(CtlBubble, FadeCycleOnTheTestClockAndPlacement)
{
  TestClock clock;
  SizeDelegate dlg;
  ScriptedGui g(dlg, 800, 400);
  // Nothing attached: showing a bubble does nothing.
  auto* knob = new ISVGKnobControl(IRECT(300, 100, 360, 160), ISVG(), 0);
  knob->SetActionFunction(BubbleAboveAction);
  g.AttachControl(knob);
  knob->SetDirty(true);
  BubbleBesideAction(knob);
  // No bubble control is attached yet, so the action adds none.
  EXPECT_EQ(g.NBubbleControls(), 0);
  // Unbound controls show nothing either.
  TestControl unbound;
  unbound.SetGraphics(&g);
  BubbleAboveAction(&unbound);

  g.AttachBubbleControl(DEFAULT_TEXT);
  auto* bubble = static_cast<IBubbleControl*>(g.GetBubbleControl(0));
  BubbleAboveAction(&unbound);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kHidden);

  // Drag the knob: the bubble shows above it with its display text.
  Down(g, 330, 130);
  Drag(g, 330, 120, 0, -10);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kFadingIn);
  EXPECT_FALSE(bubble->IsHidden());
  StringBuf expect;
  dlg.GetParam(0)->GetDisplay(expect, true);
  EXPECT_STREQ(bubble->GetBubbleText(), expect.Get());
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowBottom);
  const IRECT b = bubble->GetBubbleBounds();
  // The bubble is centred on the knob's x centre, 330, and its bottom sits on the knob's top, 100.
  EXPECT_EQ(b.W(), 80.f); // minimum content 50 x 30
  EXPECT_EQ(b.H(), 50.f);
  EXPECT_EQ(b.B, 100.f);
  EXPECT_EQ(b.MW(), 330.f);

  auto step = [&](double ms) {
    clock.now += ms;
    bubble->Animate();
  };
  step(100);
  // Halfway through the fade-in the opacity is 0.475. Another 101 ms completes it.
  EXPECT_NEAR(bubble->GetOpacity(), 0.475f, 1e-4);
  step(101); // fade-in over
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown);
  // While the mouse is still down the hold keeps being extended. The fade-out starts only after
  // the release plus the 201 ms step.
  step(1001); // hold over, still held: another 200 ms
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown);
  step(201);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kShown);
  Up(g, 330, 120);
  step(201); // released: fade-out starts
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kFadingOut);
  step(100);
  EXPECT_NEAR(bubble->GetOpacity(), 0.475f, 1e-3);
  step(101);
  EXPECT_EQ(bubble->GetState(), IBubbleControl::kHidden);
  EXPECT_TRUE(bubble->IsHidden());
  EXPECT_FALSE(bubble->IsAnimating());

  // Top edge: flips below the caller, arrow on top.
  auto* top = new ISVGKnobControl(IRECT(300, 10, 360, 70), ISVG(), 0);
  g.AttachControl(top);
  BubbleAboveAction(top);
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowTop);
  // At y 10 there is no room for a 50-tall bubble above the knob, so it goes below and its top
  // sits at the caller's bottom, 70.
  EXPECT_EQ(bubble->GetBubbleBounds().T, 70.f);
  // Right edge: flips left of the caller, arrow on the right.
  auto* right = new ISVGKnobControl(IRECT(740, 200, 790, 250), ISVG(), 0);
  g.AttachControl(right);
  BubbleBesideAction(right);
  EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowRight);
  // A bubble beside the knob at 790 would pass 800, so it goes to the left and its right edge sits
  // at 740.
  EXPECT_EQ(bubble->GetBubbleBounds().R, 740.f);
}

TEST(CtlBubble, TwoTouchesShareTwoBubbles)
{
  SizeDelegate dlg;
  ScriptedGui g(dlg, 800, 400);
  g.EnableMultiTouch(true);
  g.AttachBubbleControl(DEFAULT_TEXT);
  g.AttachBubbleControl(DEFAULT_TEXT);
  auto* k1 = new ISVGKnobControl(IRECT(100, 100, 160, 160), ISVG(), 0);
  auto* k2 = new ISVGKnobControl(IRECT(300, 100, 360, 160), ISVG(), 0);
  k1->SetWantsMultiTouch(true);
  k2->SetWantsMultiTouch(true);
  g.AttachControl(k1);
  g.AttachControl(k2);
  // Two touches, IDs 1 and 2, land on separate knobs. Multi-touch is on, so each knob keeps its
  // own touch.
  g.OnMouseDown({IMouseInfo{130, 130, IMouseMod(true, false, false, false, false, 1)},
                 IMouseInfo{330, 130, IMouseMod(true, false, false, false, false, 2)}});
  BubbleAboveAction(k1);
  BubbleAboveAction(k2);
  auto* b0 = static_cast<IBubbleControl*>(g.GetBubbleControl(0));
  auto* b1 = static_cast<IBubbleControl*>(g.GetBubbleControl(1));
  // Each bubble is taken by a different caller and touch, so the second call does not steal the
  // first bubble.
  EXPECT_NE(b0->GetCaller(), b1->GetCaller());
  EXPECT_NE(b0->GetTouchID(), b1->GetTouchID());
  // A touch that owns a bubble keeps it.
  IBubbleControl* own = b0->GetCaller() == k1 ? b0 : b1;
  BubbleAboveAction(k1);
  EXPECT_EQ(own->GetCaller(), k1);
}

TEST(CtlFPS, SixtyFramesReadSixtyAndClicksCycle)
{
  TestClock clock;
  SizeDelegate dlg;
  RecordingGui g(dlg, 800, 400);
  g.ShowFPSDisplay(true);
  auto* fps = static_cast<IFPSDisplayControl*>(g.GetPerfDisplay());
  ASSERT_NE(fps, nullptr);
  EXPECT_EQ(fps->GetRECT(), IRECT(10, 10, 210, 60));
  // 101 frames give 100 intervals of 1000 / 60 ms, so the readouts are 60 FPS and 16.67 ms a
  // frame.
  for (int i = 0; i < 101; ++i)
  {
    clock.now += 1000.0 / 60.0;
    g.BeginFrame();
  }
  StringBuf main, secondary;
  fps->FormatReadouts(main, secondary);
  EXPECT_STREQ(main.Get(), "60.00 FPS");
  EXPECT_STREQ(secondary.Get(), "16.67 ms");
  for (int i = 0; i < 3; ++i)
    fps->OnMouseDown(20, 20, IMouseMod(true));
  // Three clicks return to mode 0, so the display cycles through three modes. Two more clicks
  // reach mode 2, whose readout is a percentage.
  EXPECT_EQ(fps->GetMode(), 0);
  fps->OnMouseDown(20, 20, IMouseMod(true));
  fps->OnMouseDown(20, 20, IMouseMod(true));
  fps->FormatReadouts(main, secondary);
  EXPECT_STREQ(main.Get(), "0.0 %");
  g.ShowFPSDisplay(false);
  EXPECT_EQ(g.GetPerfDisplay(), nullptr);
}

TEST(CtlSVG, ImageChoiceAndKnobAngle)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  ISVGButtonControl button(IRECT(0, 0, 10, 10), nullptr, ISVG(), ISVG());
  ISVGKnobControl knob(IRECT(0, 0, 10, 10), ISVG());
  struct
  {
    double v, angle;
  } angles[] = {{0.0, -135.0}, {0.5, 0.0}, {1.0, 135.0}};
  for (const auto& a : angles)
  {
    knob.SetValue(a.v);
    // The knob angle is −135 + 270 × value.
    EXPECT_DOUBLE_EQ(knob.GetAngle(), a.angle);
  }
  std::vector<ISVG> two(2), three(3);
  ISVGSwitchControl sw2(IRECT(0, 0, 10, 10), two);
  ISVGSwitchControl sw3(IRECT(0, 0, 10, 10), three);
  struct
  {
    ISVGSwitchControl* sw;
    double v;
    int idx;
  } picks[] = {{&sw2, 0.49, 0}, {&sw2, 0.5, 1}, {&sw3, 0.74, 1}, {&sw3, 0.75, 2}};
  for (const auto& p : picks)
  {
    p.sw->SetValue(p.v);
    EXPECT_EQ(p.sw->GetImageIndex(), p.idx) << p.v;
  }
  // A switch bound to a five-state parameter with two images draws its last image above them.
  dlg.GetParam(0)->InitEnum("Five", 0, {"a", "b", "c", "d", "e"});
  auto* bound = new ISVGSwitchControl(IRECT(0, 0, 10, 10), two, 0);
  g.AttachControl(bound);
  bound->SetValue(1.0);
  // The five-state parameter would give 4 at value 1. With two images the index stops at the last
  // one, 1.
  EXPECT_EQ(bound->GetImageIndex(), 1);
}
