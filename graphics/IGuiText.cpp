// Text drawing and measuring on top of the backend's DoDrawText and
// DoMeasureText, and the placement of rotated text.

#include <algorithm>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

void IGui::DrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  if (!str || !str[0])
    return;
  DoDrawText(text, str, bounds, pBlend);
}

void IGui::DrawText(const IText& text, const char* str, float x, float y, const IBlend* pBlend)
{
  // A zero-size rectangle: the alignment is taken relative to the point.
  DrawText(text, str, IRECT(x, y, x, y), pBlend);
}

float IGui::MeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  if (!str || !str[0])
    return 0.f;
  return DoMeasureText(text, str, bounds);
}

namespace {
// Bounding box of two points.
IRECT BoxOf(double x1, double y1, double x2, double y2)
{
  return IRECT(static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y2)),
               static_cast<float>(std::max(x1, x2)), static_cast<float>(std::max(y1, y2)));
}
} // namespace

void IGui::CalculateTextRotation(const IText& text, const IRECT& bounds, IRECT& rect, double& tx, double& ty) const
{
  if (text.mAngle == 0.f)
    return;

  IMatrix m;
  m.Rotate(text.mAngle);

  double x1 = rect.L, y1 = rect.T; // left-top
  double x2 = rect.L, y2 = rect.B; // left-bottom
  double x3 = rect.R, y3 = rect.T; // right-top
  double x4 = rect.R, y4 = rect.B; // right-bottom
  m.TransformPoint(x1, y1);
  m.TransformPoint(x2, y2);
  m.TransformPoint(x3, y3);
  m.TransformPoint(x4, y4);

  const IRECT left = BoxOf(x1, y1, x2, y2);
  const IRECT right = BoxOf(x3, y3, x4, y4);
  rect = left.Union(right);

  switch (text.mAlign)
  {
    case kAlignNear: tx = bounds.L - rect.L; break;
    case kAlignCenter: tx = bounds.MW() - rect.MW(); break;
    case kAlignFar: tx = bounds.R - rect.R; break;
    default: break;
  }
  switch (text.mVAlign)
  {
    case kVAlignTop: ty = bounds.T - rect.T; break;
    case kVAlignMiddle: ty = bounds.MH() - rect.MH(); break;
    case kVAlignBottom: ty = bounds.B - rect.B; break;
    default: break;
  }
}

void IGui::MeasureRotatedText(const IText& text, IRECT& bounds, IRECT& rect) const
{
  double tx = 0.0;
  double ty = 0.0;
  CalculateTextRotation(text, bounds, rect, tx, ty);
  rect = rect.GetTranslated(static_cast<float>(tx), static_cast<float>(ty));
}

} // namespace gui
} // namespace plugkit
