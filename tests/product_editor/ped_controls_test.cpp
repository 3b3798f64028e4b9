// The product's own controls on the recording backend: what the level meters, the resize
// handle and the caption draw, exactly.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "plugin/controls/HCaptionControl.h"
#include "plugin/controls/HRICornerResizerControl.h"
#include "plugin/controls/HVMeter.h"
#include "tests/graphics/support_recording.h"

namespace korvel {
namespace {

using namespace plugkit::gui;
using plugkit::gui::test::PaintRec;
using plugkit::gui::test::PathOp;
using plugkit::gui::test::RecordingDelegate;
using plugkit::gui::test::RecordingGui;

// Finds the bounds of a recorded path from its move and line points, each mapped through
// op.Mapped. Curve ops are skipped, so only straight outlines measure correctly. The start
// rectangle is inside out (left 1e9, right -1e9), so the first point sets every edge. A path with
// no such points comes back inside out.
IRECT BoundsOf(const PaintRec& p)
{
  IRECT r(1e9f, 1e9f, -1e9f, -1e9f);
  for (const PathOp& op : p.path)
  {
    if (op.kind != PathOp::kMoveTo && op.kind != PathOp::kLineTo)
      continue;
    double x, y;
    op.Mapped(0, x, y);
    r.L = std::min(r.L, static_cast<float>(x));
    r.T = std::min(r.T, static_cast<float>(y));
    r.R = std::max(r.R, static_cast<float>(x));
    r.B = std::max(r.B, static_cast<float>(y));
  }
  return r;
}

// Reads the first stop of the recorded pattern, so a solid fill and a gradient's first colour
// compare alike. The pattern must have at least one stop.
IColor ColorOf(const PaintRec& p) { return p.pattern.mStops[0].mColor; }

// Each edge may differ by 1e-3 of a pixel, which is enough for the half- and quarter-pixel zone
// edges the meter draws.
void ExpectRect(const IRECT& got, const IRECT& want)
{
  EXPECT_NEAR(got.L, want.L, 1e-3);
  EXPECT_NEAR(got.T, want.T, 1e-3);
  EXPECT_NEAR(got.R, want.R, 1e-3);
  EXPECT_NEAR(got.B, want.B, 1e-3);
}

// The level zones take the foreground, extra 1 and extra 2 colours from bottom to top, over the
// background colour. The zone test checks exactly these values.
IVStyle LayoutMeterStyle()
{
  IVStyle s = DEFAULT_STYLE;
  s.colorSpec.SetColor(kForeground, IColor(255, 20, 200, 20));
  s.colorSpec.SetColor(kExtra1, IColor(255, 200, 200, 20));
  s.colorSpec.SetColor(kExtra2, IColor(255, 200, 20, 20));
  s.colorSpec.SetColor(kBackground, IColor(255, 0, 0, 0));
  return s.WithRoundness(1.f);
}

struct MeterFixture : ::testing::Test
{
  RecordingDelegate dlg;
  RecordingGui g{dlg};
  HVMeter* meter = nullptr;

  void SetUp() override
  {
    // The meter is 51 pixels tall over -24 to 0 dB, so each dB is 2.125 pixels.
    meter = new HVMeter(IRECT(738, 37, 767, 88), LayoutMeterStyle(), -24.f, 0.f, false, false);
    g.AttachControl(meter, 67);
  }
  void Frame()
  {
    // Clearing the log first leaves only this frame's paints, so the tests can index them from
    // zero.
    g.ResetLog();
    meter->Draw(g);
  }
};

// At -40 dB, clamped to the -24 floor, all zones are still drawn. The lower zone ends halfway
// down, at 37 + 25.5 = 62.5 (-12 dB). The top zone ends a quarter of the way down, at 37 + 12.75 =
// 49.75 (-6 dB). Index 4 is the translucent cover.
TEST_F(MeterFixture, ZonesCoverAndPeakLineAtTheLayoutsSize)
{
  meter->SetLevel(-40.0);
  Frame();
  // Background, three zones, the cover, then the peak line.
  ASSERT_GE(g.paints.size(), 6u);
  ExpectRect(BoundsOf(g.paints[1]), IRECT(738, 62.5f, 767, 88));
  EXPECT_EQ(ColorOf(g.paints[1]), IColor(255, 20, 200, 20));
  ExpectRect(BoundsOf(g.paints[2]), IRECT(738, 37, 767, 62.5f));
  EXPECT_EQ(ColorOf(g.paints[2]), IColor(255, 200, 200, 20));
  ExpectRect(BoundsOf(g.paints[3]), IRECT(738, 37, 767, 49.75f));
  EXPECT_EQ(ColorOf(g.paints[3]), IColor(255, 200, 20, 20));
  EXPECT_EQ(ColorOf(g.paints[4]), IColor(229, 0, 0, 0));
}

TEST_F(MeterFixture, LevelsAreClampedAndNaNIsSilence)
{
  const struct
  {
    double in, stored;
  } cases[] = {{3.0, 0.0},
               {-40.0, -24.0},
               {-6.0, -6.0},
               {-std::numeric_limits<double>::infinity(), -24.0},
               {std::numeric_limits<double>::quiet_NaN(), -24.0}};
  // A level above the top is stored as 0. A level below the floor, minus infinity and NaN are all
  // stored as the -24 floor.
  for (const auto& c : cases)
  {
    meter->SetLevel(c.in);
    EXPECT_EQ(meter->GetLevel(), c.stored) << c.in;
  }
  // A NaN never reaches the smoothing or the peak.
  meter->SetLevel(std::numeric_limits<double>::quiet_NaN());
  // Three frames run the smoothing and the peak after a NaN input, and both must stay finite.
  for (int i = 0; i < 3; ++i)
    Frame();
  EXPECT_TRUE(std::isfinite(meter->GetDisplayLevel()));
  EXPECT_TRUE(std::isfinite(meter->GetPeakDB()));
}

TEST_F(MeterFixture, RiseTakesOneFrameFallKeeps37PercentAfter18)
{
  meter->SetLevel(-24.0);
  // Four hundred frames settle the display and the peak at the floor before the timing starts.
  for (int i = 0; i < 400; ++i)
    Frame();
  meter->SetLevel(-6.0);
  Frame();
  EXPECT_NEAR(meter->GetDisplayLevel(), -6.0, 1e-3);
  meter->SetLevel(-24.0);
  for (int i = 0; i < 18; ++i)
    Frame();
  // This is the fraction of the 18 dB drop (-6 to -24) still showing. e^-1 ≈ 0.368 after 18 frames
  // means the fall decays with an 18-frame time constant.
  const double remaining = (meter->GetDisplayLevel() - -24.0) / 18.0;
  EXPECT_NEAR(remaining, std::exp(-1.0), 0.01);
}

TEST_F(MeterFixture, PeakHolds120FramesThenSitsAtTheBottom)
{
  // A fresh meter's peak starts at the top and falls at once; a new peak then holds.
  Frame();
  // The -3 dB level set just before the -24 dB one still becomes the held peak, although no frame
  // is drawn between them.
  meter->SetLevel(-3.0);
  meter->SetLevel(-24.0);
  auto peakY = [&] {
    Frame();
    return BoundsOf(g.paints.back()).T;
  };
  const float held = peakY();
  // A -3 dB peak sits 3/24 of 51 pixels below the top: 37 + 6.375 = 43.375, truncated to 43, with
  // 1.5 pixels of tolerance.
  EXPECT_NEAR(held, static_cast<int>(37 + 51 * 3.0 / 24.0), 1.5);
  for (int i = 1; i <= 120; ++i)
    peakY();
  // After the first held frame and 120 more, the 122nd frame draws the peak line at the bottom
  // edge, 88.
  EXPECT_NEAR(peakY(), 88.f, 1.5);
}

// Spans of 0.5, 0 and 0.8 dB are all under one dB. Each must draw only the background, even with a
// mark added, and every coordinate recorded must be finite, including for the zero span.
TEST_F(MeterFixture, ScalesUnderOneDbDrawOnlyTheBackground)
{
  const struct
  {
    double minDB, maxDB;
  } cases[] = {{-0.5, 0.0}, {0.0, 0.0}, {-24.0, -23.2}};
  for (const auto& c : cases)
  {
    HVMeter m(IRECT(0, 0, 20, 50), LayoutMeterStyle(), static_cast<float>(c.minDB), static_cast<float>(c.maxDB), true,
              true);
    m.AddMark(-6.f);
    m.SetLevel(-0.2);
    g.ResetLog();
    m.Draw(g);
    ASSERT_EQ(g.paints.size(), 1u) << c.minDB << ".." << c.maxDB;
    for (const PathOp& op : g.paints[0].path)
      for (float a : op.args)
        EXPECT_TRUE(std::isfinite(a));
  }
}

TEST_F(MeterFixture, ScaleStepsAndMarks)
{
  IVStyle s = LayoutMeterStyle();
  s.labelText.mSize = 14.f;
  // At 51 pixels tall with 14-pixel labels, the scale steps by 4 dB, giving seven labels from -24
  // to 0.
  HVMeter m(IRECT(0, 0, 20, 51), s, -24.f, 0.f, true, false);
  g.ResetLog();
  m.Draw(g);
  std::vector<std::string> numbers;
  for (const auto& t : g.texts)
    numbers.push_back(t.str);
  EXPECT_EQ(numbers, (std::vector<std::string>{"-24", "-20", "-16", "-12", "-8", "-4", "0"}));
  m.AddMark(-6.f);
  // A second mark at the same dB is not stored again, so one RemoveMark clears it.
  m.AddMark(-6.f);
  EXPECT_EQ(m.GetMarks().size(), 1u);
  m.RemoveMark(-6.f);
  EXPECT_TRUE(m.GetMarks().empty());
}

// A level of 1.0 ends channel 0's bar at two thirds of the 300-pixel width, which rounds to 200. A
// NaN on channel 1 holds a length of 0. An infinite level drawn afterwards must still produce only
// finite coordinates.
TEST(HVUMeter, ZeroDbBarIsTwoThirdsAndNonFiniteIsSilence)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  IVStyle s = DEFAULT_STYLE;
  auto* m = new HVUMeter(IRECT(0, 0, 300, 60), s);
  g.AttachControl(m);
  m->SetChannelLevel(1.0, 0);
  m->SetChannelLevel(std::numeric_limits<double>::quiet_NaN(), 1);
  g.ResetLog();
  m->Draw(g);
  // Two bar areas, then channel 0: over colour bar and the bar up to 0 dB.
  ASSERT_GE(g.paints.size(), 4u);
  EXPECT_NEAR(BoundsOf(g.paints[3]).R, std::round(2.0 * 300 / 3), 1e-3);
  EXPECT_EQ(m->GetHeldLength(1), 0.0);
  m->SetChannelLevel(std::numeric_limits<double>::infinity(), 0);
  g.ResetLog();
  m->Draw(g);
  for (const PaintRec& p : g.paints)
    for (const PathOp& op : p.path)
      for (float a : op.args)
        EXPECT_TRUE(std::isfinite(a));
}

// The resizer is built on the box 781..799 but reads back, once attached as the corner resizer, as
// the 20-pixel square 780..800. It draws one fill of the same colour unhovered and hovered,
// whatever colours the constructor got. Its path runs from the bottom-left corner to the top-right
// one.
TEST(HRICornerResizerControl, AmberTriangleOnTheAttachedBoundsWhateverTheMouse)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg);
  auto* resizer = new HRICornerResizerControl(IRECT(781, 381, 799, 399), 20.f, IColor(10, 0, 0, 0),
                                              IColor(255, 0, 0, 0), IColor(255, 0, 0, 0));
  g.AttachCornerResizer(resizer, kScale, false);
  const IRECT r = resizer->GetRECT();
  for (int hover = 0; hover < 2; ++hover)
  {
    if (hover)
      resizer->OnMouseOver(r.MW(), r.MH(), IMouseMod());
    g.ResetLog();
    resizer->Draw(g);
    ASSERT_EQ(g.paints.size(), 1u);
    EXPECT_EQ(ColorOf(g.paints[0]), IColor(128, 255, 205, 67));
    ASSERT_GE(g.paints[0].path.size(), 3u);
    double x, y;
    g.paints[0].path[0].Mapped(0, x, y);
    EXPECT_EQ(x, r.L);
    EXPECT_EQ(y, r.B);
    g.paints[0].path[1].Mapped(0, x, y);
    EXPECT_EQ(x, r.R);
    EXPECT_EQ(y, r.T);
  }
  ExpectRect(r, IRECT(780, 380, 800, 400));
}

} // namespace
} // namespace korvel
