// The frame loop and layers on the headless OpenGL platform: what a display
// tick leaves in the window, also when its drawing repeats the last one's.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IControl.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// A control that draws through a function.
class Painted : public IControl
{
public:
  // Draw hands the control itself to the paint function, so a lambda can read GetRECT and keep
  // state across frames in mLayer and mBuilds.
  Painted(const IRECT& r, std::function<void(IGui&, Painted&)> paint) : IControl(r), mPaint(std::move(paint)) {}
  void Draw(IGui& g) override { mPaint(g, *this); }
  // Empty until a paint function builds a layer; lambdas test it with IsLayerValid or for null to
  // decide whether to rebuild.
  ILayerPtr mLayer;
  // Incremented only by paint functions that count how often they start a new layer.
  int mBuilds = 0;

private:
  std::function<void(IGui&, Painted&)> mPaint;
};

// Each test gets a new 100 by 60 headless editor on its own delegate; SetUp fails the test with
// the GL error text when no context opens.
class FramePixels : public ::testing::Test
{
protected:
  void SetUp() override
  {
    gui = std::make_unique<HeadlessGui>(dlg, 100, 60);
    ASSERT_NE(gui->OpenWindow(nullptr), nullptr) << "no OpenGL context: " << gui->GLError();
  }
  void TearDown() override { gui->CloseWindow(); }
  // The editor takes the new control; callers cast the returned pointer to Painted when they need
  // its fields.
  IControl* Attach(const IRECT& r, std::function<void(IGui&, Painted&)> paint)
  {
    return gui->AttachControl(new Painted(r, std::move(paint)));
  }
  // Reads the whole window on every call, at window pixel coordinates, which differ from editor
  // units once the draw scale is not 1.
  Pixel At(int x, int y) { return PixelAt(gui->ReadWindow(), gui->WindowWidth(), x, y); }

  HeadlessDelegate dlg;
  std::unique_ptr<HeadlessGui> gui;
};

// Alpha comes first, then red, green and blue, as the checks on .r and .b below rely on.
const IColor kWhite(255, 255, 255, 255);
const IColor kRed(255, 255, 0, 0);
const IColor kBlue(255, 0, 0, 255);

TEST_F(FramePixels, ARedrawLeavesUndirtiedAreasAlone)
{
  // The lambdas capture these by reference, so assigning them changes what the next Draw paints
  // without attaching anything again.
  IColor left = kRed, right = kRed;
  // Attached first, so this full-bounds white fill lies beneath the later controls.
  Attach(gui->GetBounds(), [](IGui& g, Painted& c) { g.FillRect(kWhite, c.GetRECT()); });
  IControl* a = Attach(IRECT(10, 10, 30, 30), [&](IGui& g, Painted& c) { g.FillRect(left, c.GetRECT()); });
  Attach(IRECT(60, 10, 80, 30), [&](IGui& g, Painted& c) { g.FillRect(right, c.GetRECT()); });
  ASSERT_TRUE(gui->Tick());
  EXPECT_EQ(At(70, 20).r, 255);

  // Both would now draw blue, but only the left one says so.
  left = right = kBlue;
  // Only a's area is marked for redraw; the right control keeps its red pixels though its lambda
  // would now paint blue.
  a->SetDirty(false);
  IRECTList drawn;
  ASSERT_TRUE(gui->Tick(&drawn));
  ASSERT_EQ(drawn.Size(), 1);
  EXPECT_EQ(At(20, 20).b, 255);
  EXPECT_EQ(At(70, 20).r, 255) << "outside every dirty area nothing is drawn";
  EXPECT_EQ(At(70, 20).b, 0);
  // Green is 255 only where the white background shows, so this checks that the background around
  // a's area stays white.
  EXPECT_EQ(At(5, 5).g, 255) << "the background around the dirty area stays";
}

TEST_F(FramePixels, ARepeatedDrawingIsNotRenderedAgainButAChangedOneIs)
{
  IColor color = kRed;
  Attach(gui->GetBounds(), [](IGui& g, Painted& c) { g.FillRect(kWhite, c.GetRECT()); });
  IControl* a = Attach(IRECT(10, 10, 30, 30), [&](IGui& g, Painted& c) { g.FillRect(color, c.GetRECT()); });
  ASSERT_TRUE(gui->Tick());
  // The counters are read after a tick that repeats a's unchanged fill, so the next identical tick
  // must add exactly one skipped area and no draw calls.
  a->SetDirty(false);
  ASSERT_TRUE(gui->Tick());
  const uint64_t calls = gui->RenderedDrawCalls();
  const uint64_t skipped = gui->RepeatedAreasSkipped();

  a->SetDirty(false);
  ASSERT_TRUE(gui->Tick());
  EXPECT_EQ(gui->RenderedDrawCalls(), calls);
  EXPECT_EQ(gui->RepeatedAreasSkipped(), skipped + 1);
  EXPECT_FALSE(gui->FrameChangedWindow());
  EXPECT_EQ(At(20, 20).r, 255);

  // A new colour makes the drawing differ from the last one, so this tick must render and change
  // the window.
  color = kBlue;
  a->SetDirty(false);
  ASSERT_TRUE(gui->Tick());
  EXPECT_GT(gui->RenderedDrawCalls(), calls);
  EXPECT_TRUE(gui->FrameChangedWindow());
  EXPECT_EQ(At(20, 20).b, 255);
  EXPECT_EQ(At(20, 20).r, 0);
}

// The same call draws a layer whose pixels changed since: what the area shows is not known from
// the calls alone, so it is rendered.
TEST_F(FramePixels, ALayerRedrawnInPlaceIsShownAgainThoughItsDrawingCallRepeats)
{
  IColor color = kRed;
  Attach(gui->GetBounds(), [](IGui& g, Painted& c) { g.FillRect(kWhite, c.GetRECT()); });
  // The first frame starts a layer on the control's area; later frames reopen the kept layer and
  // paint over it, so DrawLayer gets the same layer every time.
  IControl* a = Attach(IRECT(10, 10, 30, 30), [&](IGui& g, Painted& c) {
    if (c.mLayer)
      g.PushKeptLayer(c.mLayer);
    else
      g.StartLayer(&c, c.GetRECT());
    g.FillRect(color, c.GetRECT());
    c.mLayer = g.EndLayer();
    g.DrawLayer(c.mLayer);
  });
  ASSERT_TRUE(gui->Tick());
  ASSERT_EQ(At(20, 20).r, 255);
  // Going back to red after blue checks that a call identical to an earlier one is still rendered
  // when the layer's pixels changed in between.
  for (const IColor& next : {kBlue, kRed, kBlue})
  {
    color = next;
    a->SetDirty(false);
    ASSERT_TRUE(gui->Tick());
    EXPECT_EQ(At(20, 20).r, next.R);
    EXPECT_EQ(At(20, 20).b, next.B);
  }
}

TEST_F(FramePixels, ShadowedLayerWithItsDrop)
{
  Attach(gui->GetBounds(), [](IGui& g, Painted& c) { g.FillRect(kWhite, c.GetRECT()); });
  Attach(IRECT(10, 10, 50, 50), [](IGui& g, Painted& c) {
    // The layer and its shadow are built once and reused while the layer stays valid.
    if (!g.IsLayerValid(c.mLayer))
    {
      g.StartLayer(&c, c.GetRECT());
      g.FillRect(kRed, IRECT(15, 15, 30, 30));
      c.mLayer = g.EndLayer();
      g.ApplyLayerDropShadow(c.mLayer, IShadow(IPattern(IColor(255, 0, 0, 0)), 0.f, 6.f, 6.f, 1.f, true));
    }
    g.DrawLayer(c.mLayer);
  });
  ASSERT_TRUE(gui->Tick());
  EXPECT_EQ(At(20, 20).r, 255) << "the content";
  const Pixel drop = At(33, 33); // right of and below the content, inside the shadow
  EXPECT_LT(drop.r, 40);
  EXPECT_LT(drop.g, 40);
  const Pixel beyond = At(40, 40);
  EXPECT_EQ(beyond.g, 255) << "past the drop the background shows";
  const Pixel before = At(18, 12); // above the content: no shadow there
  EXPECT_EQ(before.g, 255);
}

TEST_F(FramePixels, LayerIsRebuiltAfterADrawScaleChange)
{
  Painted* p = static_cast<Painted*>(Attach(IRECT(0, 0, 40, 40), [](IGui& g, Painted& c) {
    if (!g.IsLayerValid(c.mLayer))
    {
      ++c.mBuilds;
      g.StartLayer(&c, c.GetRECT());
      g.FillRect(kBlue, IRECT(10, 10, 20, 20));
      c.mLayer = g.EndLayer();
    }
    g.DrawLayer(c.mLayer);
  }));
  ASSERT_TRUE(gui->Tick());
  // Same editor size at draw scale 1.5: the window becomes 150 wide and the layer must be built
  // again.
  gui->Resize(100, 60, 1.5f, true);
  ASSERT_TRUE(gui->Tick());
  EXPECT_EQ(p->mBuilds, 2);
  EXPECT_EQ(gui->WindowWidth(), 150);
  // The square from 10 to 20 in editor units covers window pixels 15 to 30 at this scale.
  EXPECT_EQ(At(22, 22).b, 255) << "(15,15) in editor units";
  EXPECT_EQ(At(32, 32).b, 0) << "(21.3,21.3): outside the square";
}

TEST_F(FramePixels, KeptLayerTakesMoreDrawing)
{
  Attach(gui->GetBounds(), [](IGui& g, Painted& c) {
    if (!c.mLayer)
    {
      // A 40 by 40 layer gets the red square; reopening it with PushKeptLayer adds the blue
      // square, and the second EndLayer returns one layer holding both.
      g.StartLayer(&c, IRECT(0, 0, 40, 40));
      g.FillRect(kRed, IRECT(0, 0, 10, 10));
      c.mLayer = g.EndLayer();
      g.PushKeptLayer(c.mLayer);
      g.FillRect(kBlue, IRECT(20, 20, 30, 30));
      c.mLayer = g.EndLayer();
    }
    g.DrawLayer(c.mLayer);
  });
  ASSERT_TRUE(gui->Tick());
  EXPECT_EQ(At(5, 5).r, 255);
  EXPECT_EQ(At(25, 25).b, 255);
}

TEST_F(FramePixels, TextTooSmallOrTooLargeToRasteriseIsSkipped)
{
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", RobotoPath().c_str())) << RobotoPath();
  for (float size : {0.3f, 600.f, 2500.f, 40000.f})
  {
    IText text(size, kRed);
    // Too large for the glyph cache: not measured either (measuring makes the glyphs).
    if (size > 1.f)
    {
      IRECT box(0.f, 0.f, 10.f, 10.f);
      EXPECT_EQ(gui->MeasureText(text, "Wg", box), 0.f) << size;
      EXPECT_TRUE(box.Empty()) << size;
    }
    gui->DrawFrame([&] {
      gui->FillRect(kWhite, gui->GetBounds());
      gui->DrawText(text, "Wg", gui->GetBounds());
    });
    const std::vector<uint8_t> px = gui->ReadWindow();
    int coloured = 0;
    // Pixels are 4 bytes each; any pixel whose second byte differs from the 255 the white fill
    // leaves was touched by the text.
    for (size_t i = 0; i < px.size(); i += 4)
      coloured += px[i + 1] != 255 ? 1 : 0;
    EXPECT_EQ(coloured, 0) << size;
  }
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
