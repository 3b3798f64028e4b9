/*
 * Keeps two send flags behind a two-item menu and reports each toggle to the editor delegate. The
 * menu opens either as a popup from the owner's right mouse-down or merged into the framework's
 * context menu. Both paths end in OnSharedMenuChoice, and mMenuOpen marks a shared menu as
 * pending.
 */
#include "plugin/controls/HSharedControl.h"

#include <cstdint>

#include "graphics/IGui.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace korvel {

using namespace plugkit::gui;

void HSharedControl::BuildContextMenu()
{
  mMenuOpen = true;
  mMenu.Clear();
  // The item order must match EItem, since the chosen index is read back as kSendToGroup or
  // kSendToAll.
  mMenu.AddItem("Send to group", mSendToGroup ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  mMenu.AddItem("Send to all", mSendToAll ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
}

void HSharedControl::OnSharedMenuChoice(IPopupMenu* menu, int valIdx, IControl& owner)
{
  (void)valIdx;
  if (!menu)
  {
    mMenuOpen = false;
    return;
  }
  const int k = menu->GetChosenItemIdx();
  bool* flag = k == kSendToGroup ? &mSendToGroup : k == kSendToAll ? &mSendToAll : nullptr;
  if (flag)
  {
    *flag = !*flag;
    const uint8_t byte = *flag ? 1 : 0;
    if (auto* dlg = owner.GetDelegate())
      dlg->SendArbitraryMsgFromUI(k, owner.GetParamIdx(), 1, &byte);
  }
  owner.SetDirty(false);
  mMenuOpen = false;
}

void HSharedControl::FillSharedContextMenu(IPopupMenu& menu)
{
  BuildContextMenu();
  // The items are copied into the framework's menu, and mMenu stays filled so the returned index
  // can be resolved against it.
  for (int i = 0; i < mMenu.NItems(); ++i)
    menu.AddItem(mMenu.GetItemText(i), mMenu.GetItem(i)->GetFlags());
}

void HSharedControl::OnSharedContextChoice(int itemIdx, IControl& owner)
{
  // A context choice counts only after FillSharedContextMenu has set mMenuOpen. Out-of-range
  // indices are treated as a dismissal.
  if (!mMenuOpen)
    return;
  if (itemIdx >= 0 && itemIdx < mMenu.NItems())
  {
    mMenu.SetChosenItemIdx(itemIdx);
    OnSharedMenuChoice(&mMenu, -1, owner);
  }
  else
    OnSharedMenuChoice(nullptr, -1, owner);
  mMenuOpen = false;
}

void HSharedControl::OpenSharedMenu(IControl& owner, float x, float y)
{
  BuildContextMenu();
  // The popup rect has the control's size, with its lower-left corner at the click.
  const IRECT& r = owner.GetRECT();
  if (IGui* ui = owner.GetUI())
    ui->CreatePopupMenu(owner, mMenu, IRECT(x, y - r.H(), x + r.W(), y), -1);
}

void HSharedControl::DrawIndicator(IGui& g, int x, int y) const
{
  if (!mSendToGroup && !mSendToAll)
    return;
  const IColor c = mSendToAll ? IColor(255, 67, 205, 255) : IColor(255, 255, 205, 67);
  g.FillCircle(c, static_cast<float>(x), static_cast<float>(y), 5.f);
}

} // namespace korvel
