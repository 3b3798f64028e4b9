// Value prompts, popup and context menus, text entry, the choice of value
// bubble, and the pairing of host gestures.
//
// Host gestures: the mouse-down begins one per bound parameter, and exactly
// one end follows, whichever of the mouse-up, the menu's completion or the
// prompt's own close comes first. Ends for gestures that were never begun (a
// context menu opened by a right click) are not sent.

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/controls/IBubbleControl.h"
#include "graphics/controls/IControl.h"
#include "graphics/controls/IPopupMenuControl.h"
#include "graphics/controls/ITextEntryControl.h"
#include "graphics/IGui.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

namespace {
std::vector<int> ParamsOf(const IControl& control)
{
  std::vector<int> params;
  for (int v = 0; v < control.NVals(); ++v)
    if (control.GetParamIdx(v) >= 0)
      params.push_back(control.GetParamIdx(v));
  return params;
}
} // namespace

// --- Gestures -------------------------------------------------------------------------

void IGui::BeginGesture(int paramIdx)
{
  ++mOpenGestures[paramIdx];
  mDelegate.BeginParamEditFromUI(paramIdx);
}

void IGui::EndGesture(int paramIdx)
{
  const auto it = mOpenGestures.find(paramIdx);
  if (it == mOpenGestures.end() || it->second <= 0)
    return;
  if (--it->second == 0)
    mOpenGestures.erase(it);
  mDelegate.EndParamEditFromUI(paramIdx);
}

void IGui::EndGestures(const std::vector<int>& params)
{
  for (int p : params)
    EndGesture(p);
}

void IGui::EndOpenEdits()
{
  // Taken whole first: the host may call back into the editor while it hears of each end.
  const std::unordered_map<int, int> open = std::move(mOpenGestures);
  mOpenGestures.clear();
  // The controls that held them see no release either.
  ReleaseMouseCapture();
  for (const auto& [paramIdx, count] : open)
    for (int i = 0; i < count; ++i)
      mDelegate.EndParamEditFromUI(paramIdx);
}

int IGui::NOpenGestures(int paramIdx) const
{
  const auto it = mOpenGestures.find(paramIdx);
  return it == mOpenGestures.end() ? 0 : it->second;
}

// --- Menus ------------------------------------------------------------------------------

namespace {
// The common opening step of value and context menus. False when the editor closed while the
// menu was up (the host closed it from a message the menu's loop dispatched, or the choice's
// handler did): nothing of it may be touched then.
bool OpenMenu(IGui& g, IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx, bool isContext,
              IControl*& inPopupMenu, int& popupValIdx, bool& isContextMenu, IControl* popupControl)
{
  g.ReleaseMouseCapture();
  auto* popup = dynamic_cast<IPopupMenuControl*>(popupControl);
  // The in-window menu ignores a request while another menu is open or still
  // closing; the open menu's answer must still reach the control that asked.
  if (popup && popup->GetState() != IPopupMenuControl::kCollapsed)
    return true;
  popupValIdx = valIdx;
  isContextMenu = isContext;
  inPopupMenu = &control;
  if (popup)
  {
    // The choice arrives when the control closes.
    if (!popup->CreatePopupMenu(menu, bounds))
      inPopupMenu = nullptr;
    return true;
  }
  const std::weak_ptr<const bool> alive = g.AliveToken();
  bool isAsync = false;
  IPopupMenu* result = g.CreatePlatformPopupMenu(menu, bounds, isAsync);
  if (alive.expired())
    return false;
  if (!isAsync && inPopupMenu)
    g.SetControlValueAfterPopupMenu(result);
  return !alive.expired();
}
} // namespace

void IGui::CreatePopupMenu(IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx)
{
  // Read now: the choice's handler may remove the control.
  const std::vector<int> params = ParamsOf(control);
  if (OpenMenu(*this, control, menu, bounds, valIdx, false, mInPopupMenu, mPopupMenuValIdx, mIsContextMenu,
               mPopupControl.get()))
    EndGestures(params);
}

void IGui::SetControlValueAfterPopupMenu(IPopupMenu* menu)
{
  if (!mInPopupMenu)
    return;
  IControl* control = mInPopupMenu;
  // The handler may run a modal panel during which the host closes the editor.
  const std::weak_ptr<const bool> alive = mAlive;
  if (!mIsContextMenu)
  {
    IPopupMenu* chosen = (menu && menu->GetChosenItemIdx() != -1) ? menu : nullptr;
    control->OnPopupMenuChoice(chosen, mPopupMenuValIdx);
  }
  else
    control->OnContextMenuChoice(menu ? menu->GetChosenItemIdx() : -1);
  if (alive.expired())
    return;
  // The handler may have removed the control; its parameters are read only
  // while it is still the asking control.
  if (mInPopupMenu)
    EndGestures(ParamsOf(*mInPopupMenu));
  mInPopupMenu = nullptr;
}

void IGui::ShowControlContextMenu(IControl* control, float x, float y)
{
  mPromptPopupMenu.Clear();
  if (!control)
    return;
  control->FillContextMenu(mPromptPopupMenu);
  if (mPromptPopupMenu.NItems() == 0)
    return;
  const std::vector<int> params = ParamsOf(*control);
  if (OpenMenu(*this, *control, mPromptPopupMenu, IRECT(x, y, x, y), -1, true, mInPopupMenu, mPopupMenuValIdx,
               mIsContextMenu, mPopupControl.get()))
    EndGestures(params);
}

void IGui::ShowControlContextMenu(int controlIdx, float x, float y)
{
  ShowControlContextMenu(GetControl(controlIdx), x, y);
}

// --- Value prompts ----------------------------------------------------------------------

void IGui::PromptControlValue(IControl& control, const IRECT& bounds, int valIdx)
{
  const IParam* param = control.GetParam(valIdx);
  if (!param)
    return;
  const bool byMenu = param->Type() == kTypeEnum || (param->Type() == kTypeBool && param->NDisplayTexts() > 0);
  if (byMenu)
  {
    StringBuf current;
    param->GetDisplay(current, true);
    mPromptPopupMenu.Clear();
    StringBuf text;
    for (int i = 0; i < param->NDisplayTexts(); ++i)
    {
      param->GetDisplay(static_cast<double>(i), false, text, true);
      const bool checked = std::strcmp(text.Get(), current.Get()) == 0;
      mPromptPopupMenu.AddItem(text.Get(), checked ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags, -1);
    }
    mPromptPopupMenu.SetTitle(param->GetName());
    CreatePopupMenu(control, mPromptPopupMenu, bounds, valIdx);
    return;
  }
  StringBuf current;
  param->GetDisplay(current, false);
  if (control.GetPromptShowsParamLabel())
  {
    current.Append(" ");
    current.Append(param->GetLabel());
  }
  CreateTextEntry(control, control.GetText(), bounds, current.Get(), valIdx);
}

// --- Text entry ---------------------------------------------------------------------------

void IGui::CreateTextEntry(IControl& control, const IText& text, const IRECT& bounds, const char* str, int valIdx)
{
  mInTextEntry = &control;
  mTextEntryValIdx = valIdx;
  const int paramIdx = valIdx >= 0 ? control.GetParamIdx(valIdx) : -1;
  // A platform's entry may be modal, and the editor closed before it returns.
  const std::weak_ptr<const bool> alive = mAlive;
  if (auto* entry = dynamic_cast<ITextEntryControl*>(mTextEntryControl.get()))
    entry->CreateTextEntry(paramIdx, text, bounds, control.GetTextEntryLength(), str);
  else
    CreatePlatformTextEntry(paramIdx, text, bounds, control.GetTextEntryLength(), str);
  if (!alive.expired())
    control.SetDirty(false, -1);
}

void IGui::SetControlValueAfterTextEdit(const char* str)
{
  if (!mInTextEntry)
    return;
  IControl* control = mInTextEntry;
  const int valIdx = mTextEntryValIdx;
  const IParam* param = valIdx >= 0 ? control->GetParam(valIdx) : nullptr;
  const std::weak_ptr<const bool> alive = mAlive;
  if (param)
  {
    const double v = param->StringToValue(str ? str : "");
    control->SetValueFromUser(param->ToNormalized(v), valIdx);
  }
  else
    control->OnTextEntryDone(str ? str : "", valIdx);
  // The control's action may have closed the editor.
  if (!alive.expired())
    mInTextEntry = nullptr;
}

// --- Bubbles ------------------------------------------------------------------------------

void IGui::ShowBubbleControl(IControl* caller, float x, float y, const char* str, EDirection dir,
                             IRECT minimumContentBounds)
{
  // Without a bubble there is nothing to show the value in.
  if (mBubbleControls.GetSize() == 0 || !caller)
    return;

  IBubbleControl* bubble = nullptr;
  uint64_t touchID = 0;
  if (!mEnableMultiTouch)
    bubble = dynamic_cast<IBubbleControl*>(mBubbleControls.Get(0));
  else
  {
    int found = 0;
    for (const auto& entry : mCapturedMap)
    {
      if (entry.second == caller)
      {
        ++found;
        touchID = entry.first;
      }
    }
    if (found != 1)
      return;
    for (int i = 0; i < mBubbleControls.GetSize() && !bubble; ++i)
    {
      auto* b = dynamic_cast<IBubbleControl*>(mBubbleControls.Get(i));
      if (b && b->GetTouchID() == touchID && !b->IsHidden())
        bubble = b;
    }
    if (!bubble)
    {
      static std::atomic<int> sNextBubble{0};
      const int n = mBubbleControls.GetSize();
      const int idx = sNextBubble.fetch_add(1) % n;
      bubble = dynamic_cast<IBubbleControl*>(mBubbleControls.Get(idx));
    }
  }
  if (bubble)
    bubble->ShowBubble(caller, x, y, str, dir, minimumContentBounds, touchID);
}

} // namespace gui
} // namespace plugkit
