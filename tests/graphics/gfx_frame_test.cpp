// The frame loop over the recording backend: dirty-rectangle merging, pixel
// alignment, the clip of each control and the union mode.

#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IControl.h"
#include "graphics/GuiClock.h"
#include "graphics/IGui.h"
#include "tests/graphics/support_recording.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Feeds the input through IRECTList::Add and then Optimize, and copies the result back into a
// vector. Cases can then be compared as plain vectors, in the order the list holds after Optimize.
std::vector<IRECT> Optimized(std::vector<IRECT> in)
{
  IRECTList list;
  for (const IRECT& r : in)
    list.Add(r);
  list.Optimize();
  std::vector<IRECT> out;
  for (int i = 0; i < list.Size(); ++i)
    out.push_back(list.Get(i));
  return out;
}

// Checks on an integer grid: every cell of the input is covered, nothing
// outside the input's union is covered, and no cell is covered twice.
void ExpectExactCover(const std::vector<IRECT>& in, const std::vector<IRECT>& out, int extent)
{
  // Each unit cell is sampled at its centre (x + 0.5, y + 0.5), so an edge that lies exactly on a
  // grid line never counts as inside. extent must reach past every input edge, or cells beyond it
  // go unchecked.
  for (int y = 0; y < extent; ++y)
  {
    for (int x = 0; x < extent; ++x)
    {
      const float cx = x + 0.5f, cy = y + 0.5f;
      bool inside = false;
      for (const IRECT& r : in)
        inside = inside || r.Contains(cx, cy);
      // covered counts every output rectangle that holds the centre. Requiring exactly 1 inside
      // the input union and 0 outside it catches both gaps and overlaps.
      int covered = 0;
      for (const IRECT& r : out)
        covered += r.Contains(cx, cy) ? 1 : 0;
      // ASSERT leaves this helper at the first bad cell, and the caller must check HasFatalFailure
      // to stop its own loop.
      ASSERT_EQ(covered, inside ? 1 : 0) << "cell " << x << "," << y;
    }
  }
}

TEST(DirtyRects, OptimizeExamples)
{
  // Each case pairs an input list with the exact output Optimize must give. EXPECT_EQ compares the
  // vectors element by element, so the order of the output matters too.
  struct Case
  {
    std::vector<IRECT> in;
    std::vector<IRECT> out;
  } cases[] = {
      // Side by side overlap: shrink, then merge.
      {{IRECT(0, 0, 10, 10), IRECT(5, 0, 15, 10)}, {IRECT(0, 0, 15, 10)}},
      // Contained, either order.
      {{IRECT(0, 0, 10, 10), IRECT(2, 2, 4, 4)}, {IRECT(0, 0, 10, 10)}},
      {{IRECT(2, 2, 4, 4), IRECT(0, 0, 10, 10)}, {IRECT(0, 0, 10, 10)}},
      // Diagonal overlap of equal areas: the second is split in two.
      {{IRECT(0, 0, 10, 10), IRECT(5, 5, 15, 15)}, {IRECT(0, 0, 10, 10), IRECT(5, 10, 15, 15), IRECT(10, 5, 15, 10)}},
  };
  for (const Case& c : cases)
  {
    // Worked diagonal case: the second rectangle loses its overlap (5,5,10,10), and the L-shape
    // left is split into (5,10,15,15) with area 50 and (10,5,15,10) with area 25. Adding the first
    // rectangle's 100 gives 175, the area of the union.
    EXPECT_EQ(Optimized(c.in), c.out);
    // The 20 by 20 grid covers every edge up to 15 used in the cases.
    ExpectExactCover(c.in, Optimized(c.in), 20);
  }
}

TEST(DirtyRects, CrossingRectanglesKeepTheirWholeArea)
{
  // The overlap spans the first rectangle's height but sits in its middle:
  // shrinking would drop (10,5,20,10).
  const std::vector<IRECT> in = {IRECT(0, 5, 20, 10), IRECT(5, 0, 10, 20)};
  // A 25 by 25 grid reaches past the largest edge, 20, in both orders.
  ExpectExactCover(in, Optimized(in), 25);
  const std::vector<IRECT> swapped = {IRECT(5, 0, 10, 20), IRECT(0, 5, 20, 10)};
  ExpectExactCover(swapped, Optimized(swapped), 25);
}

TEST(DirtyRects, RandomListsAreCoveredExactly)
{
  // The fixed seed makes the 400 rounds reproducible. Coordinates 0..24 fit inside the 25 by 25
  // grid checked below.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> coord(0, 24);
  std::uniform_int_distribution<int> count(1, 7);
  for (int round = 0; round < 400; ++round)
  {
    std::vector<IRECT> in;
    const int n = count(rng);
    for (int i = 0; i < n; ++i)
    {
      int l = coord(rng), t = coord(rng), r = coord(rng), b = coord(rng);
      if (l > r)
        std::swap(l, r);
      if (t > b)
        std::swap(t, b);
      // Rectangles with zero width or height are skipped, so a round may end with fewer than n
      // inputs or none. An empty input must then yield an output that covers no cell.
      if (l == r || t == b)
        continue;
      in.push_back(IRECT(float(l), float(t), float(r), float(b)));
    }
    SCOPED_TRACE(round);
    ExpectExactCover(in, Optimized(in), 25);
    // Stops at the first failing round instead of reporting up to 400 of them, and SCOPED_TRACE
    // names that round.
    if (HasFatalFailure())
      return;
  }
}

TEST(DirtyRects, PixelAlignmentKeepsGridEdgesAndIsStable)
{
  // Every edge on the 1.75 grid already (940 x 1.75 = 1645).
  EXPECT_EQ(IRECT(0, 940, 8, 948).GetPixelAligned(1.75f), IRECT(0, 940, 8, 948));
  // The bottom edge 950 is off the grid (950 x 1.75 = 1662.5), but the top edge 940 is on it and
  // must stay unchanged.
  EXPECT_EQ(IRECT(0, 940, 10, 950).GetPixelAligned(1.75f).T, 940.f);
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> v(0.f, 2000.f);
  // Checks that alignment is idempotent: aligning an already aligned rectangle gives it back
  // unchanged, at whole, fractional and below-one scales.
  for (float scale : {1.f, 1.25f, 1.5f, 1.75f, 2.f, 3.f, 0.75f})
  {
    for (int i = 0; i < 2000; ++i)
    {
      const float a = v(rng), b = v(rng);
      const IRECT once = IRECT(a, a, a + b, a + b).GetPixelAligned(scale);
      EXPECT_EQ(once.GetPixelAligned(scale), once) << scale << " " << a << " " << b;
    }
  }
}

// A control that fills its rectangle and counts its draws.
class Box : public IControl
{
public:
  // The default paramIdx of -1 leaves the box unbound to any parameter.
  explicit Box(const IRECT& r, int paramIdx = -1) : IControl(r, paramIdx) {}
  void Draw(IGui& g) override
  {
    ++draws;
    // Records the clip in force during the draw, so a test can see which area the frame loop
    // limited this control to.
    clipAtDraw = g.GetClipRECT();
  }
  int draws = 0;
  IRECT clipAtDraw;
};

class CountingGui : public RecordingGui
{
public:
  using RecordingGui::RecordingGui;
  // Counts the call, then still runs the recording base's BeginFrame. EndFrame below only counts
  // and does not call the base.
  void BeginFrame() override
  {
    ++begins;
    RecordingGui::BeginFrame();
  }
  void EndFrame() override { ++ends; }
  int begins = 0;
  int ends = 0;
};

TEST(FrameLoop, ClipOfAControlAtScaleTwo)
{
  RecordingDelegate dlg;
  CountingGui g(dlg, 100, 100, 60, 2.f);
  Box* box = static_cast<Box*>(g.AttachControl(new Box(IRECT(10.2f, 10.2f, 20.2f, 20.2f))));
  IRECTList rects;
  ASSERT_TRUE(g.IsDirty(rects));
  // IsDirty has already filled rects, so cleaning the controls before drawing leaves that list
  // intact.
  g.SetAllControlsClean();
  g.DrawDirtyRects(rects);
  EXPECT_EQ(box->draws, 1);
  // The control's fractional rectangle (10.2..20.2) is expected to be clipped to whole-number
  // edges that extend past it on every side.
  EXPECT_EQ(box->clipAtDraw, IRECT(9, 9, 21, 21));
  EXPECT_EQ(g.begins, 1);
  EXPECT_EQ(g.ends, 1);

  IRECTList none;
  EXPECT_FALSE(g.IsDirty(none));
  g.DrawDirtyRects(none);
  // The clean editor reports nothing dirty, and drawing the empty list must not start a frame.
  EXPECT_EQ(g.begins, 1) << "an empty list begins no frame";
}

TEST(FrameLoop, HiddenControlsAndTheHiddenBackground)
{
  RecordingDelegate dlg;
  CountingGui g(dlg, 100, 100);
  Box* background = static_cast<Box*>(g.AttachControl(new Box(IRECT(0, 0, 100, 100))));
  Box* hidden = static_cast<Box*>(g.AttachControl(new Box(IRECT(10, 10, 20, 20))));
  // Both controls are hidden. The first attached one is still expected to draw once, while the
  // other must not draw.
  background->Hide(true);
  hidden->Hide(true);
  IRECTList rects;
  g.IsDirty(rects);
  g.DrawDirtyRects(rects);
  EXPECT_EQ(background->draws, 1);
  EXPECT_EQ(hidden->draws, 0);
}

TEST(FrameLoop, UnionModeDrawsOneArea)
{
  RecordingDelegate dlg;
  CountingGui g(dlg, 200, 200);
  // Union mode is switched on before any control is attached.
  g.SetDrawDirtyUnion(true);
  Box* a = static_cast<Box*>(g.AttachControl(new Box(IRECT(0, 0, 10, 10))));
  Box* b = static_cast<Box*>(g.AttachControl(new Box(IRECT(100, 100, 110, 110))));
  Box* between = static_cast<Box*>(g.AttachControl(new Box(IRECT(50, 50, 60, 60))));
  IRECTList rects;
  rects.Add(IRECT(0, 0, 10, 10));
  rects.Add(IRECT(100, 100, 110, 110));
  g.DrawDirtyRects(rects);
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);
  // between is in neither dirty rectangle but lies inside their union, so it is drawn as well.
  EXPECT_EQ(between->draws, 1) << "inside the union (0,0,110,110)";
  EXPECT_EQ(rects.Size(), 2) << "the list is left as it was";
}

TEST(FrameLoop, AnimationFollowsTheTestClock)
{
  double now = 1000.0;
  // The clock lambda captures now by reference, so advancing now moves the editor's time. The hook
  // is reset at the end of the test, before now goes out of scope.
  SetGuiClockForTesting([&] { return now; });
  RecordingDelegate dlg;
  RecordingGui g(dlg, 100, 100);
  Box* box = static_cast<Box*>(g.AttachControl(new Box(IRECT(0, 0, 10, 10))));
  int ended = 0;
  box->SetAnimationEndActionFunction([&](IControl*) { ++ended; });
  PlainClickAction(box);
  box->SetClean();
  // SetClean does not clear a control that is still animating.
  EXPECT_TRUE(box->IsDirty()) << "an animating control stays dirty";
  now += 50.0;
  // 50 units after the click, progress is 0.5. The end action has not run at that point, and it
  // has run once by 101 units.
  EXPECT_DOUBLE_EQ(box->AnimationProgress(), 0.5);
  IRECTList rects;
  // Clearing the clean state only after the animation ends, through SetAllControlsClean, makes the
  // box report clean.
  EXPECT_TRUE(g.IsDirty(rects));
  EXPECT_EQ(ended, 0);
  now += 51.0;
  g.IsDirty(rects);
  EXPECT_EQ(ended, 1);
  g.SetAllControlsClean();
  EXPECT_FALSE(box->IsDirty());
  SetGuiClockForTesting(nullptr);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
