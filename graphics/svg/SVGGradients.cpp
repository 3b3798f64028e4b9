// Gradients: their definitions and stops, references between them, and the
// paint each referencing shape gets (a transform into pattern space).

#include "graphics/svg/SVGDocument.h"

namespace plugkit {
namespace svg {

void Document::Gradient(bool radial, const std::vector<XmlAttribute>& attrs, const Style& s)
{
  // The viewport at definition time is kept, so percentages resolve against it and not against the
  // shape that uses the gradient.
  GradientDef g;
  g.radial = radial;
  g.vpW = s.vpW;
  g.vpH = s.vpH;
  for (const XmlAttribute& a : attrs)
  {
    const Span& n = a.name;
    Length l;
    if (n.Is("id"))
      g.id = a.value;
    else if (n.Is("href") || n.Is("xlink:href"))
    {
      const Span v = a.value.Trim();
      // Only local references of the form "#id" are kept, and a bare "#" is ignored.
      if (v.n > 1 && v.p[0] == '#')
        g.href = Span{v.p + 1, v.n - 1};
    }
    else if (n.Is("gradientUnits"))
    {
      const Span v = a.value.Trim();
      if (v.Is("userSpaceOnUse"))
        g.units = 0;
      else if (v.Is("objectBoundingBox"))
        g.units = 1;
    }
    else if (n.Is("gradientTransform"))
    {
      Matrix m;
      if (ParseTransform(a.value, m))
      {
        g.xform = m;
        g.hasXform = true;
      }
    }
    else if (n.Is("spreadMethod"))
    {
      const Span v = a.value.Trim();
      if (v.Is("pad"))
        g.spread = NSVG_SPREAD_PAD;
      else if (v.Is("reflect"))
        g.spread = NSVG_SPREAD_REFLECT;
      else if (v.Is("repeat"))
        g.spread = NSVG_SPREAD_REPEAT;
    }
    else if (!ParseLength(a.value, l))
      continue;
    else if (!radial && n.Is("x1"))
      g.x1 = l, g.hasX1 = true;
    else if (!radial && n.Is("y1"))
      g.y1 = l, g.hasY1 = true;
    else if (!radial && n.Is("x2"))
      g.x2 = l, g.hasX2 = true;
    else if (!radial && n.Is("y2"))
      g.y2 = l, g.hasY2 = true;
    else if (radial && n.Is("cx"))
      g.cx = l, g.hasCx = true;
    else if (radial && n.Is("cy"))
      g.cy = l, g.hasCy = true;
    else if (radial && n.Is("r") && l.value >= 0)
      g.r = l, g.hasR = true;
  }
  mGradients.push_back(std::move(g));
  const GradientDef& added = mGradients.back();
  if (!added.id.Empty())
    mGradientIds.emplace(std::string(added.id.p, added.id.n), mGradients.size() - 1); // the first id wins
}

void Document::Stop(const std::vector<XmlAttribute>& attrs, const Style& parent)
{
  if (mGradients.empty())
    return;
  // stop-color and stop-opacity are reset so that they are not inherited from the parent.
  Style s = parent;
  s.stopColor = 0;
  s.stopOpacity = 1;
  ApplyAttributes(s, attrs);
  double offset = 0;
  // A missing or unparseable offset stays 0.
  ParseFraction(FindAttr(attrs, "offset"), offset);
  GradientDef& g = mGradients.back();
  // Stops past kMaxStops are dropped.
  if (g.stops.size() >= kMaxStops)
    return;
  // Offsets never go backwards.
  if (!g.stops.empty())
    offset = std::max(offset, static_cast<double>(g.stops.back().offset));
  g.stops.push_back(NSVGgradientStop{s.stopColor | (AlphaByte(s.stopOpacity) << 24), static_cast<float>(offset)});
}

void Document::ResolveGradients()
{
  // Resolution works on a copy, so each chain reads the definitions as written and not already
  // merged ones.
  mResolved = mGradients;
  for (size_t i = 0; i < mResolved.size(); ++i)
  {
    GradientDef& g = mResolved[i];
    Span href = mGradients[i].href;
    // The hop limit also ends reference cycles, such as a pointing to b and b back to a.
    for (int hop = 0; hop < kMaxHrefChain && !href.Empty(); ++hop)
    {
      const auto it = mGradientIds.find(std::string(href.p, href.n));
      if (it == mGradientIds.end())
        break;
      const GradientDef& r = mGradients[it->second];
      if (g.units < 0)
        g.units = r.units;
      if (!g.hasXform && r.hasXform)
      {
        g.xform = r.xform;
        g.hasXform = true;
      }
      if (g.spread < 0)
        g.spread = r.spread;
      // Stops are taken whole from the first gradient in the chain that has any.
      if (g.stops.empty())
        g.stops = r.stops;
      // Geometry passes only between gradients of the same kind; units, transform, spread and
      // stops pass between any.
      if (r.radial == g.radial)
      {
        if (!g.hasX1 && r.hasX1)
          g.x1 = r.x1, g.hasX1 = true;
        if (!g.hasY1 && r.hasY1)
          g.y1 = r.y1, g.hasY1 = true;
        if (!g.hasX2 && r.hasX2)
          g.x2 = r.x2, g.hasX2 = true;
        if (!g.hasY2 && r.hasY2)
          g.y2 = r.y2, g.hasY2 = true;
        if (!g.hasCx && r.hasCx)
          g.cx = r.cx, g.hasCx = true;
        if (!g.hasCy && r.hasCy)
          g.cy = r.cy, g.hasCy = true;
        if (!g.hasR && r.hasR)
          g.r = r.r, g.hasR = true;
      }
      href = r.href;
    }
  }
}

void Document::MakePaint(const PaintRef& paint, unsigned color, const ShapeBuild& shape, NSVGpaint& out)
{
  // The paint is none unless a case below sets it.
  out.type = NSVG_PAINT_NONE;
  out.color = 0;
  out.gradient = nullptr;
  if (paint.kind == PaintRef::kColor)
  {
    out.type = NSVG_PAINT_COLOR;
    out.color = color;
    return;
  }
  if (paint.kind != PaintRef::kUrl)
    return;
  const auto it = mGradientIds.find(std::string(paint.url.p, paint.url.n));
  if (it == mGradientIds.end())
    return; // a missing paint server paints nothing
  const GradientDef& g = mResolved[it->second];
  if (g.stops.empty())
    return;
  // A single stop paints a solid colour.
  if (g.stops.size() == 1)
  {
    out.type = NSVG_PAINT_COLOR;
    out.color = g.stops[0].color;
    return;
  }
  // Units left unset count as bounding-box units.
  const bool bbox = g.units != 0;
  const double* lb = shape.localBounds;
  const double bw = lb[2] - lb[0];
  const double bh = lb[3] - lb[1];
  if (bbox && !(bw > 0 && bh > 0))
    return; // bounding-box units need an area

  // Coordinates of the gradient: fractions in bounding-box units, user units otherwise.
  auto coord = [&](const Length& l, bool has, double fallbackFraction, int axis) {
    // Without the attribute, the fallback is a fraction of the box, or of the viewport in user
    // units; linear x2 then becomes vpW.
    if (!has)
      return bbox ? fallbackFraction
                  : fallbackFraction *
              (axis == 0       ? g.vpW
                   : axis == 1 ? g.vpH
                               : std::sqrt((g.vpW * g.vpW + g.vpH * g.vpH) / 2));
    // In bounding-box units 50% and 0.5 both give 0.5.
    if (bbox)
      return l.unit == Unit::kPercent ? l.value / 100.0 : l.value;
    const double base = axis == 0 ? g.vpW : axis == 1 ? g.vpH : std::sqrt((g.vpW * g.vpW + g.vpH * g.vpH) / 2);
    return LengthToPx(l, mDpi, base);
  };
  // The map from pattern space into the gradient's own space.
  Matrix toGradient;
  bool degenerate = false;
  if (g.radial)
  {
    const double cx = coord(g.cx, g.hasCx, 0.5, 0);
    const double cy = coord(g.cy, g.hasCy, 0.5, 1);
    const double r = coord(g.r, g.hasR, 0.5, 2);
    degenerate = !(r > 0);
    // This maps the unit circle of pattern space onto the centre and radius.
    toGradient = Matrix{{r, 0, 0, r, cx, cy}};
  }
  else
  {
    const double x1 = coord(g.x1, g.hasX1, 0.0, 0);
    const double y1 = coord(g.y1, g.hasY1, 0.0, 1);
    const double x2 = coord(g.x2, g.hasX2, 1.0, 0);
    const double y2 = coord(g.y2, g.hasY2, 0.0, 1);
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    degenerate = dx == 0 && dy == 0;
    // The start point is the translation, and the linear part is built from the vector (dx, dy)
    // and its perpendicular, both as long as the gradient.
    toGradient = Matrix{{dy, -dx, dx, dy, x1, y1}};
  }
  if (degenerate)
  {
    // No extent: the area takes the last stop's colour.
    out.type = NSVG_PAINT_COLOR;
    out.color = g.stops.back().color;
    return;
  }
  // The order is the shape's transform, then gradientTransform, then the bounding box, then the
  // gradient's own space.
  Matrix toDocument = shape.style.xform;
  if (g.hasXform)
    toDocument = toDocument * g.xform;
  // This maps the unit square onto the local bounds: bounds 10 to 30 by 0 to 20 give {20, 0, 0,
  // 20, 10, 0}.
  if (bbox)
    toDocument = toDocument * Matrix{{bw, 0, 0, bh, lb[0], lb[1]}};
  toDocument = toDocument * toGradient;
  Matrix toPattern;
  // A singular map paints nothing.
  if (!toDocument.Invert(toPattern))
    return;
  for (double v : toPattern.m)
    if (!FiniteFloat(v))
      return;

  // The unique_ptr frees the gradient if allocating its stops throws.
  std::unique_ptr<NSVGgradient> grad(new NSVGgradient());
  grad->stops = new NSVGgradientStop[g.stops.size()];
  grad->nstops = static_cast<int>(g.stops.size());
  std::copy(g.stops.begin(), g.stops.end(), grad->stops);
  for (int k = 0; k < 6; ++k)
    grad->xform[k] = static_cast<float>(toPattern.m[k]);
  // An unset spread method becomes pad.
  grad->spread = static_cast<char>(g.spread < 0 ? NSVG_SPREAD_PAD : g.spread);
  out.type = static_cast<signed char>(g.radial ? NSVG_PAINT_RADIAL_GRADIENT : NSVG_PAINT_LINEAR_GRADIENT);
  out.gradient = grad.release();
}

} // namespace svg
} // namespace plugkit
