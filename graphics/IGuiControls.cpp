// The graphics context's control list: attaching, lookup by tag, iteration,
// peers and removal.

#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"

namespace plugkit {
namespace gui {

IControl* IGui::AttachControl(IControl* control, int ctrlTag, const char* group)
{
  if (!control) return nullptr;
  if (ctrlTag >= 0)
  {
    if (!mCtrlTags.emplace(ctrlTag, control).second) return nullptr;  // tag taken: stays the caller's
  }
  control->SetDelegate(mDelegate);
  control->SetGraphics(this);
  control->OnInit();
  control->OnBoundsChanged();
  control->OnScaleChanged();
  control->SetGroup(group ? group : "");
  const int before = mControls.GetSize();
  mControls.Add(control);
  if (mControls.GetSize() != before + 1)
  {
    // No memory for the list entry: undo the tag and give the control back.
    if (ctrlTag >= 0) mCtrlTags.erase(ctrlTag);
    return nullptr;
  }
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
  for (int i = 0; i < mControls.GetSize(); ++i) func(mControls.Get(i));
}

void IGui::ForAllControls(const std::function<void(IControl*)>& func)
{
  ForStandardControls(func);
  if (mPerfDisplay) func(mPerfDisplay.get());
  if (mCornerResizer) func(mCornerResizer.get());
  if (mTextEntryControl) func(mTextEntryControl.get());
  if (mPopupControl) func(mPopupControl.get());
  for (int i = 0; i < mBubbleControls.GetSize(); ++i) func(mBubbleControls.Get(i));
}

void IGui::ForMatchingControls(int paramIdx, const std::function<void(IControl*)>& func)
{
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    if (control->ValueIndexOfParam(paramIdx) >= 0) func(control);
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

void IGui::UpdatePeers(IControl* caller, int valIdx)
{
  if (!caller) return;
  const int paramIdx = caller->GetParamIdx(valIdx);
  if (paramIdx < 0) return;
  const double value = caller->GetValue(valIdx);
  for (int i = 0; i < mControls.GetSize(); ++i)
  {
    IControl* control = mControls.Get(i);
    if (control == caller) continue;
    const int idx = control->ValueIndexOfParam(paramIdx);
    if (idx >= 0) control->ReceiveValue(value, idx);
  }
}

void IGui::RemoveAllControls()
{
  // Captures end and a hidden cursor comes back (the destructor clears the
  // hidden flag first, so a closing window is not asked).
  mCapturedMap.clear();
  if (mCursorHidden) HideMouseCursor(false, false);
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
