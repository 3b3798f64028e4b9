#pragma once
// The host's context menu for a parameter: the VST3 build shows it in place of the editor's
// own menu when the user right-clicks a parameter control. The control's own items are added
// to the host's menu with the control as their target; the host carries out its own entries
// and hands a chosen control item back to the control by its index.
//
// The editor turns the control's own menu into the item list (IGuiEditorDelegate::
// OpenHostParamMenu); the wrapper wraps the control's choice in a VST3MenuTarget.

#include "plugkit/HostEditorHooks.h"
#include "pluginterfaces/vst/ivstcontextmenu.h"

namespace plugkit {

class IPluginVST3;

/** Asks the host (through IComponentHandler3) for its menu of the parameter on the plug-in's
 * current view, adds the items (tag = index, 8-bit text widened, at most 127 characters) with
 * target, and pops it up at (x, y) times scale, truncated. Nothing happens without a component
 * handler, a view, IComponentHandler3 or a menu from the host. True when a menu was shown. */
bool OpenVST3HostParamMenu(IPluginVST3& plug, Steinberg::Vst::IContextMenuTarget* target, const HostMenuItem* items,
                           int nItems, int paramIdx, float x, float y, float scale);

} // namespace plugkit
