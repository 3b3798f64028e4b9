// The VST3 build's right click on a parameter control: the host's menu for the parameter,
// with the control's own items added (see plugkit/VST3/VST3HostParamMenu.h).
#if defined(PLUGKIT_VST3_API)

#include <vector>

#include "graphics/IGui.h"
#include "graphics/IPopupMenu.h"
#include "graphics/controls/IControl.h"
#include "plugkit/VST3/IPluginVST3.h"
#include "plugkit/VST3/VST3HostParamMenu.h"

namespace plugkit {
namespace gui {

void IGui::OpenHostParamMenu(IControl* control, int paramIdx, float x, float y)
{
  IPopupMenu& menu = GetPromptMenu();
  menu.Clear();
  if (!control)
    return;
  control->FillContextMenu(menu);
  auto* plug = dynamic_cast<IPluginVST3*>(GetDelegate());
  if (!plug)
    return;
  std::vector<HostMenuItem> items(static_cast<size_t>(menu.NItems()));
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    items[static_cast<size_t>(i)].text = item ? item->GetText() : "";
    // Titles, check marks and separators are not passed on; greyed items stay greyed.
    items[static_cast<size_t>(i)].disabled = item && (item->GetFlags() & IPopupMenu::Item::kDisabled);
  }
  OpenVST3HostParamMenu(*plug, control, items.data(), static_cast<int>(items.size()), paramIdx, x, y, GetTotalScale());
}

} // namespace gui
} // namespace plugkit

#endif
