/*
 * Builds the host's context menu for a parameter and shows it. It queries the component handler
 * for IComponentHandler3, asks that for a menu tied to the current view and the parameter's id,
 * adds the caller's items with their index as tag and the given target, then pops the menu up.
 * Every interface obtained here is released before returning.
 */
#include "plugkit/VST3/VST3HostParamMenu.h"

#include "plugkit/VST3/IPluginVST3.h"
#include "plugkit/VST3/IPluginVST3View.h"
#include "plugkit/VST3/VST3MenuTarget.h"
#include "plugkit/VST3/VST3Text.h"

namespace sv = Steinberg::Vst;

namespace plugkit {

bool OpenVST3HostParamMenu(IPluginVST3& plug, sv::IContextMenuTarget* target, const HostMenuItem* items, int nItems,
                           int paramIdx, float x, float y, float scale)
{
  sv::IComponentHandler* handler = plug.GetComponentHandler();
  IPluginVST3View* view = plug.GetView();
  if (!handler || !view || paramIdx < 0)
    return false;
  // A successful query adds a reference, which the releases below balance on every path.
  sv::IComponentHandler3* handler3 = nullptr;
  if (handler->queryInterface(sv::IComponentHandler3::iid, reinterpret_cast<void**>(&handler3)) !=
          Steinberg::kResultOk ||
      !handler3)
    return false;
  // The parameter index is used directly as the host's parameter id.
  const sv::ParamID id = static_cast<sv::ParamID>(paramIdx);
  sv::IContextMenu* menu = handler3->createContextMenu(view, &id);
  if (!menu)
  {
    handler3->release();
    return false;
  }
  // Null items give an empty loop, so only the host's own entries show.
  for (int i = 0; items && i < nItems; ++i)
  {
    sv::IContextMenuItem item{};
    vst3::WidenBytes(item.name, items[i].text, 127);
    item.tag = i;
    item.flags = items[i].disabled ? sv::IContextMenuItem::kIsDisabled : 0;
    menu->addItem(item, target);
  }
  menu->popup(static_cast<Steinberg::UCoord>(x * scale), static_cast<Steinberg::UCoord>(y * scale));
  menu->release();
  handler3->release();
  return true;
}

// The target starts with one reference; the release after the call drops it, deleting the target
// when the host kept none.
bool IPluginVST3::OpenHostParamMenu(int paramIdx, const HostMenuItem* items, int nItems, float x, float y,
                                    std::function<void(int)> onChoice)
{
  // The host keeps its own references to the target for as long as its menu needs it.
  auto* target = new VST3MenuTarget(std::move(onChoice));
  // The result is ignored, so true comes back even when no menu was shown.
  OpenVST3HostParamMenu(*this, target, items, nItems, paramIdx, x, y, 1.0f);
  target->release();
  // This format has no menu of the editor's own for parameter controls.
  return true;
}

} // namespace plugkit
