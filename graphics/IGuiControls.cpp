// The graphics context's control list: attaching, lookup by tag, iteration,
// peers and removal.

#include <algorithm>
#include <cstring>

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

// On success the control is in mControls and, when ctrlTag is 0 or more, in mCtrlTags under that
// tag; a null control, a tag already taken or a failed list add returns nullptr. The delegate and
// graphics are set before OnInit, so the control's init and bounds/scale handlers can already
// reach both.
IControl* IGui::AttachControl(IControl* control, int ctrlTag, const char* group)
{
  if (!control)
    return nullptr;
  if (ctrlTag >= 0)
  {
    // emplace keeps an existing entry, so a duplicate tag fails here before any callback runs and
    // the control is left untouched.
    if (!mCtrlTags.emplace(ctrlTag, control).second)
      return nullptr; // tag taken: stays the caller's
  }
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  control->OnBoundsChanged();
  control->OnScaleChanged();
  control->SetGroup(group ? group : "");
  const int before = mControls.GetSize();
  mControls.Add(control);
  // A list add that did not grow the list counts as failure, and the tag entry made above is
  // rolled back.
  if (mControls.GetSize() != before + 1)
  {
    // No memory for the list entry: undo the tag and give the control back.
    if (ctrlTag >= 0)
      mCtrlTags.erase(ctrlTag);
    return nullptr;
  }
  // Runs only once the control is really in the list.
  control->OnAddedToGraphics();
  return control;
}

IControl* IGui::GetControlWithTag(int ctrlTag) const
{
  const auto it = mCtrlTags.find(ctrlTag);
  return it == mCtrlTags.end() ? nullptr : it->second;
}

void IGui::ForStandardControls(const std::function<void(IControl*)>& func)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
    func(mControls.Get(i));
}

void IGui::ForAllControls(const std::function<void(IControl*)>& func)
{
  // Adapts the plain callback to the stopping form by always continuing, so it reaches the extra
  // controls too.
  ForAllControlsWhile([&func](IControl* control) {
    func(control);
    return true;
  });
}

// Order is standard controls, perf display, corner resizer, text entry, popup, then bubble
// controls; the first false from func stops the walk and is returned.
bool IGui::ForAllControlsWhile(const std::function<bool(IControl*)>& func)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
    if (!func(mControls.Get(i)))
      return false;
  if (mPerfDisplay && !func(mPerfDisplay.get()))
    return false;
  if (mCornerResizer && !func(mCornerResizer.get()))
    return false;
  if (mTextEntryControl && !func(mTextEntryControl.get()))
    return false;
  if (mPopupControl && !func(mPopupControl.get()))
    return false;
  for (int i = 0; i < mBubbleControls.GetSize(); ++i)
    if (!func(mBubbleControls.Get(i)))
      return false;
  return true;
}

void IGui::ForMatchingControls(int paramIdx, const std::function<void(IControl*)>& func)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    // A non-negative value index means one of the control's values is bound to paramIdx.
    if (control->ValueIndexOfParam(paramIdx) >= 0)
      func(control);
  }
}

void IGui::ForControlsInGroup(const char* group, const std::function<void(IControl*)>& func)
{
  // A null or empty group matches nothing, not even the controls attached with no group, whose
  // group is "".
  if (!group || !*group)
    return;
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    if (std::strcmp(control->GetGroup(), group) == 0)
      func(control);
  }
}

void IGui::HideControl(int paramIdx, bool hide)
{
  ForMatchingControls(paramIdx, [hide](IControl* control) { control->Hide(hide); });
}

void IGui::DisableControl(int paramIdx, bool disable)
{
  ForMatchingControls(paramIdx, [disable](IControl* control) { control->SetDisabled(disable); });
}

void IGui::BroadcastIdle()
{
  ForAllControls([](IControl* control) { control->OnIdleBroadcast(); });
}

void IGui::DeliverControlValue(int ctrlTag, double normalizedValue)
{
  // Only value index 0 of the tagged control receives the value.
  if (IControl* control = GetControlWithTag(ctrlTag))
    control->ReceiveValue(normalizedValue, 0);
}

void IGui::DeliverControlMsg(int ctrlTag, int msgTag, int dataSize, const void* data)
{
  if (IControl* control = GetControlWithTag(ctrlTag))
    control->OnDelegateMessage(msgTag, dataSize, data);
}

void IGui::DeliverMidiMsg(const IMidiMsg& msg)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    if (control->GetWantsMidi())
      control->OnMidiMsg(msg);
  }
}

void IGui::DeliverParamValue(int paramIdx, double normalizedValue)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    // Every value bound to the parameter receives it, unlike UpdatePeers: a control with params
    // [3, 5, 3] gets paramIdx 3 at value indices 0 and 2.
    for (int v = 0; v < control->NVals(); ++v)
      if (control->GetParamIdx(v) == paramIdx)
        control->ReceiveValue(normalizedValue, v);
  }
}

void IGui::SetAllControlsDirty()
{
  ForAllControls([](IControl* control) { control->SetDirty(false, -1); });
}

void IGui::SetAllControlsClean()
{
  ForAllControls([](IControl* control) { control->SetClean(); });
}

// Only standard controls are peers; the caller is skipped so it does not receive its own value
// back, and each peer gets it at its first value index bound to the same parameter.
void IGui::UpdatePeers(IControl* caller, int valIdx)
{
  if (!caller)
    return;
  const int paramIdx = caller->GetParamIdx(valIdx);
  if (paramIdx < 0)
    return;
  const double value = caller->GetValue(valIdx);
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    if (control == caller)
      continue;
    const int idx = control->ValueIndexOfParam(paramIdx);
    if (idx >= 0)
      control->ReceiveValue(value, idx);
  }
}

// Drops every non-owning reference to the control: capture, mouse-over, text entry, popup and all
// its tag entries. Removal calls it before the control is deleted, so no stale pointer is left
// behind.
void IGui::ForgetControl(IControl* control)
{
  for (const auto& entry : mCapturedMap)
  {
    if (entry.second == control)
    {
      // Capture is released once, however many capture entries point at the control.
      ReleaseMouseCapture();
      break;
    }
  }
  if (mMouseOver == control)
  {
    mMouseOver = nullptr;
    mMouseOverIdx = -1;
  }
  if (mInTextEntry == control)
    mInTextEntry = nullptr;
  if (mInPopupMenu == control)
    mInPopupMenu = nullptr;
  for (auto it = mCtrlTags.begin(); it != mCtrlTags.end();)
  {
    if (it->second == control)
      it = mCtrlTags.erase(it);
    else
      ++it;
  }
}

void IGui::RemoveControl(IControl* control)
{
  const int idx = mControls.Find(control);
  // A control that is not in the list (never attached, or already gone) may
  // be dangling: it is neither looked at nor deleted.
  if (!control || idx < 0)
    return;
  RemoveControl(idx);
}

void IGui::RemoveControl(int idx)
{
  IControl* control = mControls.Get(idx);
  if (!control)
    return;
  // References are cleared before Delete, so nothing can point at the control once it is gone.
  ForgetControl(control);
  mControls.Delete(idx, true);
  // The remaining controls are marked dirty so the area of the removed one is redrawn.
  SetAllControlsDirty();
}

void IGui::RemoveControlWithTag(int ctrlTag)
{
  IControl* control = GetControlWithTag(ctrlTag);
  if (control)
    RemoveControl(control);
  // Erased even when no control was found, which frees the tag.
  mCtrlTags.erase(ctrlTag);
}

void IGui::RemoveControls(int fromIdx)
{
  if (fromIdx < 0)
    fromIdx = 0;
  // Walks from the end, so the indices still to be removed stay valid; with 5 controls and fromIdx
  // 3 it removes 4, then 3.
  for (int i = mControls.GetSize() - 1; i >= fromIdx; --i)
  {
    ForgetControl(mControls.Get(i));
    mControls.Delete(i, true);
  }
  SetAllControlsDirty();
}

void IGui::RemovePopupMenuControl()
{
  if (mInPopupMenu == mPopupControl.get())
    mInPopupMenu = nullptr;
  if (mPopupControl)
    ForgetControl(mPopupControl.get());
  mPopupControl.reset();
}

void IGui::RemoveTextEntryControl()
{
  if (mTextEntryControl)
    ForgetControl(mTextEntryControl.get());
  mTextEntryControl.reset();
}

void IGui::EnableTooltips(bool enable)
{
  mEnableTooltips = enable;
  UpdateTooltips();
  // Enabling tooltips also turns mouse-over tracking on; disabling leaves mouse-over as it was.
  if (enable)
    mEnableMouseOver = true;
}

void IGui::AssignParamNameToolTips()
{
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    // Only the parameter of value 0 is used; a control without one keeps its tooltip.
    if (const IParam* param = control->GetParam(0))
      control->SetTooltip(param->GetName());
  }
}

void IGui::RemoveAllControls()
{
  // Captures end and a hidden cursor comes back (the destructor clears the
  // hidden flag first, so a closing window is not asked).
  mCapturedMap.clear();
  if (mCursorHidden)
    HideMouseCursor(false, false);
  // Plain pointers are cleared before the owned controls are reset and the lists emptied, so none
  // of them is left dangling.
  mMouseOver = nullptr;
  mMouseOverIdx = -1;
  mInTextEntry = nullptr;
  mInPopupMenu = nullptr;
  mPopupControl.reset();
  mTextEntryControl.reset();
  mCornerResizer.reset();
  mPerfDisplay.reset();
  mBubbleControls.Empty(true);
  mCtrlTags.clear();
  mControls.Empty(true);
}

} // namespace gui
} // namespace plugkit
