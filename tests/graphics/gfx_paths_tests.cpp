// Shape builders, clip regions and the current transform, checked through the
// recording backend.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support_recording.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

// Expected path commands: kind and the arguments as passed.
struct Cmd
{
  // The command kind is compared exactly, and each argument is compared as a float within a few
  // ULPs, so the whole numbers written in the tables below stand for exact float values.
  PathOp::Kind kind;
  std::vector<float> args;
};

// Checks the recorded path against the expected one. It compares lengths first, then for each
// command its kind, its argument count and each argument. Every message carries the case name and
// the indices, so a failing table entry can be found from the output alone.
void ExpectPath(const std::vector<PathOp>& got, const std::vector<Cmd>& want, const char* what)
{
  // ASSERT returns from the helper when the counts differ, so the loop below never indexes past
  // the end of either vector.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i)
  {
    EXPECT_EQ(got[i].kind, want[i].kind) << what << " command " << i;
    // A mismatched argument count also returns at once, which leaves the later commands in this
    // path unchecked.
    ASSERT_EQ(got[i].args.size(), want[i].args.size()) << what << " command " << i;
    for (size_t j = 0; j < want[i].args.size(); ++j)
      EXPECT_FLOAT_EQ(got[i].args[j], want[i].args[j]) << what << " command " << i << " arg " << j;
  }
}

// One-letter aliases keep the expected-command tables readable on a single line per command.
const PathOp::Kind M = PathOp::kMoveTo;
const PathOp::Kind L = PathOp::kLineTo;
const PathOp::Kind A = PathOp::kArc;
const PathOp::Kind Z = PathOp::kClose;

class PathsTest : public ::testing::Test
{
protected:
  // dlg is declared before g, so it is constructed first; g's initializer takes it and needs it
  // already built.
  RecordingDelegate dlg;
  RecordingGui g{dlg};
};

} // namespace

// Each case is a name, a builder run on the recording gui, and the exact commands it must add. The
// rounded cases trace the corners from the rectangle L10 T20 R110 B70: a radius r at the top-left
// gives the start (10, 20 + r) and an arc centred at (10 + r, 20 + r) from 270 to 360 degrees.
TEST_F(PathsTest, ShapeBuildersAddTheirCommands)
{
  float xs[3] = {1.f, 5.f, 3.f};
  float ys[3] = {2.f, 2.f, 7.f};
  struct Case
  {
    const char* name;
    std::function<void(IGui&)> build;
    std::vector<Cmd> want;
  };
  // In the four-radii case the arcs run top-left, top-right, bottom-right, bottom-left. So the
  // third arc uses radius 10, centred at (110 - 10, 70 - 10) = (100, 60), and the fourth uses
  // radius 8, centred at (10 + 8, 70 - 8) = (18, 62). Radii that are all zero or all negative fall
  // back to the plain rectangle, while a single non-zero radius still gives four arcs.
  const IRECT r(10.f, 20.f, 110.f, 70.f);
  const std::vector<Case> cases = {
      {"rect",
       [&](IGui& gg) { gg.PathRect(r); },
       {{M, {10, 20}}, {L, {110, 20}}, {L, {110, 70}}, {L, {10, 70}}, {Z, {}}}},
      {"round rect, all radii 0",
       [&](IGui& gg) { gg.PathRoundRect(r, 0.f, 0.f, 0.f, 0.f); },
       {{M, {10, 20}}, {L, {110, 20}}, {L, {110, 70}}, {L, {10, 70}}, {Z, {}}}},
      {"round rect, all radii negative",
       [&](IGui& gg) { gg.PathRoundRect(r, -1.f); },
       {{M, {10, 20}}, {L, {110, 20}}, {L, {110, 70}}, {L, {10, 70}}, {Z, {}}}},
      {"round rect, top-left 5 only",
       [&](IGui& gg) { gg.PathRoundRect(r, 5.f, 0.f, 0.f, 0.f); },
       {{M, {10, 25}},
        {A, {15, 25, 5, 270, 360, 0}},
        {A, {110, 20, 0, 0, 90, 0}},
        {A, {110, 70, 0, 90, 180, 0}},
        {A, {10, 70, 0, 180, 270, 0}},
        {Z, {}}}},
      // Argument order is top-left, top-right, bottom-left, bottom-right.
      {"round rect, four radii",
       [&](IGui& gg) { gg.PathRoundRect(r, 4.f, 6.f, 8.f, 10.f); },
       {{M, {10, 24}},
        {A, {14, 24, 4, 270, 360, 0}},
        {A, {104, 26, 6, 0, 90, 0}},
        {A, {100, 60, 10, 90, 180, 0}},
        {A, {18, 62, 8, 180, 270, 0}},
        {Z, {}}}},
      {"round rect, one radius",
       [&](IGui& gg) { gg.PathRoundRect(r, 3.f); },
       {{M, {10, 23}},
        {A, {13, 23, 3, 270, 360, 0}},
        {A, {107, 23, 3, 0, 90, 0}},
        {A, {107, 67, 3, 90, 180, 0}},
        {A, {13, 67, 3, 180, 270, 0}},
        {Z, {}}}},
      {"circle",
       [](IGui& gg) { gg.PathCircle(50.f, 60.f, 10.f); },
       {{M, {50, 50}}, {A, {50, 60, 10, 0, 360, 0}}, {Z, {}}}},
      {"triangle",
       [](IGui& gg) { gg.PathTriangle(1.f, 2.f, 3.f, 4.f, 5.f, 6.f); },
       {{M, {1, 2}}, {L, {3, 4}}, {L, {5, 6}}, {Z, {}}}},
      {"convex polygon",
       [&](IGui& gg) { gg.PathConvexPolygon(xs, ys, 3); },
       {{M, {1, 2}}, {L, {5, 2}}, {L, {3, 7}}, {Z, {}}}},
      {"convex polygon without points", [&](IGui& gg) { gg.PathConvexPolygon(xs, ys, 0); }, {}},
      {"ellipse with r1 = 0", [](IGui& gg) { gg.PathEllipse(5.f, 5.f, 0.f, 3.f); }, {}},
      {"ellipse with r2 negative", [](IGui& gg) { gg.PathEllipse(5.f, 5.f, 3.f, -1.f); }, {}},
      {"ellipse with r1 NaN", [](IGui& gg) { gg.PathEllipse(5.f, 5.f, std::nanf(""), 3.f); }, {}},
  };
  for (const Case& c : cases)
  {
    // The log is cleared per case so that g.path holds only this builder's commands.
    g.ResetLog();
    c.build(g);
    ExpectPath(g.path, c.want, c.name);
    EXPECT_EQ(g.clears, 0) << c.name << ": builders never clear";
  }
}

// Angles are measured from twelve o'clock, clockwise, with y growing downward. So 90 degrees puts
// the inner point at (100 + 10, 100) and the outer point at (100 + 20, 100).
TEST_F(PathsTest, RadialLinePointsAlongTheClockAngle)
{
  struct Case
  {
    float angle;
    float x1, y1, x2, y2;
  };
  // 0 at twelve o'clock, clockwise; centre (100, 100), radii 10 and 20.
  const Case cases[] = {
      {0.f, 100.f, 90.f, 100.f, 80.f},
      {90.f, 110.f, 100.f, 120.f, 100.f},
      {180.f, 100.f, 110.f, 100.f, 120.f},
      {270.f, 90.f, 100.f, 80.f, 100.f},
  };
  for (const Case& c : cases)
  {
    g.ResetLog();
    g.PathRadialLine(100.f, 100.f, c.angle, 10.f, 20.f);
    ASSERT_EQ(g.path.size(), 2u);
    EXPECT_EQ(g.path[0].kind, M);
    EXPECT_EQ(g.path[1].kind, L);
    // A tolerance is used because sine and cosine of these angles are not exact in float.
    EXPECT_NEAR(g.path[0].args[0], c.x1, 1e-4) << c.angle;
    EXPECT_NEAR(g.path[0].args[1], c.y1, 1e-4) << c.angle;
    EXPECT_NEAR(g.path[1].args[0], c.x2, 1e-4) << c.angle;
    EXPECT_NEAR(g.path[1].args[1], c.y2, 1e-4) << c.angle;
  }
}

// The ellipse is recorded as a unit circle starting at its top (0, -1), with the arc drawn under
// scale (4, 2) and translation (10, 20). Mapping the start point gives (0*4 + 10, -1*2 + 20) =
// (10, 18).
TEST_F(PathsTest, EllipseIsAUnitCircleUnderATemporaryTransform)
{
  g.PathEllipse(10.f, 20.f, 4.f, 2.f, 0.f);
  ExpectPath(g.path, {{M, {0, -1}}, {A, {0, 0, 1, 0, 360, 0}}, {Z, {}}}, "ellipse");
  EXPECT_EQ(g.path[1].matrix, IMatrix(4, 0, 0, 2, 10, 20));
  double x, y;
  g.path[0].Mapped(0, x, y);
  EXPECT_DOUBLE_EQ(x, 10.0);
  EXPECT_DOUBLE_EQ(y, 18.0);
  // The transform is back and applied; nothing is left on the stack.
  EXPECT_TRUE(g.GetTransform().IsIdentity());
  // The builder must save and restore around its scaling; otherwise the backend would keep the
  // ellipse matrix and the stack would be left one deep.
  EXPECT_TRUE(g.CurrentBackendMatrix().IsIdentity());
  EXPECT_EQ(g.NTransformStates(), 0);

  // Turned by 90 degrees the top of the ellipse points right.
  g.ResetLog();
  // Scaling (0, -1) gives (0, -2), and a 90 degree clockwise turn takes that to (2, 0).
  g.PathEllipse(0.f, 0.f, 4.f, 2.f, 90.f);
  g.path[0].Mapped(0, x, y);
  EXPECT_NEAR(x, 2.0, 1e-6);
  EXPECT_NEAR(y, 0.0, 1e-6);

  // The rectangle form: centre, half width, half height.
  g.ResetLog();
  g.PathEllipse(IRECT(0.f, 0.f, 20.f, 10.f));
  // IRECT(0, 0, 20, 10) has centre (10, 5) and half sizes 10 and 5, which become the translation
  // and scale of the matrix.
  EXPECT_EQ(g.path[1].matrix, IMatrix(10, 0, 0, 5, 10, 5));
}

// The saved state and the translation are set up first, so the test can show that a zero radius
// returns before any save or matrix apply.
TEST_F(PathsTest, EmptyEllipseLeavesTheTransformStackAlone)
{
  g.PathTransformTranslate(3.f, 4.f);
  g.PathTransformSave();
  g.ResetLog();
  g.PathEllipse(1.f, 1.f, 0.f, 5.f);
  EXPECT_TRUE(g.path.empty());
  EXPECT_TRUE(g.matrices.empty());
  EXPECT_EQ(g.NTransformStates(), 1);
  EXPECT_EQ(g.GetTransform(), IMatrix(1, 0, 0, 1, 3, 4));
}

// Each new operation is multiplied onto the right, so it acts on the point first. Translate then
// rotate 90 turns (1, 0) into (0, 1) and then moves it to (10, 1). Rotate then translate moves (0,
// 0) to (10, 0) and then turns it to (0, 10).
TEST_F(PathsTest, TransformsComposeOnTheRight)
{
  struct Case
  {
    const char* name;
    std::function<void(IGui&)> ops;
    float px, py;
    double ex, ey;
  };
  const std::vector<Case> cases = {
      {"translate then rotate 90",
       [](IGui& gg) {
         gg.PathTransformTranslate(10.f, 0.f);
         gg.PathTransformRotate(90.f);
       },
       1.f, 0.f, 10.0, 1.0},
      {"rotate 90 then translate",
       [](IGui& gg) {
         gg.PathTransformRotate(90.f);
         gg.PathTransformTranslate(10.f, 0.f);
       },
       0.f, 0.f, 0.0, 10.0},
      {"skew 45, 0 moves (0, 1)", [](IGui& gg) { gg.PathTransformSkew(45.f, 0.f); }, 0.f, 1.f, 1.0, 1.0},
      {"skew 45, 0 keeps (1, 0)", [](IGui& gg) { gg.PathTransformSkew(45.f, 0.f); }, 1.f, 0.f, 1.0, 0.0},
      {"skew 0, 45 moves (1, 0)", [](IGui& gg) { gg.PathTransformSkew(0.f, 45.f); }, 1.f, 0.f, 1.0, 1.0},
      {"scale 2, 3", [](IGui& gg) { gg.PathTransformScale(2.f, 3.f); }, 1.f, 1.f, 2.0, 3.0},
      {"translate then uniform scale",
       [](IGui& gg) {
         gg.PathTransformTranslate(5.f, 6.f);
         gg.PathTransformScale(2.f);
       },
       1.f, 1.f, 7.0, 8.0},
      {"scale then matrix",
       [](IGui& gg) {
         gg.PathTransformScale(2.f);
         gg.PathTransformMatrix(IMatrix(1, 0, 0, 1, 3, 4));
       },
       1.f, 1.f, 8.0, 10.0},
      {"rotate 180", [](IGui& gg) { gg.PathTransformRotate(180.f); }, 2.f, 1.f, -2.0, -1.0},
  };
  for (const Case& c : cases)
  {
    // A reset with clearing, plus a log reset, gives each case an identity transform, an empty
    // stack and no recorded matrices.
    g.PathTransformReset(true);
    g.ResetLog();
    c.ops(g);
    double x = c.px, y = c.py;
    g.GetTransform().TransformPoint(x, y);
    EXPECT_NEAR(x, c.ex, 1e-6) << c.name;
    EXPECT_NEAR(y, c.ey, 1e-6) << c.name;
    // Every step applies the current transform to the backend.
    ASSERT_FALSE(g.matrices.empty()) << c.name;
    EXPECT_EQ(g.matrices.back(), g.GetTransform()) << c.name;
  }
}

// A point is mapped by the transform at the moment it is added: (1, 1) under translation (10, 0)
// becomes (11, 1), and under (10, 5) it becomes (11, 6).
TEST_F(PathsTest, PointsKeepTheTransformInForceWhenAdded)
{
  g.PathTransformTranslate(10.f, 0.f);
  g.PathMoveTo(1.f, 1.f);
  g.PathTransformTranslate(0.f, 5.f);
  g.PathLineTo(1.f, 1.f);
  double x, y;
  g.path[0].Mapped(0, x, y);
  EXPECT_DOUBLE_EQ(x, 11.0);
  EXPECT_DOUBLE_EQ(y, 1.0);
  g.path[1].Mapped(0, x, y);
  EXPECT_DOUBLE_EQ(x, 11.0);
  EXPECT_DOUBLE_EQ(y, 6.0);
}

TEST_F(PathsTest, SaveRestoreAndReset)
{
  // Restore on an empty stack changes nothing and applies nothing.
  g.PathTransformTranslate(1.f, 2.f);
  g.ResetLog();
  g.PathTransformRestore();
  EXPECT_EQ(g.GetTransform(), IMatrix(1, 0, 0, 1, 1, 2));
  EXPECT_TRUE(g.matrices.empty());

  // The stack holds the transform that was current at each save. The first save keeps translation
  // (1, 2), and the second keeps that with scale 3, i.e. (3, 0, 0, 3, 1, 2).
  g.PathTransformSave();
  g.PathTransformScale(3.f);
  g.PathTransformSave();
  g.PathTransformRotate(30.f);
  EXPECT_EQ(g.NTransformStates(), 2);
  g.PathTransformRestore();
  EXPECT_EQ(g.GetTransform(), IMatrix(3, 0, 0, 3, 1, 2));
  EXPECT_EQ(g.CurrentBackendMatrix(), g.GetTransform());
  g.PathTransformRestore();
  EXPECT_EQ(g.GetTransform(), IMatrix(1, 0, 0, 1, 1, 2));
  EXPECT_EQ(g.NTransformStates(), 0);

  // Reset without clearing keeps the saved states; with clearing empties them.
  g.PathTransformSave();
  g.PathTransformReset(false);
  EXPECT_TRUE(g.GetTransform().IsIdentity());
  EXPECT_TRUE(g.CurrentBackendMatrix().IsIdentity());
  EXPECT_EQ(g.NTransformStates(), 1);
  g.PathTransformReset(true);
  EXPECT_EQ(g.NTransformStates(), 0);
}

// The requested region is intersected with the control clip, or with the layer's rectangle when a
// layer is pushed. An empty request takes that whole area, and no overlap gives an empty clip. The
// translation (5, 5) does not shift any of the expected rectangles.
TEST_F(PathsTest, ClipRegionWithinTheDrawingArea)
{
  ILayer layer(nullptr, IRECT(10.f, 10.f, 40.f, 40.f), nullptr, IRECT());
  struct Case
  {
    const char* name;
    bool withLayer;
    IRECT r;
    IRECT want;
  };
  const Case cases[] = {
      {"empty: the control's clip", false, IRECT(), IRECT(0.f, 0.f, 100.f, 100.f)},
      {"overlapping", false, IRECT(50.f, 50.f, 150.f, 150.f), IRECT(50.f, 50.f, 100.f, 100.f)},
      {"outside: empty clip", false, IRECT(200.f, 200.f, 300.f, 300.f), IRECT()},
      {"empty: the layer's rectangle", true, IRECT(), IRECT(10.f, 10.f, 40.f, 40.f)},
      {"within the layer", true, IRECT(0.f, 0.f, 20.f, 20.f), IRECT(10.f, 10.f, 20.f, 20.f)},
  };
  g.SetClipRECT(IRECT(0.f, 0.f, 100.f, 100.f));
  g.PathTransformTranslate(5.f, 5.f);
  for (const Case& c : cases)
  {
    // The layer is pushed only for its cases and popped at the end of the iteration, so the later
    // cases see no layer.
    if (c.withLayer)
      g.PushLayerForTest(&layer);
    g.ResetLog();
    g.PathClipRegion(c.r);
    ASSERT_EQ(g.clips.size(), 1u) << c.name;
    EXPECT_EQ(g.clips[0], c.want) << c.name;
    // The clip is given untransformed; the current transform is back after.
    ASSERT_EQ(g.matrices.size(), 2u) << c.name;
    EXPECT_TRUE(g.matrices[0].IsIdentity()) << c.name;
    EXPECT_EQ(g.matrices[1], IMatrix(1, 0, 0, 1, 5, 5)) << c.name;
    if (c.withLayer)
      g.PopLayerForTest();
  }
}

// The result is the parameter along the second line. b runs from y = -5 to y = 15 and meets y = 0
// at (0 + 5) / 20 = 0.25.
TEST(PathsIntersect, LinesCrossAtTheParameterOfTheSecondLine)
{
  const float a1[2] = {0.f, 0.f}, a2[2] = {10.f, 0.f};
  const float b1[2] = {5.f, -5.f}, b2[2] = {5.f, 15.f};
  EXPECT_FLOAT_EQ(IntersectLines(a1, a2, b1, b2), 0.25f);
  const float c1[2] = {0.f, 3.f}, c2[2] = {10.f, 3.f};
  // Parallel lines give NaN. Any range test on NaN is false, so a 0..1 check rejects it.
  const float t = IntersectLines(a1, a2, c1, c2);
  EXPECT_TRUE(std::isnan(t));
  EXPECT_FALSE(t >= 0.f);
  EXPECT_FALSE(t <= 1.f);
}
