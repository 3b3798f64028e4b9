/*
 * Implements the control base: a list of value entries, each a normalised value with an optional
 * parameter index, plus the default input, prompt, animation and dirty handling around them.
 * Values arrive in two ways. ReceiveValue stores a value from the plug-in side and marks the
 * control dirty without running the action. SetValueFromUser, ResetToDefault and
 * SetValueFromPosition store a value from the user and call SetDirty with the action, which clamps
 * the values, forwards the bound ones to the delegate and the graphics' peers, and then runs the
 * action function. Every accessor checks its index, so an out-of-range value index reads as a
 * default and writes nothing.
 */
#include "graphics/controls/IControl.h"

#include <cmath>
#include <memory>

#include "graphics/GuiClock.h"
#include "graphics/IGui.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {

namespace {
// The result always lies in 0..1: for example, 1.5 becomes 1 and -0.2 becomes 0. The negated test
// catches every value that is not above zero.
double Clamp01(double v)
{
  if (!(v > 0.0))
    return 0.0; // NaN too
  return v > 1.0 ? 1.0 : v;
}
} // namespace

IControl::IControl(const IRECT& bounds, int paramIdx, ControlActionFunc action)
    : mRECT(bounds),
      mTargetRECT(bounds),
      mGroup(nullptr, 0, 128),
      mTooltip(nullptr, 0, 128),
      mActionFunc(std::move(action))
{
  // The single-index and action-only constructors always create exactly one entry, bound or not,
  // so NVals() is 1 for them.
  mVals.push_back(ValueEntry{paramIdx, 0.0});
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, ControlActionFunc action)
    : mRECT(bounds),
      mTargetRECT(bounds),
      mGroup(nullptr, 0, 128),
      mTooltip(nullptr, 0, 128),
      mActionFunc(std::move(action))
{
  // An empty list leaves no entries, so NVals() is 0 and every index-checked accessor returns its
  // default.
  for (int p : params)
    mVals.push_back(ValueEntry{p, 0.0});
}

IControl::IControl(const IRECT& bounds, ControlActionFunc action) : IControl(bounds, -1, std::move(action)) {}

void IControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // ValueIndexAt gives -1 on a control with several values, and PromptUserInput then does nothing.
  if (mod.R)
    PromptUserInput(ValueIndexAt(x, y));
}

void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}

void IControl::OnMouseDblClick(float x, float y, const IMouseMod&) { PromptUserInput(ValueIndexAt(x, y)); }

void IControl::OnMouseWheel(float, float, const IMouseMod&, float) {}

bool IControl::OnKeyDown(float, float, const IKeyPress&) { return false; }

bool IControl::OnKeyUp(float, float, const IKeyPress&) { return false; }

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  // Repeated mouse-over events on the same control mark it dirty only on the first one.
  if (!mMouseIsOver)
  {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnTouchCancel(float, float, const IMouseMod&) {}
void IControl::OnDrop(const char*) {}
void IControl::OnDelegateMessage(int, int, const void*) {}
void IControl::OnMidiMsg(const IMidiMsg&) {}

bool IControl::OnGesture(const IGestureInfo& info)
{
  const auto it = mGestureFuncs.find(info.type);
  if (it == mGestureFuncs.end())
    return false;
  // The gesture type is recorded before the handler runs, so the handler can read it through
  // GetLastGesture.
  mLastGesture = info.type;
  it->second(this, info);
  return true;
}

void IControl::FillContextMenu(IPopupMenu&) {}

void IControl::OnPopupMenuChoice(IPopupMenu* menu, int valIdx)
{
  if (!menu || valIdx < 0 || mDisablePrompt)
    return;
  const IParam* param = GetParam(valIdx);
  if (!param)
    return;
  // The chosen item index goes through ToNormalized as a value in the parameter's own range, and
  // SetValueFromUser then sends it on with the action.
  SetValueFromUser(param->ToNormalized(static_cast<double>(menu->GetChosenItemIdx())), valIdx);
}

void IControl::OnTextEntryDone(const char*, int) {}
void IControl::OnContextMenuChoice(int) {}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::DrawParamHighlight(IGui& g)
{
  if (mHighlighted)
    g.FillCircle(mHighlightColor, mRECT.R - 5.f, mRECT.T + 5.f, 2.f);
}

void IControl::BindParam(int paramIdx, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  mVals[static_cast<size_t>(valIdx)].paramIdx = paramIdx;
  SetDirty(false);
}

int IControl::ValueIndexAt(float x, float y) const
{
  (void)x;
  (void)y;
  return NVals() == 1 ? 0 : -1;
}

void IControl::ReceiveValue(double normalized, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  // The user is dragging this control: the plug-in's value must not fight the drag.
  if (mGraphics && mGraphics->IsCaptured(this))
    return;
  // A value equal to the stored one causes no redraw. SetDirty(false) only clamps and marks dirty,
  // so the value is not sent back to the delegate.
  if (GetValue(valIdx) != normalized)
  {
    SetValue(normalized, valIdx);
    SetDirty(false, valIdx);
  }
}

void IControl::SetValueFromUser(double normalized, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  if (GetValue(valIdx) != normalized) // a stored NaN always differs
  {
    SetValue(normalized, valIdx);
    // SetDirty clamps what was stored, so 1.2 is stored and forwarded as 1.
    SetDirty(true, valIdx);
  }
}

void IControl::ResetToDefault(int valIdx)
{
  // With a single value, any requested index resets entry 0. With -1, every entry is reset.
  // Entries without a parameter keep their value.
  if (NVals() == 1)
    valIdx = 0;
  for (int i = 0; i < NVals(); ++i)
  {
    if (valIdx >= 0 && i != valIdx)
      continue;
    if (const IParam* param = GetParam(i))
      SetValue(Clamp01(param->ToNormalized(param->GetDefault())), i);
  }
  // Runs once for the requested index even when no entry had a parameter, so the action still
  // fires.
  SetDirty(true, valIdx);
}

void IControl::MoveTo(float x, float y)
{
  x = x < 0.f ? 0.f : x;
  y = y < 0.f ? 0.f : y;
  // The offsets are taken from the clamped point. For example, a draw rectangle at (10,10) moved
  // to (-3,20) lands at (0,20), with dx -10 and dy 10, and the target rectangle shifts by the same
  // amounts.
  const float dx = x - mRECT.L;
  const float dy = y - mRECT.T;
  mRECT = IRECT(x, y, x + mRECT.W(), y + mRECT.H());
  mMouseIsOver = false;
  // OnBoundsChanged runs before the target rectangle moves, so an override reading GetTargetRECT
  // sees the old position.
  OnBoundsChanged();
  mTargetRECT = IRECT(mTargetRECT.L + dx, mTargetRECT.T + dy, mTargetRECT.R + dx, mTargetRECT.B + dy);
  mMouseIsOver = false;
}

void IControl::SetSize(float width, float height)
{
  width = width < 0.f ? 0.f : width;
  height = height < 0.f ? 0.f : height;
  mRECT = IRECT(mRECT.L, mRECT.T, mRECT.L + width, mRECT.T + height);
  // Any separate target area is replaced by the resized draw rectangle.
  mTargetRECT = mRECT;
  mMouseIsOver = false;
  OnBoundsChanged();
}

bool IControl::HitTest(float x, float y) const
{
  const IRECT& r = mTargetRECT;
  if (r.L == 0.f && r.T == 0.f && r.R == 0.f && r.B == 0.f)
    return false;
  // The right and bottom edges are exclusive, so two controls sharing an edge never both take the
  // same point.
  return x >= r.L && x < r.R && y >= r.T && y < r.B;
}

void IControl::SetValueFromPosition(float x, float y, EDirection direction, const IRECT& bounds, int valIdx,
                                    double minClip, double maxClip)
{
  const bool vertical = direction == kVertical;
  const float extent = vertical ? bounds.B - bounds.T : bounds.R - bounds.L;
  // A zero-size (or inverted, or not-a-number) span has no position to read.
  if (!(extent > 0.f))
    return;
  // The point is clamped into the bounds first, so v lies in 0..1 before minClip and maxClip
  // apply.
  x = std::fmin(std::fmax(x, bounds.L), bounds.R);
  y = std::fmin(std::fmax(y, bounds.T), bounds.B);
  // Horizontal, L 100 and R 200 with x 150.04 give v 0.5004, which rounds to 0.5. Vertical, T 0
  // and B 100 with y 25 give 0.75.
  const float v = vertical ? 1.f - (y - bounds.T) / extent : (x - bounds.L) / extent;
  double value = std::round(static_cast<double>(v) / 0.001) * 0.001;
  if (value < minClip)
    value = minClip;
  if (value > maxClip)
    value = maxClip;
  // A valIdx of -1 sets every entry to the same value.
  for (int i = 0; i < NVals(); ++i)
    if (valIdx < 0 || i == valIdx)
      SetValue(value, i);
  SetDirty(true, valIdx);
}

void IControl::EndAnimation()
{
  // Clearing the function first makes IsDirty fall back to the dirty flag and makes Animate a
  // no-op, even if the end action starts a new animation.
  mAnimationFunc = nullptr;
  SetDirty(false);
  if (mAnimationEndActionFunc)
  {
    // Run from a copy: the function may delete this control, and itself with it.
    const ControlActionFunc endAction = mAnimationEndActionFunc;
    endAction(this);
  }
}

void IControl::PromptUserInput(int valIdx)
{
  if (valIdx < 0 || GetParamIdx(valIdx) < 0 || mDisablePrompt || !mGraphics)
    return;
  const IParam* param = GetParam(valIdx);
  IRECT area = mRECT;
  if (!param || param->NDisplayTexts() == 0)
  {
    const float cx = mRECT.MW();
    const float cy = mRECT.MH();
    area = IRECT(cx - 20.f, cy - 8.f, cx + 20.f, cy + 8.f);
  }
  // The prompt may be modal, and the host may close the editor (and this control) meanwhile.
  const std::weak_ptr<const bool> alive = mGraphics->AliveToken();
  mGraphics->PromptControlValue(*this, area, valIdx);
  // The weak token is taken before the prompt because, once it returns, mGraphics and this control
  // may no longer exist.
  if (!alive.expired())
    SetDirty(false);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  if (valIdx < 0 || GetParamIdx(valIdx) < 0 || mDisablePrompt || !mGraphics)
    return;
  // Unlike the one-argument form, this prompts over the given bounds unchanged and marks nothing
  // dirty afterwards.
  mGraphics->PromptControlValue(*this, bounds, valIdx);
}

void IControl::StartAnimation(int durationMs)
{
  mAnimationStartTime = GuiClockMilliseconds();
  mAnimationDuration = static_cast<double>(durationMs);
}

double IControl::AnimationProgress() const
{
  if (!mAnimationFunc)
    return 0.0;
  // Elapsed time divided by the duration: 100 ms into a 200 ms animation gives 0.5.
  return (GuiClockMilliseconds() - mAnimationStartTime) / mAnimationDuration;
}

void IControl::AttachGestureHandler(int type, GestureFunc func)
{
  mGestureFuncs.emplace(type, std::move(func));
  // Only handlers attached after SetGraphics register their type here.
  if (mGraphics)
    mGraphics->RegisterGestureType(type);
}

void PlainClickAnimation(IControl* control)
{
  // With PlainClickAction's 100 ms, the animation ends on the first frame after 100 ms have
  // passed.
  if (control->AnimationProgress() > 1.0)
    control->EndAnimation();
}

void PlainClickAction(IControl* control) { control->SetAnimation(PlainClickAnimation, 100); }

void IControl::SetValue(double normalized, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals())
    return;
  mVals[static_cast<size_t>(valIdx)].value = normalized;
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  // A disabled control draws at a quarter of full weight, and an enabled one at full weight.
  mBlend.mWeight = disable ? 0.25f : 1.f;
  SetDirty(false);
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  // Range example with 3 values: valIdx 1 covers [1,2), -1 covers [0,3), and 5 covers the empty
  // [0,0). Even an empty range still sets the dirty flag and runs the action.
  if (NVals() == 1)
    valIdx = 0;
  const int n = NVals();
  const bool one = valIdx >= 0 && valIdx < n;
  const int first = one ? valIdx : 0;
  const int last = one ? valIdx + 1 : (valIdx >= 0 ? 0 : n);

  for (int i = first; i < last; ++i)
    SetValue(Clamp01(GetValue(i)), i);
  mDirty = true;

  if (!triggerAction)
    return;
  for (int i = first; i < last; ++i)
  {
    // Unbound entries are clamped but never forwarded to the delegate or to the peers.
    const int paramIdx = GetParamIdx(i);
    if (paramIdx < 0)
      continue;
    if (mDelegate)
      mDelegate->SetParamValueFromUI(paramIdx, GetValue(i));
    if (mGraphics)
      mGraphics->UpdatePeers(this, i);
  }
  if (mActionFunc)
  {
    // Run from a copy: the action may run a modal panel during which the host closes the
    // editor, deleting this control and the function it holds before the action returns.
    const ControlActionFunc action = mActionFunc;
    action(this);
  }
}

double IControl::GetValue(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return 0.0;
  return mVals[static_cast<size_t>(valIdx)].value;
}

int IControl::GetParamIdx(int valIdx) const
{
  if (valIdx < 0 || valIdx >= NVals())
    return -1;
  return mVals[static_cast<size_t>(valIdx)].paramIdx;
}

const IParam* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  // The index is checked against the delegate's count before it is handed to GetParam.
  if (paramIdx < 0 || !mDelegate || paramIdx >= mDelegate->NParams())
    return nullptr;
  return mDelegate->GetParam(paramIdx);
}

int IControl::ValueIndexOfParam(int paramIdx) const
{
  if (paramIdx < 0)
    return -1; // unbound values match no parameter
  for (int i = 0; i < NVals(); ++i)
    if (mVals[static_cast<size_t>(i)].paramIdx == paramIdx)
      return i;
  return -1;
}

void IControl::SetParamHighlight(bool highlighted, int colour)
{
  switch (colour)
  {
    case 0: mHighlightColor = COLOR_RED; break;
    case 1: mHighlightColor = COLOR_BLUE; break;
    case 2: mHighlightColor = COLOR_GREEN; break;
    case 3: mHighlightColor = COLOR_YELLOW; break;
    default: break; // keeps the previous colour
  }
  mHighlighted = highlighted;
  SetDirty(false);
}

} // namespace gui
} // namespace plugkit
