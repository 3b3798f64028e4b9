// Rectangles: edge rules, empty-rectangle rules, pixel alignment and the
// dirty-area list.

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/records/IRECT.h"
#include "graphics/records/IRECTList.h"

using namespace plugkit::gui;

namespace {

// Compares all four edges with gtest's float equality, which allows tiny rounding differences.
void ExpectRect(const IRECT& r, float l, float t, float rr, float b)
{
  EXPECT_FLOAT_EQ(r.L, l);
  EXPECT_FLOAT_EQ(r.T, t);
  EXPECT_FLOAT_EQ(r.R, rr);
  EXPECT_FLOAT_EQ(r.B, b);
}

} // namespace

// Containment is half-open: left and top edges are inside, right and bottom edges are not.
TEST(GfxRect, ContainsTakesLeftTopEdgesOnlyAndNothingForEmpty)
{
  const IRECT r(10, 20, 30, 40);
  struct Case
  {
    float x, y;
    bool inside;
  };
  const Case cases[] = {
      {10, 20, true},                          // top-left corner
      {29.99f, 39.99f, true}, {30, 25, false}, // right edge
      {15, 40, false},                         // bottom edge
      {9.99f, 25, false},     {15, 19.99f, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(r.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;

  // A default rectangle is empty and contains no point, not even the origin.
  const IRECT empty;
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.Contains(0, 0));
  EXPECT_FALSE(empty.Contains(-1, -1));
  // Zero or negative width is not "empty".
  EXPECT_FALSE(IRECT(5, 5, 5, 5).Empty());
  EXPECT_FALSE(IRECT(0, 0, 0, 1).Empty());
}

// Intersects is not symmetric: a rectangle starting exactly on the receiver's right or bottom edge
// counts, but not the other way round.
TEST(GfxRect, IntersectsCountsOnlyTheReceiversRightAndBottomEdges)
{
  const IRECT a(0, 0, 10, 10);
  const IRECT right(10, 0, 20, 10);
  const IRECT below(0, 10, 10, 20);
  EXPECT_TRUE(a.Intersects(right));
  EXPECT_FALSE(right.Intersects(a));
  EXPECT_TRUE(a.Intersects(below));
  EXPECT_FALSE(below.Intersects(a));
  // An empty rectangle never intersects anything, on either side of the call.
  EXPECT_FALSE(a.Intersects(IRECT()));
  EXPECT_FALSE(IRECT().Intersects(a));
  EXPECT_FALSE(IRECT().Intersects(IRECT()));
}

TEST(GfxRect, IntersectOfDisjointIsEmptyAndUnionIgnoresEmpty)
{
  const IRECT none = IRECT(0, 0, 10, 10).Intersect(IRECT(20, 20, 30, 30));
  EXPECT_TRUE(none.Empty());
  EXPECT_FALSE(none.Contains(0, 0));

  ExpectRect(IRECT(0, 0, 10, 10).Intersect(IRECT(5, 2, 15, 8)), 5, 2, 10, 8);

  // Union with an empty rectangle returns the other one unchanged, whichever side it is on.
  ExpectRect(IRECT().Union(IRECT(5, 5, 10, 10)), 5, 5, 10, 10);
  ExpectRect(IRECT(5, 5, 10, 10).Union(IRECT()), 5, 5, 10, 10);
  // Each edge takes the outermost value: left -1 and bottom 20 come from the second rectangle, top
  // 5 and right 10 from the first.
  ExpectRect(IRECT(5, 5, 10, 10).Union(IRECT(-1, 7, 8, 20)), -1, 5, 10, 20);
}

TEST(GfxRect, PaddingAndMidpoints)
{
  const IRECT r(10, 20, 30, 60);
  EXPECT_FLOAT_EQ(r.W(), 20);
  EXPECT_FLOAT_EQ(r.H(), 40);
  EXPECT_FLOAT_EQ(r.MW(), 20);
  EXPECT_FLOAT_EQ(r.MH(), 40);
  // A positive pad grows every side outwards and a negative one shrinks it.
  ExpectRect(r.GetPadded(2), 8, 18, 32, 62);
  ExpectRect(r.GetPadded(-2), 12, 22, 28, 58);
}

TEST(GfxRect, PixelAlignedGrowsOutwardsToWholeDevicePixels)
{
  struct Case
  {
    IRECT in;
    float scale;
    IRECT out;
  };
  // Edges are scaled, left and top floored and right and bottom ceiled, then divided back: at
  // scale 2, 0.3 becomes 0.6 then 0 then 0, and 10.2 becomes 20.4 then 21 then 10.5. At 1.5, edge
  // 1 becomes 1.5 then 1, giving 2/3.
  const Case cases[] = {
      {IRECT(0.3f, 0.3f, 10.2f, 10.2f), 2.f, IRECT(0, 0, 10.5f, 10.5f)},
      {IRECT(0.3f, 0.3f, 10.2f, 10.2f), 1.f, IRECT(0, 0, 11, 11)},
      {IRECT(9.45f, 9.45f, 20.95f, 20.95f), 2.f, IRECT(9, 9, 21, 21)},
      {IRECT(-0.3f, -1.2f, 3, 4), 1.f, IRECT(-1, -2, 3, 4)},
      {IRECT(1, 1, 2, 2), 1.5f, IRECT(2.f / 3.f, 2.f / 3.f, 2, 2)},
  };
  for (const Case& c : cases)
  {
    const IRECT r = c.in.GetPixelAligned(c.scale);
    EXPECT_FLOAT_EQ(r.L, c.out.L);
    EXPECT_FLOAT_EQ(r.T, c.out.T);
    EXPECT_FLOAT_EQ(r.R, c.out.R);
    EXPECT_FLOAT_EQ(r.B, c.out.B);
  }
  // A scale that is no scale leaves the rectangle alone instead of making
  // infinities or NaN.
  const IRECT r(1.5f, 2.5f, 3.5f, 4.5f);
  // Zero, negative and NaN scales all return the rectangle unchanged.
  EXPECT_EQ(r.GetPixelAligned(0.f), r);
  EXPECT_EQ(r.GetPixelAligned(-2.f), r);
  EXPECT_EQ(r.GetPixelAligned(NAN), r);
}

TEST(GfxRect, SubRectanglesTileTheWhole)
{
  const IRECT r(0, 0, 90, 30);
  // Three equal columns of 30, and index 1 is the middle one, 30 to 60.
  ExpectRect(r.SubRectHorizontal(3, 1), 30, 0, 60, 30);
  ExpectRect(r.SubRectVertical(3, 2), 0, 20, 90, 30);
  // The first index selects the row (y 10 to 20) and the second the column (x 60 to 90) of a 3 x 3
  // grid.
  ExpectRect(r.GetGridCell(1, 2, 3, 3), 60, 10, 90, 20);
  // A count of 0 returns the whole rectangle instead of dividing by zero.
  ExpectRect(r.SubRectHorizontal(0, 0), 0, 0, 90, 30);
  IRECT s = r;
  // ReduceFromTop returns the removed top strip and shrinks s to what remains.
  ExpectRect(s.ReduceFromTop(10), 0, 0, 90, 10);
  ExpectRect(s, 0, 10, 90, 30);
  // A 10 x 10 box centred on (45, 15).
  ExpectRect(r.GetCentredInside(10, 10), 40, 10, 50, 20);
}

// --- IRECTList ------------------------------------------------------------------

namespace {

IRECTList MakeList(std::initializer_list<IRECT> rects)
{
  IRECTList l;
  for (const IRECT& r : rects)
    l.Add(r);
  return l;
}

// Every rectangle pair of the list is free of overlap (touching edges allowed).
bool NoOverlap(const IRECTList& l)
{
  for (int i = 0; i < l.Size(); ++i)
    for (int j = i + 1; j < l.Size(); ++j)
    {
      const IRECT& a = l.Get(i);
      const IRECT& b = l.Get(j);
      // The comparisons are strict, so rectangles that only share an edge do not count as
      // overlapping.
      if (a.L < b.R && b.L < a.R && a.T < b.B && b.T < a.B)
        return false;
    }
  return true;
}

// This sum equals the covered area only when NoOverlap holds.
float TotalArea(const IRECTList& l)
{
  float s = 0;
  for (int i = 0; i < l.Size(); ++i)
    s += l.Get(i).Area();
  return s;
}

} // namespace

TEST(GfxRectList, OptimizeMergesOverlappingNeighbours)
{
  IRECTList l = MakeList({IRECT(0, 0, 10, 10), IRECT(5, 0, 15, 10)});
  l.Optimize();
  ASSERT_EQ(l.Size(), 1);
  ExpectRect(l.Get(0), 0, 0, 15, 10);
}

TEST(GfxRectList, OptimizeSplitsDiagonalOverlapIntoThreePieces)
{
  IRECTList l = MakeList({IRECT(0, 0, 10, 10), IRECT(5, 5, 15, 15)});
  l.Optimize();
  ASSERT_EQ(l.Size(), 3);
  // The first rectangle stays whole, while the second is cut into a bottom strip below it and a
  // piece to its right.
  ExpectRect(l.Get(0), 0, 0, 10, 10);
  ExpectRect(l.Get(1), 5, 10, 15, 15);
  ExpectRect(l.Get(2), 10, 5, 15, 10);
  EXPECT_TRUE(NoOverlap(l));
  EXPECT_FLOAT_EQ(TotalArea(l), 175.f); // 100 + 100 - 25
}

TEST(GfxRectList, OptimizeDropsContainedRectanglesWhicheverComesFirst)
{
  for (bool innerFirst : {false, true})
  {
    // Both orders are checked, so containment is found whichever of the two comes first.
    IRECTList l = innerFirst ? MakeList({IRECT(2, 2, 4, 4), IRECT(0, 0, 10, 10)})
                             : MakeList({IRECT(0, 0, 10, 10), IRECT(2, 2, 4, 4)});
    l.Optimize();
    ASSERT_EQ(l.Size(), 1);
    ExpectRect(l.Get(0), 0, 0, 10, 10);
  }
}

TEST(GfxRectList, OptimizeRemovesEmptyRectanglesAndKeepsCoverage)
{
  // The list holds empty entries and a duplicate of (0, 0, 4, 4) to show that both are dropped.
  IRECTList l = MakeList({IRECT(), IRECT(0, 0, 4, 4), IRECT(), IRECT(2, 1, 7, 3), IRECT(3, 3, 9, 9), IRECT(1, 6, 5, 8),
                          IRECT(0, 0, 4, 4)});
  // Points covered before must stay covered, and nothing new appear.
  const IRECTList before = MakeList({IRECT(0, 0, 4, 4), IRECT(2, 1, 7, 3), IRECT(3, 3, 9, 9), IRECT(1, 6, 5, 8)});
  l.Optimize();
  EXPECT_TRUE(NoOverlap(l));
  for (int i = 0; i < l.Size(); ++i)
    EXPECT_FALSE(l.Get(i).Empty());
  // Samples sit at quarter offsets, never on the integer edges, so the half-open edge rule cannot
  // make a point flip between inside and outside.
  for (float y = 0.25f; y < 10; y += 0.5f)
    for (float x = 0.25f; x < 10; x += 0.5f)
      EXPECT_EQ(before.Find(x, y) >= 0, l.Find(x, y) >= 0) << x << "," << y;
}

TEST(GfxRectList, BoundsFindAndPixelAlign)
{
  IRECTList l = MakeList({IRECT(), IRECT(5, 5, 10, 10), IRECT(20, 0, 30, 8)});
  // The empty first entry does not pull the left edge to 0; left 5 comes from the second entry.
  ExpectRect(l.Bounds(), 5, 0, 30, 10);
  EXPECT_EQ(l.Find(5, 5), 1);
  EXPECT_EQ(l.Find(10, 7), -1); // right edge is outside
  EXPECT_EQ(l.Find(0, 0), -1);  // the empty rectangle contains nothing
  EXPECT_EQ(MakeList({IRECT(), IRECT()}).Find(0, 0), -1);
  EXPECT_EQ(IRECTList().Find(0, 0), -1);

  IRECTList m = MakeList({IRECT(0.3f, 0.3f, 10.2f, 10.2f)});
  // PixelAlign applies the same outward rounding to each entry as GetPixelAligned.
  m.PixelAlign(2.f);
  ExpectRect(m.Get(0), 0, 0, 10.5f, 10.5f);
  m.Clear();
  EXPECT_EQ(m.Size(), 0);
}

TEST(GfxRectList, OptimizeEndsOnImproperRectangles)
{
  // Reversed and non-finite rectangles must not make the passes run forever.
  IRECTList l = MakeList(
      {IRECT(10, 10, 0, 0), IRECT(5, 5, -5, 15), IRECT(NAN, 0, 3, 3), IRECT(0, 0, INFINITY, 2), IRECT(1, 1, 2, 2)});
  l.Optimize();
  // Only that Optimize returns and that the list stays under this size is checked, not what the
  // pieces are.
  EXPECT_LE(l.Size(), 5 * 64 + 1024);
}
