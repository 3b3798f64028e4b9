// Stroke and fill primitives, grids and data plots. Each clears the path, adds
// its shape and strokes or fills it with a pattern made from the colour.

#include <algorithm>
#include <cmath>

#include "graphics/IGui.h"
#include "graphics/records/Angles.h"

namespace plugkit {
namespace gui {

namespace {
// Per-direction limit, so one grid adds at most 2 × 8192 lines to the path.
constexpr int kMaxGridLines = 8192;

// Limited to 0..1; a value that is not a number counts as 0.
inline float Clamp01(float v)
{
  // A NaN fails the comparison and becomes 0; for example -0.5 gives 0 and 1.7 gives 1.
  if (!(v > 0.f))
    return 0.f;
  return v > 1.f ? 1.f : v;
}

// Dash options of the dotted primitives; false when the dash length cannot
// make a dash (0, negative or not a number), which draws nothing.
bool MakeDashOptions(float dashLen, IStrokeOptions& options)
{
  // NaN fails the first test and infinity the second.
  if (!(dashLen > 0.f) || !std::isfinite(dashLen))
    return false;
  options.mMiterLimit = 10.f;
  // One dash length, at offset 0.
  options.SetDash(&dashLen, 0.f, 1);
  return true;
}
} // namespace

// StrokeColor and FillColor act on the current path and do not clear it, so callers build the path
// first.
void IGui::StrokeColor(const IColor& color, float thickness, const IStrokeOptions& options, const IBlend* pBlend)
{
  PathStroke(IPattern(color), thickness, options, pBlend);
}

void IGui::FillColor(const IColor& color, const IBlend* pBlend) { PathFill(IPattern(color), IFillOptions(), pBlend); }

void IGui::DrawPoint(const IColor& color, float x, float y, const IBlend* pBlend)
{
  // One-unit square whose top-left corner is (x, y).
  FillRect(color, IRECT(x, y, x + 1.f, y + 1.f), pBlend);
}

void IGui::DrawLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend, float thickness,
                    const IStrokeOptions& options)
{
  // Clearing first keeps any earlier path from being stroked again with this line.
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend,
                          float thickness, float dashLen)
{
  IStrokeOptions options;
  if (!MakeDashOptions(dashLen, options))
    return;
  PathClear();
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                        const IBlend* pBlend, float thickness, const IStrokeOptions& options)
{
  PathClear();
  PathTriangle(x1, y1, x2, y2, x3, y3);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness,
                    const IStrokeOptions& options)
{
  PathClear();
  PathRect(bounds);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBL, float cRBR,
                         const IBlend* pBlend, float thickness, const IStrokeOptions& options)
{
  PathClear();
  PathRoundRect(bounds, cRTL, cRTR, cRBL, cRBR);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend,
                         float thickness, const IStrokeOptions& options)
{
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend,
                   float thickness, const IStrokeOptions& options)
{
  PathClear();
  // The arc is added clockwise with the angles exactly as given.
  PathArc(cx, cy, r, a1, a2, kWindingCW);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend, float thickness,
                      const IStrokeOptions& options)
{
  PathClear();
  PathCircle(cx, cy, r);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawEllipse(const IColor& color, float x, float y, float r1, float r2, float angle, const IBlend* pBlend,
                       float thickness, const IStrokeOptions& options)
{
  PathClear();
  PathEllipse(x, y, r1, r2, angle);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness,
                       const IStrokeOptions& options)
{
  PathClear();
  PathEllipse(bounds);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawConvexPolygon(const IColor& color, float* x, float* y, int nPoints, const IBlend* pBlend,
                             float thickness, const IStrokeOptions& options)
{
  PathClear();
  PathConvexPolygon(x, y, nPoints);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness,
                          float dashLen)
{
  IStrokeOptions options;
  if (!MakeDashOptions(dashLen, options))
    return;
  PathClear();
  PathRect(bounds);
  StrokeColor(color, thickness, options, pBlend);
}

void IGui::FillTriangle(const IColor& color, float x1, float y1, float x2, float y2, float x3, float y3,
                        const IBlend* pBlend)
{
  PathClear();
  PathTriangle(x1, y1, x2, y2, x3, y3);
  FillColor(color, pBlend);
}

void IGui::FillRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  PathClear();
  PathRect(bounds);
  FillColor(color, pBlend);
}

void IGui::FillRoundRect(const IColor& color, const IRECT& bounds, float cRTL, float cRTR, float cRBL, float cRBR,
                         const IBlend* pBlend)
{
  PathClear();
  PathRoundRect(bounds, cRTL, cRTR, cRBL, cRBR);
  FillColor(color, pBlend);
}

void IGui::FillRoundRect(const IColor& color, const IRECT& bounds, float cornerRadius, const IBlend* pBlend)
{
  PathClear();
  PathRoundRect(bounds, cornerRadius);
  FillColor(color, pBlend);
}

void IGui::FillCircle(const IColor& color, float cx, float cy, float r, const IBlend* pBlend)
{
  PathClear();
  PathCircle(cx, cy, r);
  FillColor(color, pBlend);
}

void IGui::FillEllipse(const IColor& color, float x, float y, float r1, float r2, float angle, const IBlend* pBlend)
{
  PathClear();
  PathEllipse(x, y, r1, r2, angle);
  FillColor(color, pBlend);
}

void IGui::FillEllipse(const IColor& color, const IRECT& bounds, const IBlend* pBlend)
{
  PathClear();
  PathEllipse(bounds);
  FillColor(color, pBlend);
}

void IGui::FillArc(const IColor& color, float cx, float cy, float r, float a1, float a2, const IBlend* pBlend)
{
  PathClear();
  // Starting at the centre and closing the path makes a pie slice rather than a chord.
  PathMoveTo(cx, cy);
  PathArc(cx, cy, r, a1, a2, kWindingCW);
  PathClose();
  FillColor(color, pBlend);
}

void IGui::FillConvexPolygon(const IColor& color, float* x, float* y, int nPoints, const IBlend* pBlend)
{
  PathClear();
  PathConvexPolygon(x, y, nPoints);
  FillColor(color, pBlend);
}

// Nothing is drawn here; every argument is ignored.
void IGui::DrawBoxShadow(const IRECT& bounds, const IRECT& outerBounds, float xyDrop, float roundness, float blur,
                         const IBlend* pBlend)
{
  // The backend draws it.
  (void)bounds;
  (void)outerBounds;
  (void)xyDrop;
  (void)roundness;
  (void)blur;
  (void)pBlend;
}

// Lines lie strictly inside the bounds, the first one a whole step in: with L = 0, R = 100 and
// step 30, the verticals are at 30, 60 and 90. A step of 1 or less, or non-finite bounds, skips
// that direction.
void IGui::DrawGrid(const IColor& color, const IRECT& bounds, float gridSizeH, float gridSizeV, const IBlend* pBlend,
                    float thickness)
{
  PathClear();
  const bool finite =
      std::isfinite(bounds.L) && std::isfinite(bounds.T) && std::isfinite(bounds.R) && std::isfinite(bounds.B);
  // More lines than any window has pixels only cost time (a step of 1.01 over
  // 3e6 units took seconds); each direction stops after kMaxGridLines.
  int lines = 0;
  // The second test guarantees at least one line before the loop starts.
  if (finite && gridSizeH > 1.f && bounds.L + gridSizeH < bounds.R)
  {
    for (float x = bounds.L + gridSizeH; x < bounds.R && lines < kMaxGridLines; ++lines)
    {
      PathMoveTo(x, bounds.T);
      PathLineTo(x, bounds.B);
      const float next = x + gridSizeH;
      // At large magnitudes adding a small float step can leave x unchanged, which would loop
      // until the cap.
      if (!(next > x))
        break; // the step no longer moves at this magnitude
      x = next;
    }
  }
  lines = 0;
  if (finite && gridSizeV > 1.f && bounds.T + gridSizeV < bounds.B)
  {
    for (float y = bounds.T + gridSizeV; y < bounds.B && lines < kMaxGridLines; ++lines)
    {
      PathMoveTo(bounds.L, y);
      PathLineTo(bounds.R, y);
      const float next = y + gridSizeV;
      if (!(next > y))
        break;
      y = next;
    }
  }
  // Stroked even when no line was added.
  StrokeColor(color, thickness, IStrokeOptions(), pBlend);
}

// Y values are normalised with 0 at the bottom and 1 at the top. The first point always sits at
// bounds.L, even when normXPoints is given. A single point adds only a move, and the loop's
// division by nPoints - 1 never runs.
void IGui::DrawDataPlot(const IColor& color, const IRECT& bounds, const float* normYPoints, int nPoints,
                        const float* normXPoints, const IBlend* pBlend, float thickness, bool fill)
{
  // Without points there is no curve to draw.
  if (!normYPoints || nPoints < 1)
    return;
  const float w = bounds.W();
  const float h = bounds.H();
  PathClear();
  PathMoveTo(bounds.L, bounds.B - h * normYPoints[0]);
  for (int i = 1; i < nPoints; ++i)
  {
    // Without X values the points are spread evenly: 5 points over width 100 land at L + 0, 25,
    // 50, 75 and 100.
    const float x = normXPoints ? bounds.L + w * normXPoints[i]
                                : bounds.L + w / static_cast<float>(nPoints - 1) * static_cast<float>(i);
    PathLineTo(x, bounds.B - h * normYPoints[i]);
  }
  if (fill)
  {
    // Closes the area down to the bottom edge and back to the first point. The fill uses no blend,
    // while the stroke below uses pBlend.
    PathLineTo(bounds.R, bounds.B);
    PathLineTo(bounds.L, bounds.B);
    PathLineTo(bounds.L, bounds.B - h * normYPoints[0]);
    PathFill(IPattern(color), IFillOptions(), nullptr);
  }
  StrokeColor(color, thickness, IStrokeOptions(), pBlend);
}

void IGui::DrawRadialLine(const IColor& color, float cx, float cy, float angle, float rMin, float rMax,
                          const IBlend* pBlend, float thickness, const IStrokeOptions& options)
{
  // Clock angle turned into radians; r1 and r2 come out as rMin and rMax, so the line runs between
  // those radii along the angle.
  const float a = ClockAngleToRadians(angle);
  const float s = std::sin(a);
  const float c = std::cos(a);
  const float r1 = rMin + (rMax - rMin) * 0.f;
  const float r2 = rMin + (rMax - rMin) * 1.f;
  DrawLine(color, cx + r1 * c, cy + r1 * s, cx + r2 * c, cy + r2 * s, pBlend, thickness, options);
}

void IGui::DrawHorizontalLine(const IColor& color, const IRECT& bounds, float y, const IBlend* pBlend, float thickness)
{
  y = Clamp01(y);
  // Measured up from the bottom: y = 0.25 with T = 0 and B = 200 gives 150.
  const float yPos = bounds.B - (bounds.B - bounds.T) * y;
  DrawLine(color, bounds.L, yPos, bounds.R, yPos, pBlend, thickness);
}

void IGui::DrawVerticalLine(const IColor& color, const IRECT& bounds, float x, const IBlend* pBlend, float thickness)
{
  x = Clamp01(x);
  // Snapped to whole units; the horizontal form is not.
  const float xPos = bounds.L + std::trunc((bounds.R - bounds.L) * x);
  DrawLine(color, xPos, bounds.T, xPos, bounds.B, pBlend, thickness);
}

void IGui::DrawHorizontalLine(const IColor& color, float yi, float xLo, float xHi, const IBlend* pBlend,
                              float thickness)
{
  // Raw-coordinate forms: no clamping and no snapping.
  DrawLine(color, xLo, yi, xHi, yi, pBlend, thickness);
}

void IGui::DrawVerticalLine(const IColor& color, float xi, float yLo, float yHi, const IBlend* pBlend, float thickness)
{
  DrawLine(color, xi, yLo, xi, yHi, pBlend, thickness);
}

} // namespace gui
} // namespace plugkit
