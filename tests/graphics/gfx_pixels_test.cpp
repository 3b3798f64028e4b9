// What the NanoVG backend puts on screen: pixels read back from the headless window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/records/Palette.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

::testing::AssertionResult Near(const Pixel& p, int r, int g, int b, int a, int tolerance = 3)
{
  // Each of the four channels must lie within the tolerance of its expected value, so the default
  // of 3 lets a pixel that is a step or two off after blending or antialiasing still pass.
  if (std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance &&
      std::abs(p.a - a) <= tolerance)
    return ::testing::AssertionSuccess();
  // On failure both the read and the expected channels are printed, so a failing EXPECT shows how
  // far off the pixel was.
  return ::testing::AssertionFailure() << "pixel (" << p.r << ", " << p.g << ", " << p.b << ", " << p.a
                                       << ") expected (" << r << ", " << g << ", " << b << ", " << a << ")";
}

// The box around every pixel whose alpha exceeds the threshold, in device pixels; empty when none.
IRECT InkBounds(const std::vector<uint8_t>& rgba, int width, int height, int threshold = 64)
{
  // l and t start past the far edges and r and b at -1, so the first pixel over the threshold sets
  // all four; r still being -1 afterwards means nothing was found.
  int l = width, t = height, r = -1, b = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (PixelAt(rgba, width, x, y).a > threshold)
      {
        l = std::min(l, x);
        t = std::min(t, y);
        // Right and bottom are exclusive: a single inked pixel at (3, 4) gives the box (3, 4, 4,
        // 5).
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  // No pixel passed the threshold, so the default IRECT is returned, which the rectangle tests
  // show is Empty and equal to IRECT().
  if (r < 0)
    return IRECT();
  return IRECT(static_cast<float>(l), static_cast<float>(t), static_cast<float>(r), static_cast<float>(b));
}

class NanoVGPixels : public HeadlessGuiTest
{};

TEST_F(NanoVGPixels, FillRectCoversWholeDevicePixelsAtEachDrawScale)
{
  // Drawing happens in editor units and reading in device pixels: at scale 2 the rectangle (10,
  // 10, 20, 20) must fill device pixels 20 to 39 in each direction, and at scale 1 pixels 10 to
  // 19.
  for (const float scale : {1.f, 2.f})
  {
    auto gui = Open(40, 30, scale);
    // The window is sized in device pixels, 80 wide at scale 2, so w rather than 40 is the row
    // stride for PixelAt.
    ASSERT_EQ(gui->WindowWidth(), static_cast<int>(40 * scale));
    gui->DrawFrame([&] { gui->FillRect(IColor(255, 255, 0, 0), IRECT(10, 10, 20, 20)); });
    const std::vector<uint8_t> px = gui->ReadWindow();
    const int w = gui->WindowWidth();
    const int lo = static_cast<int>(10 * scale);
    const int hi = static_cast<int>(20 * scale);
    EXPECT_TRUE(Near(PixelAt(px, w, lo, lo), 255, 0, 0, 255)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, hi - 1, hi - 1), 255, 0, 0, 255)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, (lo + hi) / 2, lo), 255, 0, 0, 255)) << scale;
    // lo - 1 and hi are the first pixels just outside on each side, so these two checks show the
    // fill ends exactly at whole device pixels.
    EXPECT_TRUE(Near(PixelAt(px, w, lo - 1, lo - 1), 0, 0, 0, 0)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, hi, hi), 0, 0, 0, 0)) << scale;
    EXPECT_TRUE(Near(PixelAt(px, w, 1, 1), 0, 0, 0, 0)) << scale;
  }
}

// Porter-Duff on premultiplied colours: result = Fs x source + Fd x destination.
TEST_F(NanoVGPixels, BlendTypesFollowPorterDuffOnPremultipliedValues)
{
  // IColor takes alpha first, then red, green and blue.
  const IColor dst(204, 0, 0, 255); // 80 % blue
  const IColor src(128, 255, 0, 0); // 50 % red
  // Scales each colour channel by alpha, e.g. the source becomes (0.502, 0, 0, 0.502) and the
  // destination (0, 0, 0.8, 0.8).
  auto premul = [](const IColor& c) {
    const double a = c.A / 255.0;
    return std::vector<double>{c.R / 255.0 * a, c.G / 255.0 * a, c.B / 255.0 * a, a};
  };
  const std::vector<double> S = premul(src);
  const std::vector<double> D = premul(dst);
  const double Sa = S[3], Da = D[3];
  // fs and fd are the Porter-Duff factors applied to the premultiplied source and destination for
  // each blend type.
  struct Case
  {
    EBlend type;
    double fs, fd;
  } cases[] = {{kBlendDefault, 1, 1 - Sa},     {kBlendSourceIn, Da, 0},      {kBlendSourceOut, 1 - Da, 0},
               {kBlendSourceAtop, Da, 1 - Sa}, {kBlendDestOver, 1 - Da, 1},  {kBlendDestIn, 0, Sa},
               {kBlendDestOut, 0, 1 - Sa},     {kBlendDestAtop, 1 - Da, Sa}, {kBlendAdd, Sa, Da},
               {kBlendXOR, 1 - Da, 1 - Sa}};

  for (const Case& c : cases)
  {
    // A fresh window each time: the main framebuffer keeps what earlier frames drew.
    auto gui = Open(30, 20);
    // A weight of 1 means the table's factors apply unscaled.
    const IBlend blend(c.type, 1.f);
    gui->DrawFrame([&] {
      gui->FillRect(dst, IRECT(0, 0, 30, 20), nullptr);
      gui->FillRect(src, IRECT(10, 5, 20, 15), &blend);
    });
    const std::vector<uint8_t> px = gui->ReadWindow();
    int expected[4];
    for (int i = 0; i < 4; ++i)
      expected[i] = static_cast<int>(std::lround(std::min(1.0, c.fs * S[i] + c.fd * D[i]) * 255.0));
    // Pixel (15, 10) lies inside the source rectangle (10, 5, 20, 15), and 30 is the window width
    // used as the row stride.
    EXPECT_TRUE(Near(PixelAt(px, 30, 15, 10), expected[0], expected[1], expected[2], expected[3])) << "type " << c.type;
    // Outside the source the destination is untouched.
    EXPECT_TRUE(Near(PixelAt(px, 30, 3, 3), 0, 0, 204, 204)) << "type " << c.type;
  }
}

TEST_F(NanoVGPixels, AddAtHalfWeightThenSourceOverAgain)
{
  auto gui = Open(30, 20);
  // The 0.5 weight halves the source's contribution on top of what the add blend already does.
  const IBlend add(kBlendAdd, 0.5f);
  gui->DrawFrame([&] {
    gui->FillRect(IColor(255, 0, 0, 255), IRECT(0, 0, 30, 20));
    gui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 10, 20), &add);
    // No blend: source over again, whatever came before.
    gui->FillRect(IColor(128, 255, 0, 0), IRECT(20, 0, 30, 20));
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  // Half-alpha red added: 0.5 x 0.5 red on opaque blue.
  EXPECT_TRUE(Near(PixelAt(px, 30, 5, 10), 64, 0, 255, 255));
  // Plain source over: 128-alpha red gives red 128, and the opaque blue below keeps 1 - 0.502 of
  // its 255, which is 127.
  EXPECT_TRUE(Near(PixelAt(px, 30, 25, 10), 128, 0, 127, 255));
}

TEST_F(NanoVGPixels, LinearGradientRunsFromTheFirstToTheLastStop)
{
  auto gui = Open(100, 10);
  // Three stops, red to green to blue, across the full 100-pixel width.
  const IPattern pattern =
      IPattern::CreateLinearGradient(0, 0, 100, 0,
                                     {IColorStop(IColor(255, 255, 0, 0), 0.f), IColorStop(IColor(255, 0, 255, 0), 0.5f),
                                      IColorStop(IColor(255, 0, 0, 255), 1.f)});
  ASSERT_TRUE(pattern.IsDrawable());
  gui->DrawFrame([&] {
    gui->PathRect(IRECT(0, 0, 100, 10));
    gui->PathFill(pattern);
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  // Sampling at pixel centres (x + 0.5), these values match a straight red-to-blue ramp: column 50
  // sits at t = 0.505, giving red 126 and blue 129.
  EXPECT_TRUE(Near(PixelAt(px, 100, 0, 5), 254, 0, 1, 255));
  EXPECT_TRUE(Near(PixelAt(px, 100, 50, 5), 126, 0, 129, 255));
  EXPECT_TRUE(Near(PixelAt(px, 100, 99, 5), 1, 0, 254, 255));
  // Red falls and blue rises all the way; the middle stop's green never shows.
  for (int x = 1; x < 100; ++x)
  {
    const Pixel a = PixelAt(px, 100, x - 1, 5), b = PixelAt(px, 100, x, 5);
    EXPECT_LE(b.r, a.r) << x;
    EXPECT_GE(b.b, a.b) << x;
    EXPECT_LE(b.g, 1) << x;
  }
}

TEST_F(NanoVGPixels, FillArcFromTwelveToThreeFillsTheTopRightQuarter)
{
  auto gui = Open(40, 40);
  // The arc runs from 0 to 90 degrees around (20, 20) with radius 15. (34, 6) lies about 19.8 from
  // the centre, which is why it stays clear.
  gui->DrawFrame([&] { gui->FillArc(IColor(255, 255, 255, 255), 20, 20, 15, 0, 90); });
  const std::vector<uint8_t> px = gui->ReadWindow();
  EXPECT_TRUE(Near(PixelAt(px, 40, 27, 12), 255, 255, 255, 255)); // top right
  EXPECT_TRUE(Near(PixelAt(px, 40, 21, 8), 255, 255, 255, 255));  // just right of twelve o'clock
  EXPECT_TRUE(Near(PixelAt(px, 40, 31, 19), 255, 255, 255, 255)); // just above three o'clock
  EXPECT_TRUE(Near(PixelAt(px, 40, 12, 12), 0, 0, 0, 0));         // top left
  EXPECT_TRUE(Near(PixelAt(px, 40, 27, 27), 0, 0, 0, 0));         // bottom right
  EXPECT_TRUE(Near(PixelAt(px, 40, 12, 27), 0, 0, 0, 0));         // bottom left
  EXPECT_TRUE(Near(PixelAt(px, 40, 34, 6), 0, 0, 0, 0));          // outside the radius
}

TEST_F(NanoVGPixels, TextIsDrawnWhereMeasureTextSaysAtEachAlignment)
{
  const std::string roboto = RobotoPath();
  ASSERT_FALSE(roboto.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  struct Case
  {
    EAlign align;
    EVAlign valign;
    float drawScale;
  } cases[] = {{kAlignNear, kVAlignTop, 1.f},
               {kAlignCenter, kVAlignMiddle, 1.f},
               {kAlignFar, kVAlignBottom, 1.f},
               {kAlignCenter, kVAlignMiddle, 2.f}};
  for (const Case& c : cases)
  {
    auto gui = Open(200, 60, c.drawScale);
    // Each Open gives a new GUI, so the font is loaded again for every case.
    ASSERT_TRUE(gui->LoadFont("Roboto-Regular", roboto.c_str()));
    const IText text(24.f, IColor(255, 255, 255, 255), "Roboto-Regular", c.align, c.valign);
    const IRECT box(10, 5, 190, 55);
    // MeasureText starts from the layout box and writes the text's bounds for this alignment back
    // into measured. Its return value must equal that rectangle's width.
    IRECT measured = box;
    const float width = gui->MeasureText(text, "Hamburgefonts", measured);
    ASSERT_GT(width, 100.f);
    EXPECT_FLOAT_EQ(width, measured.W());
    gui->DrawFrame([&] { gui->DrawText(text, "Hamburgefonts", box); });
    const IRECT ink = InkBounds(gui->ReadWindow(), gui->WindowWidth(), gui->WindowHeight());
    const float s = c.drawScale;
    // measured is in editor units, while InkBounds works in device pixels, so it is multiplied by
    // the draw scale before comparing.
    const IRECT expected(measured.L * s, measured.T * s, measured.R * s, measured.B * s);
    ASSERT_FALSE(ink.Empty());
    // The glyphs lie inside the measured box (a pixel of antialiasing aside) and span most of it.
    EXPECT_GE(ink.L, expected.L - 1.5f * s) << c.align;
    EXPECT_LE(ink.R, expected.R + 1.5f * s) << c.align;
    EXPECT_GE(ink.T, expected.T - 1.5f * s) << c.valign;
    EXPECT_LE(ink.B, expected.B + 1.5f * s) << c.valign;
    // Width must nearly fill the measured box. Height is held only to half, because the glyphs
    // need not cover all of the box's vertical extent.
    EXPECT_GT(ink.W(), 0.9f * expected.W());
    EXPECT_GT(ink.H(), 0.5f * expected.H());
  }
}

TEST_F(NanoVGPixels, WithoutAMainFramebufferFramesGoStraightToTheWindow)
{
  HeadlessGui gui(mDelegate, 20, 10);
  // The flag is set before Open so that the GUI comes up without a main framebuffer; Open then has
  // to succeed all the same.
  gui.mRefuseMainFramebuffer = true;
  ASSERT_TRUE(gui.Open()) << gui.GLError();
  ASSERT_FALSE(gui.HasMainFramebuffer());
  gui.DrawFrame([&] { gui.FillRect(IColor(255, 0, 0, 255), IRECT(0, 0, 10, 10)); });
  const std::vector<uint8_t> px = gui.ReadWindow();
  // (5, 5) is inside the opaque blue 10 x 10 fill, while (15, 5) in the right half was never
  // drawn.
  EXPECT_TRUE(Near(PixelAt(px, 20, 5, 5), 0, 0, 255, 255));
  EXPECT_TRUE(Near(PixelAt(px, 20, 15, 5), 0, 0, 0, 0));
}

TEST_F(NanoVGPixels, AnInvalidBitmapDrawsNothing)
{
  auto gui = Open(20, 20);
  // A zero-sized bitmap; the test expects drawing it to leave the window blank.
  std::unique_ptr<APIBitmap> failed(gui->CreateAPIBitmap(0, 0, 1.f, 1.0));
  const IBitmap bitmap(failed.get(), 1, false, "");
  gui->DrawFrame([&] { gui->DrawBitmap(bitmap, IRECT(0, 0, 20, 20), 0, 0); });
  // A threshold of 0 counts any pixel with nonzero alpha as ink, so even a faint trace would fail
  // this check.
  EXPECT_EQ(InkBounds(gui->ReadWindow(), 20, 20, 0), IRECT());

  // Nor has such a layer pixels to read.
  ILayerPtr layer = std::make_unique<ILayer>(gui->CreateAPIBitmap(0, 0, 1.f, 1.0), IRECT(0, 0, 4, 4), nullptr, IRECT());
  // The buffer starts at 4096 bytes, so a size of 0 afterwards shows the call emptied it rather
  // than leaving it untouched.
  RawBitmapData data(4096);
  gui->GetLayerBitmapData(layer, data);
  EXPECT_EQ(data.GetSize(), 0);
}

TEST_F(NanoVGPixels, BitmapsAreDrawnAtTheirScale)
{
  auto gui = Open(20, 20);
  // A 4 x 4 image at scale 2 covers 2 x 2 editor units.
  std::vector<uint8_t> rgba(4 * 4 * 4);
  for (size_t i = 0; i < rgba.size(); i += 4)
  {
    rgba[i] = 0;
    rgba[i + 1] = 255;
    rgba[i + 2] = 0;
    rgba[i + 3] = 255;
  }
  const std::string path = OutputPath("gfx_pixels_green.png");
  ASSERT_TRUE(WritePNG(path, rgba, 4, 4));
  // Loading at scale 2 makes the 4-pixel-wide image 2 editor units wide, as the next line checks.
  std::unique_ptr<APIBitmap> api(gui->LoadAPIBitmap(path.c_str(), 2, plugkit::kFilePath, "png"));
  const IBitmap bitmap(api.get(), 1, false, "green");
  ASSERT_EQ(bitmap.W(), 2);
  gui->DrawFrame([&] { gui->DrawBitmap(bitmap, IRECT(5, 5, 15, 15), 0, 0); });
  // The image is drawn at its own size at the destination's top-left corner, not stretched over
  // the 10 x 10 box, so only (5, 5, 7, 7) is inked.
  EXPECT_EQ(InkBounds(gui->ReadWindow(), 20, 20, 128), IRECT(5, 5, 7, 7));
}

TEST_F(NanoVGPixels, DottedRectDashesEachEdgeFromItsCornerOnward)
{
  // Dash length 3 on (1, 1, 11, 11): two dashes per edge, clockwise from the top-left corner.
  auto gui = Open(12, 12);
  // A stroke 2 wide centred on edges at 1 and 11 covers device columns and rows 0 to 1 and 10 to
  // 11. Along the top edge, dashes of 3 light x 1 to 3, leave x 4 to 6 dark and light x 7 to 9.
  gui->DrawFrame([&] { gui->DrawDottedRect(IColor(255, 255, 255, 255), IRECT(1, 1, 11, 11), nullptr, 2.f, 3.f); });
  const std::vector<uint8_t> px = gui->ReadWindow();
  struct Case
  {
    int x, y;
    bool lit;
  } cases[] = {{2, 0, true},  {5, 0, false},  {8, 0, true},  // top, left to right
               {11, 2, true}, {11, 5, false}, {11, 8, true}, // right, downwards
               {9, 11, true}, {6, 11, false}, {3, 11, true}, // bottom, right to left
               {0, 9, true},  {0, 6, false},  {0, 3, true}}; // left, upwards
  for (const Case& c : cases)
    EXPECT_EQ(PixelAt(px, 12, c.x, c.y).a > 200, c.lit) << c.x << ", " << c.y;
}

TEST_F(NanoVGPixels, DashesComeOnlyFromTheDottedOperations)
{
  // This window is used only for the solid-stroke check after the loop.
  auto gui = Open(40, 12);
  struct Case
  {
    float dashLen;
    float inkRight; // where the drawn part ends, 0 for nothing
  } cases[] = {{20.f, 20.f}, {32.f, 0.f}, {0.f, 0.f}, {-4.f, 0.f}};
  for (const Case& c : cases)
  {
    // A new window per case, since the framebuffer keeps what earlier frames drew.
    auto fresh = Open(40, 12);
    fresh->DrawFrame([&] { fresh->DrawDottedLine(IColor(255, 255, 255, 255), 0, 6, 40, 6, nullptr, 4.f, c.dashLen); });
    // A 4-wide line on y = 6 inks rows 4 to 7, hence the expected top of 4 and bottom of 8. A
    // 20-long dash on the 40-long line inks x 0 to 19, and the other lengths are expected to ink
    // nothing.
    const IRECT ink = InkBounds(fresh->ReadWindow(), 40, 12, 128);
    if (c.inkRight == 0.f)
      EXPECT_EQ(ink, IRECT()) << c.dashLen;
    else
      EXPECT_EQ(ink, IRECT(0, 4, c.inkRight, 8)) << c.dashLen;
  }
  // A stroke that asks for dashes is solid in this backend.
  IStrokeOptions dashed;
  const float dashes[] = {2.f, 2.f};
  dashed.SetDash(dashes, 0.f, 2);
  gui->DrawFrame([&] { gui->DrawLine(IColor(255, 255, 255, 255), 0, 6, 40, 6, nullptr, 4.f, dashed); });
  const std::vector<uint8_t> px = gui->ReadWindow();
  // Every column along the line is opaque white, so the dash pattern set with SetDash has no
  // effect on DrawLine.
  for (int x = 0; x < 40; ++x)
    EXPECT_TRUE(Near(PixelAt(px, 40, x, 6), 255, 255, 255, 255)) << x;
}

TEST_F(NanoVGPixels, ACounterClockwiseArcFromTwelveToThreeGoesTheLongWay)
{
  auto gui = Open(40, 40);
  gui->DrawFrame([&] {
    gui->PathArc(20, 20, 15, 0, 90, kWindingCCW);
    // The 3-wide stroke puts ink about 1.5 pixels either side of the radius-15 circle.
    gui->PathStroke(IPattern(IColor(255, 255, 255, 255)), 3.f);
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  EXPECT_TRUE(Near(PixelAt(px, 40, 5, 20), 255, 255, 255, 255));  // nine o'clock
  EXPECT_TRUE(Near(PixelAt(px, 40, 20, 35), 255, 255, 255, 255)); // six o'clock
  // (30, 9) is about 14.9 from the centre, right on the circle, but inside the clockwise quarter
  // that the long way skips.
  EXPECT_TRUE(Near(PixelAt(px, 40, 30, 9), 0, 0, 0, 0));          // half past one: not on the way
}

TEST_F(NanoVGPixels, TextTurnedNinetyDegreesIsCentredInItsBounds)
{
  const std::string roboto = RobotoPath();
  ASSERT_FALSE(roboto.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  auto gui = Open(100, 200);
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", roboto.c_str()));
  // The last argument turns the text by 90 degrees.
  const IText text(20.f, IColor(255, 255, 255, 255), "Roboto-Regular", kAlignCenter, kVAlignMiddle, 90.f);
  const IRECT bounds(20, 10, 80, 190);
  gui->DrawFrame([&] { gui->DrawText(text, "Sideways", bounds); });
  const IRECT ink = InkBounds(gui->ReadWindow(), 100, 200);
  ASSERT_FALSE(ink.Empty());
  // Ink more than twice as tall as it is wide shows that the line of text runs vertically.
  EXPECT_GT(ink.H(), 2.f * ink.W());
  // MW and MH are the midpoints, (50, 100) for these bounds; the ink's midpoint must be within 3
  // pixels of them.
  EXPECT_NEAR(ink.MW(), bounds.MW(), 3.f);
  EXPECT_NEAR(ink.MH(), bounds.MH(), 3.f);
}

// Every primitive in one picture, left in the build folder for a person to look at.
TEST_F(NanoVGPixels, SceneWithEveryPrimitiveIsWrittenAsPNG)
{
  const std::string roboto = RobotoPath();
  ASSERT_FALSE(roboto.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  auto gui = Open(400, 300);
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", roboto.c_str()));

  // A 16 x 16 checkerboard of orange and transparent 4-pixel squares.
  std::vector<uint8_t> checker(16 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (((x / 4) + (y / 4)) % 2 == 0)
      {
        // A square is filled when its 4-pixel cell column plus cell row is even, so cell (0, 0) is
        // orange and cell (1, 0) stays transparent.
        uint8_t* p = &checker[(y * 16 + x) * 4];
        p[0] = 255;
        p[1] = 140;
        p[2] = 0;
        p[3] = 255;
      }
  const std::string checkerPath = OutputPath("gfx_pixels_checker.png");
  ASSERT_TRUE(WritePNG(checkerPath, checker, 16, 16));
  const IBitmap bitmap = gui->LoadBitmap(checkerPath.c_str(), 1, false, 1);
  ASSERT_TRUE(bitmap.IsValid());

  const IColor white(255, 255, 255, 255), red(255, 220, 40, 40), green(255, 40, 200, 80), blue(255, 50, 90, 230),
      yellow(255, 240, 220, 40), cyan(255, 40, 210, 220), magenta(255, 210, 60, 200), grey(255, 60, 60, 70);
  const IBlend half(kBlendDefault, 0.5f);
  const IBlend add(kBlendAdd, 1.f);

  gui->DrawFrame([&] {
    gui->FillRect(grey, IRECT(0, 0, 400, 300));
    // Row 1: rectangles, circles, ellipses.
    gui->FillRect(red, IRECT(10, 10, 50, 50));
    gui->DrawRect(white, IRECT(10, 10, 50, 50), nullptr, 2.f);
    gui->FillRoundRect(green, IRECT(60, 10, 100, 50), 8.f);
    gui->DrawRoundRect(white, IRECT(110, 10, 150, 50), 2.f, 12.f, 0.f, 6.f, nullptr, 2.f);
    gui->FillCircle(blue, 180, 30, 20);
    gui->DrawCircle(yellow, 230, 30, 18, nullptr, 3.f);
    gui->FillEllipse(cyan, 290, 30, 28, 12, 30.f);
    gui->DrawEllipse(magenta, IRECT(330, 12, 390, 48), nullptr, 2.f);
    // Row 2: arcs, triangles, polygons, lines.
    gui->FillArc(yellow, 30, 90, 22, 0, 90);
    gui->DrawArc(white, 80, 90, 20, 270, 135, nullptr, 3.f);
    gui->FillTriangle(green, 110, 110, 130, 70, 150, 110);
    gui->DrawTriangle(white, 160, 110, 180, 70, 200, 110, nullptr, 2.f);
    // Five points on a radius-20 circle around (230, 90), starting at the top (y = 70) and
    // stepping 72 degrees clockwise.
    float px[5], py[5];
    for (int i = 0; i < 5; ++i)
    {
      px[i] = 230.f + 20.f * std::sin(i * 2.f * 3.1415927f / 5.f);
      py[i] = 90.f - 20.f * std::cos(i * 2.f * 3.1415927f / 5.f);
    }
    gui->FillConvexPolygon(magenta, px, py, 5);
    // The same pentagon moved 50 to the right is drawn again as an outline.
    for (float& x : px)
      x += 50.f;
    gui->DrawConvexPolygon(cyan, px, py, 5, nullptr, 2.f);
    IStrokeOptions round;
    round.mCapOption = kCapRound;
    gui->DrawLine(red, 320, 70, 390, 110, nullptr, 6.f, round);
    gui->DrawRadialLine(white, 355, 90, 45.f, 5.f, 20.f, nullptr, 2.f);
    // Row 3: dashes, grid, plot, shadow, gradients.
    gui->DrawDottedLine(white, 10, 130, 90, 130, nullptr, 2.f, 5.f);
    gui->DrawDottedRect(yellow, IRECT(10, 140, 90, 180), nullptr, 1.f, 4.f);
    gui->DrawGrid(cyan, IRECT(100, 130, 170, 180), 10.f, 10.f, nullptr, 1.f);
    float plot[32];
    for (int i = 0; i < 32; ++i)
      plot[i] = 0.5f + 0.4f * std::sin(i / 31.f * 2.f * 3.1415927f);
    gui->DrawDataPlot(green, IRECT(180, 130, 250, 180), plot, 32, nullptr, nullptr, 2.f);
    gui->DrawBoxShadow(IRECT(262, 132, 292, 172), IRECT(255, 125, 310, 190), 5.f, 4.f, 8.f);
    // The white box is filled after the shadow, over the same rectangle, so the shadow shows only
    // around it.
    gui->FillRect(white, IRECT(262, 132, 292, 172));
    gui->PathRect(IRECT(320, 130, 390, 180));
    gui->PathFill(IPattern::CreateLinearGradient(320, 130, 390, 180, {IColorStop(red, 0.f), IColorStop(blue, 1.f)}));
    gui->PathCircle(40, 230, 30);
    gui->PathFill(
        IPattern::CreateRadialGradient(40, 230, 30, {IColorStop(yellow, 0.2f), IColorStop(IColor(0, 0, 0, 0), 1.f)}));
    // Row 4: bitmaps, text and blends.
    gui->DrawBitmap(bitmap, IRECT(90, 200, 106, 216), 0, 0);
    gui->DrawFittedBitmap(bitmap, IRECT(115, 200, 155, 240));
    gui->DrawRotatedBitmap(bitmap, 180, 220, 30.0);
    gui->DrawText(IText(18.f, white, "Roboto-Regular", kAlignNear, kVAlignTop), "Korvel Gravelstomp",
                  IRECT(210, 200, 390, 225));
    gui->DrawText(IText(14.f, yellow, "Roboto-Regular", kAlignCenter, kVAlignMiddle, -20.f), "rotated text",
                  IRECT(210, 230, 390, 260));
    gui->DrawText(IText(14.f, white, "Roboto-Regular", kAlignFar, kVAlignBottom), "half blend",
                  IRECT(210, 260, 390, 290), &half);
    gui->FillCircle(red, 100, 270, 18);
    gui->FillCircle(blue, 120, 270, 18, &add);
    gui->FillCircle(green, 160, 270, 18, &half);
  });

  const std::vector<uint8_t> px = gui->ReadWindow();
  const std::string path = OutputPath("gfx_pixels_scene.png");
  // The read-back window is saved as a picture before the checks, so it is kept even when a check
  // below fails.
  ASSERT_TRUE(WritePNG(path, px, gui->WindowWidth(), gui->WindowHeight()));
  EXPECT_TRUE(Near(PixelAt(px, 400, 30, 30), 220, 40, 40, 255));     // filled rectangle
  EXPECT_TRUE(Near(PixelAt(px, 400, 180, 30), 50, 90, 230, 255));    // filled circle
  EXPECT_TRUE(Near(PixelAt(px, 400, 277, 152), 255, 255, 255, 255)); // shadowed box
  // The bitmap is drawn from (90, 200): (92, 202) is local (2, 2) in the orange first cell, while
  // (97, 202) is local (7, 2) in a transparent cell that shows the grey background.
  EXPECT_TRUE(Near(PixelAt(px, 400, 92, 202), 255, 140, 0, 255));    // bitmap's first square
  EXPECT_TRUE(Near(PixelAt(px, 400, 97, 202), 60, 60, 70, 255));     // its transparent square
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
