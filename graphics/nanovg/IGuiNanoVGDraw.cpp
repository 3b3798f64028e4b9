// The NanoVG backend's drawing: the path interface on NanoVG's path calls, colours, paints and
// compositing, stroking and filling, transform and clip, bitmaps, dashed lines and rectangles
// (NanoVG strokes no dashes), the box shadow, and text through NanoVG's font stash.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/FontCheck.h"
#include "graphics/records/Angles.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "graphics/nanovg/gl/NanoVGConvert.h"

namespace plugkit {
namespace gui {

namespace {

constexpr float kMinDrawableTextSize = 0.5f;

inline bool PositiveFinite(float v) { return v > 0.f && std::isfinite(v); }

// The most dashes a dashed line or one edge of a dashed rectangle is split into. Finer dashes lie
// far below a device pixel on any editor; the cap keeps the path small (and the dash count a
// valid int) whatever dash length a caller passes.
constexpr float kMaxDashes = 65536.f;

inline bool AllFinite(const IRECT& r)
{
  return std::isfinite(r.L) && std::isfinite(r.T) && std::isfinite(r.R) && std::isfinite(r.B);
}

} // namespace

// --- Conversions ---------------------------------------------------------------

NVGcolor NanoVGColor(const IColor& color, const IBlend* pBlend)
{
  NVGcolor c;
  c.r = static_cast<float>(color.R) / 255.f;
  c.g = static_cast<float>(color.G) / 255.f;
  c.b = static_cast<float>(color.B) / 255.f;
  c.a = static_cast<float>(color.A) * BlendWeight(pBlend) / 255.f;
  return c;
}

NVGpaint NanoVGPaint(NVGcontext* pContext, const IPattern& pattern, const IBlend* pBlend)
{
  const NVGcolor inner = NanoVGColor(pattern.GetStop(0).mColor, pBlend);
  const NVGcolor outer = NanoVGColor(pattern.GetStop(pattern.NStops() - 1).mColor, pBlend);

  IMatrix inv;
  pattern.mTransform.Invert(inv);
  double sx = 0.0, sy = 0.0;
  inv.TransformPoint(sx, sy);

  if (pattern.mType == kRadialPattern)
  {
    const float outerRadius = static_cast<float>(inv.mXX);
    const float innerRadius = outerRadius * pattern.GetStop(0).mOffset;
    return nvgRadialGradient(pContext, static_cast<float>(sx), static_cast<float>(sy), innerRadius, outerRadius, inner,
                             outer);
  }
  double ex = 0.0, ey = 1.0;
  inv.TransformPoint(ex, ey);
  return nvgLinearGradient(pContext, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(ex),
                           static_cast<float>(ey), inner, outer);
}

void NanoVGSetBlendMode(NVGcontext* pContext, const IBlend* pBlend)
{
  if (!pBlend)
  {
    nvgGlobalCompositeOperation(pContext, NVG_SOURCE_OVER);
    return;
  }
  switch (pBlend->mMethod)
  {
    case kBlendDefault: nvgGlobalCompositeOperation(pContext, NVG_SOURCE_OVER); break;
    case kBlendSourceIn: nvgGlobalCompositeOperation(pContext, NVG_SOURCE_IN); break;
    case kBlendSourceOut: nvgGlobalCompositeOperation(pContext, NVG_SOURCE_OUT); break;
    case kBlendSourceAtop: nvgGlobalCompositeOperation(pContext, NVG_ATOP); break;
    case kBlendDestOver: nvgGlobalCompositeOperation(pContext, NVG_DESTINATION_OVER); break;
    case kBlendDestIn: nvgGlobalCompositeOperation(pContext, NVG_DESTINATION_IN); break;
    case kBlendDestOut: nvgGlobalCompositeOperation(pContext, NVG_DESTINATION_OUT); break;
    case kBlendDestAtop: nvgGlobalCompositeOperation(pContext, NVG_DESTINATION_ATOP); break;
    case kBlendAdd: nvgGlobalCompositeBlendFunc(pContext, NVG_SRC_ALPHA, NVG_DST_ALPHA); break;
    case kBlendXOR: nvgGlobalCompositeOperation(pContext, NVG_XOR); break;
    default: break;
  }
}

void NanoVGRect(NVGcontext* pContext, const IRECT& r) { nvgRect(pContext, r.L, r.T, r.W(), r.H()); }

// --- Path interface ------------------------------------------------------------

void IGuiNanoVG::PathClear()
{
  if (mVG)
    nvgBeginPath(mVG);
}

void IGuiNanoVG::PathClose()
{
  if (mVG)
    nvgClosePath(mVG);
}

void IGuiNanoVG::PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding)
{
  if (!mVG)
    return;
  nvgArc(mVG, cx, cy, r, ClockAngleToRadians(a1), ClockAngleToRadians(a2), winding == kWindingCW ? NVG_CW : NVG_CCW);
}

void IGuiNanoVG::PathMoveTo(float x, float y)
{
  if (mVG)
    nvgMoveTo(mVG, x, y);
}

void IGuiNanoVG::PathLineTo(float x, float y)
{
  if (mVG)
    nvgLineTo(mVG, x, y);
}

void IGuiNanoVG::PathSetWinding(bool clockwise)
{
  if (mVG)
    nvgPathWinding(mVG, clockwise ? NVG_CW : NVG_CCW);
}

void IGuiNanoVG::PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2)
{
  if (mVG)
    nvgBezierTo(mVG, c1x, c1y, c2x, c2y, x2, y2);
}

void IGuiNanoVG::PathQuadraticBezierTo(float cx, float cy, float x2, float y2)
{
  // NanoVG adds the equivalent cubic.
  if (mVG)
    nvgQuadTo(mVG, cx, cy, x2, y2);
}

void IGuiNanoVG::DoPathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                              const IBlend* pBlend)
{
  if (!mVG)
    return;
  switch (options.mCapOption)
  {
    case kCapButt: nvgLineCap(mVG, NVG_BUTT); break;
    case kCapRound: nvgLineCap(mVG, NVG_ROUND); break;
    case kCapSquare: nvgLineCap(mVG, NVG_SQUARE); break;
    default: break;
  }
  switch (options.mJoinOption)
  {
    case kJoinMiter: nvgLineJoin(mVG, NVG_MITER); break;
    case kJoinRound: nvgLineJoin(mVG, NVG_ROUND); break;
    case kJoinBevel: nvgLineJoin(mVG, NVG_BEVEL); break;
    default: break;
  }
  nvgMiterLimit(mVG, options.mMiterLimit);
  nvgStrokeWidth(mVG, thickness);
  // NanoVG strokes solid lines: the dash options have no effect here.
  if (pattern.mType == kSolidPattern)
    nvgStrokeColor(mVG, NanoVGColor(pattern.GetStop(0).mColor, pBlend));
  else
    nvgStrokePaint(mVG, NanoVGPaint(mVG, pattern, pBlend));
  nvgPathWinding(mVG, NVG_CCW);
  NanoVGSetBlendMode(mVG, pBlend);
  nvgStroke(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

void IGuiNanoVG::DoPathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend)
{
  if (!mVG)
    return;
  if (options.mFillRule == kFillWinding)
    nvgPathWinding(mVG, NVG_CCW);
  else if (options.mFillRule == kFillEvenOdd)
    nvgPathWinding(mVG, NVG_CW);
  if (pattern.mType == kSolidPattern)
    nvgFillColor(mVG, NanoVGColor(pattern.GetStop(0).mColor, pBlend));
  else
    nvgFillPaint(mVG, NanoVGPaint(mVG, pattern, pBlend));
  NanoVGSetBlendMode(mVG, pBlend);
  nvgFill(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  if (!options.mPreserve)
    nvgBeginPath(mVG);
}

void IGuiNanoVG::PathTransformSetMatrix(const IMatrix& m)
{
  if (!mVG)
    return;
  double offsetX = 0.0, offsetY = 0.0;
  if (!mLayers.empty())
  {
    const IRECT& r = mLayers.back()->Bounds();
    offsetX = -r.L;
    offsetY = -r.T;
  }
  // NanoVG multiplies each new transform in front of the points: m acts first, then the layer
  // offset, then the draw scale.
  nvgResetTransform(mVG);
  nvgScale(mVG, mDrawScale, mDrawScale);
  nvgTranslate(mVG, static_cast<float>(offsetX), static_cast<float>(offsetY));
  nvgTransform(mVG, static_cast<float>(m.mXX), static_cast<float>(m.mYX), static_cast<float>(m.mXY),
               static_cast<float>(m.mYY), static_cast<float>(m.mTX), static_cast<float>(m.mTY));
}

void IGuiNanoVG::SetClipRegion(const IRECT& r)
{
  if (mVG)
    nvgScissor(mVG, r.L, r.T, r.W(), r.H());
}

// --- Bitmaps, dashes and shadows -------------------------------------------------

void IGuiNanoVG::DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY, const IBlend* pBlend)
{
  // An image that could not be made (id 0) would paint as a white rectangle.
  if (!mVG || !BitmapIsDrawable(bitmap) || bitmap.GetAPIBitmap()->GetBitmap() <= 0)
    return;
  const APIBitmap* api = bitmap.GetAPIBitmap();
  const float scale = api->GetScale();
  const float s = 1.f / (scale * api->GetDrawScale());

  NVGpaint paint;
  std::memset(&paint, 0, sizeof(paint));
  paint.xform[0] = s;
  paint.xform[3] = s;
  paint.xform[4] = dest.L - static_cast<float>(srcX);
  paint.xform[5] = dest.T - static_cast<float>(srcY);
  paint.extent[0] = static_cast<float>(bitmap.W()) * scale;
  paint.extent[1] = static_cast<float>(bitmap.H()) * scale;
  paint.innerColor = paint.outerColor = nvgRGBAf(1.f, 1.f, 1.f, BlendWeight(pBlend));
  paint.image = api->GetBitmap();

  // Only where the image is: NanoVG would stretch its edge pixels over the rest of dest.
  const IRECT image(paint.xform[4], paint.xform[5], paint.xform[4] + paint.extent[0] * s,
                    paint.xform[5] + paint.extent[1] * s);
  const IRECT area = dest.Intersect(image);
  if (area.W() <= 0.f || area.H() <= 0.f)
    return;

  nvgBeginPath(mVG);
  NanoVGRect(mVG, area);
  nvgFillPaint(mVG, paint);
  NanoVGSetBlendMode(mVG, pBlend);
  nvgFill(mVG);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  nvgBeginPath(mVG);
}

void IGuiNanoVG::DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend,
                                float thickness, float dashLen)
{
  if (!PositiveFinite(dashLen))
    return;
  const float dx = x2 - x1;
  const float dy = y2 - y1;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Coordinates that are not numbers (or infinite) give no segment to dash.
  if (!std::isfinite(length))
    return;
  const float n = std::min(std::roundf(length / dashLen), kMaxDashes);
  const float step = n > 0.f ? 1.f / n : 0.f;
  // Dashes over [0, 1/n], [2/n, 3/n], ... of the segment.
  PathMoveTo(x1, y1);
  for (int i = 1; i < static_cast<int>(n); i += 2)
  {
    const float t = static_cast<float>(i) * step;
    PathLineTo(x1 + dx * t, y1 + dy * t);
    PathMoveTo(x1 + dx * (t + step), y1 + dy * (t + step));
  }
  PathStroke(IPattern(color), thickness, IStrokeOptions(), pBlend);
}

void IGuiNanoVG::DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend, float thickness,
                                float dashLen)
{
  if (!PositiveFinite(dashLen) || !AllFinite(bounds))
    return;
  // A dash so short that an edge would need more than kMaxDashes of them is lengthened to the
  // shortest that stays within the cap.
  const float longest = std::max(std::fabs(bounds.W()), std::fabs(bounds.H()));
  if (!std::isfinite(longest))
    return;
  if (longest / (2.f * dashLen) > kMaxDashes)
    dashLen = longest / (2.f * kMaxDashes);
  const int nx = static_cast<int>(std::ceil(bounds.W() / (2.f * dashLen)));
  const int ny = static_cast<int>(std::ceil(bounds.H() / (2.f * dashLen)));
  auto clampX = [&](float v) { return std::min(std::max(v, bounds.L), bounds.R); };
  auto clampY = [&](float v) { return std::min(std::max(v, bounds.T), bounds.B); };

  float x = bounds.L;
  float y = bounds.T;
  PathMoveTo(x, y);
  // First pass: top edge left to right, right edge downwards; second pass (d negated): bottom
  // edge right to left, left edge upwards.
  float d = dashLen;
  for (int pass = 0; pass < 2; ++pass, d = -d)
  {
    for (int i = 0; i < nx; ++i)
    {
      const float xEnd = clampX(x + d);
      PathLineTo(xEnd, y);
      x = clampX(xEnd + d);
      PathMoveTo(x, y);
    }
    for (int i = 0; i < ny; ++i)
    {
      const float yEnd = clampY(y + d);
      PathLineTo(x, yEnd);
      y = clampY(yEnd + d);
      PathMoveTo(x, y);
    }
  }
  PathStroke(IPattern(color), thickness, IStrokeOptions(), pBlend);
}

void IGuiNanoVG::DrawBoxShadow(const IRECT& bounds, const IRECT& outerBounds, float xyDrop, float roundness, float blur,
                               const IBlend* pBlend)
{
  if (!mVG)
    return;
  nvgBeginPath(mVG);
  NanoVGRect(mVG, outerBounds);
  // The drop-shadow colour: black at alpha 128, times the blend's weight.
  const NVGcolor start = nvgRGBAf(0.f, 0.f, 0.f, 128.f * BlendWeight(pBlend) / 255.f);
  const NVGcolor end = nvgRGBAf(0.f, 0.f, 0.f, 0.f);
  const NVGpaint paint =
      nvgBoxGradient(mVG, bounds.L + xyDrop, bounds.T + xyDrop, bounds.W(), bounds.H(), roundness, blur, start, end);
  nvgFillPaint(mVG, paint);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  nvgFill(mVG);
  nvgBeginPath(mVG);
}

// --- Text ------------------------------------------------------------------------

bool IGuiNanoVG::PrepareNanoVGText(const IText& text, const char* str, IRECT& rect, double& x, double& y) const
{
  nvgFontBlur(mVG, 0.f);
  nvgFontSize(mVG, text.mSize);
  nvgFontFace(mVG, text.mFont);

  int align = 0;
  switch (text.mAlign)
  {
    case kAlignCenter:
      x = (rect.L + rect.R) * 0.5;
      align |= NVG_ALIGN_CENTER;
      break;
    case kAlignFar:
      x = rect.R;
      align |= NVG_ALIGN_RIGHT;
      break;
    case kAlignNear:
    default:
      x = rect.L;
      align |= NVG_ALIGN_LEFT;
      break;
  }
  switch (text.mVAlign)
  {
    case kVAlignMiddle:
      y = (rect.T + rect.B) * 0.5;
      align |= NVG_ALIGN_MIDDLE;
      break;
    case kVAlignBottom:
      y = rect.B;
      align |= NVG_ALIGN_BOTTOM;
      break;
    case kVAlignTop:
    default:
      y = rect.T;
      align |= NVG_ALIGN_TOP;
      break;
  }
  nvgTextAlign(mVG, align);

  // NanoVG leaves the bounds untouched when it has no font of that name.
  float b[4] = {0.f, 0.f, 0.f, 0.f};
  const bool known = nvgFindFont(mVG, text.mFont) != -1;
  if (known)
    nvgTextBounds(mVG, static_cast<float>(x), static_cast<float>(y), str, nullptr, b);
  rect = IRECT(b[0], b[1], b[2], b[3]);
  return known;
}

float IGuiNanoVG::DoMeasureText(const IText& text, const char* str, IRECT& bounds) const
{
  // Without a context, a usable size or a font of that name the text covers nothing. Measuring
  // makes the glyphs, so text the glyph cache cannot hold is not measured either.
  if (!mVG || !str || !PositiveFinite(text.mSize) || !(text.mSize * GetTotalScale() < kLargestDrawnTextSize))
  {
    bounds = IRECT();
    return 0.f;
  }
  const IRECT unrotated = bounds;
  double x = 0.0, y = 0.0;
  if (!PrepareNanoVGText(text, str, bounds, x, y))
  {
    bounds = IRECT();
    return 0.f;
  }
  IRECT layout = unrotated;
  MeasureRotatedText(text, layout, bounds);
  return bounds.R - bounds.L;
}

void IGuiNanoVG::DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend)
{
  if (!mVG || !str || !PositiveFinite(text.mSize))
    return;
  // NanoVG's font stash makes no glyphs below about half a device pixel, and its glyph cache
  // holds glyphs only up to a size (see the font check).
  const float deviceSize = text.mSize * GetTotalScale();
  if (!(deviceSize >= kMinDrawableTextSize && deviceSize < kLargestDrawnTextSize))
    return;
  IRECT r = bounds;
  double x = 0.0, y = 0.0;
  if (!PrepareNanoVGText(text, str, r, x, y))
    return;

  PathTransformSave();
  if (text.mAngle != 0.f)
  {
    double tx = 0.0, ty = 0.0;
    CalculateTextRotation(text, bounds, r, tx, ty);
    PathTransformTranslate(static_cast<float>(tx), static_cast<float>(ty));
    PathTransformRotate(text.mAngle);
  }
  nvgFillColor(mVG, NanoVGColor(text.mFGColor, pBlend));
  NanoVGSetBlendMode(mVG, pBlend);
  nvgText(mVG, static_cast<float>(x), static_cast<float>(y), str, nullptr);
  nvgGlobalCompositeOperation(mVG, NVG_SOURCE_OVER);
  PathTransformRestore();
}

} // namespace gui
} // namespace plugkit
