// SVG artwork on screen: the NanoVG backend's pixels for a ring with a hole,
// gradients and strokes, and the whole corpus compared with the renderings of
// Debian's rsvg-convert (made at build time) within a tolerance.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

#include "graphics/records/Palette.h"
#include "graphics/svg/SVGImage.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

std::string CorpusPath(const std::string& name)
{
  return std::string(PLUGKIT_SOURCE_DIR) + "/tests/svg/corpus/" + name + ".svg";
}

// Our drawing of a corpus document over white, at its own size.
std::vector<uint8_t> DrawOverWhite(HeadlessGui& gui, const ISVG& svg)
{
  const IRECT all(0, 0, static_cast<float>(gui.Width()), static_cast<float>(gui.Height()));
  gui.DrawFrame([&] {
    gui.FillRect(COLOR_WHITE, all);
    gui.DrawSVG(svg, all);
  });
  return gui.ReadWindow();
}

class SvgPixels : public HeadlessGuiTest
{};

TEST_F(SvgPixels, RingHasAHole)
{
  auto gui = Open(64, 64);
  const ISVG svg = gui->LoadSVG(CorpusPath("ring").c_str());
  ASSERT_TRUE(svg.IsValid());
  const std::vector<uint8_t> px = DrawOverWhite(*gui, svg);
  const Pixel centre = PixelAt(px, 64, 32, 32);
  EXPECT_EQ(centre.r + centre.g + centre.b, 3 * 255) << "the hole is filled";
  const Pixel ring = PixelAt(px, 64, 32, 10); // between the radii 14 and 28
  EXPECT_NEAR(ring.r, 0x22, 3);
  EXPECT_NEAR(ring.g, 0xaa, 3);
  EXPECT_NEAR(ring.b, 0x66, 3);
  const Pixel outside = PixelAt(px, 64, 2, 2);
  EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
}

TEST_F(SvgPixels, GradientsRunFromTheirFirstToTheirLastStop)
{
  auto gui = Open(96, 48);
  const ISVG svg = gui->LoadSVG(CorpusPath("gradients").c_str());
  ASSERT_TRUE(svg.IsValid());
  const std::vector<uint8_t> px = DrawOverWhite(*gui, svg);
  // Linear, top to bottom of the square: white to #203060.
  const Pixel top = PixelAt(px, 96, 24, 5);
  const Pixel bottom = PixelAt(px, 96, 24, 42);
  EXPECT_GT(top.r, 230);
  EXPECT_LT(bottom.r, 0x30);
  EXPECT_NEAR(bottom.b, 0x60, 12);
  // Radial: yellow in the centre, towards rgb(200, 40, 0) at the rim.
  const Pixel centre = PixelAt(px, 96, 72, 24);
  const Pixel rim = PixelAt(px, 96, 72, 6);
  EXPECT_GT(centre.g, 240);
  EXPECT_LT(rim.g, 80);
  EXPECT_GT(rim.r, 180);
}

TEST_F(SvgPixels, CorpusMatchesRsvgConvert)
{
  for (const char* name : {"ring", "gradients", "strokes", "shapes"})
  {
    SCOPED_TRACE(name);
    const std::string refPath = std::string(PLUGKIT_BINARY_DIR) + "/svg_reference/" + name + ".png";
    int w = 0, h = 0, n = 0;
    unsigned char* ref = stbi_load(refPath.c_str(), &w, &h, &n, 4);
    if (!ref)
      GTEST_SKIP() << "no reference rendering (rsvg-convert not installed at build time)";
    auto gui = Open(w, h);
    const ISVG svg = gui->LoadSVG(CorpusPath(name).c_str());
    ASSERT_TRUE(svg.IsValid());
    ASSERT_EQ(static_cast<int>(svg.W()), w);
    const std::vector<uint8_t> ours = DrawOverWhite(*gui, svg);
    ASSERT_EQ(ours.size(), static_cast<size_t>(w * h * 4));

    // The reference's straight alpha composited over white, as ours is.
    std::vector<uint8_t> theirs(ours.size());
    long totalDiff = 0;
    int bad = 0;
    for (int i = 0; i < w * h; ++i)
    {
      const int a = ref[4 * i + 3];
      int worst = 0;
      for (int c = 0; c < 3; ++c)
      {
        const int v = (ref[4 * i + c] * a + 255 * (255 - a) + 127) / 255;
        theirs[4 * static_cast<size_t>(i) + c] = static_cast<uint8_t>(v);
        const int d = std::abs(v - ours[4 * static_cast<size_t>(i) + c]);
        totalDiff += d;
        worst = std::max(worst, d);
      }
      theirs[4 * static_cast<size_t>(i) + 3] = 255;
      if (worst > 48)
        ++bad; // more than edge antialiasing tells apart
    }
    stbi_image_free(ref);
    WritePNG(OutputPath((std::string("svg_") + name + "_ours.png").c_str()), ours, w, h);
    WritePNG(OutputPath((std::string("svg_") + name + "_rsvg.png").c_str()), theirs, w, h);
    const double meanDiff = static_cast<double>(totalDiff) / (3.0 * w * h);
    EXPECT_LT(meanDiff, 4.0);
    EXPECT_LT(bad, w * h / 50) << bad << " pixels differ by more than 48";
  }
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
