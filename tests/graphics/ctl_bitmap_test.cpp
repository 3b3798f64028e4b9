// Bitmap controls: the frame a value picks, centring, the switch's frame walk,
// the slider's handle travel and the background; pixels of generated PNG strips
// on the headless backend, from memory and from files, at screen scales 1 and 2.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IBitmapControls.h"
#include "support_headless.h"
#include "support_recording.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

// A strip the recording backend can "draw": frame numbers come back from the source offsets.
struct Strip
{
  // The API bitmap is w by h at scale 1 and the IBitmap splits it into n frames. api is declared
  // before bitmap, so it is built first and api.get() is already valid when bitmap takes it.
  Strip(int w, int h, int n, bool horizontal, const char* name = "strip.png")
      : api(new TestAPIBitmap(w, h, 1.f)), bitmap(api.get(), n, horizontal, name)
  {}
  int FrameOf(const BitmapRec& rec) const
  {
    // Frame numbers are 1-based. Example: a vertical 50 x 250 strip of 5 frames has FH 50, so a
    // source offset srcY of 100 gives 100 / 50 + 1 = frame 3.
    return bitmap.GetFramesAreHorizontal() ? rec.srcX / bitmap.FW() + 1 : rec.srcY / bitmap.FH() + 1;
  }
  std::unique_ptr<APIBitmap> api;
  IBitmap bitmap;
};

// Each test gets a fresh delegate and a 400 x 300 recording GUI. Controls are attached with new
// and handed to the GUI, which then owns them.
struct BitmapControls : ::testing::Test
{
  RecordingDelegate delegate{4};
  RecordingGui gui{delegate, 400, 300};
};

// The table fits rounding value × (frames − 1) to the nearest whole frame. With 5 frames, 0.1 × 4
// = 0.4 gives frame 1, 0.2 × 4 = 0.8 gives frame 2, 0.5 gives frame 3 and 1.0 gives frame 5.
TEST_F(BitmapControls, ValuePicksTheNearestFrame)
{
  Strip strip(50, 250, 5, false);
  auto* c = new IBitmapControl(10.f, 20.f, strip.bitmap);
  gui.AttachControl(c);
  // A control placed by a point takes the frame size: 250 / 5 = 50, so it is 50 x 50 from (10,
  // 20).
  EXPECT_EQ(c->GetRECT(), IRECT(10.f, 20.f, 60.f, 70.f));
  const struct
  {
    double value;
    int frame;
  } cases[] = {{0.0, 1}, {0.1, 1}, {0.2, 2}, {0.5, 3}, {1.0, 5}};
  for (const auto& k : cases)
  {
    c->SetValue(k.value, 0);
    gui.ResetLog();
    c->Draw(gui);
    ASSERT_EQ(gui.bitmaps.size(), 1u);
    EXPECT_EQ(strip.FrameOf(gui.bitmaps[0]), k.frame) << "value " << k.value;
    EXPECT_EQ(gui.bitmaps[0].dest, IRECT(10.f, 20.f, 60.f, 70.f));
  }

  // One frame is always frame 1.
  Strip single(40, 40, 1, false);
  // With one frame, 0.9 × (1 − 1) rounds to frame 1, so the source offset stays 0.
  auto* one = new IBitmapControl(0.f, 0.f, single.bitmap);
  gui.AttachControl(one);
  one->SetValue(0.9, 0);
  gui.ResetLog();
  one->Draw(gui);
  ASSERT_EQ(gui.bitmaps.size(), 1u);
  EXPECT_EQ(gui.bitmaps[0].srcY, 0);
}

TEST_F(BitmapControls, StripsAreDrawnAtTheirFrameSizeCentred)
{
  Strip horizontal(300, 50, 3, true);
  Strip vertical(50, 300, 3, false);
  auto* h = new IBitmapControl(IRECT(0.f, 0.f, 200.f, 100.f), horizontal.bitmap);
  auto* v = new IBitmapControl(IRECT(0.f, 0.f, 200.f, 200.f), vertical.bitmap);
  gui.AttachControl(h);
  gui.AttachControl(v);
  gui.ResetLog();
  h->Draw(gui);
  v->Draw(gui);
  ASSERT_EQ(gui.bitmaps.size(), 2u);
  // The horizontal 300 x 50 strip of 3 frames has 100 x 50 frames. Centred in 200 x 100, that
  // gives left (200 − 100) / 2 = 50 and top (100 − 50) / 2 = 25. The vertical strip's 50 x 100
  // frame in 200 x 200 starts at (75, 50).
  EXPECT_EQ(gui.bitmaps[0].dest, IRECT(50.f, 25.f, 150.f, 75.f));
  EXPECT_EQ(gui.bitmaps[1].dest, IRECT(75.f, 50.f, 125.f, 150.f));
}

TEST_F(BitmapControls, ThreeFrameSwitchWalksThroughItsFramesAndWraps)
{
  Strip strip(30, 90, 3, false);
  // A fine step is given to the parameter so the switch's steps of 0.5 land on it as they are.
  delegate.GetParam(0)->InitDouble("p", 0.0, 0.0, 1.0, 0.001);
  auto* sw = new IBSwitchControl(0.f, 0.f, strip.bitmap, 0);
  gui.AttachControl(sw);
  std::vector<double> seen;
  for (int i = 0; i < 4; ++i)
  {
    gui.OnMouseDown({IMouseInfo{5.f, 5.f, IMouseMod(true)}});
    gui.OnMouseUp({IMouseInfo{5.f, 5.f, IMouseMod(true)}});
    seen.push_back(sw->GetValue(0));
  }
  // Three frames make each click a step of 1 / (3 − 1) = 0.5. After 1.0 the next click wraps to 0.
  EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0, 0.0, 0.5}));
  // Each click went to the host as a paired gesture with its value.
  EXPECT_EQ(delegate.begun.size(), 4u);
  EXPECT_EQ(delegate.ended.size(), 4u);
  ASSERT_FALSE(delegate.sent.empty());
  EXPECT_DOUBLE_EQ(delegate.sent.back().value, 0.5);
}

TEST_F(BitmapControls, ButtonTakesItsFrameSizeAndOnlyThatAreaHits)
{
  // Two frames of 20 x 40 give a 20 x 20 frame. The button shrinks to that frame, centred in 100 x
  // 100 at (40, 40, 60, 60), so the press at (50, 50) lands inside it.
  Strip strip(20, 40, 2, false);
  int pressed = 0;
  auto* b = new IBButtonControl(IRECT(0.f, 0.f, 100.f, 100.f), strip.bitmap, [&](IControl*) { ++pressed; });
  gui.AttachControl(b);
  EXPECT_EQ(b->GetRECT(), IRECT(40.f, 40.f, 60.f, 60.f));
  EXPECT_FALSE(b->HitTest(10.f, 10.f));
  EXPECT_TRUE(b->HitTest(50.f, 50.f));
  gui.OnMouseDown({IMouseInfo{50.f, 50.f, IMouseMod(true)}});
  EXPECT_EQ(pressed, 1);
  gui.ResetLog();
  b->Draw(gui);
  ASSERT_EQ(gui.bitmaps.size(), 1u);
  EXPECT_EQ(strip.FrameOf(gui.bitmaps[0]), 2); // pressed shows the last frame
}

TEST_F(BitmapControls, KnobDrawsTheFrameOfItsValueAndTurnsWithDrags)
{
  Strip strip(40, 400, 10, false);
  delegate.GetParam(1)->InitDouble("k", 0.0, 0.0, 1.0, 0.001);
  auto* k = new IBKnobControl(IRECT(0.f, 0.f, 100.f, 100.f), strip.bitmap, 1);
  gui.AttachControl(k);
  // Ten frames of 40 x 400 give a 40 x 40 frame, centred in 100 x 100 at 30..70.
  EXPECT_EQ(k->GetRECT(), IRECT(30.f, 30.f, 70.f, 70.f));
  gui.OnMouseDown({IMouseInfo{50.f, 50.f, IMouseMod(true)}});
  // A negative dy, an upward drag, raises the value. The drawn frame is then the value rounded
  // over 9 steps, plus 1.
  gui.OnMouseDrag({IMouseInfo{50.f, 30.f, IMouseMod(true), 0.f, -20.f}});
  gui.OnMouseUp({IMouseInfo{50.f, 30.f, IMouseMod(true)}});
  EXPECT_GT(k->GetValue(0), 0.0);
  gui.ResetLog();
  k->Draw(gui);
  ASSERT_EQ(gui.bitmaps.size(), 1u);
  EXPECT_EQ(strip.FrameOf(gui.bitmaps[0]), static_cast<int>(k->GetValue(0) * 9 + 0.5) + 1);
}

TEST_F(BitmapControls, RotatingKnobTurnsItsOneImageByItsValueAboutTheCentre)
{
  Strip image(40, 40, 1, false, "rotater.png");
  auto* k = new IBKnobRotaterControl(IRECT(0.f, 0.f, 100.f, 60.f), image.bitmap);
  gui.AttachControl(k);
  k->SetBlend(IBlend(kBlendDefault, 0.5f));
  struct Case
  {
    double value;
    double degrees;
  };
  // Each expected angle equals −130 + 260 × value, so 0.25 gives −130 + 65 = −65. The angle is
  // read back from the matrix as atan2(mYX, mXX).
  for (const Case c : {Case{0.0, -130.0}, Case{0.25, -65.0}, Case{0.5, 0.0}, Case{1.0, 130.0}})
  {
    SCOPED_TRACE(c.value);
    k->SetValue(c.value, 0);
    gui.ResetLog();
    k->Draw(gui);
    ASSERT_EQ(gui.bitmaps.size(), 1u);
    const BitmapRec& rec = gui.bitmaps[0];
    EXPECT_EQ(rec.api, image.api.get());
    EXPECT_NEAR(std::atan2(rec.matrix.mYX, rec.matrix.mXX) * 180.0 / M_PI, c.degrees, 1e-4);
    // The image's centre lands on the rectangle's centre.
    EXPECT_EQ(rec.dest, IRECT(-20.f, -20.f, 20.f, 20.f));
    // The 40 x 40 image is drawn about the origin, at (−20..20). The translation then moves it to
    // the centre (50, 30) of the 100 x 60 rectangle.
    EXPECT_NEAR(rec.matrix.mTX, 50.0, 1e-4);
    EXPECT_NEAR(rec.matrix.mTY, 30.0, 1e-4);
    ASSERT_TRUE(rec.hasBlend);
    EXPECT_EQ(rec.blend.mWeight, 0.5f);
  }
}

TEST_F(BitmapControls, SliderWithoutTrackMovesTheHandleOverItsWholeLength)
{
  Strip handle(20, 10, 1, false);
  auto* v = new IBSliderControl(IRECT(0.f, 0.f, 40.f, 110.f), handle.bitmap);
  auto* h = new IBSliderControl(IRECT(0.f, 200.f, 120.f, 240.f), handle.bitmap, IBitmap(), -1, kHorizontal);
  gui.AttachControl(v);
  gui.AttachControl(h);
  v->SetValue(1.0, 0);
  // The handle is 20 x 10, centred across x 10..30. It travels the full 110 minus its own 10:
  // value 1 puts it at the top (y 0) and value 0 at the bottom (y 100..110).
  EXPECT_EQ(v->HandleRect(), IRECT(10.f, 0.f, 30.f, 10.f));
  v->SetValue(0.0, 0);
  EXPECT_EQ(v->HandleRect(), IRECT(10.f, 100.f, 30.f, 110.f));
  h->SetValue(1.0, 0);
  // The horizontal slider runs the other way: value 1 puts the handle at the right end, x
  // 100..120. It is centred vertically at 200 + (40 − 10) / 2 = 215.
  EXPECT_EQ(h->HandleRect(), IRECT(100.f, 215.f, 120.f, 225.f));
  gui.ResetLog();
  v->Draw(gui);
  EXPECT_EQ(gui.bitmaps.size(), 1u); // no track drawn

  // With a track bitmap, the track is drawn first, centred, and bounds the travel.
  Strip track(10, 80, 1, false);
  auto* t = new IBSliderControl(IRECT(0.f, 0.f, 40.f, 100.f), handle.bitmap, track.bitmap);
  gui.AttachControl(t);
  gui.ResetLog();
  t->Draw(gui);
  ASSERT_EQ(gui.bitmaps.size(), 2u);
  EXPECT_EQ(gui.bitmaps[0].api, track.api.get());
  // The 10 x 80 track is centred in 40 x 100, at (15, 10, 25, 90). It is entry 0 because it is
  // drawn before the handle.
  EXPECT_EQ(gui.bitmaps[0].dest, IRECT(15.f, 10.f, 25.f, 90.f));
}

TEST_F(BitmapControls, BackgroundGoesInFrontOfTheOtherControls)
{
  gui.AttachControl(new IBitmapControl(0.f, 0.f, IBitmap()));
  // A name with no file behind it still adds a control, so the count becomes 2.
  gui.AttachBackground("missing.png");
  ASSERT_EQ(gui.NControls(), 2);
  EXPECT_NE(dynamic_cast<IBitmapControl*>(gui.GetControl(0)), nullptr);
  EXPECT_EQ(gui.GetControl(0)->GetParamIdx(0), -1);
}

// --- Pixels on the headless backend --------------------------------------------------------

// A vertical strip of n solid frames, frame i in colours[i].
std::vector<uint8_t> SolidStrip(int w, int h, const std::vector<Pixel>& colours)
{
  // Frames are stacked one after another, each w × h opaque RGBA pixels. For 10 x 10 and three
  // colours that is 1200 bytes, read as a 10 x 30 image.
  std::vector<uint8_t> rgba;
  for (const Pixel& c : colours)
    for (int i = 0; i < w * h; ++i)
    {
      rgba.push_back(static_cast<uint8_t>(c.r));
      rgba.push_back(static_cast<uint8_t>(c.g));
      rgba.push_back(static_cast<uint8_t>(c.b));
      rgba.push_back(255);
    }
  return rgba;
}

// Frame 0 is red, 1 green and 2 blue.
const std::vector<Pixel> kFrameColours = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};

bool Near(const Pixel& p, const Pixel& q)
{
  // Only colour channels are compared, each within 7 levels, so small shifts from the backend's
  // drawing still pass. Alpha is checked on its own where it matters.
  return std::abs(p.r - q.r) < 8 && std::abs(p.g - q.g) < 8 && std::abs(p.b - q.b) < 8;
}

struct BitmapPixels : HeadlessGuiTest
{};

TEST_F(BitmapPixels, SwitchFromFileShowsTheFrameOfEachClick)
{
  const std::string path = OutputPath("ctl_bitmap_switch.png");
  ASSERT_TRUE(WritePNG(path, SolidStrip(10, 10, kFrameColours), 10, 30));
  auto gui = Open(40, 40);
  const IBitmap bitmap = gui->LoadBitmap(path.c_str(), 3, false, 1);
  ASSERT_TRUE(bitmap.IsValid());
  auto* sw = new IBSwitchControl(IRECT(0.f, 0.f, 40.f, 40.f), bitmap);
  gui->AttachControl(sw);
  for (int click = 0; click < 4; ++click)
  {
    gui->DrawFrame([&] { sw->Draw(*gui); });
    const Pixel p = PixelAt(gui->ReadWindow(), gui->WindowWidth(), 20, 20);
    // Each pass draws before clicking, so pass n shows the value left by n clicks.
    const int frame = click == 3 ? 0 : click; // values 0, 0.5, 1, then 0 again
    EXPECT_TRUE(Near(p, kFrameColours[static_cast<size_t>(frame)]))
        << "click " << click << ": " << p.r << "," << p.g << "," << p.b;
    // Outside the centred 10 x 10 frame nothing is drawn.
    EXPECT_EQ(PixelAt(gui->ReadWindow(), gui->WindowWidth(), 5, 5).a, 0);
    gui->OnMouseDown({IMouseInfo{20.f, 20.f, IMouseMod(true)}});
    gui->OnMouseUp({IMouseInfo{20.f, 20.f, IMouseMod(true)}});
  }
}

TEST_F(BitmapPixels, StripFromMemoryDrawsTheFrameOfItsValue)
{
  const std::string path = OutputPath("ctl_bitmap_memory.png");
  ASSERT_TRUE(WritePNG(path, SolidStrip(10, 10, kFrameColours), 10, 30));
  std::vector<char> bytes;
  // The PNG is read back byte by byte so the bitmap can be loaded from memory. If the file cannot
  // be opened, bytes stays empty.
  if (FILE* f = std::fopen(path.c_str(), "rb"))
  {
    int ch;
    while ((ch = std::fgetc(f)) != EOF)
      bytes.push_back(static_cast<char>(ch));
    std::fclose(f);
  }
  auto gui = Open(20, 20);
  std::unique_ptr<APIBitmap> api(gui->LoadAPIBitmap("memory-strip", bytes.data(), static_cast<int>(bytes.size()), 1));
  ASSERT_GT(api->GetBitmap(), 0);
  auto* c = new IBitmapControl(5.f, 5.f, IBitmap(api.get(), 3, false, "memory-strip"));
  gui->AttachControl(c);
  // The name has no file: the control keeps the bitmap it was given.
  EXPECT_EQ(c->GetBitmap().GetAPIBitmap(), api.get());
  c->SetValue(1.0, 0);
  gui->DrawFrame([&] { c->Draw(*gui); });
  // The 10 x 10 frames sit at (5, 5)..(15, 15), so (10, 10) lies inside. Value 1 picks the third
  // frame, blue.
  EXPECT_TRUE(Near(PixelAt(gui->ReadWindow(), gui->WindowWidth(), 10, 10), kFrameColours[2]));
  // api was declared after gui, so it is destroyed first. Removing the controls here, while api
  // still lives, leaves no control holding its pointer when gui is torn down.
  gui->RemoveAllControls();
}

TEST_F(BitmapPixels, ScreenScaleTwoDrawsTheDoubleSizeFile)
{
  const std::string plain = OutputPath("ctl_bitmap_scaled.png");
  const std::string doubled = OutputPath("ctl_bitmap_scaled@2x.png");
  ASSERT_TRUE(WritePNG(plain, SolidStrip(10, 10, {kFrameColours[0]}), 10, 10));
  ASSERT_TRUE(WritePNG(doubled, SolidStrip(20, 20, {kFrameColours[1]}), 20, 20));
  auto gui = Open(20, 20);
  const IBitmap bitmap = gui->LoadBitmap(plain.c_str(), 1, false, 1);
  auto* b = new IBButtonControl(5.f, 5.f, bitmap);
  gui->AttachControl(b);
  EXPECT_EQ(b->GetBitmap().GetScale(), 1.f);
  gui->SetScales(1.f, 2.f);
  // At screen scale 2 the control switches to the @2x file, which is green. Its width still reads
  // 10, in UI units.
  EXPECT_EQ(b->GetBitmap().GetScale(), 2.f);
  EXPECT_EQ(b->GetBitmap().W(), 10);
  gui->DrawFrame([&] { b->Draw(*gui); });
  // Device pixels: the window is 40 x 40 at screen scale 2.
  EXPECT_TRUE(Near(PixelAt(gui->ReadWindow(), gui->WindowWidth(), 20, 20), kFrameColours[1]));
  // The control covers device pixels 10..30, so (20, 20) is inside and (5, 5) is outside.
  EXPECT_EQ(PixelAt(gui->ReadWindow(), gui->WindowWidth(), 5, 5).a, 0);
}

} // namespace
