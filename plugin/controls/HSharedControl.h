#pragma once
// The small shared menu ("Send to group", "Send to all") that the caption, the product knob and
// the product toggle carry, with its state and the dot that shows it.

#include "graphics/IPopupMenu.h"
#include "graphics/controls/IControl.h"

namespace korvel {

struct HSharedControl
{
  enum EItem
  {
    kSendToGroup = 0,
    kSendToAll = 1,
  };

  /** Refills mMenu with the shared menu, checked as the flags stand. */
  void BuildContextMenu();
  /** A choice from the shared menu (null: dismissed). Toggles a flag and tells the delegate
   * (message tag = the item, control tag = the owner's parameter, one byte: the new flag). */
  void OnSharedMenuChoice(plugkit::gui::IPopupMenu* menu, int valIdx, plugkit::gui::IControl& owner);
  /** The graphics object answers a right click on a parameter's control with the control's
   * context menu instead of a mouse-down: the owners offer the shared menu there too. */
  void FillSharedContextMenu(plugkit::gui::IPopupMenu& menu);
  void OnSharedContextChoice(int itemIdx, plugkit::gui::IControl& owner);
  /** Opens the shared menu for a right mouse-down at (x, y), as the owners do. */
  void OpenSharedMenu(plugkit::gui::IControl& owner, float x, float y);
  /** The state dot at (x, y): amber for the group, blue for all (wins), nothing otherwise. */
  void DrawIndicator(plugkit::gui::IGui& g, int x, int y) const;

  plugkit::gui::IPopupMenu mMenu;
  bool mMenuOpen = false;
  bool mSendToGroup = false;
  bool mSendToAll = false;
};

} // namespace korvel
