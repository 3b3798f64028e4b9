#pragma once
// The host's context menu for a parameter: the VST3 build shows it in place of the editor's
// own menu when the user right-clicks a parameter control. The control's own items are added
// to the host's menu with the control as their target; the host carries out its own entries
// and hands a chosen control item back to the control by its index.
//
// The graphics side (IGui::OpenHostParamMenu) turns the control's prompt menu into the item
// list and passes the control's context-menu target and its total scale.

#include "pluginterfaces/vst/ivstcontextmenu.h"

namespace plugkit {

class IPluginVST3;

/** One item of the control's own menu. */
struct HostMenuItem
{
  const char* text = nullptr; // null counts as ""
  bool disabled = false;      // greyed: shown disabled in the host's menu
};

/** Asks the host (through IComponentHandler3) for its menu of the parameter on the plug-in's
 * current view, adds the items (tag = index, 8-bit text widened, at most 127 characters) with
 * target, and pops it up at (x, y) times scale, truncated. Nothing happens without a component
 * handler, a view, IComponentHandler3 or a menu from the host. True when a menu was shown. */
bool OpenVST3HostParamMenu(IPluginVST3& plug, Steinberg::Vst::IContextMenuTarget* target, const HostMenuItem* items,
                           int nItems, int paramIdx, float x, float y, float scale);

} // namespace plugkit
