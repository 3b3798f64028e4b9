// SVG slider layout and the layered SVG image, on the recording backend.

#include <gtest/gtest.h>

#include "graphics/controls/ISVGControls.h"
#include "graphics/svg/SVGImage.h"
#include "support_recording.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {
// Only width and height are set on a value-initialised image, so every layout below follows from
// these two sizes alone.
NSVGimage Image(float w, float h)
{
  NSVGimage image{};
  image.width = w;
  image.height = h;
  return image;
}
} // namespace

TEST(CtlSVGSlider, VerticalAndHorizontalLayout)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  NSVGimage track = Image(20, 100), handle = Image(20, 20), wideTrack = Image(100, 20);

  // Vertical case: the 20-wide images are centred in the 50-wide control, (50 - 20) / 2 = 15,
  // giving x 15..35; the track rect starts below the 20-high handle, and value 0 puts the handle
  // at the bottom, 80..100.
  auto* v = new ISVGSliderControl(IRECT(0, 0, 50, 100), ISVG(&handle), ISVG(&track));
  g.AttachControl(v);
  EXPECT_EQ(v->GetTrackSVGBounds(), IRECT(15, 0, 35, 100));
  EXPECT_EQ(v->GetHandleBounds(), IRECT(15, 0, 35, 20));
  EXPECT_EQ(v->GetTrackRect(), IRECT(15, 20, 35, 100));
  v->SetValue(0.0);
  EXPECT_EQ(v->GetHandleBoundsAtValue(), IRECT(15, 80, 35, 100));
  v->SetValue(1.0);
  EXPECT_EQ(v->GetHandleBoundsAtValue(), IRECT(15, 0, 35, 20));

  // Horizontal case: centring is vertical, (50 - 20) / 2 = 15, and value 0 puts the handle at the
  // left edge, 0..20.
  auto* h = new ISVGSliderControl(IRECT(0, 0, 100, 50), ISVG(&handle), ISVG(&wideTrack), -1, kHorizontal);
  g.AttachControl(h);
  EXPECT_EQ(h->GetTrackSVGBounds(), IRECT(0, 15, 100, 35));
  EXPECT_EQ(h->GetHandleBounds(), IRECT(80, 15, 100, 35));
  h->SetValue(0.0);
  EXPECT_EQ(h->GetHandleBoundsAtValue(), IRECT(0, 15, 20, 35));

  // Equally tall images: a track of no height, the handle stays at the top.
  NSVGimage tall = Image(20, 100);
  // The handle is 100 high like the track, so 100 - 100 leaves a track of zero height.
  auto* flat = new ISVGSliderControl(IRECT(0, 0, 50, 100), ISVG(&tall), ISVG(&track));
  g.AttachControl(flat);
  EXPECT_EQ(flat->GetTrackRect().H(), 0.f);
  flat->SetValue(0.0);
  EXPECT_EQ(flat->GetHandleBoundsAtValue().T, 0.f);

  // Without both images: nothing laid out, nothing drawn.
  auto* missing = new ISVGSliderControl(IRECT(0, 0, 50, 100), ISVG(&handle), ISVG());
  g.AttachControl(missing);
  EXPECT_TRUE(missing->GetTrackSVGBounds().Empty());
  EXPECT_TRUE(missing->GetHandleBounds().Empty());
  // The log is cleared so that only paints from the next Draw are checked.
  g.ResetLog();
  missing->Draw(g);
  EXPECT_TRUE(g.paints.empty());
}

TEST(CtlSVGControl, LayerDrawnOnceRebuiltAfterMoveDimmedWithoutRebuild)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  NSVGimage image = Image(10, 10);
  auto* layered = new ISVGControl(IRECT(0, 0, 100, 50), ISVG(&image), true);
  g.AttachControl(layered);
  // Two draws with one build show that the layer is cached between draws.
  layered->Draw(g);
  layered->Draw(g);
  EXPECT_EQ(layered->NLayerBuilds(), 1);
  // Index 0 is the layered control, the first one attached to this gui; moving it makes the cached
  // layer stale.
  g.SetControlPosition(0, 10, 10);
  layered->Draw(g);
  EXPECT_EQ(layered->NLayerBuilds(), 2);

  g.ResetLog();
  // Disabling reuses the existing layer and draws it with a 0.25 blend weight instead of
  // rebuilding it.
  layered->SetDisabled(true);
  layered->Draw(g);
  EXPECT_EQ(layered->NLayerBuilds(), 2);
  ASSERT_FALSE(g.bitmaps.empty());
  EXPECT_TRUE(g.bitmaps.back().hasBlend);
  EXPECT_FLOAT_EQ(g.bitmaps.back().blend.mWeight, 0.25f);

  // Without the flag: no layer at all.
  auto* plain = new ISVGControl(IRECT(0, 0, 100, 50), ISVG(&image), false);
  g.AttachControl(plain);
  plain->Draw(g);
  EXPECT_EQ(plain->NLayerBuilds(), 0);
  EXPECT_EQ(plain->GetLayer(), nullptr);
}
