// SVG drawing over the recording backend: fitting, visibility, sub-path
// windings, fill and stroke order, and SVG paints as patterns.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/svg/SVGImage.h"
#include "tests/graphics/support_recording.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

struct ImageDeleter
{
  // nsvgDelete frees a parsed image, so each test's image is released by the unique_ptr.
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
using ImagePtr = std::unique_ptr<NSVGimage, ImageDeleter>;

// Parses with px units at 72 dpi.
ImagePtr Parse(const std::string& text) { return ImagePtr(nsvgParse(text.c_str(), "px", 72.f)); }

// The windings set on the recorded path, in order (1 clockwise: a hole).
std::vector<float> Windings(const std::vector<PathOp>& path)
{
  std::vector<float> w;
  for (const PathOp& op : path)
    if (op.kind == PathOp::kWinding)
      w.push_back(op.args[0]);
  return w;
}

class GfxSvgDraw : public ::testing::Test
{
protected:
  RecordingDelegate mDelegate;
  // mDelegate is declared before mGui, so it already exists when mGui is constructed from it.
  RecordingGui mGui{mDelegate};
};

// A 100 by 50 document in a 200 by 200 box scales uniformly by min(2, 4) = 2 to 200 by 100,
// centred with a vertical offset of (200 - 100) / 2 = 50.
TEST_F(GfxSvgDraw, DocumentIsFittedUniformlyAndCentred)
{
  ImagePtr image = Parse("<svg width='100' height='50'><rect width='100' height='50'/></svg>");
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 200, 200));
  ASSERT_EQ(mGui.paints.size(), 1u);
  const std::vector<PathOp>& path = mGui.paints[0].path;
  ASSERT_FALSE(path.empty());
  // The rectangle's corners (0, 0) and (100, 50) land on (0, 50) and (200, 150).
  double x, y;
  path.front().Mapped(0, x, y);
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(y, 50, 1e-4);
  const PathOp& second = path[1]; // the first edge, a cubic to (100, 0)
  ASSERT_EQ(second.kind, PathOp::kCubic);
  // Argument pair 4 of a cubic is its end point.
  second.Mapped(4, x, y);
  EXPECT_NEAR(x, 200, 1e-4);
  EXPECT_NEAR(y, 50, 1e-4);
  EXPECT_EQ(mGui.NTransformStates(), 0); // the transform is restored

  // Rotated: the centre stays put.
  mGui.paints.clear();
  // The document origin first lands on (0, 50). Turned 90 degrees about the centre (100, 100), its
  // offset (-100, -50) becomes (50, -100), giving (150, 0).
  mGui.DrawRotatedSVG(ISVG(image.get()), 100, 100, 200, 200, 90);
  ASSERT_EQ(mGui.paints.size(), 1u);
  mGui.paints[0].path.front().Mapped(0, x, y); // (0, 0) of the document: was (0, 50), turned about the centre
  EXPECT_NEAR(x, 150, 1e-3);
  EXPECT_NEAR(y, 0, 1e-3);
}

TEST_F(GfxSvgDraw, InvisibleShapesAndInvalidImagesDrawNothing)
{
  ImagePtr image = Parse("<svg width='10' height='10'><rect width='5' height='5' visibility='hidden'/></svg>");
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 10, 10));
  mGui.DrawSVG(ISVG(), IRECT(0, 0, 10, 10));
  EXPECT_TRUE(mGui.paints.empty());
  // A hidden shape or an invalid image is skipped before any paint or clear is recorded.
  EXPECT_EQ(mGui.clears, 0); // not even cleared for it
}

TEST_F(GfxSvgDraw, TheInnerPathOfARingIsAHole)
{
  // Two circles of arcs, an outer one of radius 28 and an inner one of radius 14, form a ring.
  ImagePtr image = Parse("<svg width='64' height='64'><path d='M4 32 A28 28 0 1 1 60 32 A28 28 0 1 1 4 32 Z "
                         "M18 32 A14 14 0 1 0 46 32 A14 14 0 1 0 18 32 Z' fill='red'/></svg>");
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 64, 64));
  ASSERT_EQ(mGui.paints.size(), 1u);
  EXPECT_EQ(Windings(mGui.paints[0].path), (std::vector<float>{0.f, 1.f})); // outer solid, inner a hole
  EXPECT_EQ(mGui.paints[0].fillOptions.mFillRule, kFillPreserveWinding);
}

TEST_F(GfxSvgDraw, WindingsCountHowOftenASubPathIsEnclosed)
{
  // A square, a hole in it, an island in the hole, and a square beside them all.
  ImagePtr image = Parse("<svg width='100' height='60'><path d='M0 0h60v60H0z M10 10h40v40H10z M20 20h20v20H20z "
                         "M70 0h20v20H70z' fill='red'/></svg>");
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 100, 60));
  ASSERT_EQ(mGui.paints.size(), 1u);
  // Windings follow nesting depth: the square is 0, the hole inside it 1, the island inside the
  // hole 0 again, and the separate square 0.
  EXPECT_EQ(Windings(mGui.paints[0].path), (std::vector<float>{0.f, 1.f, 0.f, 0.f}));
}

TEST_F(GfxSvgDraw, FillKeepsThePathForTheStroke)
{
  ImagePtr image = Parse("<svg width='10' height='10'><rect width='5' height='5' fill='red' stroke='blue'"
                         " stroke-width='2' stroke-linecap='round' stroke-linejoin='bevel' stroke-miterlimit='3'"
                         " stroke-dasharray='1 2'/><rect width='5' height='5' fill='red'/></svg>");
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 10, 10));
  // The first rect records a fill and then a stroke, and the second rect records only a fill,
  // making three paints.
  ASSERT_EQ(mGui.paints.size(), 3u);
  EXPECT_FALSE(mGui.paints[0].stroke);
  // The fill preserves the path so that the following stroke can reuse it.
  EXPECT_TRUE(mGui.paints[0].fillOptions.mPreserve);
  const PaintRec& stroke = mGui.paints[1];
  EXPECT_TRUE(stroke.stroke);
  EXPECT_FALSE(stroke.strokeOptions.mPreserve);
  EXPECT_FLOAT_EQ(stroke.thickness, 2.f);
  EXPECT_EQ(stroke.strokeOptions.mCapOption, kCapRound);
  EXPECT_EQ(stroke.strokeOptions.mJoinOption, kJoinBevel);
  EXPECT_FLOAT_EQ(stroke.strokeOptions.mMiterLimit, 3.f);
  EXPECT_EQ(stroke.strokeOptions.mDashCount, 2);
  EXPECT_FALSE(mGui.paints[2].fillOptions.mPreserve); // fill only: it consumes the path
}

TEST_F(GfxSvgDraw, UnknownCapAndJoinFallBackToButtAndMiter)
{
  ImagePtr image = Parse("<svg width='10' height='10'><path d='M0 0 L5 5' fill='none' stroke='red'/></svg>");
  // Out-of-range cap and join values are written straight into the parsed shape, bypassing the
  // parser.
  image->shapes->strokeLineCap = 7;
  image->shapes->strokeLineJoin = 9;
  mGui.DrawSVG(ISVG(image.get()), IRECT(0, 0, 10, 10));
  ASSERT_EQ(mGui.paints.size(), 1u);
  EXPECT_EQ(mGui.paints[0].strokeOptions.mCapOption, kCapButt);
  EXPECT_EQ(mGui.paints[0].strokeOptions.mJoinOption, kJoinMiter);
}

TEST(GfxSvgPattern, FlatColourTakesTheShapesOpacityNotItsAlphaByte)
{
  NSVGpaint paint{};
  paint.type = NSVG_PAINT_COLOR;
  // The colour's low byte is red. Alpha comes from the opacity argument instead, so 0.5 gives 128.
  paint.color = 0x000000FFu; // red, alpha byte 0
  const IPattern p = IGui::GetSVGPattern(paint, 0.5f);
  EXPECT_EQ(p.mType, kSolidPattern);
  EXPECT_EQ(p.NStops(), 1);
  EXPECT_EQ(p.GetStop(0).mColor, IColor(128, 255, 0, 0));
  // An unrecognised paint type yields black at the given opacity.
  paint.type = 9; // anything else: black at the opacity
  EXPECT_EQ(IGui::GetSVGPattern(paint, 1.f).GetStop(0).mColor, IColor(255, 0, 0, 0));
}

TEST(GfxSvgPattern, GradientsKeepSixteenOpaqueStopsAndTheirTransform)
{
  NSVGgradientStop stops[20];
  for (int i = 0; i < 20; ++i)
    stops[i] = NSVGgradientStop{0x40000000u | static_cast<unsigned>(i), i / 19.f};
  NSVGgradient gradient{{2, 0, 0, 3, 4, 5}, NSVG_SPREAD_REPEAT, 20, stops};
  NSVGpaint paint{};
  paint.type = NSVG_PAINT_RADIAL_GRADIENT;
  paint.gradient = &gradient;
  const IPattern p = IGui::GetSVGPattern(paint, 0.2f);
  EXPECT_EQ(p.mType, kRadialPattern);
  EXPECT_EQ(p.mExtend, kExtendRepeat);
  EXPECT_EQ(p.NStops(), 16);
  EXPECT_EQ(p.GetStop(15).mColor, IColor(255, 15, 0, 0)); // neither opacity nor the stop's alpha
  // The pattern transform is copied from the gradient's transform.
  EXPECT_TRUE(p.mTransform == IMatrix(2, 0, 0, 3, 4, 5));
  paint.type = NSVG_PAINT_LINEAR_GRADIENT;
  // An unknown spread value falls back to pad.
  gradient.spread = 5;
  const IPattern linear = IGui::GetSVGPattern(paint, 1.f);
  EXPECT_EQ(linear.mType, kLinearPattern);
  EXPECT_EQ(linear.mExtend, kExtendPad);
}

} // namespace
