// Pixel checks whose expectations come from outside the drawing code: text
// placed from the font's own metrics (read with stb_truetype), frame offsets,
// gradient radii, blend weights and shadow drops, each chosen so that a
// one-line error in the backend moves a checked pixel.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/graphics/support_headless.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace plugkit {
namespace gui {
namespace test {
namespace {

// The ink (alpha above 64) box in device pixels; empty when none.
IRECT Ink(const std::vector<uint8_t>& rgba, int width, int height)
{
  // The left and top start past the far edges, and the right and bottom start at -1, so the first
  // inked pixel sets all four; if no pixel is inked, r stays -1.
  int l = width, t = height, r = -1, b = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (PixelAt(rgba, width, x, y).a > 64)
      {
        l = std::min(l, x);
        t = std::min(t, y);
        // The right and bottom edges are exclusive, hence x + 1 and y + 1.
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  if (r < 0)
    return IRECT();
  return IRECT(float(l), float(t), float(r), float(b));
}

class MetricsPixels : public HeadlessGuiTest
{};

TEST_F(MetricsPixels, TextSitsWhereTheFontMetricsPutIt)
{
  const std::string path = RobotoPath();
  ASSERT_FALSE(path.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  ASSERT_TRUE(stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0)));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  const int glyph = stbtt_FindGlyphIndex(&info, 'H');
  int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
  stbtt_GetGlyphBox(&info, glyph, &x0, &y0, &x1, &y1);

  const float size = 30.f;
  // descent is negative, so ascent - descent is the full vertical span, and the font size is
  // spread over it.
  const float unit = size / float(ascent - descent); // pixels per font unit
  // The width of "HH" is taken as two advances, with no kerning between the glyphs.
  const float width = 2.f * advance * unit;          // "HH"
  const IRECT box(10, 10, 190, 70);
  for (EAlign align : {kAlignNear, kAlignCenter, kAlignFar})
  {
    for (EVAlign valign : {kVAlignTop, kVAlignMiddle, kVAlignBottom})
    {
      // Each alignment pair gets a fresh window, so no ink from the previous case remains.
      auto gui = Open(200, 80);
      ASSERT_TRUE(gui->LoadFont("Roboto-Regular", path.c_str()));
      const IText text(size, IColor(255, 255, 255, 255), "Roboto-Regular", align, valign);
      gui->DrawFrame([&] { gui->DrawText(text, "HH", box); });
      const IRECT ink = Ink(gui->ReadWindow(), gui->WindowWidth(), gui->WindowHeight());

      const float originX = align == kAlignNear ? box.L
          : align == kAlignCenter               ? box.MW() - width / 2.f
                                                : box.R - width;
      // Top puts the ascent line on box.T. Middle centres the ascent-to-descent span on the box's
      // middle. Bottom puts the descent line on box.B, so the baseline sits above it because
      // descent is negative.
      const float baseline = valign == kVAlignTop ? box.T + ascent * unit
          : valign == kVAlignMiddle               ? box.MH() + (ascent + descent) / 2.f * unit
                                                  : box.B + descent * unit;
      // The ink runs from the first H's box start to the second H's box end, one advance later.
      // Font y grows upward, so y1 gives the top edge and y0 the bottom.
      const IRECT expected(originX + x0 * unit, baseline - y1 * unit, originX + advance * unit + x1 * unit,
                           baseline - y0 * unit);
      SCOPED_TRACE(testing::Message() << "align " << align << " valign " << valign);
      // A 1.5 pixel slack absorbs antialiasing and the alpha-above-64 threshold used by Ink.
      EXPECT_NEAR(ink.L, expected.L, 1.5f);
      EXPECT_NEAR(ink.R, expected.R, 1.5f);
      EXPECT_NEAR(ink.T, expected.T, 1.5f);
      EXPECT_NEAR(ink.B, expected.B, 1.5f);
    }
  }
}

TEST_F(MetricsPixels, BitmapFrameOffsetsAreWholeFramesAtEveryScale)
{
  auto gui = Open(60, 20);
  for (float screenScale : {1.f, 2.f})
  {
    gui->SetScales(1.f, screenScale);
    ILayerPtr strip;
    gui->DrawFrame([&] {
      // A strip of two 10-unit frames: red, then blue.
      gui->StartLayer(nullptr, IRECT(0, 0, 20, 10));
      gui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 10, 10));
      gui->FillRect(IColor(255, 0, 0, 255), IRECT(10, 0, 20, 10));
      strip = gui->EndLayer();
      // Black over the whole window hides the layer's own drawing, so any blue read back can only
      // come from the frame draw.
      gui->FillRect(IColor(255, 0, 0, 0), gui->GetBounds());
      const IBitmap frames(strip->mBitmap.get(), 2, true, "");
      gui->DrawBitmapFrame(frames, IRECT(30, 0, 40, 10), 2);
    });
    const std::vector<uint8_t> px = gui->ReadWindow();
    // Unit coordinates are multiplied by s to read device pixels at screen scale 2.
    const int s = int(screenScale);
    // All three columns inside the target 30..40 must be blue, the strip's second frame, with no
    // red bleeding in from the first frame at either scale.
    for (int x : {31, 35, 39})
    {
      const Pixel p = PixelAt(px, gui->WindowWidth(), x * s, 5 * s);
      EXPECT_EQ(p.b, 255) << "x " << x << " at scale " << screenScale;
      EXPECT_EQ(p.r, 0) << "x " << x << " at scale " << screenScale;
    }
  }
}

TEST_F(MetricsPixels, RadialGradientInnerRadiusIsTheFirstStopsOffset)
{
  auto gui = Open(100, 100);
  gui->DrawFrame([&] {
    // Stops at offsets 0.5 and 1 over radius 40 put pure red out to radius 20 and blend from red
    // to blue between 20 and 40.
    const IPattern radial = IPattern::CreateRadialGradient(
        50, 50, 40, {IColorStop(IColor(255, 255, 0, 0), 0.5f), IColorStop(IColor(255, 0, 0, 255), 1.f)});
    gui->PathRect(gui->GetBounds());
    gui->PathFill(radial);
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  const Pixel inside = PixelAt(px, 100, 60, 50);  // radius 10: inside the inner radius 20
  const Pixel between = PixelAt(px, 100, 80, 50); // radius 30: halfway from 20 to 40
  const Pixel outside = PixelAt(px, 100, 95, 50); // radius 45
  EXPECT_GE(inside.r, 250);
  EXPECT_LE(inside.b, 5);
  EXPECT_NEAR(between.r, 128, 20);
  EXPECT_NEAR(between.b, 128, 20);
  EXPECT_LE(outside.r, 5);
  EXPECT_GE(outside.b, 250);
}

TEST_F(MetricsPixels, TextBlendWeightScalesItsInk)
{
  const std::string path = RobotoPath();
  ASSERT_FALSE(path.empty());
  auto gui = Open(120, 60);
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", path.c_str()));
  const IBlend half(kBlendDefault, 0.5f);
  gui->DrawFrame([&] {
    gui->FillRect(IColor(255, 0, 0, 0), gui->GetBounds());
    gui->DrawText(IText(40.f, IColor(255, 255, 255, 255), "Roboto-Regular"), "HI", gui->GetBounds(), &half);
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  int brightest = 0;
  // The stride is 4, so px[i] is each pixel's red. White at weight 0.5 over black should peak near
  // 255 * 0.5.
  for (size_t i = 0; i < px.size(); i += 4)
    brightest = std::max<int>(brightest, px[i]);
  EXPECT_NEAR(brightest, 128, 6) << "white at weight 0.5 over black";
}

TEST_F(MetricsPixels, BoxShadowIsDroppedByItsOffset)
{
  auto gui = Open(80, 80);
  gui->DrawFrame([&] {
    gui->FillRect(IColor(255, 255, 255, 255), gui->GetBounds());
    gui->DrawBoxShadow(IRECT(20, 20, 40, 40), gui->GetBounds(), 10.f, 0.f, 2.f);
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  // The shadow of the box 20..40 is expected moved to 30..50. Pixel (45, 45) is half-dark inside
  // it, while (22, 22), inside the original box but outside the moved one, stays white.
  EXPECT_NEAR(PixelAt(px, 80, 45, 45).r, 127, 8) << "inside the dropped box (30..50)";
  EXPECT_EQ(PixelAt(px, 80, 22, 22).r, 255) << "the undropped corner is clear";
  EXPECT_EQ(PixelAt(px, 80, 55, 55).r, 255) << "past the dropped box";
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
