// The SVG document reader: walks the elements, keeps the inherited style of
// each open element, builds shapes from the basic shapes and paths, collects
// gradients, and at the end resolves paints (gradients may be defined after
// their use) into the image record.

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

// Frees one shape with both paints' gradients and its whole path list; it sits outside the
// anonymous namespace and is declared early because Build hands it to the unique_ptr that holds a
// half-built shape, and nsvgDelete calls it for each listed shape.
void DeleteShape(NSVGshape* shape);

namespace {

// Deeper elements are skipped with their content, so that the style stack
// stays small whatever the file.
constexpr size_t kMaxDepth = 64;
// Gradient references followed at most this far.
constexpr int kMaxHrefChain = 16;
// Stops kept per gradient (the drawing uses fewer); bounds the copies each
// referencing shape makes.
constexpr size_t kMaxStops = 64;

// True when v is a number that a float can hold: 1e39 is finite as a double but fails here, so
// every value checked by it can be cast to float without becoming infinite.
bool FiniteFloat(double v)
{
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
}

// Clamps to 0..1 and rounds to the top byte of a colour: 0.5 gives lround(127.5) = 128, -0.2 gives
// 0 and 1.7 gives 255.
unsigned AlphaByte(double opacity)
{
  const double a = std::min(1.0, std::max(0.0, opacity));
  return static_cast<unsigned>(std::lround(a * 255.0));
}

// The inherited (and a few per-element) style of one open element.
struct Style
{
  // Maps this element's user units to output units; the root starts it from the unit scale and
  // viewBox, and each group, nested svg and shape composes its own transform onto its parent's
  // copy.
  Matrix xform;
  PaintSpec fill{PaintSpec::kColor, 0, {}};
  PaintSpec stroke;
  unsigned color = 0;  // currentColor
  double fillOpacity = 1, strokeOpacity = 1;
  double opacity = 1;     // the element's own times its ancestors'
  double ownOpacity = 1;  // the element's own, while its attributes are read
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
  double vpW = 0, vpH = 0;  // viewport for percentages, in user units
  // stop only
  unsigned stopColor = 0;
  double stopOpacity = 1;
};

// The kind of open element a stack entry is, which decides how its children are read: kDefs also
// covers groups nested inside defs, kGradient accepts only stops, and kOther (a shape or a stop)
// has all of its children skipped.
enum class Frame
{
  kGroup,
  kDefs,
  kGradient,
  kOther,
};

// One gradient element as written, before references are followed; each has-flag, and the -1 in
// units and spread, marks a value left unset, so ResolveGradients can tell what to take from the
// referenced gradient.
struct GradientDef
{
  Span id;
  bool radial = false;
  Length x1, y1, x2, y2, cx, cy, r;
  bool hasX1 = false, hasY1 = false, hasX2 = false, hasY2 = false, hasCx = false, hasCy = false, hasR = false;
  int units = -1;  // -1 unset, 0 userSpaceOnUse, 1 objectBoundingBox
  bool hasXform = false;
  Matrix xform;
  int spread = -1;
  Span href;
  std::vector<NSVGgradientStop> stops;
  // The viewport in effect where the gradient was declared, used to resolve its percentages and
  // defaults in user-space units.
  double vpW = 0, vpH = 0;
};

// A shape collected during the walk and kept until Build, because the gradients it refers to can
// be declared later in the document.
struct ShapeBuild
{
  std::string id;
  PaintSpec fill, stroke;
  // Colour paints with currentColor already replaced and the opacity placed in the top byte.
  unsigned fillColor = 0, strokeColor = 0;  // for colour paints, with alpha
  Style style;
  // Min x, min y, max x, max y of the untransformed curve, the box that objectBoundingBox
  // gradients are mapped onto.
  double localBounds[4] = {0, 0, 0, 0};
  std::vector<SubPath> paths;  // still in local coordinates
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
  // Works out mUnitScale, the factor from px to the asked unit; for example "mm" at 96 dpi gives
  // 96 / 25.4 ≈ 3.78 px per mm, so mUnitScale ≈ 0.2646 and 100 px become about 26.46 mm, while
  // "px", null and unknown units keep 1.
  Document(const char* units, float dpi)
  {
    mDpi = (dpi > 0 && std::isfinite(dpi)) ? dpi : 96.0;
    Span u{units ? units : "px", std::strlen(units ? units : "px")};
    double pxPerUnit = 1;
    if (u.Is("pt")) pxPerUnit = mDpi / 72.0;
    else if (u.Is("pc")) pxPerUnit = mDpi / 6.0;
    else if (u.Is("mm")) pxPerUnit = mDpi / 25.4;
    else if (u.Is("cm")) pxPerUnit = mDpi / 2.54;
    else if (u.Is("in")) pxPerUnit = mDpi;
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
  // Counts the element as skipped; only an element with an end tag raises mSkipDepth, since
  // EndElement lowers it once per end tag, and while it is above zero every start tag inside is
  // skipped and counted too.
  void SkipElement(bool selfClosing)
  {
    ++mSkipped;
    if (!selfClosing) ++mSkipDepth;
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

  // Converts a length to px; base is the reference handed to LengthToPx, which is the viewport
  // width for axis 0, its height for axis 1 and otherwise the diagonal over root two, so a 300 by
  // 400 viewport gives sqrt(125000) ≈ 353.6.
  double Px(const Length& l, int axis, const Style& s) const
  {
    const double base = axis == 0 ? s.vpW : axis == 1 ? s.vpH : std::sqrt((s.vpW * s.vpW + s.vpH * s.vpH) / 2);
    return LengthToPx(l, mDpi, base);
  }
  bool LengthAttr(const std::vector<XmlAttribute>& attrs, const char* name, int axis, const Style& s,
                  double& out) const;

  void ResolveGradients();
  void MakePaint(const PaintSpec& spec, unsigned color, const ShapeBuild& shape, NSVGpaint& out);

  double mDpi = 96;
  double mUnitScale = 1;
  bool mHaveRoot = false;
  bool mRootDone = false;
  bool mSizeFromContent = false;
  double mWidth = 0, mHeight = 0;  // in px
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

// Reads the first attribute with this name; returns false and leaves out untouched when it is
// absent, does not parse or does not fit a float, so callers preset out with their default.
bool Document::LengthAttr(const std::vector<XmlAttribute>& attrs, const char* name, int axis, const Style& s,
                          double& out) const
{
  for (const XmlAttribute& a : attrs)
  {
    if (!a.name.Is(name)) continue;
    Length l;
    if (!ParseLength(a.value, l)) return false;
    const double v = Px(l, axis, s);
    if (!FiniteFloat(v)) return false;
    out = v;
    return true;
  }
  return false;
}

// Stop colour and stop opacity are not inherited, so each child starts from colour 0 and opacity 1
// for them.
Style Document::ChildStyle() const
{
  Style s = mStyles.back();
  s.stopColor = 0;
  s.stopOpacity = 1;
  return s;
}

// Sets one property from a presentation attribute or style declaration; a value that does not
// parse leaves the inherited one in place, and unknown names are ignored.
void Document::ApplyProperty(Style& s, Span name, Span value)
{
  value = value.Trim();
  double v = 0;
  if (name.Is("fill"))
  {
    PaintSpec p;
    if (ParsePaint(value, p)) s.fill = p;
  }
  else if (name.Is("stroke"))
  {
    PaintSpec p;
    if (ParsePaint(value, p)) s.stroke = p;
  }
  else if (name.Is("color"))
  {
    unsigned c = 0;
    if (ParseColor(value, c)) s.color = c;
  }
  else if (name.Is("fill-opacity"))
  {
    if (ParseFraction(value, v)) s.fillOpacity = v;
  }
  else if (name.Is("stroke-opacity"))
  {
    if (ParseFraction(value, v)) s.strokeOpacity = v;
  }
  else if (name.Is("opacity"))
  {
    if (ParseFraction(value, v)) s.ownOpacity = v;
  }
  else if (name.Is("stroke-width"))
  {
    Length l;
    if (ParseLength(value, l))
    {
      // Stroke width has no direction, so percentages use the diagonal reference; a negative
      // result is rejected.
      v = Px(l, 2, s);
      if (v >= 0 && FiniteFloat(v)) s.strokeWidth = v;
    }
  }
  else if (name.Is("stroke-linecap"))
  {
    if (value.Is("butt")) s.cap = NSVG_CAP_BUTT;
    else if (value.Is("round")) s.cap = NSVG_CAP_ROUND;
    else if (value.Is("square")) s.cap = NSVG_CAP_SQUARE;
  }
  else if (name.Is("stroke-linejoin"))
  {
    if (value.Is("miter")) s.join = NSVG_JOIN_MITER;
    else if (value.Is("round")) s.join = NSVG_JOIN_ROUND;
    else if (value.Is("bevel")) s.join = NSVG_JOIN_BEVEL;
  }
  else if (name.Is("stroke-miterlimit"))
  {
    // Values below 1 are ignored, so the limit stays at least 1.
    if (ParseNumber(value, v) && v >= 1) s.miterLimit = v;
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
    // Reads every length but keeps the first 8; any negative or unreadable item drops the whole
    // declaration and keeps the inherited dashes, while the sum still covers items past the
    // eighth.
    for (;;)
    {
      SkipSeparators(value.p, value.n, i);
      if (i >= value.n) break;
      Length l;
      if (!ReadLength(value.p, value.n, i, l)) return;  // malformed: ignored
      const double px = Px(l, 2, s);
      if (px < 0 || !FiniteFloat(px)) return;
      if (count < 8) d[count++] = px;
      sum += px;
    }
    // A list whose lengths add up to zero, such as "0 0", draws solid.
    if (count == 0 || !(sum > 0) || !FiniteFloat(sum))
    {
      s.dashCount = 0;
      return;
    }
    // An odd list is repeated to make it even.
    const int n = count;
    // For example "5 3 2" becomes 5 3 2 5 3 2 with count 6; a list of 7 only gets its first value
    // appended, reaching the cap of 8.
    if (n % 2 == 1)
      for (int k = 0; k < n && count < 8; ++k) d[count++] = d[k];
    s.dashCount = count;
    std::copy(d, d + count, s.dash);
  }
  else if (name.Is("stroke-dashoffset"))
  {
    Length l;
    if (ParseLength(value, l))
    {
      v = Px(l, 2, s);
      if (FiniteFloat(v)) s.dashOffset = v;
    }
  }
  else if (name.Is("fill-rule"))
  {
    if (value.Is("nonzero")) s.fillRule = NSVG_FILLRULE_NONZERO;
    else if (value.Is("evenodd")) s.fillRule = NSVG_FILLRULE_EVENODD;
  }
  else if (name.Is("display"))
  {
    // Only "none" sets it and nothing clears it, so it passes to every descendant through
    // ChildStyle.
    if (value.Is("none")) s.displayNone = true;
  }
  else if (name.Is("visibility"))
  {
    if (value.Is("hidden") || value.Is("collapse")) s.visible = false;
    else if (value.Is("visible")) s.visible = true;
  }
  else if (name.Is("stop-color"))
  {
    unsigned c = 0;
    // currentColor takes the color property in effect when this declaration is read, including one
    // set by an attribute earlier on the same stop.
    if (value.IsNoCase("currentColor"))
      s.stopColor = s.color;
    else if (ParseColor(value, c))
      s.stopColor = c;
  }
  else if (name.Is("stop-opacity"))
  {
    if (ParseFraction(value, v)) s.stopOpacity = v;
  }
}

// ownOpacity is reset first so that an element's opacity is multiplied in once; for example a
// group at 0.5 holding a shape at 0.5 leaves the shape with 0.25.
void Document::ApplyAttributes(Style& s, const std::vector<XmlAttribute>& attrs)
{
  s.ownOpacity = 1;
  const XmlAttribute* style = nullptr;
  for (const XmlAttribute& a : attrs)
  {
    if (a.name.Is("style"))
      style = &a;
    else
      ApplyProperty(s, a.name, a.value);
  }
  // Declarations of the style attribute win over presentation attributes.
  if (style) ApplyStyleDeclarations(s, style->value);
  // Opacity multiplies down the groups.
  s.opacity *= s.ownOpacity;
  s.ownOpacity = 1;
}

// Splits on ';' and then on the first ':', trimming both sides; pieces without a colon, such as
// the empty one after a trailing ';', are skipped.
void Document::ApplyStyleDeclarations(Style& s, Span declarations)
{
  const char* t = declarations.p;
  const size_t n = declarations.n;
  size_t i = 0;
  while (i < n)
  {
    const size_t declStart = i;
    while (i < n && t[i] != ';') ++i;
    const Span decl{t + declStart, i - declStart};
    if (i < n) ++i;
    size_t colon = 0;
    while (colon < decl.n && decl.p[colon] != ':') ++colon;
    if (colon >= decl.n) continue;
    const Span name = Span{decl.p, colon}.Trim();
    const Span value = Span{decl.p + colon + 1, decl.n - colon - 1}.Trim();
    ApplyProperty(s, name, value);
  }
}

// Each transform attribute is composed onto the current transform in turn; a result with a
// non-finite entry is dropped, leaving the transform as it was.
void Document::ApplyTransform(Style& s, const std::vector<XmlAttribute>& attrs)
{
  for (const XmlAttribute& a : attrs)
  {
    if (!a.name.Is("transform")) continue;
    Matrix m;
    if (ParseTransform(a.value, m))
    {
      const Matrix x = s.xform * m;
      if (x.IsFinite()) s.xform = x;
    }
  }
}

namespace {

// viewBox="x y w h" with a positive finite size.
bool ParseViewBox(Span v, double box[4])
{
  size_t i = 0;
  for (int k = 0; k < 4; ++k)
  {
    if (k > 0) SkipSeparators(v.p, v.n, i);
    if (!ReadNumber(v.p, v.n, i, box[k])) return false;
  }
  // Fewer than four numbers, or a zero or negative width or height, rejects the viewBox.
  return box[2] > 0 && box[3] > 0;
}

// The map from a viewBox to a viewport of w by h, by preserveAspectRatio.
Matrix ViewBoxTransform(const double box[4], double w, double h, Span aspect)
{
  // "none" scales each axis on its own; otherwise one scale is used, the smaller for meet and the
  // larger for slice, and the leftover space is split by the alignment. For a box 0 0 100 50 in
  // 200 by 200 with xMidYMid meet, sx = 2, sy = 4, s = 2 and ty = (200 − 100) × 0.5 = 50.
  aspect = aspect.Trim();
  double sx = w / box[2];
  double sy = h / box[3];
  if (aspect.StartsWith("none")) return Matrix{{sx, 0, 0, sy, -box[0] * sx, -box[1] * sy}};
  double ax = 0.5, ay = 0.5;
  // Reads the alignment by position, xMin/xMid/xMax at bytes 1 to 3 and YMin/YMid/YMax at bytes 5
  // to 7; anything else there counts as Mid.
  if (aspect.n >= 8 && aspect.p[0] == 'x')
  {
    const Span xs{aspect.p + 1, 3};
    const Span ys{aspect.p + 5, 3};
    ax = xs.Is("Min") ? 0.0 : xs.Is("Max") ? 1.0 : 0.5;
    ay = ys.Is("Min") ? 0.0 : ys.Is("Max") ? 1.0 : 0.5;
  }
  bool slice = false;
  // "slice" counts wherever it appears in the value.
  for (size_t i = 0; i + 5 <= aspect.n; ++i)
    if (std::memcmp(aspect.p + i, "slice", 5) == 0) slice = true;
  const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  return Matrix{{s, 0, 0, s, (w - box[2] * s) * ax - box[0] * s, (h - box[3] * s) * ay - box[1] * s}};
}

// Returns an empty span when the attribute is absent, which callers treat as not given.
Span FindAttr(const std::vector<XmlAttribute>& attrs, const char* name)
{
  for (const XmlAttribute& a : attrs)
    if (a.name.Is(name)) return a.value;
  return Span{};
}

} // namespace

// Sets the size in px and the starting transform. With a viewBox, a missing width or height
// follows its aspect, so width 200 with viewBox 0 0 100 50 gives height 100, and neither gives the
// box size; without a viewBox and both sizes the drawing's extent decides in Build. Returns false
// when a size or the transform is not finite.
bool Document::Root(const std::vector<XmlAttribute>& attrs, Style& s)
{
  double box[4] = {0, 0, 0, 0};
  const Span vb = FindAttr(attrs, "viewBox");
  const bool haveBox = !vb.Empty() && ParseViewBox(vb, box);
  // Percentages of the root's size refer to the viewBox, when there is one.
  Style base;
  // Percentages in the root's width and height resolve against the viewBox size, or against 0
  // without one.
  base.vpW = haveBox ? box[2] : 0;
  base.vpH = haveBox ? box[3] : 0;
  double w = 0, h = 0;
  const bool haveW = LengthAttr(attrs, "width", 0, base, w) && w > 0;
  const bool haveH = LengthAttr(attrs, "height", 1, base, h) && h > 0;
  if (haveBox)
  {
    if (!haveW && !haveH)
    {
      w = box[2];
      h = box[3];
    }
    else if (!haveH)
      h = w * box[3] / box[2];
    else if (!haveW)
      w = h * box[2] / box[3];
  }
  else if (!haveW || !haveH)
  {
    // No size anywhere: the extent of the drawing decides it at the end.
    mSizeFromContent = true;
    w = haveW ? w : 0;
    h = haveH ? h : 0;
  }
  if (!FiniteFloat(w) || !FiniteFloat(h) || !FiniteFloat(w * mUnitScale) || !FiniteFloat(h * mUnitScale))
    return false;
  mWidth = w;
  mHeight = h;
  s.xform = Matrix::Scale(mUnitScale, mUnitScale);
  if (haveBox)
  {
    const Matrix v = ViewBoxTransform(box, w, h, FindAttr(attrs, "preserveAspectRatio"));
    s.xform = s.xform * v;
    // Children's percentages then resolve against the viewBox size in user units rather than the
    // viewport size.
    s.vpW = box[2];
    s.vpH = box[3];
  }
  else
  {
    s.vpW = w;
    s.vpH = h;
  }
  return s.xform.IsFinite();
}

// A nested svg moves its content by x and y and, when it has a viewBox and a positive size, maps
// that box into its width by height; missing attributes keep 0 and the parent viewport size, and a
// non-finite result leaves the style unchanged.
void Document::NestedViewport(const std::vector<XmlAttribute>& attrs, Style& s)
{
  double x = 0, y = 0, w = s.vpW, h = s.vpH;
  LengthAttr(attrs, "x", 0, s, x);
  LengthAttr(attrs, "y", 1, s, y);
  LengthAttr(attrs, "width", 0, s, w);
  LengthAttr(attrs, "height", 1, s, h);
  Matrix m = s.xform * Matrix::Translate(x, y);
  double box[4];
  const Span vb = FindAttr(attrs, "viewBox");
  if (!vb.Empty() && ParseViewBox(vb, box) && w > 0 && h > 0)
  {
    m = m * ViewBoxTransform(box, w, h, FindAttr(attrs, "preserveAspectRatio"));
    w = box[2];
    h = box[3];
  }
  if (!m.IsFinite()) return;
  s.xform = m;
  s.vpW = w;
  s.vpH = h;
}

// Sorts each start tag: nothing is read after the root has closed or failed, skipped subtrees stay
// skipped, the first element must be the root svg, depth is capped at kMaxDepth, and then the
// parent frame decides whether the element is a group, gradient, stop, shape or skipped.
void Document::StartElement(Span name, const std::vector<XmlAttribute>& attrs, bool selfClosing)
{
  if (mRootDone) return;
  if (mSkipDepth > 0)
  {
    SkipElement(selfClosing);
    return;
  }
  if (!mHaveRoot)
  {
    // The document element must be the svg element.
    if (!name.Is("svg"))
    {
      mRootDone = true;
      return;
    }
    mHaveRoot = true;
    Style s;
    if (!Root(attrs, s))
    {
      mHaveRoot = false;
      mRootDone = true;
      return;
    }
    // The root's own attributes are applied after its size and viewBox are read, so its
    // presentation attributes and opacity reach every child.
    ApplyAttributes(s, attrs);
    // A self-closing root has no content, so the document ends here.
    if (selfClosing)
      mRootDone = true;
    else
      Push(Frame::kGroup, s);
    return;
  }
  if (mFrames.empty()) return;
  // Elements at the cap are skipped with their subtree, so mFrames and mStyles never hold more
  // than kMaxDepth entries.
  if (mFrames.size() >= kMaxDepth)
  {
    SkipElement(selfClosing);
    return;
  }

  const Frame parent = mFrames.back();
  const bool inDefs = parent == Frame::kDefs;
  if (parent == Frame::kGradient)
  {
    // Only stops belong in a gradient.
    if (name.Is("stop"))
    {
      Stop(attrs, mStyles.back());
      // The stop gets a frame only so that its end tag pops one entry; its children land in kOther
      // and are skipped.
      if (!selfClosing) Push(Frame::kOther, mStyles.back());
    }
    else
      SkipElement(selfClosing);
    return;
  }
  if (parent == Frame::kOther)
  {
    SkipElement(selfClosing);
    return;
  }

  if (name.Is("g") || name.Is("svg") || name.Is("defs"))
  {
    Style s = ChildStyle();
    if (name.Is("svg")) NestedViewport(attrs, s);
    ApplyAttributes(s, attrs);
    ApplyTransform(s, attrs);
    // A group or svg inside defs becomes a kDefs frame too, so shapes anywhere under defs are
    // skipped.
    if (!selfClosing) Push(name.Is("defs") || inDefs ? Frame::kDefs : Frame::kGroup, s);
    return;
  }
  if (name.Is("linearGradient") || name.Is("radialGradient"))
  {
    // A gradient reads its attributes into a GradientDef without touching the style; the pushed
    // frame only routes its children to Stop.
    Gradient(name.Is("radialGradient"), attrs, mStyles.back());
    if (!selfClosing) Push(Frame::kGradient, mStyles.back());
    return;
  }
  if (name.Is("path") || name.Is("rect") || name.Is("circle") || name.Is("ellipse") || name.Is("line") ||
      name.Is("polyline") || name.Is("polygon"))
  {
    // Shapes inside defs are only drawn where they are used, which is not read.
    if (inDefs)
    {
      SkipElement(selfClosing);
      return;
    }
    // Here the parent is a group or the root; the shape's style starts from the parent's, then
    // takes its own attributes and transform.
    Style s = ChildStyle();
    ApplyAttributes(s, attrs);
    ApplyTransform(s, attrs);
    Shape(name, attrs, s);
    // Any children of the shape are skipped as kOther.
    if (!selfClosing) Push(Frame::kOther, s);
    return;
  }
  SkipElement(selfClosing);
}

// Pops one frame per end tag of an element that pushed one, while end tags of skipped elements
// only lower mSkipDepth; closing the root's frame ends the document and later elements are
// ignored.
void Document::EndElement(Span name)
{
  (void)name;
  if (mSkipDepth > 0)
  {
    --mSkipDepth;
    return;
  }
  if (mFrames.empty()) return;
  mFrames.pop_back();
  mStyles.pop_back();
  if (mFrames.empty()) mRootDone = true;
}

// Builds the local outline of one basic shape or path, then stores it with its style; a shape
// whose required size is missing, zero or negative, or whose builder yields no sub-path, adds
// nothing.
void Document::Shape(Span name, const std::vector<XmlAttribute>& attrs, const Style& s)
{
  PathBuilder b;
  if (name.Is("path"))
  {
    ReadPathData(FindAttr(attrs, "d"), b);
  }
  else if (name.Is("rect"))
  {
    double x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
    LengthAttr(attrs, "x", 0, s, x);
    LengthAttr(attrs, "y", 1, s, y);
    if (!LengthAttr(attrs, "width", 0, s, w) || !LengthAttr(attrs, "height", 1, s, h) || w <= 0 || h <= 0) return;
    const bool haveRx = LengthAttr(attrs, "rx", 0, s, rx) && rx >= 0;
    const bool haveRy = LengthAttr(attrs, "ry", 1, s, ry) && ry >= 0;
    // A missing or negative radius copies the other one; for example rx 8 alone on a 10 by 20 rect
    // sets ry to 8, and the clamp then gives rx 5 and ry 8.
    if (!haveRx) rx = haveRy ? ry : 0;
    if (!haveRy) ry = haveRx ? rx : 0;
    AddRect(b, x, y, w, h, std::min(rx, w / 2), std::min(ry, h / 2));
  }
  else if (name.Is("circle"))
  {
    double cx = 0, cy = 0, r = 0;
    LengthAttr(attrs, "cx", 0, s, cx);
    LengthAttr(attrs, "cy", 1, s, cy);
    if (!LengthAttr(attrs, "r", 2, s, r) || r <= 0) return;
    AddEllipse(b, cx, cy, r, r);
  }
  else if (name.Is("ellipse"))
  {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    LengthAttr(attrs, "cx", 0, s, cx);
    LengthAttr(attrs, "cy", 1, s, cy);
    if (!LengthAttr(attrs, "rx", 0, s, rx) || !LengthAttr(attrs, "ry", 1, s, ry) || rx <= 0 || ry <= 0) return;
    AddEllipse(b, cx, cy, rx, ry);
  }
  else if (name.Is("line"))
  {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    LengthAttr(attrs, "x1", 0, s, x1);
    LengthAttr(attrs, "y1", 1, s, y1);
    LengthAttr(attrs, "x2", 0, s, x2);
    LengthAttr(attrs, "y2", 1, s, y2);
    b.MoveTo(x1, y1);
    b.LineTo(x2, y2);
  }
  else  // polyline, polygon
  {
    const Span pts = FindAttr(attrs, "points");
    // Reads number pairs until one fails, so a trailing odd number is dropped; the first pair
    // moves and each later pair draws a line.
    size_t i = 0;
    int count = 0;
    for (;;)
    {
      double x = 0, y = 0;
      SkipSeparators(pts.p, pts.n, i);
      if (!ReadNumber(pts.p, pts.n, i, x)) break;
      SkipSeparators(pts.p, pts.n, i);
      if (!ReadNumber(pts.p, pts.n, i, y)) break;
      if (count++ == 0)
        b.MoveTo(x, y);
      else
        b.LineTo(x, y);
    }
    if (name.Is("polygon")) b.Close();
  }

  std::vector<SubPath>& paths = b.Finish();
  if (paths.empty()) return;

  ShapeBuild shape;
  const Span id = FindAttr(attrs, "id");
  // Cut to 63 bytes so that Build's copy, terminator included, fits NSVGshape::id.
  shape.id.assign(id.p ? id.p : "", std::min<size_t>(id.n, 63));
  shape.style = s;
  shape.fill = s.fill;
  shape.stroke = s.stroke;
  // currentColor is resolved with the color in effect on this element.
  if (shape.fill.kind == PaintSpec::kCurrentColor)
  {
    shape.fill.kind = PaintSpec::kColor;
    shape.fill.bgr = s.color;
  }
  if (shape.stroke.kind == PaintSpec::kCurrentColor)
  {
    shape.stroke.kind = PaintSpec::kColor;
    shape.stroke.bgr = s.color;
  }
  // Alpha sits in the top byte; for a url paint these colours go unused.
  shape.fillColor = shape.fill.bgr | (AlphaByte(s.fillOpacity) << 24);
  shape.strokeColor = shape.stroke.bgr | (AlphaByte(s.strokeOpacity) << 24);
  // Bounds in the shape's own coordinates, for gradients in bounding-box units.
  bool first = true;
  for (const SubPath& p : paths)
  {
    double bb[4];
    // CurveBounds receives the point count, half the number of floats.
    CurveBounds(p.pts.data(), static_cast<int>(p.pts.size() / 2), bb);
    if (first)
      std::copy(bb, bb + 4, shape.localBounds);
    else
    {
      shape.localBounds[0] = std::min(shape.localBounds[0], bb[0]);
      shape.localBounds[1] = std::min(shape.localBounds[1], bb[1]);
      shape.localBounds[2] = std::max(shape.localBounds[2], bb[2]);
      shape.localBounds[3] = std::max(shape.localBounds[3], bb[3]);
    }
    first = false;
  }
  shape.paths = std::move(paths);
  mShapes.push_back(std::move(shape));
}

// Records one gradient as written. Attributes other than the listed keywords must parse as
// lengths; lengths that belong to the other gradient kind are ignored, and a negative radius is
// left unset.
void Document::Gradient(bool radial, const std::vector<XmlAttribute>& attrs, const Style& s)
{
  GradientDef g;
  g.radial = radial;
  g.vpW = s.vpW;
  g.vpH = s.vpH;
  for (const XmlAttribute& a : attrs)
  {
    const Span& n = a.name;
    Length l;
    if (n.Is("id")) g.id = a.value;
    else if (n.Is("href") || n.Is("xlink:href"))
    {
      const Span v = a.value.Trim();
      if (v.n > 1 && v.p[0] == '#') g.href = Span{v.p + 1, v.n - 1};
    }
    else if (n.Is("gradientUnits"))
    {
      const Span v = a.value.Trim();
      if (v.Is("userSpaceOnUse")) g.units = 0;
      else if (v.Is("objectBoundingBox")) g.units = 1;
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
      if (v.Is("pad")) g.spread = NSVG_SPREAD_PAD;
      else if (v.Is("reflect")) g.spread = NSVG_SPREAD_REFLECT;
      else if (v.Is("repeat")) g.spread = NSVG_SPREAD_REPEAT;
    }
    else if (!ParseLength(a.value, l))
      continue;
    else if (!radial && n.Is("x1")) g.x1 = l, g.hasX1 = true;
    else if (!radial && n.Is("y1")) g.y1 = l, g.hasY1 = true;
    else if (!radial && n.Is("x2")) g.x2 = l, g.hasX2 = true;
    else if (!radial && n.Is("y2")) g.y2 = l, g.hasY2 = true;
    else if (radial && n.Is("cx")) g.cx = l, g.hasCx = true;
    else if (radial && n.Is("cy")) g.cy = l, g.hasCy = true;
    else if (radial && n.Is("r") && l.value >= 0) g.r = l, g.hasR = true;
  }
  mGradients.push_back(std::move(g));
  const GradientDef& added = mGradients.back();
  // A gradient without an id stays in the list but cannot be referenced by a paint or an href.
  if (!added.id.Empty())
    mGradientIds.emplace(std::string(added.id.p, added.id.n), mGradients.size() - 1);  // the first id wins
}

// Adds a stop to the most recently declared gradient, which is the open one, since stops are read
// only in a kGradient frame; colour and opacity come from the stop's own attributes and style,
// with currentColor taken from the inherited color.
void Document::Stop(const std::vector<XmlAttribute>& attrs, const Style& parent)
{
  if (mGradients.empty()) return;
  Style s = parent;
  s.stopColor = 0;
  s.stopOpacity = 1;
  ApplyAttributes(s, attrs);
  double offset = 0;
  ParseFraction(FindAttr(attrs, "offset"), offset);
  GradientDef& g = mGradients.back();
  // Past kMaxStops any further stops are dropped.
  if (g.stops.size() >= kMaxStops) return;
  // Offsets never go backwards.
  if (!g.stops.empty()) offset = std::max(offset, static_cast<double>(g.stops.back().offset));
  g.stops.push_back(NSVGgradientStop{s.stopColor | (AlphaByte(s.stopOpacity) << 24), static_cast<float>(offset)});
}

// Copies every gradient and fills each copy's unset values along the chain it references; the
// nearest gradient that sets a value wins, because filled values are never overwritten. Lookups
// read the unresolved list, so one gradient's result does not depend on another's, and a loop of
// references ends after kMaxHrefChain hops.
void Document::ResolveGradients()
{
  mResolved = mGradients;
  for (size_t i = 0; i < mResolved.size(); ++i)
  {
    GradientDef& g = mResolved[i];
    Span href = mGradients[i].href;
    for (int hop = 0; hop < kMaxHrefChain && !href.Empty(); ++hop)
    {
      const auto it = mGradientIds.find(std::string(href.p, href.n));
      if (it == mGradientIds.end()) break;
      const GradientDef& r = mGradients[it->second];
      if (g.units < 0) g.units = r.units;
      if (!g.hasXform && r.hasXform)
      {
        g.xform = r.xform;
        g.hasXform = true;
      }
      if (g.spread < 0) g.spread = r.spread;
      // Stops come as a whole list from the first gradient in the chain that has any.
      if (g.stops.empty()) g.stops = r.stops;
      // Geometry is taken only from a gradient of the same kind; units, transform, spread and
      // stops pass between kinds.
      if (r.radial == g.radial)
      {
        if (!g.hasX1 && r.hasX1) g.x1 = r.x1, g.hasX1 = true;
        if (!g.hasY1 && r.hasY1) g.y1 = r.y1, g.hasY1 = true;
        if (!g.hasX2 && r.hasX2) g.x2 = r.x2, g.hasX2 = true;
        if (!g.hasY2 && r.hasY2) g.y2 = r.y2, g.hasY2 = true;
        if (!g.hasCx && r.hasCx) g.cx = r.cx, g.hasCx = true;
        if (!g.hasCy && r.hasCy) g.cy = r.cy, g.hasCy = true;
        if (!g.hasR && r.hasR) g.r = r.r, g.hasR = true;
      }
      href = r.href;
    }
  }
}

// Turns a fill or stroke into an output paint, NONE unless a case below applies. A url paint uses
// the resolved gradient: no stops paints nothing, one stop paints its colour, and otherwise a
// gradient is built with the map from document space into pattern space.
void Document::MakePaint(const PaintSpec& spec, unsigned color, const ShapeBuild& shape, NSVGpaint& out)
{
  out.type = NSVG_PAINT_NONE;
  out.color = 0;
  out.gradient = nullptr;
  if (spec.kind == PaintSpec::kColor)
  {
    out.type = NSVG_PAINT_COLOR;
    out.color = color;
    return;
  }
  if (spec.kind != PaintSpec::kUrl) return;
  const auto it = mGradientIds.find(std::string(spec.url.p, spec.url.n));
  if (it == mGradientIds.end()) return;  // a missing paint server paints nothing
  const GradientDef& g = mResolved[it->second];
  if (g.stops.empty()) return;
  if (g.stops.size() == 1)
  {
    out.type = NSVG_PAINT_COLOR;
    out.color = g.stops[0].color;
    return;
  }
  // Units left unset count as objectBoundingBox.
  const bool bbox = g.units != 0;
  const double* lb = shape.localBounds;
  const double bw = lb[2] - lb[0];
  const double bh = lb[3] - lb[1];
  if (bbox && !(bw > 0 && bh > 0)) return;  // bounding-box units need an area

  // Coordinates of the gradient: fractions in bounding-box units, user units otherwise.
  auto coord = [&](const Length& l, bool has, double fallbackFraction, int axis) {
    // A missing value takes the default fraction, of the box in bounding-box units or of the
    // gradient's viewport otherwise, so a missing x2 is 1, the box's right edge, or the full
    // viewport width. In bounding-box units a length's number is used as is and a percentage is
    // divided by 100, so 0.5 and 50% agree.
    if (!has) return bbox ? fallbackFraction : fallbackFraction * (axis == 0 ? g.vpW : axis == 1 ? g.vpH
                                                                            : std::sqrt((g.vpW * g.vpW + g.vpH * g.vpH) / 2));
    if (bbox) return l.unit == Unit::kPercent ? l.value / 100.0 : l.value;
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
    // Scales pattern space's unit circle to radius r and moves it to the centre.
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
    // Columns (dy, -dx) and (dx, dy) send pattern point (0, 0) to (x1, y1) and (0, 1) to (x2, y2),
    // so the offset runs along the vector; for x1 = 0, x2 = 10 on y = 0, point (0, 1) lands at
    // (10, 0).
    toGradient = Matrix{{dy, -dx, dx, dy, x1, y1}};
  }
  if (degenerate)
  {
    // No extent: the area takes the last stop's colour.
    out.type = NSVG_PAINT_COLOR;
    out.color = g.stops.back().color;
    return;
  }
  // Composes the shape transform, gradientTransform, the map from the unit square onto the
  // bounding box and the gradient's own map into pattern-to-document; its inverse is what
  // NSVGgradient::xform holds. A singular map or an entry that does not fit a float leaves the
  // paint as NONE.
  Matrix toDocument = shape.style.xform;
  if (g.hasXform) toDocument = toDocument * g.xform;
  if (bbox) toDocument = toDocument * Matrix{{bw, 0, 0, bh, lb[0], lb[1]}};
  toDocument = toDocument * toGradient;
  Matrix toPattern;
  if (!toDocument.Invert(toPattern)) return;
  for (double v : toPattern.m)
    if (!FiniteFloat(v)) return;

  // Owned by grad until released into out, so a failing allocation of the stop array frees it.
  std::unique_ptr<NSVGgradient> grad(new NSVGgradient());
  grad->stops = new NSVGgradientStop[g.stops.size()];
  grad->nstops = static_cast<int>(g.stops.size());
  std::copy(g.stops.begin(), g.stops.end(), grad->stops);
  for (int k = 0; k < 6; ++k) grad->xform[k] = static_cast<float>(toPattern.m[k]);
  // An unset spread method falls back to pad.
  grad->spread = static_cast<char>(g.spread < 0 ? NSVG_SPREAD_PAD : g.spread);
  out.type = static_cast<signed char>(g.radial ? NSVG_PAINT_RADIAL_GRADIENT : NSVG_PAINT_LINEAR_GRADIENT);
  out.gradient = grad.release();
}

// Turns the collected shapes into the output list in document order: each path is transformed into
// output units in place, shapes with no surviving path are dropped, and paints are resolved only
// now that every gradient is known. Returns null when there was no root or the final size is not
// positive and finite.
NSVGimage* Document::Build()
{
  if (!mHaveRoot) return nullptr;
  ResolveGradients();
  std::unique_ptr<NSVGimage, ImageDeleter> image(new NSVGimage());
  image->skipped = mSkipped;
  // tail points at the link to fill next, so shapes append without walking the list; pathTail does
  // the same for paths.
  NSVGshape** tail = &image->shapes;
  double extentX = 0, extentY = 0;
  for (ShapeBuild& sb : mShapes)
  {
    const Matrix& m = sb.style.xform;
    // Strokes and dashes scale with the transform's mean scale.
    const double scale = std::sqrt(std::fabs(m.Det()));
    // Freed here until it reaches the image's list.
    std::unique_ptr<NSVGshape, void (*)(NSVGshape*)> shape(new NSVGshape(), DeleteShape);
    // The id was cut to 63 bytes, so the copy with its terminator fits the 64-byte field.
    std::memcpy(shape->id, sb.id.c_str(), sb.id.size() + 1);
    NSVGpath** pathTail = &shape->paths;
    bool haveBounds = false;
    for (SubPath& sp : sb.paths)
    {
      const int npts = static_cast<int>(sp.pts.size() / 2);
      bool finite = true;
      // Points are transformed in place, and the loop stops at the first one that does not fit a
      // float.
      for (int i = 0; i < npts && finite; ++i)
      {
        double x = sp.pts[2 * i], y = sp.pts[2 * i + 1];
        m.Apply(x, y);
        finite = FiniteFloat(x) && FiniteFloat(y);
        sp.pts[2 * i] = static_cast<float>(x);
        sp.pts[2 * i + 1] = static_cast<float>(y);
      }
      if (!finite) continue;  // a path that leaves the float range is dropped
      // The path is linked into the shape before its point array is allocated; new NSVGpath()
      // zeroes its fields, so if that allocation fails DeleteShape sees a null array.
      NSVGpath* path = new NSVGpath();
      *pathTail = path;
      pathTail = &path->next;
      path->pts = new float[sp.pts.size()];
      std::copy(sp.pts.begin(), sp.pts.end(), path->pts);
      path->npts = npts;
      path->closed = sp.closed ? 1 : 0;
      double bb[4];
      CurveBounds(path->pts, npts, bb);
      for (int k = 0; k < 4; ++k) path->bounds[k] = static_cast<float>(bb[k]);
      // The shape's bounds are the union of its kept paths, now in output coordinates.
      if (!haveBounds)
        std::copy(path->bounds, path->bounds + 4, shape->bounds);
      else
      {
        shape->bounds[0] = std::min(shape->bounds[0], path->bounds[0]);
        shape->bounds[1] = std::min(shape->bounds[1], path->bounds[1]);
        shape->bounds[2] = std::max(shape->bounds[2], path->bounds[2]);
        shape->bounds[3] = std::max(shape->bounds[3], path->bounds[3]);
      }
      haveBounds = true;
    }
    // A shape none of whose paths survived is freed here by its unique_ptr.
    if (!shape->paths) continue;

    const Style& s = sb.style;
    // If MakePaint throws, the shape's deleter frees what is attached, since the paints of a new
    // NSVGshape start zeroed and hold no gradient until one is released into them.
    MakePaint(sb.fill, sb.fillColor, sb, shape->fill);
    MakePaint(sb.stroke, sb.strokeColor, sb, shape->stroke);
    shape->opacity = static_cast<float>(std::min(1.0, std::max(0.0, s.opacity)));
    // For a transform scaling 2 by 8 the determinant is 16 and the factor 4, so a stroke width of
    // 1 becomes 4; a value that does not fit a float becomes 0.
    const double sw = s.strokeWidth * scale;
    shape->strokeWidth = FiniteFloat(sw) ? static_cast<float>(sw) : 0.f;
    const double dashOffset = s.dashOffset * scale;
    shape->strokeDashOffset = FiniteFloat(dashOffset) ? static_cast<float>(dashOffset) : 0.f;
    int dashCount = 0;
    // Scaling stops at the first dash that overflows, keeping the ones before it.
    for (int k = 0; k < s.dashCount; ++k)
    {
      const double d = s.dash[k] * scale;
      if (!FiniteFloat(d)) break;
      shape->strokeDashArray[dashCount++] = static_cast<float>(d);
    }
    shape->strokeDashCount = static_cast<char>(dashCount);
    shape->strokeLineJoin = static_cast<char>(s.join);
    shape->strokeLineCap = static_cast<char>(s.cap);
    shape->miterLimit = static_cast<float>(s.miterLimit);
    shape->fillRule = static_cast<char>(s.fillRule);
    // Hidden shapes are still listed, with the visible flag cleared.
    shape->flags = (s.visible && !s.displayNone) ? NSVG_FLAGS_VISIBLE : 0;
    // The extent is the largest right and bottom edge over all kept shapes, starting at 0, so a
    // drawing lying wholly at negative coordinates gives 0.
    extentX = std::max(extentX, static_cast<double>(shape->bounds[2]));
    extentY = std::max(extentY, static_cast<double>(shape->bounds[3]));
    *tail = shape.release();
    tail = &(*tail)->next;
  }

  // The output size is the px size times the unit scale; when the root gave no size, each missing
  // side becomes the drawing's extent, and a side still at 0 makes the result null.
  double w = mWidth * mUnitScale;
  double h = mHeight * mUnitScale;
  if (mSizeFromContent)
  {
    if (!(w > 0)) w = extentX;
    if (!(h > 0)) h = extentY;
  }
  if (!(w > 0 && h > 0 && FiniteFloat(w) && FiniteFloat(h))) return nullptr;
  image->width = static_cast<float>(w);
  image->height = static_cast<float>(h);
  return image.release();
}

} // namespace

// Each gradient owns its stop array; paths are freed by reading next before each is deleted.
void DeleteShape(NSVGshape* shape)
{
  for (NSVGpaint* p : {&shape->fill, &shape->stroke})
    if (p->gradient)
    {
      delete[] p->gradient->stops;
      delete p->gradient;
    }
  for (NSVGpath* path = shape->paths; path;)
  {
    NSVGpath* next = path->next;
    delete[] path->pts;
    delete path;
    path = next;
  }
  delete shape;
}

} // namespace svg
} // namespace plugkit

// Null text gives null; otherwise ReadXml drives the document's element callbacks over the text
// and Build produces the image.
NSVGimage* nsvgParse(const char* text, const char* units, float dpi)
{
  if (!text) return nullptr;
  try
  {
    plugkit::svg::Document doc(units, dpi);
    plugkit::svg::ReadXml(text, doc);
    return doc.Build();
  }
  catch (const std::bad_alloc&)
  {
    return nullptr;  // the parts made so far were freed on the way out
  }
}

void nsvgDelete(NSVGimage* image)
{
  if (!image) return;
  // Reads each shape's next link before the shape is freed.
  for (NSVGshape* shape = image->shapes; shape;)
  {
    NSVGshape* next = shape->next;
    plugkit::svg::DeleteShape(shape);
    shape = next;
  }
  delete image;
}
