#pragma once

// Internals of the SVG reader, shared by its source files: the style of an
// open element, the gradients and shapes collected while reading, and the
// document that walks the elements (SVGDocument.cpp), reads presentation
// properties (SVGStyle.cpp) and resolves gradients into paints
// (SVGGradients.cpp).

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "graphics/svg/SVGImage.h"
#include "graphics/svg/SVGPath.h"
#include "graphics/svg/SVGValues.h"
#include "graphics/svg/SVGXml.h"

namespace plugkit {
namespace svg {

// Frees a shape with its paths and gradients.
void DeleteShape(NSVGshape* shape);

// Deeper elements are skipped with their content, so that the style stack
// stays small whatever the file.
constexpr size_t kMaxDepth = 64;
// Gradient references followed at most this far.
constexpr int kMaxHrefChain = 16;
// Stops kept per gradient (the drawing uses fewer); bounds the copies each
// referencing shape makes.
constexpr size_t kMaxStops = 64;

inline bool FiniteFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }

inline unsigned AlphaByte(double opacity)
{
  const double a = std::min(1.0, std::max(0.0, opacity));
  return static_cast<unsigned>(std::lround(a * 255.0));
}

// The inherited (and a few per-element) style of one open element.
struct Style
{
  Matrix xform;
  PaintRef fill{PaintRef::kColor, 0, {}};
  PaintRef stroke;
  unsigned color = 0; // currentColor
  double fillOpacity = 1, strokeOpacity = 1;
  double opacity = 1;    // the element's own times its ancestors'
  double ownOpacity = 1; // the element's own, while its attributes are read
  double strokeWidth = 1;
  double dashOffset = 0;
  double dash[8] = {};
  int dashCount = 0;
  int join = NSVG_JOIN_MITER;
  int cap = NSVG_CAP_BUTT;
  double miterLimit = 4;
  int fillRule = NSVG_FILLRULE_NONZERO;
  bool visible = true;
  bool displayNone = false;
  double vpW = 0, vpH = 0; // viewport for percentages, in user units
  // stop only
  unsigned stopColor = 0;
  double stopOpacity = 1;
};

enum class Frame
{
  kGroup,
  kDefs,
  kGradient,
  kOther,
};

struct GradientDef
{
  Span id;
  bool radial = false;
  Length x1, y1, x2, y2, cx, cy, r;
  bool hasX1 = false, hasY1 = false, hasX2 = false, hasY2 = false, hasCx = false, hasCy = false, hasR = false;
  int units = -1; // -1 unset, 0 userSpaceOnUse, 1 objectBoundingBox
  bool hasXform = false;
  Matrix xform;
  int spread = -1;
  Span href;
  std::vector<NSVGgradientStop> stops;
  double vpW = 0, vpH = 0;
};

struct ShapeBuild
{
  std::string id;
  PaintRef fill, stroke;
  unsigned fillColor = 0, strokeColor = 0; // for colour paints, with alpha
  Style style;
  double localBounds[4] = {0, 0, 0, 0};
  std::vector<SubPath> paths; // still in local coordinates
};

// Owns an image while it is being assembled, so that running out of memory
// part way frees what was made.
struct ImageDeleter
{
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};

class Document final : public XmlHandler
{
public:
  Document(const char* units, float dpi)
  {
    mDpi = (dpi > 0 && std::isfinite(dpi)) ? dpi : 96.0;
    Span u{units ? units : "px", std::strlen(units ? units : "px")};
    double pxPerUnit = 1;
    if (u.Is("pt"))
      pxPerUnit = mDpi / 72.0;
    else if (u.Is("pc"))
      pxPerUnit = mDpi / 6.0;
    else if (u.Is("mm"))
      pxPerUnit = mDpi / 25.4;
    else if (u.Is("cm"))
      pxPerUnit = mDpi / 2.54;
    else if (u.Is("in"))
      pxPerUnit = mDpi;
    mUnitScale = 1.0 / pxPerUnit;
  }

  void StartElement(Span name, const std::vector<XmlAttribute>& attrs, bool selfClosing) override;
  void EndElement(Span name) override;
  NSVGimage* Build();

private:
  void Push(Frame frame, const Style& style)
  {
    mFrames.push_back(frame);
    mStyles.push_back(style);
  }
  void SkipElement(bool selfClosing)
  {
    ++mSkipped;
    if (!selfClosing)
      ++mSkipDepth;
  }

  Style ChildStyle() const;
  // Presentation attributes, then the style attribute's declarations.
  void ApplyAttributes(Style& s, const std::vector<XmlAttribute>& attrs);
  void ApplyStyleDeclarations(Style& s, Span declarations);
  void ApplyProperty(Style& s, Span name, Span value);
  void ApplyTransform(Style& s, const std::vector<XmlAttribute>& attrs);

  bool Root(const std::vector<XmlAttribute>& attrs, Style& s);
  void NestedViewport(const std::vector<XmlAttribute>& attrs, Style& s);
  void Shape(Span name, const std::vector<XmlAttribute>& attrs, const Style& s);
  void Gradient(bool radial, const std::vector<XmlAttribute>& attrs, const Style& s);
  void Stop(const std::vector<XmlAttribute>& attrs, const Style& parent);

  double Px(const Length& l, int axis, const Style& s) const
  {
    const double base = axis == 0 ? s.vpW : axis == 1 ? s.vpH : std::sqrt((s.vpW * s.vpW + s.vpH * s.vpH) / 2);
    return LengthToPx(l, mDpi, base);
  }
  bool LengthAttr(const std::vector<XmlAttribute>& attrs, const char* name, int axis, const Style& s,
                  double& out) const;

  void ResolveGradients();
  void MakePaint(const PaintRef& paint, unsigned color, const ShapeBuild& shape, NSVGpaint& out);

  double mDpi = 96;
  double mUnitScale = 1;
  bool mHaveRoot = false;
  bool mRootDone = false;
  bool mSizeFromContent = false;
  double mWidth = 0, mHeight = 0; // in px
  size_t mSkipDepth = 0;
  int mSkipped = 0;
  std::vector<Frame> mFrames;
  std::vector<Style> mStyles;
  std::vector<GradientDef> mGradients;
  std::unordered_map<std::string, size_t> mGradientIds;
  std::vector<ShapeBuild> mShapes;
  // After ResolveGradients: each gradient with its references followed.
  std::vector<GradientDef> mResolved;
};

// The attribute of that name, or an empty span.
Span FindAttr(const std::vector<XmlAttribute>& attrs, const char* name);

} // namespace svg
} // namespace plugkit
