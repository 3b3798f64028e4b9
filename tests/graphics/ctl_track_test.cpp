// Track base, range slider, XY pad and plot: step cells, handles that stop at
// their neighbours and point away from the track, the XY pad's clamped values
// with y growing upward, and a plot spanning its area (recording backend).

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IVTrackControls.h"
#include "support_recording.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

// Every track in this file uses this style, with the label, the value text and shadows all turned
// off.
const IVStyle kBare = DEFAULT_STYLE.WithShowLabel(false).WithShowValue(false).WithDrawShadows(false);

// Each test attaches its controls to one 400 x 400 recording graphics whose delegate holds four
// parameters.
struct Tracks : ::testing::Test
{
  RecordingDelegate delegate{4};
  RecordingGui gui{delegate, 400, 400};
};

// Records the rectangle given to each DrawTrackFill call before drawing it as the base does, so a
// test can count the lit cells and measure them. Draw goes straight to DrawWidget.
struct StepTracks : IVTrackControlBase
{
  using IVTrackControlBase::IVTrackControlBase;
  void Draw(IGui& g) override { DrawWidget(g); }
  void DrawTrackFill(IGui& g, const IRECT& r, int i, bool above) override
  {
    fills.push_back(r);
    IVTrackControlBase::DrawTrackFill(g, r, i, above);
  }
  std::vector<IRECT> fills;
};

TEST_F(Tracks, FourStepsGiveFiveCellsAndAValueLightsItsCellOnly)
{
  for (EDirection dir : {kVertical, kHorizontal})
  {
    // One track bound to no parameter ({-1}) with 4 steps, built once upright and once lying down.
    auto* t = new StepTracks(IRECT(0.f, 0.f, 100.f, 100.f), "", kBare, {-1}, 4, dir);
    gui.AttachControl(t);
    // Four steps divide the range at five values, so there is one cell for each of 0, 0.25, 0.5,
    // 0.75 and 1.
    ASSERT_EQ(t->NStepRects(), 5);
    const IRECT w = t->GetWidgetRect();
    if (dir == kVertical)
    {
      EXPECT_FLOAT_EQ(t->GetStepRect(0).B, w.B); // cell 0 at the bottom
      EXPECT_FLOAT_EQ(t->GetStepRect(4).T, w.T);
    }
    else
    {
      EXPECT_FLOAT_EQ(t->GetStepRect(0).R, w.R); // cell 0 at the right
      EXPECT_FLOAT_EQ(t->GetStepRect(4).L, w.L);
    }
    // The fills are cleared after SetValue so that only the fills from the next Draw are counted.
    t->SetValue(0.5, 0);
    t->fills.clear();
    t->Draw(gui);
    // A single fill means the value lights its own cell and not the ones below it. That cell
    // covers one fifth of the widget along the track.
    ASSERT_EQ(t->fills.size(), 1u);
    const IRECT cell = t->fills[0];
    if (dir == kVertical)
      EXPECT_FLOAT_EQ(cell.H(), w.H() / 5.f);
    else
      EXPECT_FLOAT_EQ(cell.W(), w.W() / 5.f);
  }
}

TEST_F(Tracks, RangeSliderHandleStopsAtItsNeighbour)
{
  // A 60 x 300 upright slider with two unbound values.
  auto* r = new IVRangeSliderControl(IRECT(0.f, 0.f, 60.f, 300.f), {-1, -1}, "", kBare, kVertical);
  gui.AttachControl(r);
  r->SetValue(0.2, 0);
  r->SetValue(0.8, 1);
  const IRECT h0 = r->HandleRect(0);
  // Hovering picks the handle that the next press and drag will move.
  r->OnMouseOver(h0.MW(), h0.MH(), IMouseMod());
  ASSERT_EQ(r->GetActiveHandle(), 0);
  gui.OnMouseDown({IMouseInfo{h0.MW(), h0.MH(), IMouseMod(true)}});
  // Dragging 200 up would carry handle 0 from 0.2 past handle 1 at 0.8, so it stops at 0.8 and
  // handle 1 stays where it is.
  gui.OnMouseDrag({IMouseInfo{h0.MW(), 0.f, IMouseMod(true), 0.f, -200.f}});
  gui.OnMouseUp({IMouseInfo{h0.MW(), 0.f, IMouseMod(true)}});
  EXPECT_DOUBLE_EQ(r->GetValue(0), 0.8);
  EXPECT_DOUBLE_EQ(r->GetValue(1), 0.8);
  // The second cannot go below the first.
  const IRECT h1 = r->HandleRect(1);
  r->OnMouseOver(h1.MW(), h1.MH(), IMouseMod());
  ASSERT_EQ(r->GetActiveHandle(), 1);
  // A press at y 299, near the bottom, asks for a value near 0 for handle 1. It cannot go below
  // handle 0, now at 0.8.
  r->OnMouseDown(h1.MW(), 299.f, IMouseMod(true));
  EXPECT_DOUBLE_EQ(r->GetValue(1), 0.8);
}

TEST_F(Tracks, HorizontalRangeHandlesPointAwayFromTheTrack)
{
  auto* r = new IVRangeSliderControl(IRECT(0.f, 0.f, 300.f, 60.f), {-1, -1}, "", kBare, kHorizontal);
  gui.AttachControl(r);
  r->SetValue(0.3, 0);
  r->SetValue(0.6, 1);
  const IRECT track = r->GetTrackRect(0);
  EXPECT_GE(r->HandleRect(0).T, track.B);    // the first below the track
  EXPECT_LE(r->HandleRect(1).B, track.MH()); // the second above it, down to the track's middle
  EXPECT_LT(r->HandleRect(1).MH(), track.T);
  // Handle 0 holds the smaller value (0.3 against 0.6), so it sits to the left.
  EXPECT_LT(r->HandleRect(0).MW(), r->HandleRect(1).MW());
}

TEST_F(Tracks, XYPadClampsAndYGrowsUpward)
{
  auto* pad = new IVXYPadControl(IRECT(100.f, 100.f, 200.f, 200.f), {0, 1}, "", kBare);
  gui.AttachControl(pad);
  // In the 100..200 square, x 125 gives (125 - 100) / 100 = 0.25. y 175 gives (200 - 175) / 100 =
  // 0.25, counted up from the bottom.
  gui.OnMouseDown({IMouseInfo{125.f, 175.f, IMouseMod(true)}});
  EXPECT_DOUBLE_EQ(pad->GetValue(0), 0.25);
  EXPECT_DOUBLE_EQ(pad->GetValue(1), 0.25);
  // A point far right of and above the pad clamps both values to 1.
  gui.OnMouseDrag({IMouseInfo{400.f, -50.f, IMouseMod(true), 275.f, -225.f}});
  EXPECT_DOUBLE_EQ(pad->GetValue(0), 1.0);
  EXPECT_DOUBLE_EQ(pad->GetValue(1), 1.0);
  // A point left of and below the pad clamps both values to 0.
  gui.OnMouseDrag({IMouseInfo{0.f, 390.f, IMouseMod(true), -400.f, 440.f}});
  EXPECT_DOUBLE_EQ(pad->GetValue(0), 0.0);
  EXPECT_DOUBLE_EQ(pad->GetValue(1), 0.0);
  gui.OnMouseUp({IMouseInfo{0.f, 390.f, IMouseMod(true)}});
  // The press opens a gesture for parameter 0 and then for parameter 1, and the release closes
  // them in the same order.
  EXPECT_EQ(delegate.begun, (std::vector<int>{0, 1}));
  EXPECT_EQ(delegate.ended, (std::vector<int>{0, 1}));
}

TEST_F(Tracks, SinePlotSpansThePlotArea)
{
  const double pi = std::acos(-1.0);
  // One period of a sine over x in 0..1, sampled at 101 points.
  auto* plot = new IVPlotControl(IRECT(0.f, 0.f, 200.f, 120.f),
                                 {{COLOR_RED, [pi](double x) { return std::sin(2.0 * pi * x); }}}, 101, "", kBare);
  gui.AttachControl(plot);
  ASSERT_EQ(plot->NPlots(), 1);
  const IRECT area = plot->PlotArea();
  const IRECT w = plot->GetWidgetRect();
  // The plot area is inset from the widget by one twelfth of its height at the top and at the
  // bottom.
  EXPECT_FLOAT_EQ(area.T - w.T, w.H() / 12.f);
  EXPECT_FLOAT_EQ(w.B - area.B, w.H() / 12.f);
  gui.ResetLog();
  plot->Draw(gui);
  // The curve: the red stroke's points reach the area's top and bottom and its ends.
  const PaintRec* curve = nullptr;
  // The curve is the last stroke whose first stop is red.
  for (const PaintRec& p : gui.paints)
    if (p.stroke && p.pattern.GetStop(0).mColor == COLOR_RED)
      curve = &p;
  ASSERT_NE(curve, nullptr);
  double minY = 1e9, maxY = -1e9, minX = 1e9, maxX = -1e9;
  for (size_t i = 0; i < curve->path.size(); ++i)
  {
    const PathOp& op = curve->path[i];
    if (op.kind != PathOp::kMoveTo && op.kind != PathOp::kLineTo)
      continue;
    double x, y;
    op.Mapped(0, x, y);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
  // With 101 points, x = 0.25 and x = 0.75 are samples, so the sine reaches exactly 1 and -1.
  // Those values land on the area's top and bottom.
  EXPECT_NEAR(minY, area.T, 0.01);
  EXPECT_NEAR(maxY, area.B, 0.01);
  EXPECT_NEAR(minX, area.L, 0.01);
  EXPECT_NEAR(maxX, area.R, 0.01);
}

TEST_F(Tracks, PlotsWithoutFunctionOrPointsAreRefused)
{
  // The entry with a null function is dropped and only the blue plot is kept.
  IVPlotControl plot(IRECT(0.f, 0.f, 100.f, 100.f), {{COLOR_RED, nullptr}, {COLOR_BLUE, [](double x) { return x; }}},
                     10);
  EXPECT_EQ(plot.NPlots(), 1);
  EXPECT_FALSE(plot.AddPlot(COLOR_GREEN, nullptr));
  EXPECT_TRUE(plot.AddPlot(COLOR_GREEN, [](double) { return 0.0; }));
  // With a single point, the plot given in the constructor is refused, and AddPlot refuses one as
  // well.
  IVPlotControl onePoint(IRECT(0.f, 0.f, 100.f, 100.f), {{COLOR_BLUE, [](double x) { return x; }}}, 1);
  EXPECT_EQ(onePoint.NPlots(), 0);
  EXPECT_FALSE(onePoint.AddPlot(COLOR_GREEN, [](double x) { return x; }));
  onePoint.Draw(gui); // draws the grid only
}

} // namespace
