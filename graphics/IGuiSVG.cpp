// SVG drawing: a parsed document's shapes drawn through the path interface,
// fitted into a rectangle or turned about a point, with the SVG paints turned
// into patterns and every sub-path made solid or a hole by how often the
// shape's other sub-paths enclose it.

#include <cmath>

#include "graphics/IGui.h"
#include "graphics/svg/SVGImage.h"

namespace plugkit {
namespace gui {

namespace {

// Whether a sub-path lies inside an odd number of the shape's other sub-paths:
// a ray from its first point out past its bounds' top-left corner is crossed
// by their outlines (taken as polygons through their on-curve points).
bool EnclosedOddTimes(const NSVGshape& shape, const NSVGpath& path)
{
  const float rayStart[2] = {path.pts[0], path.pts[1]};
  const float rayEnd[2] = {path.bounds[0] - 1.f, path.bounds[1] - 1.f};
  int crossings = 0;
  for (const NSVGpath* other = shape.paths; other; other = other->next)
  {
    if (other == &path || other->npts <= 3)
      continue;
    // The ray runs up and to the left from its start, and the polygon's corners lie inside
    // its path's bounds: a path wholly to the right of or below the start cannot cross it.
    if (other->bounds[0] > rayStart[0] || other->bounds[1] > rayStart[1])
      continue;
    for (int i = 0; i < other->npts; i += 3)
    {
      const float* a = other->pts + 2 * i;
      const int next = i + 3 < other->npts ? i + 3 : 0; // the last edge returns to the start
      const float* b = other->pts + 2 * next;
      const float t = IntersectLines(rayStart, rayEnd, a, b); // along the edge
      if (!(t >= 0.f && t < 1.f))
        continue;                                             // NaN (parallel) never counts
      const float u = IntersectLines(a, b, rayStart, rayEnd); // along the ray
      if (u >= 0.f)
        ++crossings;
    }
  }
  return (crossings % 2) == 1;
}

ELineCap CapOf(int cap)
{
  switch (cap)
  {
    case NSVG_CAP_ROUND: return kCapRound;
    case NSVG_CAP_SQUARE: return kCapSquare;
    default: return kCapButt;
  }
}

ELineJoin JoinOf(int join)
{
  switch (join)
  {
    case NSVG_JOIN_ROUND: return kJoinRound;
    case NSVG_JOIN_BEVEL: return kJoinBevel;
    default: return kJoinMiter;
  }
}

IColor ColorOf(unsigned int abgr, int alpha)
{
  return IColor(alpha, static_cast<int>(abgr & 0xFF), static_cast<int>((abgr >> 8) & 0xFF),
                static_cast<int>((abgr >> 16) & 0xFF));
}

} // namespace

void IGui::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* pBlend)
{
  if (!svg.IsValid())
    return;
  const float w = svg.W();
  const float h = svg.H();
  if (!(w > 0.f && h > 0.f))
    return;
  const float scale = std::min(bounds.W() / w, bounds.H() / h);
  // A rectangle without area (or not a number) would make a singular transform.
  if (!(scale > 0.f) || !std::isfinite(scale))
    return;
  PathTransformSave();
  double x = bounds.L;
  double y = bounds.T;
  if (bounds.W() > w * scale)
    x += static_cast<double>(bounds.W()) * 0.5 - static_cast<double>(w * scale) * 0.5;
  if (bounds.H() > h * scale)
    y += static_cast<double>(bounds.H()) * 0.5 - static_cast<double>(h * scale) * 0.5;
  PathTransformTranslate(static_cast<float>(x), static_cast<float>(y));
  PathTransformScale(scale, scale);
  DrawSVGShapes(svg, pBlend);
  PathTransformRestore();
}

void IGui::DrawRotatedSVG(const ISVG& svg, float destCentreX, float destCentreY, float width, float height,
                          double angle, const IBlend* pBlend)
{
  if (!svg.IsValid())
    return;
  PathTransformSave();
  PathTransformTranslate(destCentreX, destCentreY);
  PathTransformRotate(static_cast<float>(angle));
  DrawSVG(svg, IRECT(-width / 2.f, -height / 2.f, width / 2.f, height / 2.f), pBlend);
  PathTransformRestore();
}

void IGui::DrawSVGShapes(const ISVG& svg, const IBlend* pBlend)
{
  if (!svg.IsValid())
    return;
  for (const NSVGshape* shape = svg.mImage->shapes; shape; shape = shape->next)
  {
    if (!(shape->flags & NSVG_FLAGS_VISIBLE))
      continue;
    PathClear();
    for (const NSVGpath* path = shape->paths; path; path = path->next)
    {
      if (path->npts < 1)
        continue;
      const float* p = path->pts;
      PathMoveTo(p[0], p[1]);
      for (int i = 1; i + 2 < path->npts; i += 3)
      {
        const float* c = p + 2 * i;
        PathCubicBezierTo(c[0], c[1], c[2], c[3], c[4], c[5]);
      }
      if (path->closed)
        PathClose();
      // Clockwise makes a hole, counter-clockwise a solid area.
      PathSetWinding(EnclosedOddTimes(*shape, *path));
    }
    if (shape->fill.type != NSVG_PAINT_NONE)
    {
      const IFillOptions options(kFillPreserveWinding, shape->stroke.type != NSVG_PAINT_NONE);
      PathFill(GetSVGPattern(shape->fill, shape->opacity), options, pBlend);
    }
    if (shape->stroke.type != NSVG_PAINT_NONE)
    {
      IStrokeOptions options;
      options.mMiterLimit = shape->miterLimit;
      options.mPreserve = false;
      options.mCapOption = CapOf(shape->strokeLineCap);
      options.mJoinOption = JoinOf(shape->strokeLineJoin);
      options.SetDash(shape->strokeDashArray, shape->strokeDashOffset, shape->strokeDashCount);
      PathStroke(GetSVGPattern(shape->stroke, shape->opacity), shape->strokeWidth, options, pBlend);
    }
  }
}

IPattern IGui::GetSVGPattern(const NSVGpaint& paint, float opacity)
{
  const float scaled = std::isnan(opacity) ? 0.f : std::roundf(opacity * 255.f);
  const int alpha = static_cast<int>(std::min(255.f, std::max(0.f, scaled)));
  switch (paint.type)
  {
    case NSVG_PAINT_COLOR:
      // The paint colour's own alpha byte is not used: the shape's opacity decides.
      return IPattern(ColorOf(paint.color, alpha));
    case NSVG_PAINT_LINEAR_GRADIENT:
    case NSVG_PAINT_RADIAL_GRADIENT:
    {
      const NSVGgradient* g = paint.gradient;
      IPattern pattern(paint.type == NSVG_PAINT_LINEAR_GRADIENT ? kLinearPattern : kRadialPattern);
      if (!g)
        return pattern; // no stops: not drawable, draws nothing
      switch (g->spread)
      {
        case NSVG_SPREAD_REFLECT: pattern.mExtend = kExtendReflect; break;
        case NSVG_SPREAD_REPEAT: pattern.mExtend = kExtendRepeat; break;
        default: pattern.mExtend = kExtendPad; break;
      }
      pattern.SetTransform(IMatrix(g->xform[0], g->xform[1], g->xform[2], g->xform[3], g->xform[4], g->xform[5]));
      for (int i = 0; i < g->nstops && i < IPattern::kMaxStops; ++i)
        pattern.AddStop(ColorOf(g->stops[i].color, 255), g->stops[i].offset);
      return pattern;
    }
    default: return IPattern(IColor(alpha, 0, 0, 0));
  }
}

} // namespace gui
} // namespace plugkit
