// Click splash on vector buttons, vector switch value strings, and the
// editor reopening at the size a corner-resizer drag left it at.

#include <gtest/gtest.h>

#include "graphics/controls/ICornerResizerControl.h"
#include "graphics/controls/IVButtonControls.h"
#include "graphics/GuiClock.h"
#include "plugkit/IParam.h"
#include "support_recording.h"
#include "support_scripted.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {
struct Clock
{
  Clock()
  {
    SetGuiClockForTesting([this] { return now; });
  }
  ~Clock() { SetGuiClockForTesting(nullptr); }
  double now = 100.0;
};
} // namespace

TEST(CtlActions, ClickSplashGrowsFromTheMouseDownAndReleasesTheButton)
{
  Clock clock;
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  int actions = 0;
  auto* button = new IVButtonControl(IRECT(10, 10, 110, 60), [&](IControl* c) {
    ++actions;
    EXPECT_EQ(c->GetValue(0), 1.0);
    ClickSplashAction(c);
  });
  g.AttachControl(button);
  g.OnMouseDown({IMouseInfo{40, 30, IMouseMod(true)}});
  g.OnMouseUp({IMouseInfo{40, 30, IMouseMod(true)}});
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(button->mClickSplashX, 40.f);
  EXPECT_EQ(button->mClickSplashY, 30.f);
  clock.now += 50.0;
  button->Animate();
  EXPECT_NEAR(button->mClickSplashRadius, 25.f, 1e-4);
  EXPECT_EQ(button->GetValue(0), 1.0);
  // The splash is drawn only on the pressed widget while animating.
  g.ResetLog();
  button->Draw(g);
  EXPECT_FALSE(g.clips.empty());
  clock.now += 51.0;
  button->Animate();
  EXPECT_FALSE(button->IsAnimating());
  EXPECT_EQ(button->GetValue(0), 0.0);

  // A plain control given the splash action only animates.
  TestControl plain;
  plain.SetGraphics(&g);
  ClickSplashAction(&plain);
  EXPECT_TRUE(plain.IsAnimating());
}

// OnInit builds the text with the unit label, and the layout that follows on
// attaching (OnBoundsChanged, then SetDirty) rebuilds it without.
TEST(CtlActions, SwitchValueTextIsTheDisplayTextWithoutLabel)
{
  RecordingDelegate dlg;
  dlg.GetParam(0)->InitBool("Sync", true, "mode");
  RecordingGui g(dlg);
  auto* sw = new IVSwitchControl(IRECT(0, 0, 60, 60), 0);
  g.AttachControl(sw);
  sw->SetValue(1.0);
  EXPECT_STREQ(sw->GetValueStr(), "on");
  EXPECT_STREQ(sw->GetLabelStr(), "Sync");
  sw->OnMouseDown(30, 30, IMouseMod(true));
  EXPECT_EQ(sw->GetValue(0), 0.0);
  EXPECT_STREQ(sw->GetValueStr(), "off");
}

TEST(CtlResizer, EditorReopensAtItsLastSize)
{
  struct Delegate : RecordingDelegate
  {
    Delegate()
    {
      SetSizeConstraints(400, 1600, 200, 800);
      mMakeGraphicsFunc = [this]() -> IEditorView* { return new Scripted<RecordingGui>(*this, 800, 400); };
      mLayoutFunc = [](IGui* g) { g->AttachCornerResizer(kSize, false); };
    }
  } dlg;
  dlg.OpenWindow(reinterpret_cast<void*>(0x1));
  IGui* g = dlg.GetUI();
  ASSERT_NE(g, nullptr);
  dlg.LayoutUI(g);
  const IRECT r = g->GetCornerResizer()->GetRECT();
  g->OnMouseDown({IMouseInfo{r.MW(), r.MH(), IMouseMod(true)}});
  g->OnMouseDrag({IMouseInfo{900.f, 500.f, IMouseMod(true), 5.f, 5.f}});
  g->OnMouseUp({IMouseInfo{900.f, 500.f, IMouseMod(true)}});
  EXPECT_EQ(g->Width(), 900);
  dlg.CloseWindow();
  dlg.OpenWindow(reinterpret_cast<void*>(0x1));
  ASSERT_NE(dlg.GetUI(), nullptr);
  EXPECT_EQ(dlg.GetUI()->Width(), 900);
  EXPECT_EQ(dlg.GetUI()->Height(), 500);
  dlg.CloseWindow();
}
