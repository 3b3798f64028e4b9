// The product's kinds of vector control on screen, read back from the
// headless NanoVG window at draw scales 1 and 2: knob arcs and needle,
// released and pressed button, caption text, value bubble and resizer
// triangle. A PNG of each scene is left for a person to look at.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/controls/IBubbleControl.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVButtonControls.h"
#include "graphics/controls/IVKnobControls.h"
#include "graphics/GuiClock.h"
#include "plugkit/IParam.h"
#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_scripted.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

::testing::AssertionResult Near(const Pixel& p, int r, int g, int b, int tolerance = 40)
{
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ") expected (" << r << ", "
                                       << g << ", " << b << ")";
}

class ControlPixels : public HeadlessGuiTest
{
protected:
  ControlPixels()
  {
    mDelegate.SetSizeConstraints(100, 1600, 100, 800);
    SetGuiClockForTesting([this] { return mNow; });
  }
  ~ControlPixels() override { SetGuiClockForTesting(nullptr); }
  double mNow = 5000.0;
};

IVStyle PlainStyle()
{
  IVStyle s = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false).WithDrawShadows(false);
  s.pointerThickness = 3.f;
  return s;
}

TEST_F(ControlPixels, KnobButtonCaptionBubbleAndResizer)
{
  for (const float scale : {1.f, 2.f})
  {
    auto gui = Open(400, 200, scale);
    ASSERT_TRUE(gui->LoadFont("Roboto-Regular", RobotoPath().c_str()));
    gui->AttachPanelBackground(IPattern(COLOR_WHITE));
    auto* knob = new IVKnobControl(IRECT(20, 20, 120, 120), nullptr, "", PlainStyle());
    auto* pressed = new IVButtonControl(IRECT(150, 20, 250, 70), nullptr, "", PlainStyle());
    auto* released = new IVButtonControl(IRECT(150, 90, 250, 140), nullptr, "", PlainStyle());
    auto* caption = new ITextControl(IRECT(270, 20, 390, 60), "Caption", IText(24.f));
    gui->AttachControl(knob);
    gui->AttachControl(pressed);
    gui->AttachControl(released);
    gui->AttachControl(caption);
    gui->AttachCornerResizer(kSize, false);
    gui->AttachBubbleControl(IText(14.f));
    pressed->SetValue(1.0);
    const auto s = [&](float v) { return static_cast<int>(v * scale); };
    const int w = gui->WindowWidth();

    struct
    {
      double value;
      int arcR, arcG, arcB; // colour at nine o'clock on the ring
    } knobs[] = {
        {0.0, 0, 0, 255}, // track arc only; needle at -135 (bottom left)
        {0.5, 0, 0, 0},   // value arc past nine o'clock; needle up
        {1.0, 0, 0, 0},   // value arc all round; needle at +135 (bottom right)
    };
    for (const auto& k : knobs)
    {
      knob->SetValue(k.value);
      knob->SetDirty(false);
      gui->SetAllControlsDirty();
      gui->Tick();
      const auto px = gui->ReadWindow();
      EXPECT_TRUE(Near(PixelAt(px, w, s(21), s(70)), k.arcR, k.arcG, k.arcB, 80)) << k.value << " @" << scale;
      const float a = static_cast<float>(-135.0 + 270.0 * k.value) * 3.1415927f / 180.f;
      const float nx = 70.f + 25.f * std::sin(a), ny = 70.f - 25.f * std::cos(a);
      EXPECT_TRUE(Near(PixelAt(px, w, s(nx), s(ny)), 0, 255, 0, 90)) << "needle " << k.value << " @" << scale;
    }

    const auto px = gui->ReadWindow();
    EXPECT_TRUE(Near(PixelAt(px, w, s(200), s(45)), 240, 240, 240, 6)) << "pressed @" << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(200), s(115)), 200, 200, 200, 6)) << "released @" << scale;
    // Caption: some ink in its box.
    int ink = 0;
    for (int y = s(20); y < s(60); ++y)
      for (int x = s(270); x < s(390); ++x)
        if (PixelAt(px, w, x, y).r < 100)
          ++ink;
    EXPECT_GT(ink, 20 * scale * scale) << scale;
    // Resizer: the bottom-right half of its square, in its colour.
    EXPECT_TRUE(Near(PixelAt(px, w, s(398), s(198)), 70, 70, 70, 20)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(382), s(182)), 255, 255, 255, 6)) << scale;

    // A bubble above the knob after its fade-in: white inside, with the text.
    gui->ShowBubbleControl(knob, 70.f, 20.f, "0.50", kVertical, IRECT(0, 0, 50, 30));
    auto* bubble = static_cast<IBubbleControl*>(gui->GetBubbleControl(0));
    gui->Tick();
    mNow += 250.0;
    gui->Tick();
    mNow += 10.0;
    gui->Tick();
    const IRECT b = bubble->GetBubbleBounds();
    EXPECT_EQ(bubble->GetArrowSide(), IBubbleControl::kArrowTop); // no room above: below the knob
    const auto pb = gui->ReadWindow();
    EXPECT_TRUE(Near(PixelAt(pb, w, s(b.L + 13.f), s(b.MH())), 255, 255, 255, 20)) << scale;
    EXPECT_TRUE(Near(PixelAt(pb, w, s(b.L + 10.f), s(b.MH() - 10.f)), 0, 0, 0, 90)) << "outline " << scale;

    const std::string name = std::string("controls_scene_x") + (scale == 1.f ? "1" : "2") + ".png";
    EXPECT_TRUE(WritePNG(OutputPath(name.c_str()), pb, w, gui->WindowHeight()));
  }
}

TEST_F(ControlPixels, KnobDropShadowComesFromItsLayer)
{
  for (const float scale : {1.f, 2.f})
  {
    auto gui = Open(300, 150, scale);
    gui->AttachPanelBackground(IPattern(COLOR_WHITE));
    IVStyle shadowed = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false);
    auto* knob = new IVKnobControl(IRECT(20, 20, 120, 120), nullptr, "", shadowed);
    auto* flat = new IVKnobControl(IRECT(150, 20, 250, 120), nullptr, "", shadowed.WithDrawShadows(false));
    gui->AttachControl(knob);
    gui->AttachControl(flat);
    gui->Tick();
    const auto px = gui->ReadWindow();
    const int w = gui->WindowWidth();
    const auto s = [&](float v) { return static_cast<int>(v * scale); };
    // Just below the disc (bottom at 115): the shadow, offset by 3, shows; not on the flat knob.
    EXPECT_TRUE(Near(PixelAt(px, w, s(73), s(116.5f)), 195, 195, 195, 20)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, s(203), s(116.5f)), 255, 255, 255, 6)) << scale;
    // The disc itself is drawn over its shadow.
    EXPECT_TRUE(Near(PixelAt(px, w, s(70), s(100)), 200, 200, 200, 6)) << scale;
    const std::string name = std::string("controls_shadows_x") + (scale == 1.f ? "1" : "2") + ".png";
    EXPECT_TRUE(WritePNG(OutputPath(name.c_str()), px, w, gui->WindowHeight()));
  }
}

// The scripted services work over the headless platform too.
TEST_F(ControlPixels, ScriptedServicesOverTheHeadlessPlatform)
{
  Scripted<HeadlessGui> gui(mDelegate, 200, 100);
  ASSERT_TRUE(gui.Open()) << gui.GLError();
  struct Menu : ITextControl
  {
    Menu() : ITextControl(IRECT(0, 0, 50, 20), "m") {}
    void FillContextMenu(IPopupMenu& menu) override { menu.AddItem("only"); }
    void OnContextMenuChoice(int idx) override { chosen = idx; }
    int chosen = -2;
  };
  auto* c = new Menu;
  gui.AttachControl(c);
  gui.menuChoice = 0;
  gui.ShowControlContextMenu(c, 5.f, 5.f);
  EXPECT_EQ(c->chosen, 0);
  gui.CreateTextEntry(*c, c->GetText(), c->GetRECT(), "m", -1);
  EXPECT_TRUE(gui.editBox.open);
  gui.CancelEditBox();
  EXPECT_EQ(gui.GetInTextEntry(), nullptr);
  gui.SetMouseCursor(kCursorHand);
  EXPECT_EQ(gui.cursors, std::vector<ECursor>{kCursorHand});
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
