// Vector button, switch, toggle, slide switch, label and group.

#include "graphics/controls/IVButtonControls.h"

#include <algorithm>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// --- Button -----------------------------------------------------------------------------

IVButtonControl::IVButtonControl(const IRECT& bounds, ControlActionFunc action, const char* label, const IVStyle& style,
                                 bool labelInButton, bool valueInButton, EWidgetShape shape)
    : IButtonControlBase(bounds, std::move(action)), IVectorBase(style, labelInButton, valueInButton)
{
  mOwnerControl = this;
  mText = style.valueText;
  mWidgetShape = shape;
  mLabelString.Set(label ? label : "");
}

// The rectangle returned by LayoutRects becomes the click target, and HitTest then narrows hits
// further to mWidgetRect.
void IVButtonControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, true);
  ClearMouseOver();
  SetDirty(false);
}

void IVButtonControl::Draw(IGui& g)
{
  // The value text is drawn last, so it sits on top of the widget when it is laid out inside the
  // button.
  DrawBackground(g, mRECT);
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, false);
}

void IVButtonControl::DrawWidget(IGui& g)
{
  // The button looks pressed whenever its value is non-zero, not only while the mouse is down.
  DrawShape(g, mWidgetShape, mWidgetRect, GetValue(0) != 0.0, mMouseIsOver, mDisabled);
}

// Clicks on the label or value area outside the widget miss the button.
bool IVButtonControl::HitTest(float x, float y) const { return mWidgetRect.Contains(x, y); }

// --- Switch -----------------------------------------------------------------------------

IVSwitchControl::IVSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 bool valueInButton)
    : ISwitchControlBase(bounds, paramIdx, ClickSplashAction, 2), IVectorBase(style, false, valueInButton)
{
  Init(label, valueInButton);
}

// The action form has no parameter (-1) and takes its state count from the caller.
IVSwitchControl::IVSwitchControl(const IRECT& bounds, ControlActionFunc action, const char* label, const IVStyle& style,
                                 int numStates, bool valueInButton)
    : ISwitchControlBase(bounds, -1, std::move(action), numStates), IVectorBase(style, false, valueInButton)
{
  Init(label, valueInButton);
}

void IVSwitchControl::Init(const char* label, bool valueInButton)
{
  mOwnerControl = this;
  mLabelString.Set(label ? label : "");
  mText = mVectorStyle.valueText;
  // The value text is centred vertically in both the style copy and mText, so it sits in the
  // middle of the button.
  if (valueInButton)
  {
    mVectorStyle.valueText.mVAlign = kVAlignMiddle;
    mText.mVAlign = kVAlignMiddle;
  }
}

void IVSwitchControl::OnInit()
{
  ISwitchControlBase::OnInit();
  // Once the parameter is known, its name becomes the label, but only when no label was given and
  // ParamDisplayAndLabel reports success.
  if (ParamDisplayAndLabel(*this, mValueString) && mLabelString.GetLength() == 0)
    mLabelString.Set(GetParam(0)->GetName());
}

// The value index argument is ignored (-1 is always passed on), and the value string is refreshed
// on every redraw so the text follows the value.
void IVSwitchControl::SetDirty(bool triggerAction, int)
{
  IControl::SetDirty(triggerAction, -1);
  ParamDisplay(*this, mValueString);
}

void IVSwitchControl::OnMouseOut()
{
  IControl::OnMouseOut();
  // Redraws when the mouse leaves so the hover look is removed.
  SetDirty(false);
}

void IVSwitchControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, true);
  ClearMouseOver();
  SetDirty(false);
}

void IVSwitchControl::Draw(IGui& g) { DrawWithShadow(g, mMouseDown, false); }

void IVSwitchControl::DrawWidget(IGui& g)
{
  // A switch looks pressed only while the mouse is down; the toggle below draws its value instead.
  DrawShape(g, mWidgetShape, mWidgetRect, mMouseDown, mMouseIsOver, mDisabled);
}

bool IVSwitchControl::HitTest(float x, float y) const { return mWidgetRect.Contains(x, y); }

// --- Toggle -----------------------------------------------------------------------------

IVToggleControl::IVToggleControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                 const char* offText, const char* onText)
    : IVSwitchControl(bounds, paramIdx, label, style, true),
      mOffText(offText ? offText : "", 0, 128),
      mOnText(onText ? onText : "", 0, 128)
{}

IVToggleControl::IVToggleControl(const IRECT& bounds, ControlActionFunc action, const char* label, const IVStyle& style,
                                 const char* offText, const char* onText, bool initialState)
    : IVSwitchControl(bounds, std::move(action), label, style, 2, true),
      mOffText(offText ? offText : "", 0, 128),
      mOnText(onText ? onText : "", 0, 128)
{
  // The value is set to 1 or 0 at construction; the parameter form takes its value from the
  // parameter instead.
  SetValue(initialState ? 1.0 : 0.0, 0);
}

void IVToggleControl::DrawWidget(IGui& g)
{
  DrawShape(g, mWidgetShape, mWidgetRect, GetValue(0) > 0.5, mMouseIsOver, mDisabled);
}

void IVToggleControl::DrawValue(IGui& g, bool mouseOver)
{
  // The highlight fill is drawn only when the caller passes mouseOver; the text then shows onText
  // when the value is above 0.5, otherwise offText.
  if (mouseOver)
    g.FillRect(GetColor(kHighlight), mValueRect, &mBlend);
  g.DrawText(mVectorStyle.valueText, GetValue(0) > 0.5 ? mOnText.Get() : mOffText.Get(), mValueRect, &mBlend);
}

// --- Slide switch -----------------------------------------------------------------------

IVSlideSwitchControl::IVSlideSwitchControl(const IRECT& bounds, int paramIdx, const char* label, const IVStyle& style,
                                           bool valueInButton, EDirection direction)
    : IVSwitchControl(bounds, paramIdx, label, style, valueInButton), mDirection(direction)
{
  InstallSlideAction();
}

IVSlideSwitchControl::IVSlideSwitchControl(const IRECT& bounds, ControlActionFunc action, const char* label,
                                           const IVStyle& style, bool valueInButton, EDirection direction,
                                           int numStates, int initialState)
    : IVSwitchControl(bounds, nullptr, label, style, numStates, valueInButton), mDirection(direction)
{
  // The raw state number is stored as the value, which LayoutSlideHandle later multiplies by
  // (numStates - 1) to pick a cell.
  SetValue(static_cast<double>(initialState), 0);
  InstallSlideAction();
  // The base gets no action; the caller's action is handed to the animation-end slot instead, so
  // it runs after the handle has finished sliding.
  SetAnimationEndActionFunction(std::move(action));
}

void IVSlideSwitchControl::InstallSlideAction()
{
  // The action starts a 100 ms animation that moves every edge linearly from the start to the end
  // handle rect. The value rect follows when the value is shown in the widget, and the animation
  // ends once progress passes 1.
  SetActionFunction([](IControl* c) {
    c->SetAnimation(
        [](IControl* a) {
          auto* s = static_cast<IVSlideSwitchControl*>(a);
          const float p = static_cast<float>(a->AnimationProgress());
          const IRECT& from = s->mStartHandleRect;
          const IRECT& to = s->mEndHandleRect;
          s->mHandleRect = IRECT(from.L + (to.L - from.L) * p, from.T + (to.T - from.T) * p,
                                 from.R + (to.R - from.R) * p, from.B + (to.B - from.B) * p);
          if (s->mValueInWidget)
            s->mValueRect = s->mHandleRect;
          if (p > 1.f)
            a->EndAnimation();
        },
        100);
  });
}

void IVSlideSwitchControl::LayoutSlideHandle()
{
  const int n = std::max(1, mNumStates); // no division by zero for a stateless switch
  // The cell index is value*(n-1) rounded half up: with 3 states, 0.5 gives cell 1 and 1.0 gives
  // cell 2.
  const int i = static_cast<int>(GetValue(0) * static_cast<double>(n - 1) + 0.5);
  const IRECT& w = mWidgetRect;
  // The widget is split into n equal cells, stacked vertically for kVertical and side by side
  // otherwise.
  auto cell = [&](int k) {
    const float fk = static_cast<float>(k), fn = static_cast<float>(n);
    if (mDirection == kVertical)
      return IRECT(w.L, w.T + fk * w.H() / fn, w.R, w.T + (fk + 1.f) * w.H() / fn);
    return IRECT(w.L + fk * w.W() / fn, w.T, w.L + (fk + 1.f) * w.W() / fn, w.B);
  };
  mStartHandleRect = mHandleRect = cell(i);
  // The end rect is the next cell, wrapping past the last: from cell 2 of 3 it is cell 0.
  mEndHandleRect = cell((i + 1) % n);
  if (mValueInWidget)
    mValueRect = mHandleRect;
}

void IVSlideSwitchControl::OnBoundsChanged()
{
  IVSwitchControl::OnBoundsChanged();
  LayoutSlideHandle();
}

void IVSlideSwitchControl::SetDirty(bool triggerAction, int)
{
  IControl::SetDirty(triggerAction, -1);
  ParamDisplay(*this, mValueString);
  // Relayout is skipped while animating; otherwise every redraw would snap the interpolated handle
  // back to its start cell.
  if (!IsAnimating())
    LayoutSlideHandle();
}

void IVSlideSwitchControl::EndAnimation()
{
  // The handle snaps to the cell for the final value before the base class finishes the animation.
  LayoutSlideHandle();
  IControl::EndAnimation();
}

void IVSlideSwitchControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  DrawLabel(g);
  DrawWidget(g);
  // The value text is hidden while the handle slides and reappears once it stops.
  if (!IsAnimating())
    DrawValue(g, false);
}

void IVSlideSwitchControl::DrawWidget(IGui& g)
{
  DrawTrack(g, mWidgetRect);
  DrawShape(g, mWidgetShape, mHandleRect, mMouseDown, mMouseIsOver, mDisabled);
}

void IVSlideSwitchControl::DrawTrack(IGui& g, const IRECT& bounds)
{
  // The track's corner radius is half the handle's shorter side times roundness: a 20x10 handle
  // with roundness 1 gives 5.
  const float r = std::min(mHandleRect.W(), mHandleRect.H()) / 2.f * mVectorStyle.roundness;
  g.FillRoundRect(GetColor(kShadow), bounds, r);
}

// --- Label ------------------------------------------------------------------------------

IVLabelControl::IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style)
    : ITextControl(bounds, label, DEFAULT_TEXT, DEFAULT_BACKGROUND_COLOR, false), IVectorBase(style)
{
  mOwnerControl = this;
  mText = style.valueText;
  mLabelString.Set(label ? label : "");
}

void IVLabelControl::Draw(IGui& g)
{
  DrawBackground(g, mRECT);
  if (mStr.GetLength() > 0)
  {
    // The shadow copy is offset by shadowOffset on both axes and is not drawn when the label is
    // disabled.
    if (mVectorStyle.drawShadows && !mDisabled)
    {
      IText shadowText = mVectorStyle.valueText;
      shadowText.mFGColor = GetColor(kShadow);
      g.DrawText(shadowText, mStr.Get(), mRECT.GetTranslated(mVectorStyle.shadowOffset, mVectorStyle.shadowOffset),
                 &mBlend);
    }
    g.DrawText(mVectorStyle.valueText, mStr.Get(), mRECT, &mBlend);
  }
  if (mVectorStyle.drawFrame)
    g.DrawRect(GetColor(kFrame), mRECT, &mBlend, mVectorStyle.frameThickness);
}

// --- Group ------------------------------------------------------------------------------

IVGroupControl::IVGroupControl(const IRECT& bounds, const char* label, float labelOffset, const IVStyle& style)
    : IControl(bounds), IVectorBase(style), mLabelOffset(labelOffset)
{
  mOwnerControl = this;
  // The group only decorates, so it takes no mouse input.
  mIgnoreMouse = true;
  mLabelString.Set(label ? label : "");
}

IVGroupControl::IVGroupControl(const char* groupName, const char* label, float padL, float padT, float padR, float padB,
                               const IVStyle& style)
    : IControl(IRECT()), IVectorBase(style), mPadL(padL), mPadT(padT), mPadR(padR), mPadB(padB)
{
  mOwnerControl = this;
  mIgnoreMouse = true;
  mGroupName.Set(groupName ? groupName : "");
  mLabelString.Set(label ? label : "");
}

void IVGroupControl::OnInit()
{
  // Bounds are fitted only when a group name was given; the rectangle form keeps its bounds.
  if (mGroupName.GetLength() > 0)
    SetBoundsBasedOnGroup(mGroupName.Get(), mPadL, mPadT, mPadR, mPadB);
}

void IVGroupControl::SetBoundsBasedOnGroup(const char* groupName, float padL, float padT, float padR, float padB)
{
  mGroupName.Set(groupName ? groupName : "");
  IRECT u;
  if (mGraphics)
    mGraphics->ForControlsInGroup(mGroupName.Get(), [&](IControl* c) { u = u.Union(c->GetRECT()); });
  mRECT = IRECT(u.L - padL, u.T - padT, u.R + padR, u.B + padB);
  OnBoundsChanged();
}

// Half the widget's shorter side times roundness, the same rule the slide track uses.
float IVGroupControl::CornerRadius() const
{
  return std::min(mWidgetRect.W(), mWidgetRect.H()) / 2.f * mVectorStyle.roundness;
}

void IVGroupControl::OnBoundsChanged()
{
  mTargetRECT = LayoutRects(mRECT, false);
  ClearMouseOver();
  const float lh = mLabelRect.H(), ft = mVectorStyle.frameThickness;
  // The widget top is raised by half the label height plus half the frame thickness, so the top
  // frame line runs through the label's middle.
  mWidgetRect.T -= lh / 2.f + ft / 2.f;
  const float r = CornerRadius();
  if (!mLabelRect.Empty())
  {
    // The label is widened by mLabelPadding on each side, then shifted so its left edge sits at
    // mRECT.L + frame thickness + mLabelOffset + corner radius, clear of the rounded corner.
    IRECT l(mLabelRect.L - mLabelPadding, mLabelRect.T, mLabelRect.R + mLabelPadding, mLabelRect.B);
    const float shift = (mRECT.L + ft + mLabelOffset + r) - l.L;
    mLabelRect = l.GetHShifted(shift);
  }
  SetDirty(false);
}

void IVGroupControl::Draw(IGui& g)
{
  g.FillRoundRect(GetColor(kBackground), mWidgetRect, CornerRadius());
  DrawLabel(g);
  DrawWidget(g);
}

void IVGroupControl::DrawWidget(IGui& g)
{
  const IRECT& w = mWidgetRect;
  const float h = mVectorStyle.frameThickness / 2.f, r = CornerRadius();
  // With an empty label both gap ends are the centre, so the frame closes; otherwise the gap spans
  // the padded label.
  const float labelL = mLabelRect.Empty() ? mRECT.MW() : mLabelRect.L;
  const float labelR = mLabelRect.Empty() ? mRECT.MW() : mLabelRect.R;
  g.PathClear();
  // The frame path starts at the label's right edge, runs round the four corner arcs and ends at
  // its left edge, leaving the gap open behind the label. Every point is inset by half the frame
  // thickness so the stroke stays inside the widget rect.
  g.PathMoveTo(labelR, w.T + h);
  g.PathArc(w.R - r - h, w.T + r + h, r, 0.f, 90.f);
  g.PathArc(w.R - r - h, w.B - r - h, r, 90.f, 180.f);
  g.PathArc(w.L + r + h, w.B - r - h, r, 180.f, 270.f);
  g.PathArc(w.L + r + h, w.T + r + h, r, 270.f, 360.f);
  g.PathLineTo(labelL, w.T + h);
  g.PathStroke(IPattern(GetColor(kFrame)), mVectorStyle.frameThickness);
}

} // namespace gui
} // namespace plugkit
