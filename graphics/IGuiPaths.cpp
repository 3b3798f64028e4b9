// Shape builders, the clip region and the current transform with its stack of
// saved states. Everything here is backend-neutral: it reaches the backend
// only through the virtual path operations.

#include <cmath>
#include <limits>

#include "graphics/IGui.h"
#include "graphics/records/Angles.h"

namespace plugkit {
namespace gui {

// Returns how far along p3 to p4 the line through p1 and p2 crosses, as a fraction, or NaN when
// the lines are near parallel. With p1 (0,0), p2 (1,0), p3 (0.5,-1) and p4 (0.5,3), the
// denominator is 4 and the numerator 1, giving 0.25, the point (0.5, 0).
float IntersectLines(const float* p1, const float* p2, const float* p3, const float* p4)
{
  const float dx = p2[0] - p1[0];
  const float dy = p2[1] - p1[1];
  const float denominator = (p4[1] - p3[1]) * dx - (p4[0] - p3[0]) * dy;
  if (std::fabs(denominator) < 1e-8f)
    return std::numeric_limits<float>::quiet_NaN();
  return -(dx * (p3[1] - p1[1]) - dy * (p3[0] - p1[0])) / denominator;
}

void IGui::PathRect(const IRECT& r)
{
  // Traces top-left, top-right, bottom-right, bottom-left, then closes.
  PathMoveTo(r.L, r.T);
  PathLineTo(r.R, r.T);
  PathLineTo(r.R, r.B);
  PathLineTo(r.L, r.B);
  PathClose();
}

void IGui::PathRoundRect(const IRECT& r, float ctl, float ctr, float cbl, float cbr)
{
  // One positive radius is enough to take the arc route. A zero radius then makes its corner's arc
  // a single point at that corner.
  if (ctl <= 0.f && ctr <= 0.f && cbl <= 0.f && cbr <= 0.f)
  {
    PathRect(r);
    return;
  }
  PathMoveTo(r.L, r.T + ctl);
  PathArc(r.L + ctl, r.T + ctl, ctl, 270.f, 360.f);
  PathArc(r.R - ctr, r.T + ctr, ctr, 0.f, 90.f);
  PathArc(r.R - cbr, r.B - cbr, cbr, 90.f, 180.f);
  PathArc(r.L + cbl, r.B - cbl, cbl, 180.f, 270.f);
  PathClose();
}

void IGui::PathRoundRect(const IRECT& r, float cornerRadius)
{
  PathRoundRect(r, cornerRadius, cornerRadius, cornerRadius, cornerRadius);
}

void IGui::PathCircle(float cx, float cy, float r)
{
  // Moves to the top of the circle first, so the full arc starts on the path and adds no extra
  // line segment.
  PathMoveTo(cx, cy - r);
  PathArc(cx, cy, r, 0.f, 360.f);
  PathClose();
}

void IGui::PathEllipse(float x, float y, float r1, float r2, float angle)
{
  // A radius that is not positive (or not a number) adds nothing.
  if (!(r1 > 0.f) || !(r2 > 0.f))
    return;
  // Draws a unit circle under translate, rotate and scale, so the radii stretch the circle along
  // the rotated axes about (x, y). The restore keeps the transform from leaking into later shapes.
  PathTransformSave();
  PathTransformTranslate(x, y);
  PathTransformRotate(angle);
  PathTransformScale(r1, r2);
  PathCircle(0.f, 0.f, 1.f);
  PathTransformRestore();
}

// A rectangle with zero width or height adds nothing, through the radius check.
void IGui::PathEllipse(const IRECT& r) { PathEllipse(r.MW(), r.MH(), r.W() / 2.f, r.H() / 2.f, 0.f); }

void IGui::PathConvexPolygon(float* x, float* y, int nPoints)
{
  // Null arrays or no points add nothing. A single point is moved to and closed.
  if (!x || !y || nPoints < 1)
    return;
  PathMoveTo(x[0], y[0]);
  for (int i = 1; i < nPoints; ++i)
    PathLineTo(x[i], y[i]);
  PathClose();
}

void IGui::PathTriangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
  PathMoveTo(x1, y1);
  PathLineTo(x2, y2);
  PathLineTo(x3, y3);
  PathClose();
}

void IGui::PathRadialLine(float cx, float cy, float angle, float rMin, float rMax)
{
  const float a = ClockAngleToRadians(angle);
  const float s = std::sin(a);
  const float c = std::cos(a);
  // Adds an open segment along the ray from rMin to rMax, with no close.
  PathMoveTo(cx + rMin * c, cy + rMin * s);
  PathLineTo(cx + rMax * c, cy + rMax * s);
}

void IGui::PathClipRegion(const IRECT r)
{
  // While a layer is drawn, the clip stays inside that layer. Otherwise it stays inside the area
  // of the control being drawn. An empty r clips to that whole area.
  const IRECT drawArea = mLayers.empty() ? mClipRECT : mLayers.back()->Bounds();
  const IRECT clip = r.Empty() ? drawArea : r.Intersect(drawArea);
  // The clip is given in untransformed editor units; the current transform
  // stays in force for what follows.
  PathTransformSetMatrix(IMatrix());
  SetClipRegion(clip);
  PathTransformSetMatrix(mTransform);
}

// --- Transforms -----------------------------------------------------------------

void IGui::PathTransformSave() { mTransformStates.push_back(mTransform); }

void IGui::PathTransformRestore()
{
  // A restore with nothing saved leaves the transform as it is.
  if (mTransformStates.empty())
    return;
  mTransform = mTransformStates.back();
  mTransformStates.pop_back();
  ApplyTransform();
}

void IGui::PathTransformReset(bool clearStates)
{
  // DrawControl passes true, so saves left unmatched by one control do not reach the next.
  if (clearStates)
    mTransformStates.clear();
  mTransform = IMatrix();
  ApplyTransform();
}

void IGui::PathTransformTranslate(float x, float y)
{
  // Each change is passed to the backend at once, so paths added afterwards use it.
  mTransform.Translate(x, y);
  ApplyTransform();
}

void IGui::PathTransformScale(float x, float y)
{
  mTransform.Scale(x, y);
  ApplyTransform();
}

void IGui::PathTransformScale(float scale) { PathTransformScale(scale, scale); }

void IGui::PathTransformRotate(float angle)
{
  mTransform.Rotate(angle);
  ApplyTransform();
}

void IGui::PathTransformSkew(float xAngle, float yAngle)
{
  mTransform.Skew(xAngle, yAngle);
  ApplyTransform();
}

void IGui::PathTransformMatrix(const IMatrix& matrix)
{
  mTransform.Transform(matrix);
  ApplyTransform();
}

// --- Stroke and fill gates ----------------------------------------------------------

void IGui::PathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options, const IBlend* pBlend)
{
  if (!pattern.IsDrawable())
  {
    // Without mPreserve the path is still dropped, so the next shape does not add onto this one.
    if (!options.mPreserve)
      PathClear();
    return;
  }
  DoPathStroke(pattern, thickness, options, pBlend);
}

void IGui::PathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend)
{
  if (!pattern.IsDrawable())
  {
    // The fill clears the path the same way as the stroke does.
    if (!options.mPreserve)
      PathClear();
    return;
  }
  DoPathFill(pattern, options, pBlend);
}

} // namespace gui
} // namespace plugkit
