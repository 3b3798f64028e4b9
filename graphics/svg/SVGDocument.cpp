// The SVG document reader: walks the elements, keeps the inherited style of
// each open element, builds shapes from the basic shapes and paths, and at the
// end assembles the image record (gradients may be defined after their use,
// so paints are resolved only then).

#include "graphics/svg/SVGDocument.h"

namespace plugkit {
namespace svg {

namespace {

// viewBox="x y w h" with a positive finite size.
bool ParseViewBox(Span v, double box[4])
{
  // Numbers are read in order, and a failed read of any of the four rejects the whole viewBox.
  size_t i = 0;
  for (int k = 0; k < 4; ++k)
  {
    // Separators are skipped only between numbers.
    if (k > 0)
      SkipSeparators(v.p, v.n, i);
    if (!ReadNumber(v.p, v.n, i, box[k]))
      return false;
  }
  // A zero or negative width or height rejects the box, so "0 0 0 10" counts as no viewBox at all.
  return box[2] > 0 && box[3] > 0;
}

// The map from a viewBox to a viewport of w by h, by preserveAspectRatio.
Matrix ViewBoxTransform(const double box[4], double w, double h, Span aspect)
{
  aspect = aspect.Trim();
  double sx = w / box[2];
  double sy = h / box[3];
  // "none" scales each axis on its own, so a box of 100 by 50 in a 200 by 200 viewport gives sx 2
  // and sy 4.
  if (aspect.StartsWith("none"))
    return Matrix{{sx, 0, 0, sy, -box[0] * sx, -box[1] * sy}};
  double ax = 0.5, ay = 0.5;
  // An align token such as "xMidYMax" has its x part at offsets 1 to 3 and its y part at 5 to 7;
  // any other token keeps centring.
  if (aspect.n >= 8 && aspect.p[0] == 'x')
  {
    const Span xs{aspect.p + 1, 3};
    const Span ys{aspect.p + 5, 3};
    ax = xs.Is("Min") ? 0.0 : xs.Is("Max") ? 1.0 : 0.5;
    ay = ys.Is("Min") ? 0.0 : ys.Is("Max") ? 1.0 : 0.5;
  }
  bool slice = false;
  // "slice" is found anywhere in the value, so it applies whatever precedes it.
  for (size_t i = 0; i + 5 <= aspect.n; ++i)
    if (std::memcmp(aspect.p + i, "slice", 5) == 0)
      slice = true;
  // Meet takes the smaller scale so the whole box fits, and slice takes the larger so the viewport
  // is covered.
  const double s = slice ? std::max(sx, sy) : std::min(sx, sy);
  // Box 0 0 100 50 into 200 by 200 with meet and mid alignment gives s = 2; the content is 200 by
  // 100, so the y offset is (200 - 100) * 0.5 = 50.
  return Matrix{{s, 0, 0, s, (w - box[2] * s) * ax - box[0] * s, (h - box[3] * s) * ay - box[1] * s}};
}

} // namespace

bool Document::Root(const std::vector<XmlAttribute>& attrs, Style& s)
{
  double box[4] = {0, 0, 0, 0};
  const Span vb = FindAttr(attrs, "viewBox");
  // A viewBox that fails to parse is treated as absent.
  const bool haveBox = !vb.Empty() && ParseViewBox(vb, box);
  // Percentages of the root's size refer to the viewBox, when there is one.
  Style base;
  base.vpW = haveBox ? box[2] : 0;
  base.vpH = haveBox ? box[3] : 0;
  double w = 0, h = 0;
  // A zero or negative width counts as no width.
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
  // Sizes must also stay in float range after conversion to the caller's units, since the image
  // stores floats.
  if (!FiniteFloat(w) || !FiniteFloat(h) || !FiniteFloat(w * mUnitScale) || !FiniteFloat(h * mUnitScale))
    return false;
  mWidth = w;
  mHeight = h;
  // mUnitScale turns px into the units given to nsvgParse; "mm" at 96 dpi gives 25.4 / 96, about
  // 0.2646.
  s.xform = Matrix::Scale(mUnitScale, mUnitScale);
  if (haveBox)
  {
    const Matrix v = ViewBoxTransform(box, w, h, FindAttr(attrs, "preserveAspectRatio"));
    s.xform = s.xform * v;
    s.vpW = box[2];
    s.vpH = box[3];
  }
  else
  {
    // Without a viewBox, percentages refer to the width and height as read, which are 0 on an axis
    // left to the content.
    s.vpW = w;
    s.vpH = h;
  }
  return s.xform.IsFinite();
}

void Document::NestedViewport(const std::vector<XmlAttribute>& attrs, Style& s)
{
  // Width and height default to the parent's viewport, and x and y default to 0.
  double x = 0, y = 0, w = s.vpW, h = s.vpH;
  LengthAttr(attrs, "x", 0, s, x);
  LengthAttr(attrs, "y", 1, s, y);
  LengthAttr(attrs, "width", 0, s, w);
  LengthAttr(attrs, "height", 1, s, h);
  Matrix m = s.xform * Matrix::Translate(x, y);
  double box[4];
  const Span vb = FindAttr(attrs, "viewBox");
  // A nested viewBox applies only to a viewport of positive size; otherwise the element keeps the
  // translation alone.
  if (!vb.Empty() && ParseViewBox(vb, box) && w > 0 && h > 0)
  {
    m = m * ViewBoxTransform(box, w, h, FindAttr(attrs, "preserveAspectRatio"));
    w = box[2];
    h = box[3];
  }
  // A non-finite result leaves the parent's transform and viewport in s.
  if (!m.IsFinite())
    return;
  s.xform = m;
  s.vpW = w;
  s.vpH = h;
}

void Document::StartElement(Span name, const std::vector<XmlAttribute>& attrs, bool selfClosing)
{
  // Once the root has closed or been rejected, every later element is ignored.
  if (mRootDone)
    return;
  // Each descendant of a skipped element is counted and, unless self-closing, deepens the skip so
  // that EndElement unwinds it.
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
      // A non-svg document element ends reading; mHaveRoot stays false, so Build returns null.
      mRootDone = true;
      return;
    }
    mHaveRoot = true;
    Style s;
    if (!Root(attrs, s))
    {
      // A root with an unusable size also leaves mHaveRoot false, so Build yields no image.
      mHaveRoot = false;
      mRootDone = true;
      return;
    }
    ApplyAttributes(s, attrs);
    // A self-closing root opens no frame, so the document ends here.
    if (selfClosing)
      mRootDone = true;
    else
      Push(Frame::kGroup, s);
    return;
  }
  if (mFrames.empty())
    return;
  // Elements past the depth limit are skipped with their content and counted in mSkipped.
  if (mFrames.size() >= kMaxDepth)
  {
    SkipElement(selfClosing);
    return;
  }

  // Copied by value because Push below may reallocate mFrames.
  const Frame parent = mFrames.back();
  const bool inDefs = parent == Frame::kDefs;
  if (parent == Frame::kGradient)
  {
    // Only stops belong in a gradient.
    if (name.Is("stop"))
    {
      // Gradients may hold only stops, and a stop's own frame skips its content, so
      // mGradients.back() is the gradient this frame opened.
      Stop(attrs, mStyles.back());
      if (!selfClosing)
        Push(Frame::kOther, mStyles.back());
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
    if (name.Is("svg"))
      NestedViewport(attrs, s);
    ApplyAttributes(s, attrs);
    ApplyTransform(s, attrs);
    if (!selfClosing)
      Push(name.Is("defs") || inDefs ? Frame::kDefs : Frame::kGroup, s);
    return;
  }
  if (name.Is("linearGradient") || name.Is("radialGradient"))
  {
    // Gradients are collected wherever they occur; the parent style is passed only for its
    // viewport, and the frame keeps it unchanged.
    Gradient(name.Is("radialGradient"), attrs, mStyles.back());
    if (!selfClosing)
      Push(Frame::kGradient, mStyles.back());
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
    Style s = ChildStyle();
    ApplyAttributes(s, attrs);
    ApplyTransform(s, attrs);
    // s already includes the element's own transform, which Shape keeps for Build and for gradient
    // mapping.
    Shape(name, attrs, s);
    if (!selfClosing)
      Push(Frame::kOther, s);
    return;
  }
  SkipElement(selfClosing);
}

void Document::EndElement(Span name)
{
  (void)name;
  // A skipped element closes before any frame does; the name is not checked, so this relies on the
  // XML reader reporting balanced tags.
  if (mSkipDepth > 0)
  {
    --mSkipDepth;
    return;
  }
  if (mFrames.empty())
    return;
  mFrames.pop_back();
  mStyles.pop_back();
  // Closing the root frame ends the document, so later elements are ignored.
  if (mFrames.empty())
    mRootDone = true;
}

void Document::Shape(Span name, const std::vector<XmlAttribute>& attrs, const Style& s)
{
  PathBuilder b;
  if (name.Is("path"))
  {
    ReadPathData(FindAttr(attrs, "d"), b);
  }
  else if (name.Is("rect"))
  {
    // -1 marks a corner radius as not given.
    double x = 0, y = 0, w = 0, h = 0, rx = -1, ry = -1;
    LengthAttr(attrs, "x", 0, s, x);
    LengthAttr(attrs, "y", 1, s, y);
    // Both width and height are required and must be positive, otherwise the rect adds nothing.
    if (!LengthAttr(attrs, "width", 0, s, w) || !LengthAttr(attrs, "height", 1, s, h) || w <= 0 || h <= 0)
      return;
    const bool haveRx = LengthAttr(attrs, "rx", 0, s, rx) && rx >= 0;
    const bool haveRy = LengthAttr(attrs, "ry", 1, s, ry) && ry >= 0;
    // A single given radius serves both axes, so rx 5 alone gives ry 5.
    if (!haveRx)
      rx = haveRy ? ry : 0;
    if (!haveRy)
      ry = haveRx ? rx : 0;
    // Radii are capped at half the side: w 20 with rx 15 uses 10.
    AddRect(b, x, y, w, h, std::min(rx, w / 2), std::min(ry, h / 2));
  }
  else if (name.Is("circle"))
  {
    double cx = 0, cy = 0, r = 0;
    LengthAttr(attrs, "cx", 0, s, cx);
    LengthAttr(attrs, "cy", 1, s, cy);
    // Axis 2 takes percentages of the viewport's diagonal over root two, sqrt((vpW² + vpH²) / 2).
    if (!LengthAttr(attrs, "r", 2, s, r) || r <= 0)
      return;
    AddEllipse(b, cx, cy, r, r);
  }
  else if (name.Is("ellipse"))
  {
    double cx = 0, cy = 0, rx = 0, ry = 0;
    LengthAttr(attrs, "cx", 0, s, cx);
    LengthAttr(attrs, "cy", 1, s, cy);
    if (!LengthAttr(attrs, "rx", 0, s, rx) || !LengthAttr(attrs, "ry", 1, s, ry) || rx <= 0 || ry <= 0)
      return;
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
  else // polyline, polygon
  {
    const Span pts = FindAttr(attrs, "points");
    size_t i = 0;
    int count = 0;
    // Reading stops at the first number that fails, so an odd trailing coordinate is dropped.
    for (;;)
    {
      double x = 0, y = 0;
      SkipSeparators(pts.p, pts.n, i);
      if (!ReadNumber(pts.p, pts.n, i, x))
        break;
      SkipSeparators(pts.p, pts.n, i);
      if (!ReadNumber(pts.p, pts.n, i, y))
        break;
      if (count++ == 0)
        b.MoveTo(x, y);
      else
        b.LineTo(x, y);
    }
    if (name.Is("polygon"))
      b.Close();
  }

  std::vector<SubPath>& paths = b.Finish();
  // A shape with no geometry, such as a path without "d", adds nothing.
  if (paths.empty())
    return;

  ShapeBuild shape;
  const Span id = FindAttr(attrs, "id");
  // The id is cut to 63 characters, so with its terminator it is at most 64 bytes when Build
  // copies it.
  shape.id.assign(id.p ? id.p : "", std::min<size_t>(id.n, 63));
  shape.style = s;
  shape.fill = s.fill;
  shape.stroke = s.stroke;
  // currentColor takes the element's inherited color now, before any later element can change it.
  if (shape.fill.kind == PaintRef::kCurrentColor)
  {
    shape.fill.kind = PaintRef::kColor;
    shape.fill.bgr = s.color;
  }
  if (shape.stroke.kind == PaintRef::kCurrentColor)
  {
    shape.stroke.kind = PaintRef::kColor;
    shape.stroke.bgr = s.color;
  }
  // The colour holds blue, green and red in the low 24 bits and alpha in the top byte;
  // fill-opacity 0.5 gives lround(127.5) = 128.
  shape.fillColor = shape.fill.bgr | (AlphaByte(s.fillOpacity) << 24);
  shape.strokeColor = shape.stroke.bgr | (AlphaByte(s.strokeOpacity) << 24);
  // Bounds in the shape's own coordinates, for gradients in bounding-box units.
  bool first = true;
  for (const SubPath& p : paths)
  {
    double bb[4];
    // pts holds x,y pairs, so the point count is half its size.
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
NSVGimage* Document::Build()
{
  if (!mHaveRoot)
    return nullptr;
  // This must come before the shape loop, because MakePaint reads mResolved.
  ResolveGradients();
  std::unique_ptr<NSVGimage, ImageDeleter> image(new NSVGimage());
  image->skipped = mSkipped;
  NSVGshape** tail = &image->shapes;
  double extentX = 0, extentY = 0;
  for (ShapeBuild& sb : mShapes)
  {
    const Matrix& m = sb.style.xform;
    // Strokes and dashes scale with the transform's mean scale.
    const double scale = std::sqrt(std::fabs(m.Det()));
    // Freed here until it reaches the image's list.
    std::unique_ptr<NSVGshape, void (*)(NSVGshape*)> shape(new NSVGshape(), DeleteShape);
    std::memcpy(shape->id, sb.id.c_str(), sb.id.size() + 1);
    NSVGpath** pathTail = &shape->paths;
    bool haveBounds = false;
    for (SubPath& sp : sb.paths)
    {
      const int npts = static_cast<int>(sp.pts.size() / 2);
      bool finite = true;
      // Points are transformed and narrowed in place, and the loop stops at the first point that
      // leaves float range.
      for (int i = 0; i < npts && finite; ++i)
      {
        double x = sp.pts[2 * i], y = sp.pts[2 * i + 1];
        m.Apply(x, y);
        finite = FiniteFloat(x) && FiniteFloat(y);
        sp.pts[2 * i] = static_cast<float>(x);
        sp.pts[2 * i + 1] = static_cast<float>(y);
      }
      if (!finite)
        continue; // a path that leaves the float range is dropped
      NSVGpath* path = new NSVGpath();
      *pathTail = path;
      pathTail = &path->next;
      path->pts = new float[sp.pts.size()];
      std::copy(sp.pts.begin(), sp.pts.end(), path->pts);
      path->npts = npts;
      path->closed = sp.closed ? 1 : 0;
      double bb[4];
      CurveBounds(path->pts, npts, bb);
      for (int k = 0; k < 4; ++k)
        path->bounds[k] = static_cast<float>(bb[k]);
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
    // A shape with all its paths dropped is freed by its unique_ptr and left out of the image.
    if (!shape->paths)
      continue;

    const Style& s = sb.style;
    MakePaint(sb.fill, sb.fillColor, sb, shape->fill);
    MakePaint(sb.stroke, sb.strokeColor, sb, shape->stroke);
    shape->opacity = static_cast<float>(std::min(1.0, std::max(0.0, s.opacity)));
    const double sw = s.strokeWidth * scale;
    shape->strokeWidth = FiniteFloat(sw) ? static_cast<float>(sw) : 0.f;
    const double dashOffset = s.dashOffset * scale;
    shape->strokeDashOffset = FiniteFloat(dashOffset) ? static_cast<float>(dashOffset) : 0.f;
    int dashCount = 0;
    // The dash list is cut at the first entry that leaves float range.
    for (int k = 0; k < s.dashCount; ++k)
    {
      const double d = s.dash[k] * scale;
      if (!FiniteFloat(d))
        break;
      shape->strokeDashArray[dashCount++] = static_cast<float>(d);
    }
    shape->strokeDashCount = static_cast<char>(dashCount);
    shape->strokeLineJoin = static_cast<char>(s.join);
    shape->strokeLineCap = static_cast<char>(s.cap);
    shape->miterLimit = static_cast<float>(s.miterLimit);
    shape->fillRule = static_cast<char>(s.fillRule);
    shape->flags = (s.visible && !s.displayNone) ? NSVG_FLAGS_VISIBLE : 0;
    // The extent is the largest right and bottom edge, measured from the origin, used only when
    // the size comes from the content.
    extentX = std::max(extentX, static_cast<double>(shape->bounds[2]));
    extentY = std::max(extentY, static_cast<double>(shape->bounds[3]));
    *tail = shape.release();
    tail = &(*tail)->next;
  }

  double w = mWidth * mUnitScale;
  double h = mHeight * mUnitScale;
  if (mSizeFromContent)
  {
    // !(w > 0) also catches a NaN width.
    if (!(w > 0))
      w = extentX;
    if (!(h > 0))
      h = extentY;
  }
  // Returning here frees the image and every shape already linked through ImageDeleter.
  if (!(w > 0 && h > 0 && FiniteFloat(w) && FiniteFloat(h)))
    return nullptr;
  image->width = static_cast<float>(w);
  image->height = static_cast<float>(h);
  return image.release();
}

void DeleteShape(NSVGshape* shape)
{
  // Fill and stroke each may own a gradient with its stop array.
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

NSVGimage* nsvgParse(const char* text, const char* units, float dpi)
{
  if (!text)
    return nullptr;
  try
  {
    // The Document is destroyed on the way out, whether Build succeeds or throws.
    plugkit::svg::Document doc(units, dpi);
    plugkit::svg::ReadXml(text, doc);
    return doc.Build();
  }
  catch (...)
  {
    return nullptr; // out of memory or a container limit; the parts made so far were freed on the way out
  }
}

void nsvgDelete(NSVGimage* image)
{
  if (!image)
    return;
  // Each shape's next is read before DeleteShape frees it.
  for (NSVGshape* shape = image->shapes; shape;)
  {
    NSVGshape* next = shape->next;
    plugkit::svg::DeleteShape(shape);
    shape = next;
  }
  delete image;
}
