// Vector knob and slider.

#include "graphics/controls/IVKnobControls.h"

#include <algorithm>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// --- The value box both share: the value text, editable unless the prompt is disabled -----

namespace {

// A click in the box of a shown value opens the text entry over it; true when it did.
bool PromptInValueBox(IControl& control, const IVectorBase& vector, float x, float y)
{
  // Both the show-value style flag and a point inside mValueRect are needed; otherwise false comes
  // back and the caller goes on to its base class press handling.
  if (!vector.mVectorStyle.showValue || !vector.mValueRect.Contains(x, y))
    return false;
  // Value index 0, because each of these controls edits only its first value.
  control.PromptUserInput(vector.mValueRect, 0);
  return true;
}

// Hovering an editable shown value highlights it; then the control takes the hover as usual.
void HoverValueBox(IControl& control, const IVectorBase& vector, float x, float y, const IMouseMod& mod,
                   bool& valueMouseOver)
{
  // The flag changes only while the value is shown and editable; otherwise it keeps its last
  // state, which LeaveValueBox resets to false.
  if (vector.mVectorStyle.showValue && !control.GetPromptDisabled())
    valueMouseOver = vector.mValueRect.Contains(x, y);
  // The qualified call goes straight to IControl's handler; an unqualified call would dispatch to
  // the knob's or slider's override, which calls this helper again without end.
  control.IControl::OnMouseOver(x, y, mod);
  // Virtual dispatch reaches the control's own SetDirty, which also refreshes the value string;
  // false redraws the highlight without firing the action.
  control.SetDirty(false);
}

void LeaveValueBox(IControl& control, bool& valueMouseOver)
{
  valueMouseOver = false;
  // Qualified for the same reason as in HoverValueBox: the OnMouseOut overrides call this helper.
  control.IControl::OnMouseOut();
}

// An editable value's box belongs to the control as much as its widget.
bool HitsValueBoxOrWidget(const IControl& control, const IVectorBase& vector, float x, float y)
{
  // With the prompt disabled, only the widget rect counts, so clicks and hovers on the value text
  // pass through; the label area is never part of the hit region.
  return (!control.GetPromptDisabled() && vector.mValueRect.Contains(x, y)) || vector.mWidgetRect.Contains(x, y);
}

} // namespace

// --- Knob ----------------------------------------------------------------------------

IVKnobControl::IVKnobControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
    : IKnobControlBase(bounds, paramIdx, direction, gearing),
      IVectorBase(style, false, valueInWidget),
      mStartAngle(style.startAngle),
      mEndAngle(style.endAngle),
      mAnchorAngle(style.startAngle + (style.endAngle - style.startAngle) * style.anchorFrac)
{
  // Shared tail of both constructors. mAnchorAngle sits anchorFrac of the way from start to end:
  // for example, start -135, end 135 and anchorFrac 0.5 give -135 + 270 × 0.5 = 0.
  Init(label, valueIsEditable);
}

IVKnobControl::IVKnobControl(const IRECT& bounds, ControlActionFunc action, const char* label, const IVStyle& style,
                             bool valueIsEditable, bool valueInWidget, EDirection direction, double gearing)
    : IKnobControlBase(bounds, std::move(action), direction, gearing),
      IVectorBase(style, false, valueInWidget),
      mStartAngle(style.startAngle),
      mEndAngle(style.endAngle),
      mAnchorAngle(style.startAngle + (style.endAngle - style.startAngle) * style.anchorFrac)
{
  Init(label, valueIsEditable);
}

void IVKnobControl::Init(const char* label, bool valueIsEditable)
{
  mOwnerControl = this;
  mDisablePrompt = !valueIsEditable;
  mText = mVectorStyle.valueText;
  mHideCursorOnDrag = mVectorStyle.hideCursor;
  mWidgetShape = kEllipse;
  // A null label becomes empty, which OnInit treats as no label and replaces with the parameter's
  // name.
  mLabelString.Set(label ? label : "");
}

void IVKnobControl::OnInit()
{
  // ParamDisplayAndLabel fills mValueString; when it returns true and no label was given, the
  // first parameter's name becomes the label.
  if (ParamDisplayAndLabel(*this, mValueString) && mLabelString.GetLength() == 0)
    mLabelString.Set(GetParam(0)->GetName());
}

void IVKnobControl::SetDirty(bool triggerAction, int)
{
  // The valIdx argument is dropped and -1 is always passed on. The value string is refreshed after
  // the base call so the next Draw shows the current value.
  IControl::SetDirty(triggerAction, -1);
  ParamDisplayAndLabel(*this, mValueString);
}

void IVKnobControl::OnBoundsChanged()
{
  // Layout runs first so drawing and hit tests see rects for the new bounds. Hover state is then
  // cleared, because the pointer's place relative to the moved rects is no longer known.
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  SetDirty(false);
}

// Passes the press state and whether the pointer is over the value box, so the shared shadowed
// drawing can highlight either one.
void IVKnobControl::Draw(IGui& g) { DrawWithShadow(g, mMouseDown, mValueMouseOver); }

void IVKnobControl::DrawWidget(IGui& g)
{
  const IRECT& w = mWidgetRect;
  const float cx = w.MW(), cy = w.MH();
  // Worked sizes: a 60×50 widget with mTrackBreadth 4 gives radius 25 − 2 = 23. With mHandleInset
  // 4, the disc diameter is d = 2 × 19 = 38, and it never drops below 1 even for a tiny widget.
  const float radius = std::min(w.W(), w.H()) / 2.f - mTrackBreadth / 2.f;
  const float d = std::max(1.f, 2.f * (radius - mHandleInset));
  const IRECT disc(cx - d / 2.f, cy - d / 2.f, cx + d / 2.f, cy + d / 2.f);
  // Linear map from value to angle: with start -135 and end 135, a value of 0.25 gives -135 + 270
  // × 0.25 = -67.5.
  const float angle = mStartAngle + (mEndAngle - mStartAngle) * static_cast<float>(GetValue(0));
  // Order matters: the arcs come first, then the disc over them, then the needle on top of the
  // disc.
  DrawValueArc(g, angle, cx, cy, radius);
  DrawShape(g, kEllipse, disc, mMouseDown, mMouseIsOver, mDisabled);
  DrawNeedle(g, angle, cx, cy, d / 2.f);
}

void IVKnobControl::DrawValueArc(IGui& g, float angle, float cx, float cy, float radius)
{
  const IVStyle& s = mVectorStyle;
  // Each arc is skipped when its thickness is zero or less; the track arc always spans the full
  // start-to-end sweep.
  if (s.trackThickness > 0.f)
    g.DrawArc(GetColor(kExtra3), cx, cy, radius, mStartAngle, mEndAngle, &mBlend, s.trackThickness, s.arcStrokeOptions);
  // min and max order the ends, so the value arc runs between the anchor and the current angle
  // whether the value lies before or after the anchor.
  if (s.valueArcThickness > 0.f)
    g.DrawArc(GetColor(kExtra1), cx, cy, radius, std::min(angle, mAnchorAngle), std::max(angle, mAnchorAngle), &mBlend,
              s.valueArcThickness, s.arcStrokeOptions);
}

void IVKnobControl::DrawNeedle(IGui& g, float angle, float cx, float cy, float radius)
{
  const IVStyle& s = mVectorStyle;
  // Needle ends are fractions of the radius passed in, which DrawWidget sets to the disc's radius:
  // pointerStart 0.1 and pointerEnd 1 at radius 19 draw from 1.9 to 19.
  g.DrawRadialLine(GetColor(kExtra2), cx, cy, angle, radius * s.pointerStart, radius * s.pointerEnd, &mBlend,
                   s.pointerThickness, s.pointerStrokeOptions);
}

IRECT IVKnobControl::GetKnobDragBounds()
{
  const IRECT& w = mWidgetRect;
  const float cx = w.MW(), cy = w.MH();
  float bw, bh;
  // A widget wider than tall gets a box half its height wide and its full height, centred; a
  // 100×40 widget gives 20×40.
  if (w.W() > w.H())
  {
    bw = std::max(1.f, w.H() / 2.f);
    bh = w.H();
  }
  else
  {
    // Otherwise the box is the full width (at least 1) and half the width tall, so 40×100 gives
    // 40×20; a zero width makes the height 1 as well.
    bw = std::max(1.f, w.W());
    bh = w.W() / 2.f;
    if (bh <= 0.f)
      bh = bw;
  }
  return IRECT(cx - bw / 2.f, cy - bh / 2.f, cx + bw / 2.f, cy + bh / 2.f);
}

void IVKnobControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // A click in a shown value box opens the prompt instead of starting a drag. SetDirty(false)
  // follows either way to refresh the shown value.
  if (!PromptInValueBox(*this, *this, x, y))
    IKnobControlBase::OnMouseDown(x, y, mod);
  SetDirty(false);
}

void IVKnobControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  IKnobControlBase::OnMouseUp(x, y, mod);
  // true fires the action once the drag ends.
  SetDirty(true);
}

// A double click anywhere opens the entry over the value rect, not at the pointer.
void IVKnobControl::OnMouseDblClick(float, float, const IMouseMod&) { PromptUserInput(mValueRect, 0); }

void IVKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  HoverValueBox(*this, *this, x, y, mod, mValueMouseOver);
}

void IVKnobControl::OnMouseOut() { LeaveValueBox(*this, mValueMouseOver); }

bool IVKnobControl::HitTest(float x, float y) const { return HitsValueBoxOrWidget(*this, *this, x, y); }

// --- Slider ----------------------------------------------------------------------------

IVSliderControl::IVSliderControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueIsEditable, EDirection direction, double gearing, float handleSize,
                                 float trackSize, bool handleInsideTrack, float handleXOffset, float handleYOffset)
    : ISliderControlBase(bounds, paramIdx, direction, gearing, handleSize),
      IVectorBase(style),
      mHandleInsideTrack(handleInsideTrack),
      mHandleOffsetX(handleXOffset),
      mHandleOffsetY(handleYOffset)
{
  // Unlike the knob, mTrackBreadth comes from the trackSize argument rather than from the style.
  Init(label, valueIsEditable, trackSize);
}

IVSliderControl::IVSliderControl(const IRECT& bounds, ControlActionFunc action, const char* label, const IVStyle& style,
                                 bool valueIsEditable, EDirection direction, double gearing, float handleSize,
                                 float trackSize, bool handleInsideTrack, float handleXOffset, float handleYOffset)
    : ISliderControlBase(bounds, std::move(action), direction, gearing, handleSize),
      IVectorBase(style),
      mHandleInsideTrack(handleInsideTrack),
      mHandleOffsetX(handleXOffset),
      mHandleOffsetY(handleYOffset)
{
  Init(label, valueIsEditable, trackSize);
}

void IVSliderControl::Init(const char* label, bool valueIsEditable, float trackSize)
{
  mOwnerControl = this;
  mDisablePrompt = !valueIsEditable;
  mText = mVectorStyle.valueText;
  mHideCursorOnDrag = mVectorStyle.hideCursor;
  mWidgetShape = kEllipse;
  // OnBoundsChanged uses this as the track's half breadth.
  mTrackBreadth = trackSize;
  mLabelString.Set(label ? label : "");
}

void IVSliderControl::OnInit()
{
  if (ParamDisplayAndLabel(*this, mValueString) && mLabelString.GetLength() == 0)
    mLabelString.Set(GetParam(0)->GetName());
}

void IVSliderControl::SetDirty(bool triggerAction, int)
{
  IControl::SetDirty(triggerAction, -1);
  ParamDisplayAndLabel(*this, mValueString);
}

void IVSliderControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  const IRECT& w = mWidgetRect;
  const float s = mHandleSize, b = mTrackBreadth;
  // The track is centred across the widget, 2 × mTrackBreadth wide, and inset by mHandleSize at
  // both ends. A vertical widget from (0,0) to (20,100) with handle size 8 and breadth 2 gives a
  // track from (8,8) to (12,92).
  if (mDirection == kVertical)
    mTrackBounds = IRECT(w.MW() - b, w.T + s, w.MW() + b, w.B - s);
  else
    mTrackBounds = IRECT(w.L + s, w.MH() - b, w.R - s, w.MH() + b);
  SetDirty(false);
}

void IVSliderControl::Draw(IGui& g)
{
  // Unlike the knob, there is no shadow wrapper: background, label, widget, then value text with
  // its hover highlight.
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidget(g);
  DrawValue(g, mValueMouseOver);
}

void IVSliderControl::DrawWidget(IGui& g)
{
  const IRECT& t = mTrackBounds;
  const float v = static_cast<float>(GetValue(0));
  // The fill grows from the bottom when vertical and from the left otherwise. A track with T 8 and
  // B 92 at value 0.5 fills from 92 − 84 × 0.5 = 50 down to 92.
  const IRECT filled =
      mDirection == kVertical ? IRECT(t.L, t.B - t.H() * v, t.R, t.B) : IRECT(t.L, t.T, t.L + t.W() * v, t.B);
  if (mTrackBreadth > 0.f)
    DrawTrack(g, filled);
  // With shadows on and a non-ellipse handle, the handle is nudged across the track by half the
  // shadow offset; ellipse handles are not shifted.
  const float k = (mVectorStyle.drawShadows && mWidgetShape != kEllipse) ? mVectorStyle.shadowOffset / 2.f : 0.f;
  float hx, hy;
  // The handle centre sits on the filled part's leading edge: its top when vertical, its right
  // side otherwise.
  if (mDirection == kVertical)
  {
    hx = filled.MW() + k;
    hy = filled.T;
  }
  else
  {
    hx = filled.R;
    hy = filled.MH() + k;
  }
  // mHandleSize is a half extent, so the handle is a square with side 2 × mHandleSize. The offsets
  // apply only when a handle is drawn.
  if (mHandleSize > 0.f)
  {
    hx += mHandleOffsetX;
    hy += mHandleOffsetY;
    DrawHandle(g, IRECT(hx - mHandleSize, hy - mHandleSize, hx + mHandleSize, hy + mHandleSize));
  }
}

void IVSliderControl::DrawTrack(IGui& g, const IRECT& filledArea)
{
  // When the handle sits inside the track, both rects grow by the handle size along the slider's
  // axis, so their ends reach under the handle at either limit.
  const float e = mHandleInsideTrack ? mHandleSize : 0.f;
  IRECT track = mTrackBounds, filled = filledArea;
  // The corner radius comes from the short side, taken before the extension: a 4-wide vertical
  // track with roundness 1 gives a radius of 2.
  const float r = std::min(track.W(), track.H()) / 2.f * mVectorStyle.roundness;
  if (mDirection == kVertical)
  {
    track.T -= e;
    track.B += e;
    filled.T -= e;
    filled.B += e;
  }
  else
  {
    track.L -= e;
    track.R += e;
    filled.L -= e;
    filled.R += e;
  }
  // The full track is filled in the shadow colour first, the filled part goes over it in kExtra1,
  // then an optional frame is drawn round the whole track.
  g.FillRoundRect(GetColor(kShadow), track, r, &mBlend);
  g.FillRoundRect(GetColor(kExtra1), filled, r, &mBlend);
  if (mVectorStyle.drawFrame)
    g.DrawRoundRect(GetColor(kFrame), track, r, &mBlend, mVectorStyle.frameThickness);
}

void IVSliderControl::DrawHandle(IGui& g, const IRECT& bounds)
{
  DrawShape(g, mWidgetShape, bounds, mMouseDown, mMouseIsOver, mDisabled);
}

void IVSliderControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Unlike the knob's press handler, no SetDirty follows here.
  if (!PromptInValueBox(*this, *this, x, y))
    ISliderControlBase::OnMouseDown(x, y, mod);
}

void IVSliderControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  ISliderControlBase::OnMouseUp(x, y, mod);
  SetDirty(true);
}

void IVSliderControl::OnMouseDblClick(float, float, const IMouseMod&) { PromptUserInput(mValueRect, 0); }

void IVSliderControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  HoverValueBox(*this, *this, x, y, mod, mValueMouseOver);
}

void IVSliderControl::OnMouseOut() { LeaveValueBox(*this, mValueMouseOver); }

bool IVSliderControl::HitTest(float x, float y) const { return HitsValueBoxOrWidget(*this, *this, x, y); }

} // namespace gui
} // namespace plugkit
