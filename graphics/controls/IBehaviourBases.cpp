// Knob, slider, switch and button behaviour.

#include "graphics/controls/IBehaviourBases.h"

#include <algorithm>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

namespace {

// Either modifier flag C or S selects fine adjustment. A wheel notch then moves 0.001 instead of
// 0.01, and the drag gearing of knobs and sliders is multiplied by ten.
bool IsFine(const IMouseMod& mod) { return mod.C || mod.S; }

// Stepped with a step above 0: the values that snap.
bool SnapsToStep(const IControl& control)
{
  // A control with no parameter behind value 0 gets null here, so it counts as not snapping and
  // never dereferences a parameter.
  const IParam* p = control.GetParam(0);
  return p && p->GetStepped() && p->GetStep() > 0.0;
}

bool IsStepped(const IControl& control)
{
  const IParam* p = control.GetParam(0);
  return p && p->GetStepped();
}

// One wheel notch for knobs and sliders.
double WheelValue(const IControl& control, const IMouseMod& mod, float d)
{
  // A stepped parameter ignores the size of d and moves one step in its sign's direction. With
  // step 1, a value of 5 goes to 6 on any positive notch, then is constrained and clamped to 0..1
  // after normalising.
  const double v = control.GetValue(0);
  if (SnapsToStep(control))
  {
    if (d == 0.f)
      return v;
    const IParam* p = control.GetParam(0);
    double plain = p->Constrain(p->FromNormalized(v));
    plain += d > 0.f ? p->GetStep() : -p->GetStep();
    return std::clamp(p->ToNormalized(p->Constrain(plain)), 0.0, 1.0);
  }
  // A continuous value scales with d, so d = 2 without fine adds 0.02. Nothing clamps the sum in
  // this function.
  return v + static_cast<double>(d) * (IsFine(mod) ? 0.001 : 0.01);
}

} // namespace

double SnapToParam(const IControl& control, double normalized)
{
  if (!SnapsToStep(control))
    return normalized;
  // Clamped after ConstrainNormalized so a snapped value never leaves 0..1.
  return std::clamp(control.GetParam(0)->ConstrainNormalized(normalized), 0.0, 1.0);
}

// --- Knob -----------------------------------------------------------------------

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
    : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{}

IKnobControlBase::IKnobControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction, double gearing)
    : IControl(bounds, std::move(action)), mDirection(direction), mGearing(gearing)
{}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  // The drag accumulates into this unsnapped copy, starting from the value at the press. Drags
  // smaller than one step still add up until they cross a snap point, while SetValue only ever
  // gets the snapped result.
  mMouseDragValue = GetValue(0);
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(true, true);
  // A right press also opens value entry for the value under the pointer; the drag state above is
  // set either way.
  if (mod.R)
    PromptUserInput(ValueIndexAt(x, y));
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  double g = mGearing;
  if (IsFine(mod))
    g *= 10.0;
  const IRECT r = GetKnobDragBounds();
  // T - B is negative, so moving up (negative dY) raises the value. On bounds 100 high with
  // gearing 4, a drag of dY = -100 adds 100 / 100 / 4 = 0.25, and only 0.025 with fine adjustment.
  if (mDirection == kVertical)
    mMouseDragValue += static_cast<double>(dY) / static_cast<double>(r.T - r.B) / g;
  else
    mMouseDragValue += static_cast<double>(dX) / static_cast<double>(r.R - r.L) / g;
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(SnapToParam(*this, mMouseDragValue), 0);
  SetDirty(true);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  SetValue(WheelValue(*this, mod, d), 0);
  SetDirty(true);
}

// --- Slider -----------------------------------------------------------------------

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing,
                                       float handleSize)
    : IControl(bounds, paramIdx), mDirection(direction), mHandleSize(handleSize), mGearing(gearing)
{}

ISliderControlBase::ISliderControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction,
                                       double gearing, float handleSize)
    : IControl(bounds, std::move(action)), mDirection(direction), mHandleSize(handleSize), mGearing(gearing)
{}

void ISliderControlBase::OnBoundsChanged()
{
  mTargetRECT = mRECT;
  mTrackBounds = mRECT;
  ClearMouseOver();
  SetDirty(false);
}

void ISliderControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  // A continuous slider jumps to the pressed point on the track; a stepped one changes only by
  // dragging. The drag value is read afterwards, so a relative drag starts from the jumped value.
  if (!IsStepped(*this))
    SetValueFromPosition(x, y, mDirection, mTrackBounds, -1, 0.0, 1.0);
  mMouseDragValue = GetValue(0);
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(true, true);
  if (mod.R)
    PromptUserInput(ValueIndexAt(x, y));
}

void ISliderControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && mGraphics)
    mGraphics->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void ISliderControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  // Relative movement is used for stepped sliders, or for touch ID 0 with the cursor hidden. Any
  // other input makes the value follow the pointer's absolute position on the track.
  const bool relative = (mod.touchID == 0 && mHideCursorOnDrag) || IsStepped(*this);
  if (!relative)
  {
    SetValueFromPosition(x, y, mDirection, mTrackBounds, -1, 0.0, 1.0);
    return;
  }
  double g = mGearing;
  if (IsFine(mod))
    g *= 10.0;
  const IRECT& t = mTrackBounds;
  if (mDirection == kVertical)
    mMouseDragValue += static_cast<double>(dY) / static_cast<double>(t.T - t.B) / g;
  else
    mMouseDragValue += static_cast<double>(dX) / static_cast<double>(t.R - t.L) / g;
  mMouseDragValue = std::clamp(mMouseDragValue, 0.0, 1.0);
  SetValue(SnapToParam(*this, mMouseDragValue), 0);
  SetDirty(true);
}

void ISliderControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  SetValue(WheelValue(*this, mod, d), 0);
  SetDirty(true);
}

// --- Switch -----------------------------------------------------------------------

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, ControlActionFunc action, int numStates)
    : IControl(bounds, paramIdx, std::move(action)), mNumStates(std::max(1, numStates))
{
  // One flag per state, all enabled.
  mDisabledState.assign(static_cast<size_t>(mNumStates), false);
  SetDirty(false);
  SetDblAsSingleClick(true);
}

void ISwitchControlBase::OnInit()
{
  if (const IParam* p = GetParam(0))
  {
    // A parameter whose range gives fewer than one state still has one.
    mNumStates = std::max(1, static_cast<int>(p->GetMax() - p->GetMin()) + 1);
    // The disabled-state flags follow the new count.
    mDisabledState.resize(static_cast<size_t>(mNumStates), false);
  }
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  double v = GetValue(0);
  if (mNumStates == 2)
    v = v == 0.0 ? 1.0 : 0.0;
  else if (mNumStates < 2)
    v = 0.0; // a single state has nowhere to go (and no division by zero)
  else
  {
    // With 4 states each press adds 1/3: 0, 1/3, 2/3, 1. The next press passes the limit and wraps
    // to 0. The limit sits just above 1 so rounding in the summed steps cannot wrap before the
    // last state.
    v += 1.0 / static_cast<double>(mNumStates - 1);
    if (v > 1.0000000000000002)
      v = 0.0;
  }
  SetValue(v, 0);
  mMouseDown = true;
  SetDirty(true);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

void ISwitchControlBase::DisableState(int index, bool disable)
{
  // An out-of-range index is ignored, but the control is still marked dirty.
  if (index >= 0 && index < mNumStates && !mDisabledState.empty() && static_cast<size_t>(index) < mDisabledState.size())
    mDisabledState[static_cast<size_t>(index)] = disable;
  SetDirty(false);
}

void ISwitchControlBase::DisableAllStates(bool disable)
{
  for (int i = 0; i < mNumStates; ++i)
    DisableState(i, disable);
  SetDirty(false);
}

bool ISwitchControlBase::IsStateDisabled(int index) const
{
  if (index < 0 || index >= mNumStates || static_cast<size_t>(index) >= mDisabledState.size())
    return false;
  return mDisabledState[static_cast<size_t>(index)];
}

// --- Button -----------------------------------------------------------------------

IButtonControlBase::IButtonControlBase(const IRECT& bounds, ControlActionFunc action)
    : IControl(bounds, std::move(action))
{
  SetDblAsSingleClick(true);
}

void IButtonControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  // The button reads 1 from the press until its animation ends.
  SetValue(1.0, 0);
  SetDirty(true);
}

void IButtonControlBase::EndAnimation()
{
  // The value returns to 0 before the base ends the animation, so the button is back at rest by
  // then.
  SetValue(0.0, 0);
  IControl::EndAnimation();
}

} // namespace gui
} // namespace plugkit
