// A right click on a parameter control where the format hands parameter menus to the host: the
// host's menu for the parameter, with the control's own items added.

#include <vector>

#include "graphics/IGui.h"
#include "graphics/IPopupMenu.h"
#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

bool IGui::OpenHostParamMenu(IControl* control, int paramIdx, float x, float y)
{
  IPopupMenu& menu = GetPromptMenu();
  menu.Clear();
  if (!control)
    return false;
  control->FillContextMenu(menu);
  std::vector<HostMenuItem> items(static_cast<size_t>(menu.NItems()));
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    items[static_cast<size_t>(i)].text = item ? item->GetText() : "";
    // Titles, check marks and separators are not passed on; greyed items stay greyed.
    items[static_cast<size_t>(i)].disabled = item && (item->GetFlags() & IPopupMenu::Item::kDisabled);
  }
  // The choice may come after this object or the control is gone: it is looked up then.
  std::weak_ptr<IGui*> link = mHostMenuLink;
  auto onChoice = [link, control](int itemIdx) {
    const std::shared_ptr<IGui*> gui = link.lock();
    if (!gui)
      return;
    bool attached = false;
    (*gui)->ForAllControls([&](IControl* each) { attached = attached || each == control; });
    if (attached)
      control->OnContextMenuChoice(itemIdx);
  };
  const float scale = GetTotalScale();
  return mDelegate.OpenHostParamMenu(paramIdx, items.data(), static_cast<int>(items.size()), x * scale, y * scale,
                                     onChoice);
}

} // namespace gui
} // namespace plugkit
