// Presentation properties of SVG elements, from attributes and style
// declarations, into the inherited style.

#include "graphics/svg/SVGDocument.h"

namespace plugkit {
namespace svg {

bool Document::LengthAttr(const std::vector<XmlAttribute>& attrs, const char* name, int axis, const Style& s,
                          double& out) const
{
  // Only the first attribute with this name is used: a bad value returns false and later
  // duplicates are not tried. out changes only on success.
  for (const XmlAttribute& a : attrs)
  {
    if (!a.name.Is(name))
      continue;
    Length l;
    if (!ParseLength(a.value, l))
      return false;
    const double v = Px(l, axis, s);
    // A value that does not fit a finite float is rejected, just like malformed text.
    if (!FiniteFloat(v))
      return false;
    out = v;
    return true;
  }
  return false;
}

Style Document::ChildStyle() const
{
  // The innermost style on the stack is copied, so the stack must not be empty. Stop colour and
  // stop opacity are reset rather than inherited.
  Style s = mStyles.back();
  s.stopColor = 0;
  s.stopOpacity = 1;
  return s;
}

void Document::ApplyProperty(Style& s, Span name, Span value)
{
  // Each property keeps its previous value when the text does not parse, so an invalid declaration
  // leaves the inherited value in place.
  value = value.Trim();
  double v = 0;
  if (name.Is("fill"))
  {
    PaintRef p;
    if (ParsePaint(value, p))
      s.fill = p;
  }
  else if (name.Is("stroke"))
  {
    PaintRef p;
    if (ParsePaint(value, p))
      s.stroke = p;
  }
  else if (name.Is("color"))
  {
    unsigned c = 0;
    if (ParseColor(value, c))
      s.color = c;
  }
  else if (name.Is("fill-opacity"))
  {
    if (ParseFraction(value, v))
      s.fillOpacity = v;
  }
  else if (name.Is("stroke-opacity"))
  {
    if (ParseFraction(value, v))
      s.strokeOpacity = v;
  }
  else if (name.Is("opacity"))
  {
    if (ParseFraction(value, v))
      s.ownOpacity = v;
  }
  else if (name.Is("stroke-width"))
  {
    Length l;
    if (ParseLength(value, l))
    {
      v = Px(l, 2, s);
      // Negative or non-finite widths are ignored.
      if (v >= 0 && FiniteFloat(v))
        s.strokeWidth = v;
    }
  }
  else if (name.Is("stroke-linecap"))
  {
    if (value.Is("butt"))
      s.cap = NSVG_CAP_BUTT;
    else if (value.Is("round"))
      s.cap = NSVG_CAP_ROUND;
    else if (value.Is("square"))
      s.cap = NSVG_CAP_SQUARE;
  }
  else if (name.Is("stroke-linejoin"))
  {
    if (value.Is("miter"))
      s.join = NSVG_JOIN_MITER;
    else if (value.Is("round"))
      s.join = NSVG_JOIN_ROUND;
    else if (value.Is("bevel"))
      s.join = NSVG_JOIN_BEVEL;
  }
  else if (name.Is("stroke-miterlimit"))
  {
    // Miter limits below 1 are ignored.
    if (ParseNumber(value, v) && v >= 1)
      s.miterLimit = v;
  }
  else if (name.Is("stroke-dasharray"))
  {
    if (value.Is("none"))
    {
      s.dashCount = 0;
      return;
    }
    double d[8];
    int count = 0;
    size_t i = 0;
    double sum = 0;
    for (;;)
    {
      // A malformed or negative entry drops the whole list and leaves the previous dash settings
      // unchanged.
      SkipSeparators(value.p, value.n, i);
      if (i >= value.n)
        break;
      Length l;
      if (!ReadLength(value.p, value.n, i, l))
        return; // malformed: ignored
      const double px = Px(l, 2, s);
      if (px < 0 || !FiniteFloat(px))
        return;
      // Only the first 8 entries are stored, but every entry adds to sum, which must be positive
      // or dashing is turned off.
      if (count < 8)
        d[count++] = px;
      sum += px;
    }
    if (count == 0 || !(sum > 0) || !FiniteFloat(sum))
    {
      s.dashCount = 0;
      return;
    }
    // An odd list is repeated to make it even.
    const int n = count;
    // Example: "5 2 3" becomes 5 2 3 5 2 3 with count 6. Copying stops once 8 slots are full.
    if (n % 2 == 1)
      for (int k = 0; k < n && count < 8; ++k)
        d[count++] = d[k];
    s.dashCount = count;
    std::copy(d, d + count, s.dash);
  }
  else if (name.Is("stroke-dashoffset"))
  {
    Length l;
    if (ParseLength(value, l))
    {
      v = Px(l, 2, s);
      if (FiniteFloat(v))
        s.dashOffset = v;
    }
  }
  else if (name.Is("fill-rule"))
  {
    if (value.Is("nonzero"))
      s.fillRule = NSVG_FILLRULE_NONZERO;
    else if (value.Is("evenodd"))
      s.fillRule = NSVG_FILLRULE_EVENODD;
  }
  else if (name.Is("display"))
  {
    // Other values leave displayNone as it was inherited.
    if (value.Is("none"))
      s.displayNone = true;
  }
  else if (name.Is("visibility"))
  {
    if (value.Is("hidden") || value.Is("collapse"))
      s.visible = false;
    else if (value.Is("visible"))
      s.visible = true;
  }
  else if (name.Is("stop-color"))
  {
    unsigned c = 0;
    // currentColor takes the colour already in this style, so a color attribute that comes later
    // on the same element does not change it.
    if (value.IsNoCase("currentColor"))
      s.stopColor = s.color;
    else if (ParseColor(value, c))
      s.stopColor = c;
  }
  else if (name.Is("stop-opacity"))
  {
    if (ParseFraction(value, v))
      s.stopOpacity = v;
  }
}

void Document::ApplyAttributes(Style& s, const std::vector<XmlAttribute>& attrs)
{
  // Resetting first means only this element's opacity is multiplied in. Resetting again afterwards
  // gives children that inherit s a start of 1.
  s.ownOpacity = 1;
  const XmlAttribute* style = nullptr;
  for (const XmlAttribute& a : attrs)
  {
    // If several style attributes are present, the last one is used.
    if (a.name.Is("style"))
      style = &a;
    else
      ApplyProperty(s, a.name, a.value);
  }
  // Declarations of the style attribute win over presentation attributes.
  if (style)
    ApplyStyleDeclarations(s, style->value);
  // Opacity multiplies down the groups.
  s.opacity *= s.ownOpacity;
  s.ownOpacity = 1;
}

void Document::ApplyStyleDeclarations(Style& s, Span declarations)
{
  const char* t = declarations.p;
  const size_t n = declarations.n;
  size_t i = 0;
  while (i < n)
  {
    const size_t declStart = i;
    // The text is split on ';', and each piece on its first ':'. Pieces without a colon, such as
    // the empty piece after a trailing ';', are skipped.
    while (i < n && t[i] != ';')
      ++i;
    const Span decl{t + declStart, i - declStart};
    if (i < n)
      ++i;
    size_t colon = 0;
    while (colon < decl.n && decl.p[colon] != ':')
      ++colon;
    if (colon >= decl.n)
      continue;
    const Span name = Span{decl.p, colon}.Trim();
    const Span value = Span{decl.p + colon + 1, decl.n - colon - 1}.Trim();
    ApplyProperty(s, name, value);
  }
}

void Document::ApplyTransform(Style& s, const std::vector<XmlAttribute>& attrs)
{
  for (const XmlAttribute& a : attrs)
  {
    if (!a.name.Is("transform"))
      continue;
    Matrix m;
    if (ParseTransform(a.value, m))
    {
      // Points go through m first and then through the inherited matrix. Each transform attribute
      // is composed in order, and a product that is not finite is dropped.
      const Matrix x = s.xform * m;
      if (x.IsFinite())
        s.xform = x;
    }
  }
}

Span FindAttr(const std::vector<XmlAttribute>& attrs, const char* name)
{
  // The first match is returned. An empty Span means the attribute is absent, and callers cannot
  // tell that apart from an empty value.
  for (const XmlAttribute& a : attrs)
    if (a.name.Is(name))
      return a.value;
  return Span{};
}

} // namespace svg
} // namespace plugkit
