// Drawing primitives, bitmap helpers and text, checked through the recording
// backend: what path each one builds and how it is stroked or filled.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support_recording.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

// Checks each IGui drawing helper through RecordingGui, which logs every paint, every bitmap draw
// and every text draw. A paint records its path commands, pattern, blend and stroke or fill
// options; a bitmap draw records its source offset, destination and matrix. Expected paths are Cmd
// lists of a kind and its numbers, compared by ExpectPath within 1e-4. The DrawingTest fixture
// gives each test a fresh delegate and context. ResetLog clears the logs between cases, and Dirty
// also leaves a stray move so each primitive must start from a cleared path. Strip builds
// frame-strip bitmaps whose pixel size follows frame count, direction and scale.
const PathOp::Kind M = PathOp::kMoveTo;
const PathOp::Kind L = PathOp::kLineTo;
const PathOp::Kind A = PathOp::kArc;
const PathOp::Kind Z = PathOp::kClose;

// One expected path command: its kind and its numeric arguments, in the order the recording
// backend logs them.
struct Cmd
{
  PathOp::Kind kind;
  std::vector<float> args;
};

// The size checks are ASSERTs, so a length mismatch ends the comparison before any out-of-range
// index. Each message carries the case name and the command and argument index.
void ExpectPath(const std::vector<PathOp>& got, const std::vector<Cmd>& want, const std::string& what)
{
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
  {
    EXPECT_EQ(got[i].kind, want[i].kind) << what << " command " << i;
    ASSERT_EQ(got[i].args.size(), want[i].args.size()) << what << " command " << i;
    for (size_t j = 0; j < want[i].args.size(); ++j)
      EXPECT_NEAR(got[i].args[j], want[i].args[j], 1e-4) << what << " command " << i << " arg " << j;
  }
}

const IColor kRed(255, 255, 0, 0);

class DrawingTest : public ::testing::Test
{
protected:
  // Leaves a stray command in the path so that every primitive must clear it.
  void Dirty()
  {
    g.ResetLog();
    g.PathMoveTo(-99.f, -99.f);
  }

  RecordingDelegate dlg;
  RecordingGui g{dlg};
};

} // namespace

TEST_F(DrawingTest, PrimitivesBuildTheirShapeAndPaintIt)
{
  float xs[3] = {0.f, 4.f, 2.f};
  float ys[3] = {0.f, 0.f, 3.f};
  const IRECT r(10.f, 20.f, 30.f, 40.f);
  const IBlend blend(kBlendAdd, 0.5f);
  struct Case
  {
    const char* name;
    std::function<void(IGui&)> draw;
    bool stroke;
    std::vector<Cmd> path;
  };
  // The round rectangle of radius 2 on 10,20,30,40 starts at (10, 22). It arcs around corner
  // centres (12, 22), (28, 22), (28, 38) and (12, 38) through 270-360, 0-90, 90-180 and 180-270
  // degrees. With four zero radii it falls back to the plain rectangle path.
  const std::vector<Case> cases = {
      {"DrawLine", [&](IGui& gg) { gg.DrawLine(kRed, 1, 2, 3, 4, &blend, 2.f); }, true, {{M, {1, 2}}, {L, {3, 4}}}},
      {"DrawTriangle",
       [&](IGui& gg) { gg.DrawTriangle(kRed, 1, 2, 3, 4, 5, 6, &blend, 2.f); },
       true,
       {{M, {1, 2}}, {L, {3, 4}}, {L, {5, 6}}, {Z, {}}}},
      {"DrawRect",
       [&](IGui& gg) { gg.DrawRect(kRed, r, &blend, 2.f); },
       true,
       {{M, {10, 20}}, {L, {30, 20}}, {L, {30, 40}}, {L, {10, 40}}, {Z, {}}}},
      {"DrawRoundRect one radius",
       [&](IGui& gg) { gg.DrawRoundRect(kRed, r, 2.f, &blend, 2.f); },
       true,
       {{M, {10, 22}},
        {A, {12, 22, 2, 270, 360, 0}},
        {A, {28, 22, 2, 0, 90, 0}},
        {A, {28, 38, 2, 90, 180, 0}},
        {A, {12, 38, 2, 180, 270, 0}},
        {Z, {}}}},
      {"DrawRoundRect four radii 0",
       [&](IGui& gg) { gg.DrawRoundRect(kRed, r, 0, 0, 0, 0, &blend, 2.f); },
       true,
       {{M, {10, 20}}, {L, {30, 20}}, {L, {30, 40}}, {L, {10, 40}}, {Z, {}}}},
      {"DrawArc 0 to 90",
       [&](IGui& gg) { gg.DrawArc(kRed, 50, 50, 10, 0, 90, &blend, 2.f); },
       true,
       {{A, {50, 50, 10, 0, 90, 0}}}},
      {"DrawCircle",
       [&](IGui& gg) { gg.DrawCircle(kRed, 50, 50, 10, &blend, 2.f); },
       true,
       {{M, {50, 40}}, {A, {50, 50, 10, 0, 360, 0}}, {Z, {}}}},
      {"DrawConvexPolygon",
       [&](IGui& gg) { gg.DrawConvexPolygon(kRed, xs, ys, 3, &blend, 2.f); },
       true,
       {{M, {0, 0}}, {L, {4, 0}}, {L, {2, 3}}, {Z, {}}}},
      {"FillTriangle",
       [&](IGui& gg) { gg.FillTriangle(kRed, 1, 2, 3, 4, 5, 6, &blend); },
       false,
       {{M, {1, 2}}, {L, {3, 4}}, {L, {5, 6}}, {Z, {}}}},
      {"FillRect",
       [&](IGui& gg) { gg.FillRect(kRed, r, &blend); },
       false,
       {{M, {10, 20}}, {L, {30, 20}}, {L, {30, 40}}, {L, {10, 40}}, {Z, {}}}},
      {"DrawPoint",
       [&](IGui& gg) { gg.DrawPoint(kRed, 7, 8, &blend); },
       false,
       {{M, {7, 8}}, {L, {8, 8}}, {L, {8, 9}}, {L, {7, 9}}, {Z, {}}}},
      {"FillRoundRect four radii",
       [&](IGui& gg) { gg.FillRoundRect(kRed, r, 1, 2, 3, 4, &blend); },
       false,
       {{M, {10, 21}},
        {A, {11, 21, 1, 270, 360, 0}},
        {A, {28, 22, 2, 0, 90, 0}},
        {A, {26, 36, 4, 90, 180, 0}},
        {A, {13, 37, 3, 180, 270, 0}},
        {Z, {}}}},
      {"FillCircle",
       [&](IGui& gg) { gg.FillCircle(kRed, 5, 6, 2, &blend); },
       false,
       {{M, {5, 4}}, {A, {5, 6, 2, 0, 360, 0}}, {Z, {}}}},
      // The pie slice includes the centre.
      {"FillArc 0 to 90",
       [&](IGui& gg) { gg.FillArc(kRed, 50, 50, 10, 0, 90, &blend); },
       false,
       {{M, {50, 50}}, {A, {50, 50, 10, 0, 90, 0}}, {Z, {}}}},
      {"FillConvexPolygon",
       [&](IGui& gg) { gg.FillConvexPolygon(kRed, xs, ys, 3, &blend); },
       false,
       {{M, {0, 0}}, {L, {4, 0}}, {L, {2, 3}}, {Z, {}}}},
  };
  // In FillRoundRect the radii 1, 2, 3 and 4 go to top-left, top-right, bottom-left and
  // bottom-right. The arc at (26, 36) has radius 4, since 30 - 4 = 26 and 40 - 4 = 36, and the one
  // at (13, 37) has radius 3. DrawPoint fills the 1 by 1 square at its point.
  for (const Case& c : cases)
  {
    // Dirty leaves a stray move at (-99, -99). The exact path match shows each primitive discarded
    // it, and the empty-path check shows it cleared its own path afterwards.
    Dirty();
    c.draw(g);
    ASSERT_EQ(g.paints.size(), 1u) << c.name;
    const PaintRec& p = g.paints[0];
    EXPECT_EQ(p.stroke, c.stroke) << c.name;
    ExpectPath(p.path, c.path, c.name);
    // The colour's pattern: solid, one stop at offset 0.
    EXPECT_EQ(p.pattern.mType, kSolidPattern) << c.name;
    EXPECT_EQ(p.pattern.NStops(), 1) << c.name;
    EXPECT_EQ(p.pattern.GetStop(0).mColor, kRed) << c.name;
    EXPECT_EQ(p.pattern.GetStop(0).mOffset, 0.f) << c.name;
    EXPECT_TRUE(p.pattern.mTransform.IsIdentity()) << c.name;
    // Every case passes the additive blend, and it must reach the backend.
    ASSERT_TRUE(p.hasBlend) << c.name;
    EXPECT_EQ(p.blend.mMethod, kBlendAdd) << c.name;
    if (c.stroke)
    {
      EXPECT_EQ(p.thickness, 2.f) << c.name;
      EXPECT_EQ(p.strokeOptions.mDashCount, 0) << c.name;
    }
    else
    {
      EXPECT_EQ(p.fillOptions.mFillRule, kFillWinding) << c.name;
      EXPECT_FALSE(p.fillOptions.mPreserve) << c.name;
    }
    // Every primitive leaves the path empty.
    EXPECT_TRUE(g.path.empty()) << c.name;
  }
}

TEST_F(DrawingTest, EllipsesGoThroughTheUnitCircle)
{
  // The ellipse is a unit circle drawn under a matrix with the radii as scales and the centre as
  // translation. Radii 4 and 2 at (10, 20) give IMatrix(4, 0, 0, 2, 10, 20).
  g.DrawEllipse(kRed, 10.f, 20.f, 4.f, 2.f, 0.f, nullptr, 1.f);
  ASSERT_EQ(g.paints.size(), 1u);
  ASSERT_EQ(g.paints[0].path.size(), 3u);
  EXPECT_EQ(g.paints[0].path[1].matrix, IMatrix(4, 0, 0, 2, 10, 20));
  g.ResetLog();
  // The rectangle form takes centre and radii from the bounds: 0,0,20,10 gives centre (10, 5) and
  // radii 10 and 5.
  g.FillEllipse(kRed, IRECT(0.f, 0.f, 20.f, 10.f));
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].path[1].matrix, IMatrix(10, 0, 0, 5, 10, 5));
  // A flat ellipse still clears the path and paints nothing visible.
  g.ResetLog();
  // A zero x radius would make that matrix singular. One paint is still logged, but with no path
  // commands.
  g.FillEllipse(kRed, 1.f, 1.f, 0.f, 2.f);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_TRUE(g.paints[0].path.empty());
}

TEST_F(DrawingTest, RadialLineEndsOnItsTwoRadii)
{
  // At angle 90 the line runs along +x from the centre, from radius 10 to radius 30: (110, 100) to
  // (130, 100).
  g.DrawRadialLine(kRed, 100.f, 100.f, 90.f, 10.f, 30.f, nullptr, 3.f);
  ASSERT_EQ(g.paints.size(), 1u);
  ExpectPath(g.paints[0].path, {{M, {110, 100}}, {L, {130, 100}}}, "radial 90");
  EXPECT_EQ(g.paints[0].thickness, 3.f);
}

TEST_F(DrawingTest, HorizontalAndVerticalLinesAtNormalisedPositions)
{
  // Positions are measured up from the bottom, y = B - v × H, so 0.3 gives 50 - 15 = 35. Values
  // outside 0 to 1 clamp to the nearest edge, and a NaN y lands on the bottom. Width 101 puts x
  // 0.5 at 50.5, which the vertical case expects drawn at 50.
  const IRECT r(0.f, 0.f, 101.f, 50.f);
  struct Case
  {
    const char* name;
    std::function<void(IGui&)> draw;
    float x1, y1, x2, y2;
  };
  // The absolute forms take the fixed coordinate first, then the two ends: y 7 from x 1 to 9, and
  // x 7 from y 1 to 9.
  const std::vector<Case> cases = {
      {"y 0.5", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, r, 0.5f); }, 0, 25, 101, 25},
      {"y 1.5 is the top edge", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, r, 1.5f); }, 0, 0, 101, 0},
      {"y -1 is the bottom edge", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, r, -1.f); }, 0, 50, 101, 50},
      {"y NaN is the bottom edge", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, r, std::nanf("")); }, 0, 50, 101, 50},
      {"horizontal y 0.3 is not snapped", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, r, 0.3f); }, 0, 35, 101, 35},
      {"x 0.5 snaps to 50", [&](IGui& gg) { gg.DrawVerticalLine(kRed, r, 0.5f); }, 50, 0, 50, 50},
      {"x 2 is the right edge", [&](IGui& gg) { gg.DrawVerticalLine(kRed, r, 2.f); }, 101, 0, 101, 50},
      {"x -3 is the left edge", [&](IGui& gg) { gg.DrawVerticalLine(kRed, r, -3.f); }, 0, 0, 0, 50},
      {"absolute horizontal", [&](IGui& gg) { gg.DrawHorizontalLine(kRed, 7.f, 1.f, 9.f); }, 1, 7, 9, 7},
      {"absolute vertical", [&](IGui& gg) { gg.DrawVerticalLine(kRed, 7.f, 1.f, 9.f); }, 7, 1, 7, 9},
  };
  for (const Case& c : cases)
  {
    g.ResetLog();
    c.draw(g);
    ASSERT_EQ(g.paints.size(), 1u) << c.name;
    ExpectPath(g.paints[0].path, {{M, {c.x1, c.y1}}, {L, {c.x2, c.y2}}}, c.name);
  }
}

TEST_F(DrawingTest, GridDrawsOnlyInnerLinesAtUsableSteps)
{
  struct Case
  {
    const char* name;
    IRECT r;
    float xStep, yStep;
    std::vector<Cmd> path;
  };
  // Only lines strictly inside the rectangle are drawn. Step 10 over 0..30 gives x 10 and 20 but
  // neither edge; step 4 over height 10 gives y 4 and 8. Step 1, a step reaching the far edge and
  // NaN steps give no lines, but a stroke with an empty path is still logged.
  const std::vector<Case> cases = {
      {"x 10 over 0..30", IRECT(0, 0, 30, 5), 10.f, 0.f, {{M, {10, 0}}, {L, {10, 5}}, {M, {20, 0}}, {L, {20, 5}}}},
      {"x step 1 draws nothing", IRECT(0, 0, 30, 5), 1.f, 0.f, {}},
      {"y 4 over 0..10", IRECT(0, 0, 30, 10), 0.f, 4.f, {{M, {0, 4}}, {L, {30, 4}}, {M, {0, 8}}, {L, {30, 8}}}},
      {"a step reaching the edge draws nothing", IRECT(0, 0, 30, 10), 30.f, 10.f, {}},
      {"NaN steps draw nothing", IRECT(0, 0, 30, 10), std::nanf(""), std::nanf(""), {}},
  };
  for (const Case& c : cases)
  {
    g.ResetLog();
    g.DrawGrid(kRed, c.r, c.xStep, c.yStep, nullptr, 1.f);
    ASSERT_EQ(g.paints.size(), 1u) << c.name;
    EXPECT_TRUE(g.paints[0].stroke) << c.name;
    ExpectPath(g.paints[0].path, c.path, c.name);
  }
}

TEST_F(DrawingTest, GridWithUnusableGeometryEnds)
{
  // A step too small to move at this magnitude, or infinite bounds, must not
  // loop forever.
  g.DrawGrid(kRed, IRECT(1e9f, 0.f, 2e9f, 10.f), 2.f, 0.f);
  ASSERT_EQ(g.paints.size(), 1u);
  g.ResetLog();
  const float inf = std::numeric_limits<float>::infinity();
  // With infinite bounds no grid line is emitted at all.
  g.DrawGrid(kRed, IRECT(-inf, -inf, inf, inf), 10.f, 10.f);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_TRUE(g.paints[0].path.empty());
}

TEST_F(DrawingTest, GridLineCountIsCapped)
{
  // A step of 1.01 over 3e6 units asks for about three million lines a side.
  g.DrawGrid(kRed, IRECT(0.f, 0.f, 3e6f, 3e6f), 1.01f, 1.01f);
  ASSERT_EQ(g.paints.size(), 1u);
  // The cap is 8192 lines per direction, each a move and a line command, over two directions: 2 ×
  // 2 × 8192 = 32768 commands.
  EXPECT_EQ(g.paints[0].path.size(), 2u * 2u * 8192u);
}

TEST_F(DrawingTest, DataPlotPoints)
{
  // Value 0 maps to the bottom edge (y 50) and 1 to the top (y 0). Without x positions, the three
  // points spread evenly over 10..110 at 10, 60 and 110.
  const IRECT r(10.f, 0.f, 110.f, 50.f);
  const float ys[3] = {0.f, 1.f, 0.5f};
  const float xs[3] = {0.7f, 0.25f, 1.f}; // xs[0] is never read

  g.DrawDataPlot(kRed, r, ys, 3, nullptr, nullptr, 2.f, false);
  ASSERT_EQ(g.paints.size(), 1u);
  ExpectPath(g.paints[0].path, {{M, {10, 50}}, {L, {60, 0}}, {L, {110, 25}}}, "evenly spaced");

  g.ResetLog();
  // With x positions, point 1 sits at 10 + 0.25 × 100 = 35.
  g.DrawDataPlot(kRed, r, ys, 3, xs, nullptr, 2.f, false);
  ExpectPath(g.paints[0].path, {{M, {10, 50}}, {L, {35, 0}}, {L, {110, 25}}}, "given x positions");

  // One point: a move and an invisible stroke.
  g.ResetLog();
  g.DrawDataPlot(kRed, r, ys, 1, xs, nullptr, 2.f, false);
  ASSERT_EQ(g.paints.size(), 1u);
  ExpectPath(g.paints[0].path, {{M, {10, 50}}}, "one point");

  // No points, or no values: nothing is read and nothing drawn.
  g.ResetLog();
  g.DrawDataPlot(kRed, r, ys, 0, nullptr);
  g.DrawDataPlot(kRed, r, ys, -4, nullptr);
  g.DrawDataPlot(kRed, r, nullptr, 3, nullptr);
  EXPECT_TRUE(g.paints.empty());

  // Filled: closed down to the bottom edge and filled without the blend; the
  // stroke then finds the path consumed.
  g.ResetLog();
  const IBlend blend(kBlendXOR, 0.5f);
  // The filled outline adds lines to the bottom-right (110, 50) and bottom-left (10, 50) before
  // the fill, the latter appearing twice in the expected commands.
  g.DrawDataPlot(kRed, r, ys, 3, nullptr, &blend, 2.f, true);
  ASSERT_EQ(g.paints.size(), 2u);
  EXPECT_FALSE(g.paints[0].stroke);
  EXPECT_FALSE(g.paints[0].hasBlend);
  ExpectPath(g.paints[0].path,
             {{M, {10, 50}}, {L, {60, 0}}, {L, {110, 25}}, {L, {110, 50}}, {L, {10, 50}}, {L, {10, 50}}}, "fill");
  EXPECT_TRUE(g.paints[1].stroke);
  EXPECT_TRUE(g.paints[1].hasBlend);
  EXPECT_TRUE(g.paints[1].path.empty());
}

TEST_F(DrawingTest, DottedLinesNeedAPositiveDash)
{
  // A positive dash length 3 becomes a one-entry dash array, and the stroke options carry a miter
  // limit of 10.
  g.DrawDottedLine(kRed, 0.f, 0.f, 10.f, 0.f, nullptr, 1.f, 3.f);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].strokeOptions.mDashCount, 1);
  EXPECT_EQ(g.paints[0].strokeOptions.mDashArray[0], 3.f);
  EXPECT_EQ(g.paints[0].strokeOptions.mMiterLimit, 10.f);
  ExpectPath(g.paints[0].path, {{M, {0, 0}}, {L, {10, 0}}}, "dotted line");

  g.ResetLog();
  g.DrawDottedRect(kRed, IRECT(0, 0, 4, 4), nullptr, 1.f, 2.f);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].strokeOptions.mDashCount, 1);
  EXPECT_EQ(g.paints[0].path.size(), 5u);

  // Zero, negative, NaN and infinite dash lengths make both calls skip painting entirely.
  for (float dash : {0.f, -2.f, std::nanf(""), std::numeric_limits<float>::infinity()})
  {
    g.ResetLog();
    g.DrawDottedLine(kRed, 0.f, 0.f, 10.f, 0.f, nullptr, 1.f, dash);
    g.DrawDottedRect(kRed, IRECT(0, 0, 4, 4), nullptr, 1.f, dash);
    EXPECT_TRUE(g.paints.empty()) << dash;
  }
}

TEST_F(DrawingTest, PatternsThatCannotBePaintedDrawNothing)
{
  // Three patterns that cannot be painted: a linear one with no colour stops, a gradient whose
  // all-zero transform cannot be inverted, and a radial one of radius 0.
  IPattern noStops(kLinearPattern);
  IPattern singular = IPattern::CreateLinearGradient(0, 0, 10, 10, {{kRed, 0.f}, {COLOR_BLUE, 1.f}});
  singular.SetTransform(IMatrix(0, 0, 0, 0, 0, 0));
  const IPattern radialZero = IPattern::CreateRadialGradient(5, 5, 0.f, {{kRed, 0.f}, {COLOR_BLUE, 1.f}});
  const IPattern good = IPattern::CreateLinearGradient(0, 0, 10, 10, {{kRed, 0.f}, {COLOR_BLUE, 1.f}});

  for (const IPattern* p : std::vector<const IPattern*>{&noStops, &singular, &radialZero})
  {
    g.ResetLog();
    g.PathRect(IRECT(0, 0, 5, 5));
    // The fill consumes the path even though it paints nothing.
    g.PathFill(*p);
    EXPECT_TRUE(g.paints.empty());
    EXPECT_TRUE(g.path.empty()) << "the path is still consumed";

    g.PathRect(IRECT(0, 0, 5, 5));
    IStrokeOptions keep;
    keep.mPreserve = true;
    // With mPreserve set, the skipped stroke leaves the five commands PathRect built.
    g.PathStroke(*p, 1.f, keep);
    EXPECT_TRUE(g.paints.empty());
    EXPECT_EQ(g.path.size(), 5u) << "preserve keeps the path";
  }

  g.ResetLog();
  g.PathRect(IRECT(0, 0, 5, 5));
  // A two-stop linear gradient with an ordinary transform paints normally, keeping both stops.
  g.PathFill(good);
  ASSERT_EQ(g.paints.size(), 1u);
  EXPECT_EQ(g.paints[0].pattern.NStops(), 2);
}

namespace {
// A strip of n frames of 10 by 20 logical units at the given scale.
struct Strip
{
  // Pixel size is the logical 10 by 20 per frame times scale, side by side when horizontal and
  // stacked otherwise. Four horizontal frames at scale 1 give 40 by 20; one frame at scale 2 gives
  // 20 by 40. drawScale is passed on as the TestAPIBitmap's draw scale.
  Strip(int n, bool horizontal, float scale = 1.f, float drawScale = 1.f)
      : api(horizontal ? static_cast<int>(10 * n * scale) : static_cast<int>(10 * scale),
            horizontal ? static_cast<int>(20 * scale) : static_cast<int>(20 * n * scale), scale, drawScale),
        bitmap(&api, n, horizontal, "strip")
  {}
  TestAPIBitmap api;
  IBitmap bitmap;
};
} // namespace

TEST_F(DrawingTest, BitmapFramesAreClampedToTheStrip)
{
  Strip h(4, true);  // 40 by 20
  Strip v(4, false); // 10 by 80
  Strip one(1, true);
  const IRECT dest(5.f, 5.f, 15.f, 25.f);
  struct Case
  {
    const char* name;
    const IBitmap* bitmap;
    int frame;
    int srcX, srcY;
  };
  // Frames count from 1 and are clamped: frame 0 draws frame 1, and frame 9 of 4 draws frame 4.
  // The source offset is (frame - 1) × frame size along the strip. So frame 3 of the horizontal
  // strip starts at x 20, and frame 2 of the vertical one at y 20.
  const Case cases[] = {
      {"frame 0 draws frame 1", &h.bitmap, 0, 0, 0}, {"frame 1", &h.bitmap, 1, 0, 0},
      {"frame 3 horizontal", &h.bitmap, 3, 20, 0},   {"beyond the count draws the last", &h.bitmap, 9, 30, 0},
      {"frame 2 vertical", &v.bitmap, 2, 0, 20},     {"one-frame bitmap", &one.bitmap, 5, 0, 0},
  };
  for (const Case& c : cases)
  {
    g.ResetLog();
    g.DrawBitmapFrame(*c.bitmap, dest, c.frame);
    ASSERT_EQ(g.bitmaps.size(), 1u) << c.name;
    EXPECT_EQ(g.bitmaps[0].srcX, c.srcX) << c.name;
    EXPECT_EQ(g.bitmaps[0].srcY, c.srcY) << c.name;
    EXPECT_EQ(g.bitmaps[0].dest, dest) << c.name;
  }
}

TEST_F(DrawingTest, FittedAndRotatedBitmapsUseATemporaryTransform)
{
  Strip s(1, true); // 10 by 20
  // Fitting scales the 10 by 20 bitmap into the 20 by 60 rectangle: x by 20 / 10 = 2 and y by 60 /
  // 20 = 3, translated to the corner (100, 50). The bitmap is drawn at the origin under that
  // matrix, and the transform is restored afterwards with no saved state left.
  g.DrawFittedBitmap(s.bitmap, IRECT(100.f, 50.f, 120.f, 110.f));
  ASSERT_EQ(g.bitmaps.size(), 1u);
  EXPECT_EQ(g.bitmaps[0].dest, IRECT(0.f, 0.f, 10.f, 20.f));
  EXPECT_EQ(g.bitmaps[0].matrix, IMatrix(2, 0, 0, 3, 100, 50));
  EXPECT_TRUE(g.GetTransform().IsIdentity());
  EXPECT_EQ(g.NTransformStates(), 0);

  // A layer bitmap made at draw scale 2 covers half as many units.
  Strip layerLike(1, true, 2.f, 2.f); // pixels 20 by 40, logical 10 by 20
  g.ResetLog();
  // The destination is centred on the origin: 20 by 40 pixels over scale 2 and draw scale 2 give 5
  // by 10 units, so the corners are at ±2.5 and ±5. The matrix rotates 90 degrees about (50, 60),
  // taking the top-centre (0, -5) to (55, 60).
  g.DrawRotatedBitmap(layerLike.bitmap, 50.f, 60.f, 90.0);
  ASSERT_EQ(g.bitmaps.size(), 1u);
  EXPECT_EQ(g.bitmaps[0].dest, IRECT(-2.5f, -5.f, 2.5f, 5.f));
  double x = 0.0, y = -5.0;
  g.bitmaps[0].matrix.TransformPoint(x, y);
  EXPECT_NEAR(x, 55.0, 1e-5);
  EXPECT_NEAR(y, 60.0, 1e-5);
  EXPECT_TRUE(g.GetTransform().IsIdentity());
}

TEST_F(DrawingTest, BitmapsThatCannotBeDrawnAreSkipped)
{
  // Cases with a default IBitmap, zero scale, zero draw scale or zero pixel size. Every helper
  // below must skip them without drawing, setting a matrix or leaving a transform state.
  TestAPIBitmap zeroScale(10, 10, 0.f);
  TestAPIBitmap zeroDrawScale(10, 10, 1.f, 0.f);
  TestAPIBitmap empty(0, 0, 1.f);
  const IBitmap bitmaps[] = {IBitmap(), IBitmap(&zeroScale, 1, true), IBitmap(&zeroDrawScale, 1, true),
                             IBitmap(&empty, 1, true)};
  for (const IBitmap& b : bitmaps)
  {
    g.ResetLog();
    g.DrawBitmapFrame(b, IRECT(0, 0, 10, 10), 1);
    g.DrawFittedBitmap(b, IRECT(0, 0, 10, 10));
    g.DrawRotatedBitmap(b, 5.f, 5.f, 45.0);
    g.DrawBitmapFontText(b, IRECT(0, 0, 100, 20), IText(), nullptr, "AB", false, false, 6, 12, 0);
    EXPECT_TRUE(g.bitmaps.empty());
    EXPECT_TRUE(g.matrices.empty());
    EXPECT_EQ(g.NTransformStates(), 0);
  }

  // Fitting into a rectangle without width or height would need a singular
  // transform.
  Strip s(1, true);
  g.ResetLog();
  // Zero width, zero height and a NaN right edge would each need a scale factor of zero or NaN.
  g.DrawFittedBitmap(s.bitmap, IRECT(5, 5, 5, 30));
  g.DrawFittedBitmap(s.bitmap, IRECT(5, 5, 30, 5));
  g.DrawFittedBitmap(s.bitmap, IRECT(5, 5, std::nanf(""), 30));
  EXPECT_TRUE(g.bitmaps.empty());
  EXPECT_TRUE(g.matrices.empty());
}

TEST_F(DrawingTest, BitmapFontText)
{
  // 96 glyph frames of 6 by 12, side by side: frame 1 is the space.
  TestAPIBitmap api(6 * 96, 12, 1.f);
  const IBitmap font(&api, 96, true, "font");
  const IText near(12.f, kAlignNear);

  // "A" is frame 34 (65 - 31); a space is frame 1.
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 12), near, nullptr, "A ", false, false, 6, 12, 0);
  ASSERT_EQ(g.bitmaps.size(), 2u);
  EXPECT_EQ(g.bitmaps[0].srcX, 6 * 96 * 33 / 96);
  EXPECT_EQ(g.bitmaps[0].dest, IRECT(0, 0, 6, 12));
  EXPECT_EQ(g.bitmaps[1].srcX, 0);
  EXPECT_EQ(g.bitmaps[1].dest, IRECT(6, 0, 12, 12));

  // Frames beyond the strip are clamped; control characters and bytes above
  // 127 draw frame 1.
  TestAPIBitmap small(6 * 10, 12, 1.f);
  const IBitmap shortFont(&small, 10, true, "short");
  g.ResetLog();
  // With only 10 frames, "A" clamps to frame 10 at x (10 - 1) × 6 = 54. The tab and the byte above
  // 127 both draw frame 1, at x 0.
  g.DrawBitmapFontText(shortFont, IRECT(0, 0, 100, 12), near, nullptr, "A\t\xC3", false, false, 6, 12, 0);
  ASSERT_EQ(g.bitmaps.size(), 3u);
  EXPECT_EQ(g.bitmaps[0].srcX, 54);
  EXPECT_EQ(g.bitmaps[1].srcX, 0);
  EXPECT_EQ(g.bitmaps[2].srcX, 0);

  // Alignment, vertical centring and the character offset.
  g.ResetLog();
  // Far alignment places the text width 2 × 6 = 12 against the right edge, starting at 100 - 12 =
  // 88. Each glyph then advances by 6 plus the offset 2, so the second starts at 96. Vertical
  // centring puts the 12-high row at (40 - 12) / 2 = 14.
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 40), IText(12.f, kAlignFar), nullptr, "AB", true, false, 6, 12, 2);
  ASSERT_EQ(g.bitmaps.size(), 2u);
  EXPECT_EQ(g.bitmaps[0].dest, IRECT(88, 14, 94, 26));
  EXPECT_EQ(g.bitmaps[1].dest, IRECT(96, 14, 102, 26));
  g.ResetLog();
  // Centred: (100 - 12) / 2 = 44.
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 40), IText(12.f, kAlignCenter), nullptr, "AB", false, false, 6, 12, 0);
  EXPECT_EQ(g.bitmaps[0].dest.L, 44.f);

  // Not multiline: one line of as many characters as fit (3 of 6 wide in 20).
  g.ResetLog();
  // 20 / 6 rounds down to 3 glyphs, so only "ABC" is drawn.
  g.DrawBitmapFontText(font, IRECT(0, 0, 20, 40), near, nullptr, "ABCDEFG", false, false, 6, 12, 0);
  EXPECT_EQ(g.bitmaps.size(), 3u);

  // Multiline: 3 per line, every character drawn, stopping at the string's
  // end in the middle of a line.
  g.ResetLog();
  // Lines step down by the glyph height 12: character 3 starts line two at y 12, and character 6
  // starts line three at y 24.
  g.DrawBitmapFontText(font, IRECT(0, 0, 20, 40), near, nullptr, "ABCDEFG", false, true, 6, 12, 0);
  ASSERT_EQ(g.bitmaps.size(), 7u);
  EXPECT_EQ(g.bitmaps[3].dest, IRECT(0, 12, 6, 24));
  EXPECT_EQ(g.bitmaps[6].dest, IRECT(0, 24, 6, 36));
  // Width 23 fits 3 per line as well; the seventh character still appears.
  g.ResetLog();
  // 23 / 6 also rounds down to 3 per line, so ten characters take four lines, the last holding
  // only "J".
  g.DrawBitmapFontText(font, IRECT(0, 0, 23, 40), near, nullptr, "ABCDEFGHIJ", false, true, 6, 12, 0);
  EXPECT_EQ(g.bitmaps.size(), 10u);
  // Multiline text that fits stays on one line.
  g.ResetLog();
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 40), near, nullptr, "ABC", false, true, 6, 12, 0);
  ASSERT_EQ(g.bitmaps.size(), 3u);
  EXPECT_EQ(g.bitmaps[2].dest.T, 0.f);

  // No glyph width, no room, or no text: nothing.
  g.ResetLog();
  // Zero or negative glyph width, zero rectangle width, and empty or null text each draw nothing.
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 12), near, nullptr, "AB", false, true, 0, 12, 0);
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 12), near, nullptr, "AB", false, false, -6, 12, 0);
  g.DrawBitmapFontText(font, IRECT(0, 0, 0, 12), near, nullptr, "AB", false, true, 6, 12, 0);
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 12), near, nullptr, "", false, false, 6, 12, 0);
  g.DrawBitmapFontText(font, IRECT(0, 0, 100, 12), near, nullptr, nullptr, false, false, 6, 12, 0);
  EXPECT_TRUE(g.bitmaps.empty());
}

TEST_F(DrawingTest, TextDrawingAndMeasuring)
{
  const IText text(14.f);
  g.DrawText(text, "", IRECT(0, 0, 10, 10));
  g.DrawText(text, nullptr, IRECT(0, 0, 10, 10));
  g.DrawText(text, "", 5.f, 5.f);
  EXPECT_TRUE(g.texts.empty());

  g.DrawText(text, "Hi", IRECT(0, 0, 10, 10));
  // The point form logs zero-size bounds at the point, (5, 6, 5, 6).
  g.DrawText(text, "At", 5.f, 6.f);
  ASSERT_EQ(g.texts.size(), 2u);
  EXPECT_EQ(g.texts[0].str, "Hi");
  EXPECT_EQ(g.texts[1].bounds, IRECT(5, 6, 5, 6));

  IRECT bounds(1, 2, 3, 4);
  // Empty or null text measures 0, leaves the bounds untouched and never calls the backend's
  // measure. Otherwise the bounds keep L and T and take the measured size: width 21 for "abc" and
  // height 14, the text size.
  EXPECT_EQ(g.MeasureText(text, "", bounds), 0.f);
  EXPECT_EQ(g.MeasureText(text, nullptr, bounds), 0.f);
  EXPECT_EQ(bounds, IRECT(1, 2, 3, 4));
  EXPECT_EQ(g.measures, 0);
  EXPECT_EQ(g.MeasureText(text, "abc", bounds), 21.f);
  EXPECT_EQ(bounds, IRECT(1, 2, 22, 16));
}

TEST_F(DrawingTest, RotatedTextPlacement)
{
  // A 40 by 10 text rectangle turned by 90 degrees becomes 10 by 40.
  const IRECT bounds(0.f, 0.f, 100.f, 100.f);
  struct Case
  {
    EAlign align;
    EVAlign valign;
    double tx, ty;
  };
  // Turning 40 by 10 by 90 degrees gives -10,0,0,40. Near/top shifts it by 10 so its left edge is
  // 0. Centre puts its left edge at (100 - 10) / 2 = 45, so tx = 45 + 10 = 55 and ty = (100 - 40)
  // / 2 = 30. Far/bottom moves the right edge to 100 (tx 100) and the bottom to 100 (ty 60).
  const Case cases[] = {
      {kAlignNear, kVAlignTop, 10.0, 0.0},
      {kAlignCenter, kVAlignMiddle, 55.0, 30.0},
      {kAlignFar, kVAlignBottom, 100.0, 60.0},
  };
  for (const Case& c : cases)
  {
    IText text(12.f, COLOR_BLACK, nullptr, c.align, c.valign, 90.f);
    IRECT rect(0.f, 0.f, 40.f, 10.f);
    double tx = 0.0, ty = 0.0;
    g.CalculateTextRotation(text, bounds, rect, tx, ty);
    EXPECT_NEAR(rect.L, -10.f, 1e-4);
    EXPECT_NEAR(rect.T, 0.f, 1e-4);
    EXPECT_NEAR(rect.R, 0.f, 1e-4);
    EXPECT_NEAR(rect.B, 40.f, 1e-4);
    EXPECT_NEAR(tx, c.tx, 1e-4);
    EXPECT_NEAR(ty, c.ty, 1e-4);

    IRECT b = bounds;
    IRECT moved(0.f, 0.f, 40.f, 10.f);
    // MeasureRotatedText returns the rotated rectangle already moved by those same offsets.
    g.MeasureRotatedText(text, b, moved);
    EXPECT_NEAR(moved.L, -10.0 + c.tx, 1e-4);
    EXPECT_NEAR(moved.T, 0.0 + c.ty, 1e-4);
  }

  // Angle 0 leaves everything as it was; an unknown alignment leaves its offset.
  IRECT rect(0.f, 0.f, 40.f, 10.f);
  double tx = 7.0, ty = 8.0;
  // At angle 0 the rectangle and the incoming offsets 7 and 8 come back unchanged.
  g.CalculateTextRotation(IText(12.f), bounds, rect, tx, ty);
  EXPECT_EQ(rect, IRECT(0.f, 0.f, 40.f, 10.f));
  EXPECT_EQ(tx, 7.0);
  // Alignment values outside the known enumerators leave tx and ty at their incoming values, even
  // at 90 degrees.
  IText odd(12.f, COLOR_BLACK, nullptr, static_cast<EAlign>(5), static_cast<EVAlign>(7), 90.f);
  g.CalculateTextRotation(odd, bounds, rect, tx, ty);
  EXPECT_EQ(tx, 7.0);
  EXPECT_EQ(ty, 8.0);
}
