// Vector style defaults, layout and the pressable-widget drawing shared by the
// vector controls.

#include "graphics/controls/IVectorBase.h"

#include <algorithm>
#include <cmath>

#include "graphics/IGui.h"
#include "graphics/records/ILayer.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// --- Colours and style ------------------------------------------------------------

IColor IVColorSpec::DefaultColor(int slot)
{
  // Any slot outside the named ones gets black.
  switch (slot)
  {
    case kBackground: return DEFAULT_BACKGROUND_COLOR;
    case kForeground: return DEFAULT_FOREGROUND_COLOR;
    case kPressed: return DEFAULT_PRESSED_COLOR;
    case kFrame: return DEFAULT_FRAME_COLOR;
    case kHighlight: return DEFAULT_HIGHLIGHT_COLOR;
    case kShadow: return COLOR_SHADOW;
    case kExtra1: return DEFAULT_EXTRA1_COLOR;
    case kExtra2: return DEFAULT_EXTRA2_COLOR;
    case kExtra3: return DEFAULT_EXTRA3_COLOR;
    default: return COLOR_BLACK;
  }
}

IVColorSpec::IVColorSpec()
{
  for (int i = 0; i < kNumVColors; ++i)
    mColors[i] = DefaultColor(i);
}

IVColorSpec::IVColorSpec(std::initializer_list<IColor> colors)
{
  int i = 0;
  for (const IColor& c : colors)
  {
    if (i >= kNumVColors)
      break; // only nine slots: the rest of the list is ignored
    mColors[i++] = c;
  }
  // Slots the list did not reach keep their defaults, so a one-colour list overrides only the
  // first slot.
  for (; i < kNumVColors; ++i)
    mColors[i] = DefaultColor(i);
}

bool IVColorSpec::operator==(const IVColorSpec& o) const
{
  for (int i = 0; i < kNumVColors; ++i)
    if (mColors[i] != o.mColors[i])
      return false;
  return true;
}

IVStyle IVStyle::WithRoundness(float v) const
{
  IVStyle s = *this;
  // NaN becomes 0; other values are clamped, so 1.5 becomes 1 and -0.2 becomes 0.
  s.roundness = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
  return s;
}

const IVColorSpec DEFAULT_COLOR_SPEC{};
const IVStyle DEFAULT_STYLE{};

// --- The mixin --------------------------------------------------------------------

IVectorBase::IVectorBase(const IVStyle& style, bool labelInWidget, bool valueInWidget)
    : mVectorStyle(style), mLabelInWidget(labelInWidget), mValueInWidget(valueInWidget)
{}

bool IVectorBase::ParamDisplayAndLabel(const IControl& control, StringBuf& out)
{
  // Only the control's first parameter is consulted. Without one, the result is false and out is
  // untouched.
  const IParam* param = control.GetParam(0);
  if (!param)
    return false;
  param->GetDisplayAndLabel(out, true);
  return true;
}

bool IVectorBase::ParamDisplay(const IControl& control, StringBuf& out)
{
  const IParam* param = control.GetParam(0);
  if (!param)
    return false;
  param->GetDisplay(out, true);
  return true;
}

void IVectorBase::DrawBackground(IGui& g, const IRECT& r) { g.FillRect(GetColor(kBackground), r, OwnerBlend()); }

void IVectorBase::DrawLabel(IGui& g)
{
  // The label is drawn only when a layout gave it height and the style shows labels.
  if (mLabelRect.H() != 0.f && mVectorStyle.showLabel)
    g.DrawText(mVectorStyle.labelText, mLabelString.Get(), mLabelRect, OwnerBlend());
}

void IVectorBase::DrawValue(IGui& g, bool mouseOver)
{
  // The translucent box is drawn on mouse-over even when showValue is off.
  if (mouseOver)
    g.FillRect(COLOR_TRANSLUCENT, mValueRect);
  if (mVectorStyle.showValue)
    g.DrawText(mVectorStyle.valueText, mValueString.Get(), mValueRect, OwnerBlend());
}

void IVectorBase::DrawShape(IGui& g, EWidgetShape shape, const IRECT& bounds, bool pressed, bool mouseOver,
                            bool disabled)
{
  // kRectangle and kAllRounded share one call, and the style's roundness sets the radius.
  // kTopRounded rounds only the top two corners. Unlisted shapes draw nothing.
  switch (shape)
  {
    case kRectangle:
    case kAllRounded: DrawPressableRectangle(g, bounds, pressed, mouseOver, disabled); break;
    case kTopRounded: DrawPressableRectangle(g, bounds, pressed, mouseOver, disabled, true, true, false, false); break;
    case kEllipse: DrawPressableEllipse(g, bounds, pressed, mouseOver, disabled); break;
    case kTriangle: DrawPressableTriangle(g, bounds, pressed, mouseOver, mVectorStyle.angle, disabled); break;
    default: break;
  }
}

namespace {
IRECT ScaledAboutCentre(const IRECT& r, float f)
{
  // Scales width and height by f about the centre. Example: 100x40 at f=0.5 becomes 50x20 with the
  // same centre.
  const float cx = r.MW(), cy = r.MH();
  const float hw = r.W() * f / 2.f, hh = r.H() * f / 2.f;
  return IRECT(cx - hw, cy - hh, cx + hw, cy + hh);
}
} // namespace

IRECT IVectorBase::LayoutRects(const IRECT& parent, bool hasHandle)
{
  const IVStyle& s = mVectorStyle;
  // With no UI, text cannot be measured: the label rect stays empty and the value rect gets zero
  // size.
  IGui* g = mOwnerControl ? mOwnerControl->GetUI() : nullptr;
  IRECT out = parent;

  if (!mLabelInWidget)
  {
    if (s.showLabel && mLabelString.GetLength() > 0 && g)
    {
      IRECT m;
      g->MeasureText(s.labelText, mLabelString.Get(), m);
      const float w = m.W(), h = m.H();
      // Near and far alignment pin the label to the top-left or top-right corner. Centred, the
      // width is at least 1, and a zero text height falls back to that width.
      if (s.labelText.mAlign == kAlignNear)
        mLabelRect = IRECT(parent.L, parent.T, parent.L + w, parent.T + h);
      else if (s.labelText.mAlign == kAlignFar)
        mLabelRect = IRECT(parent.R - w, parent.T, parent.R, parent.T + h);
      else
      {
        const float wc = std::max(1.f, w);
        const float hc = h > 0.f ? h : wc;
        const float cx = parent.MW();
        const float cy = parent.T + h / 2.f;
        mLabelRect = IRECT(cx - wc / 2.f, cy - hc / 2.f, cx + wc / 2.f, cy + hc / 2.f);
      }
    }
    else
      mLabelRect = IRECT();
    // The area below the label becomes the returned rect and the widget's starting area.
    if (mLabelRect.H() != 0.f)
      out.T = parent.T + mLabelRect.H();
  }

  IRECT widgetArea = out;
  // A top-aligned value takes its height from the top of the widget area, and the default (bottom)
  // takes it from the bottom. Middle alignment overlaps the widget without shrinking it. Each
  // half-width is the measured width times mValueBoxScale.
  if (s.showValue && !mValueInWidget)
  {
    IRECT m;
    float w = 0.f, h = 0.f;
    if (g && mValueString.GetLength() > 0)
    {
      w = g->MeasureText(s.valueText, mValueString.Get(), m);
      h = m.H();
    }
    const float hw = w * mValueBoxScale;
    const float cx = out.MW(), cy = out.MH();
    switch (s.valueText.mVAlign)
    {
      case kVAlignTop:
        mValueRect = IRECT(cx - hw, out.T, cx + hw, out.T + h);
        widgetArea = out.GetReducedFromTop(h);
        break;
      case kVAlignMiddle: mValueRect = IRECT(cx - hw, cy - h / 2.f, cx + hw, cy + h / 2.f); break;
      default:
        mValueRect = IRECT(cx - hw, out.B - h, cx + hw, out.B);
        widgetArea = IRECT(out.L, out.T, out.R, out.B - h);
        break;
    }
  }
  mWidgetRect = ScaledAboutCentre(widgetArea, s.widgetFrac);

  // With a handle, the widget rect is rebuilt from out rather than widgetArea, replacing the value
  // computed above.
  if (hasHandle)
    mWidgetRect = ScaledAboutCentre(GetHandleRect(out), s.widgetFrac);
  if (mLabelInWidget)
    mLabelRect = mWidgetRect;
  if (mValueInWidget)
    mValueRect = mWidgetRect;
  // Returns the parent minus the label strip, not the widget rect; callers store it as
  // mTargetRECT.
  return out;
}

IRECT IVectorBase::GetHandleRect(const IRECT& bounds) const
{
  const IVStyle& s = mVectorStyle;
  IRECT h = bounds;
  // With a frame, the rect is padded by minus half its thickness. A shadow trims the left, right
  // and bottom edges by its offset, but not the top.
  if (s.drawFrame)
    h = h.GetPadded(-s.frameThickness / 2.f);
  if (s.drawShadows)
  {
    h.L += s.shadowOffset;
    h.R -= s.shadowOffset;
    h.B -= s.shadowOffset;
  }
  return h;
}

IRECT IVectorBase::DrawPressableRectangle(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled,
                                          bool rTL, bool rTR, bool rBL, bool rBR)
{
  const IVStyle& s = mVectorStyle;
  const IBlend* blend = OwnerBlend();
  const IRECT h = GetHandleRect(bounds);
  // Roundness 1 gives half the shorter side. Example: 40x20 at roundness 0.5 gives a radius of 5.
  const float r = std::min(h.W(), h.H()) * 0.5f * s.roundness;
  const float tl = rTL ? r : 0.f, tr = rTR ? r : 0.f, bl = rBL ? r : 0.f, br = rBR ? r : 0.f;
  // Disabled widgets pass -0.25 to Shaded; enabled ones pass 0.
  const float shade = disabled ? -0.25f : 0.f;

  if (pressed)
  {
    // When pressed, the inner rect loses the shadow offset at its right and bottom edges.
    const IRECT shadow(h.L, h.T, h.R - s.shadowOffset, h.B - s.shadowOffset);
    if (s.emboss)
    {
      g.FillRoundRect(GetColor(kPressed), h, tl, tr, bl, br, blend);
      g.FillRoundRect(GetColor(kShadow), h, tl, tr, bl, br, blend);
      g.FillRoundRect(Shaded(GetColor(kForeground), shade), shadow, tl, tr, bl, br);
      g.FillRoundRect(GetColor(kPressed), h, tl, tr, bl, br, blend);
    }
    else
      g.FillRoundRect(Shaded(GetColor(kPressed), shade), h, tl, tr, bl, br);
    // The splash is drawn only while the owner control is animating.
    if (OwnerAnimating())
      DrawClickSplash(g, h);
  }
  else
  {
    if (s.emboss)
    {
      g.FillRoundRect(Shaded(GetColor(kPressed), shade), h, tl, tr, bl, br);
      g.FillRoundRect(Shaded(GetColor(kShadow), shade), h, tl, tr, bl, br);
      g.FillRoundRect(Shaded(GetColor(kForeground), shade), h, tl, tr, bl, br);
    }
    else
      g.FillRoundRect(Shaded(GetColor(kForeground), shade), h, tl, tr, bl, br);
    // The highlight is drawn on hover only in the unpressed branch.
    if (mouseOver)
      g.FillRoundRect(GetColor(kHighlight), h, tl, tr, bl, br, blend);
  }
  if (s.drawFrame)
    g.DrawRoundRect(GetColor(kFrame), h, tl, tr, bl, br, blend, s.frameThickness);
  return h;
}

void IVectorBase::DrawPressableEllipse(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, bool disabled)
{
  const IVStyle& s = mVectorStyle;
  const IBlend* blend = OwnerBlend();
  const float shade = disabled ? -0.25f : 0.f;
  const IRECT e = bounds;
  // i is inset by the X and Y shadow offsets on every side; m is e shifted down and right by
  // shadowOffset.
  const IRECT i(e.L + s.shadowOffsetX, e.T + s.shadowOffsetY, e.R - s.shadowOffsetX, e.B - s.shadowOffsetY);
  const IRECT m = e.GetTranslated(s.shadowOffset, s.shadowOffset);

  if (pressed)
  {
    if (s.emboss)
    {
      g.FillEllipse(GetColor(kPressed), e, blend);
      g.FillEllipse(GetColor(kShadow), e, blend);
      g.FillEllipse(Shaded(GetColor(kForeground), shade), IRECT(m.L, m.T, e.R, e.B));
      g.FillEllipse(Shaded(GetColor(kPressed), shade), i);
    }
    else
      g.FillEllipse(Shaded(GetColor(kPressed), shade), e);
    if (OwnerAnimating())
      DrawClickSplash(g, e);
  }
  else
  {
    if (s.emboss)
    {
      g.FillEllipse(Shaded(GetColor(kPressed), shade), e);
      g.FillEllipse(Shaded(GetColor(kShadow), shade), m);
      g.FillEllipse(Shaded(GetColor(kForeground), shade), i);
      if (mouseOver)
        g.FillEllipse(GetColor(kHighlight), i, blend);
    }
    else
    {
      g.FillEllipse(Shaded(GetColor(kForeground), shade), e);
      if (mouseOver)
        g.FillEllipse(GetColor(kHighlight), e, blend);
    }
  }
  if (s.drawFrame)
    g.DrawEllipse(GetColor(kFrame), e, blend, s.frameThickness);
}

IRECT IVectorBase::DrawPressableTriangle(IGui& g, const IRECT& bounds, bool pressed, bool mouseOver, float angle,
                                         bool disabled)
{
  const IVStyle& s = mVectorStyle;
  const IBlend* blend = OwnerBlend();
  const float shade = disabled ? -0.25f : 0.f;
  const IRECT h = GetHandleRect(bounds);
  const float cx = h.MW(), cy = h.MH();
  // Converts degrees to radians and rotates the base triangle (apex at top centre) about h's
  // centre. Screen y points down, so 90° moves the apex to (cx+H/2, cy), on the right.
  const float a = angle * 3.1415927f / 180.f;
  const float ca = std::cos(a), sa = std::sin(a);
  float x[3] = {h.L, cx, h.R};
  float y[3] = {h.B, h.T, h.B};
  for (int k = 0; k < 3; ++k)
  {
    const float dx = x[k] - cx, dy = y[k] - cy;
    x[k] = cx + dx * ca - dy * sa;
    y[k] = cy + dx * sa + dy * ca;
  }
  // The shadow copy is shifted by shadowOffset on both axes and is drawn only when not pressed.
  if (!pressed && s.drawShadows)
  {
    const float o = s.shadowOffset;
    g.FillTriangle(GetColor(kShadow), x[0] + o, y[0] + o, x[1] + o, y[1] + o, x[2] + o, y[2] + o, blend);
  }
  g.FillTriangle(Shaded(GetColor(pressed ? kPressed : kForeground), shade), x[0], y[0], x[1], y[1], x[2], y[2]);
  if (mouseOver)
    g.FillTriangle(GetColor(kHighlight), x[0], y[0], x[1], y[1], x[2], y[2]);
  if (pressed && OwnerAnimating())
    DrawClickSplash(g, IRECT());
  if (s.drawFrame)
    g.DrawTriangle(GetColor(kFrame), x[0], y[0], x[1], y[1], x[2], y[2], blend, s.frameThickness);
  return h;
}

void IVectorBase::DrawClickSplash(IGui& g, const IRECT& clip)
{
  // Clips, fills the splash circle at the stored centre and radius, then resets the clip with an
  // empty rect.
  g.PathClipRegion(clip);
  g.FillCircle(GetColor(kHighlight), mClickSplashX, mClickSplashY, mClickSplashRadius);
  g.PathClipRegion(IRECT());
}

void IVectorBase::DrawWithShadow(IGui& g, bool mouseIsDown, bool valueMouseOver)
{
  const IVStyle& s = mVectorStyle;
  // Needs mOwnerControl set, as every constructor shown does.
  const IRECT& r = mOwnerControl->GetRECT();
  DrawBackground(g, r);
  DrawLabel(g);
  if (s.drawShadows)
  {
    // The widget goes into an offscreen layer whose shadow is drawn under it;
    // the shadow loses its offset while the control is held down.
    g.StartLayer(mOwnerControl, r, false);
    DrawWidget(g);
    ILayerPtr layer = g.EndLayer();
    // If EndLayer returns no layer, the widget is not drawn this frame.
    if (layer)
    {
      const IShadow shadow(IPattern(GetColor(kShadow)), s.shadowBlur, mouseIsDown ? 0.f : s.shadowOffsetX,
                           mouseIsDown ? 0.f : s.shadowOffsetY, s.shadowOpacity, true);
      g.ApplyLayerDropShadow(layer, shadow);
      g.DrawLayer(layer);
    }
  }
  else
    DrawWidget(g);
  // The value is drawn outside the layer, so it gets no shadow.
  DrawValue(g, valueMouseOver);
}

} // namespace gui
} // namespace plugkit
