#include "graphics/controls/IBehaviourBases.h"

#include <algorithm>
#include <cmath>

#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

namespace {

bool IsFine(const IMouseMod& mod)
{
  return mod.C || mod.S;
}

// Bound to an existing parameter flagged stepped (whatever its step).
bool IsStepped(const IControl& control)
{
  const IParam* param = control.GetParam(0);
  return param && param->GetStepped();
}

// The parameter to snap to: stepped with a positive step.
const IParam* SnapParam(const IControl& control)
{
  const IParam* param = control.GetParam(0);
  return (param && param->GetStepped() && param->GetStep() > 0.0) ? param : nullptr;
}

// Knob and slider drags: the unsnapped drag value moves by the drag over the
// extent of r; the stored value is it, snapped when the parameter steps.
void DragValue(IControl& control, double& dragValue, const IRECT& r, EDirection direction, double gearing, float dX,
               float dY, const IMouseMod& mod)
{
  const double g = IsFine(mod) ? gearing * 10.0 : gearing;
  if (direction == kVertical)
    dragValue += static_cast<double>(dY) / static_cast<double>(r.T - r.B) / g;
  else
    dragValue += static_cast<double>(dX) / static_cast<double>(r.R - r.L) / g;
  // A zero extent gives no number: the value stays where it was.
  if (std::isnan(dragValue)) dragValue = control.GetValue(0);
  dragValue = std::clamp(dragValue, 0.0, 1.0);
  const IParam* snap = SnapParam(control);
  control.SetValue(snap ? snap->ConstrainNormalized(dragValue) : dragValue, 0);
  control.SetDirty(true, 0);
}

void WheelValue(IControl& control, const IMouseMod& mod, float d)
{
  double v = control.GetValue(0);
  const IParam* param = control.GetParam(0);
  if (param && param->GetStepped())
  {
    if (d != 0.f)
    {
      double plain = param->Constrain(param->FromNormalized(v));
      plain += d > 0.f ? param->GetStep() : -param->GetStep();
      v = std::clamp(param->ToNormalized(param->Constrain(plain)), 0.0, 1.0);
    }
  }
  else
  {
    v += static_cast<double>(d) * (IsFine(mod) ? 0.001 : 0.01);
  }
  control.SetValue(v, 0);
  control.SetDirty(true, 0);
}

} // namespace

// --- Knob ------------------------------------------------------------------------

IKnobControlBase::IKnobControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing)
  : IControl(bounds, paramIdx), mDirection(direction), mGearing(gearing)
{
}

void IKnobControlBase::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  mMouseDown = true;
  mMouseDragValue = GetValue(0);
  if (mHideCursorOnDrag && mGraphics) mGraphics->HideMouseCursor(true, true);
  if (mod.R) PromptUserInput(ValueIndexAt(x, y));
}

void IKnobControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && mGraphics) mGraphics->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void IKnobControlBase::OnMouseDrag(float, float, float dX, float dY, const IMouseMod& mod)
{
  DragValue(*this, mMouseDragValue, GetKnobDragBounds(), mDirection, mGearing, dX, dY, mod);
}

void IKnobControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  WheelValue(*this, mod, d);
}

// --- Slider ------------------------------------------------------------------------

ISliderControlBase::ISliderControlBase(const IRECT& bounds, int paramIdx, EDirection direction, double gearing,
                                       float handleSize)
  : IControl(bounds, paramIdx), mDirection(direction), mHandleSize(handleSize), mGearing(gearing)
{
}

ISliderControlBase::ISliderControlBase(const IRECT& bounds, ControlActionFunc action, EDirection direction,
                                       double gearing, float handleSize)
  : IControl(bounds, std::move(action)), mDirection(direction), mHandleSize(handleSize), mGearing(gearing)
{
}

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
  if (!IsStepped(*this)) SetValueFromPosition(x, y, mDirection, mTrackBounds, -1, 0.0, 1.0);
  mMouseDragValue = GetValue(0);
  if (mHideCursorOnDrag && mGraphics) mGraphics->HideMouseCursor(true, true);
  if (mod.R) PromptUserInput(ValueIndexAt(x, y));
}

void ISliderControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  if (mHideCursorOnDrag && mGraphics) mGraphics->HideMouseCursor(false, true);
  mMouseDown = false;
  SetDirty(false);
}

void ISliderControlBase::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  const bool relative = (!mod.IsTouch() && mHideCursorOnDrag) || IsStepped(*this);
  if (!relative)
  {
    SetValueFromPosition(x, y, mDirection, mTrackBounds, -1, 0.0, 1.0);
    return;
  }
  DragValue(*this, mMouseDragValue, mTrackBounds, mDirection, mGearing, dX, dY, mod);
}

void ISliderControlBase::OnMouseWheel(float, float, const IMouseMod& mod, float d)
{
  WheelValue(*this, mod, d);
}

// --- Switch ----------------------------------------------------------------------

ISwitchControlBase::ISwitchControlBase(const IRECT& bounds, int paramIdx, ControlActionFunc action, int numStates)
  : IControl(bounds, paramIdx, std::move(action)), mNumStates(numStates)
{
  mDisabledState.assign(static_cast<size_t>(std::max(numStates, 0)), false);
  mDblAsSingleClick = true;  // fast clicks keep stepping
  SetDirty(false);
}

void ISwitchControlBase::OnInit()
{
  if (const IParam* param = GetParam(0))
  {
    mNumStates = static_cast<int>(param->GetMax() - param->GetMin()) + 1;
    // Every state has its flag, however many the parameter's range gives.
    mDisabledState.resize(static_cast<size_t>(std::max(mNumStates, 0)), false);
  }
}

void ISwitchControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  double v = GetValue(0);
  if (mNumStates == 2)
  {
    v = v == 0.0 ? 1.0 : 0.0;
  }
  else
  {
    v += 1.0 / static_cast<double>(mNumStates - 1);
    // A rounding error above 1 still counts as the last state.
    if (v > 1.0000000000000002) v = 0.0;
  }
  SetValue(v, 0);
  mMouseDown = true;
  SetDirty(true, 0);
}

void ISwitchControlBase::OnMouseUp(float, float, const IMouseMod&)
{
  mMouseDown = false;
  SetDirty(false);
}

void ISwitchControlBase::DisableState(int state, bool disable)
{
  if (state >= 0 && state < mNumStates && state < static_cast<int>(mDisabledState.size()))
    mDisabledState[static_cast<size_t>(state)] = disable;
  SetDirty(false);
}

void ISwitchControlBase::DisableAllStates(bool disable)
{
  for (int i = 0; i < mNumStates; ++i) DisableState(i, disable);
  SetDirty(false);
}

bool ISwitchControlBase::IsStateDisabled(int state) const
{
  return state >= 0 && state < mNumStates && state < static_cast<int>(mDisabledState.size()) &&
         mDisabledState[static_cast<size_t>(state)];
}

// --- Button ----------------------------------------------------------------------

IButtonControlBase::IButtonControlBase(const IRECT& bounds, ControlActionFunc action)
  : IControl(bounds, std::move(action))
{
  mDblAsSingleClick = true;
}

void IButtonControlBase::OnMouseDown(float, float, const IMouseMod&)
{
  SetValue(1.0, 0);
  SetDirty(true, 0);
}

void IButtonControlBase::EndAnimation()
{
  SetValue(0.0, 0);
  IControl::EndAnimation();
}

} // namespace gui
} // namespace plugkit
