#pragma once
// Native popup menus from the IPopupMenu model. Every item has an id: the root's items take
// 0..n-1 in order, then each submenu, in item order and depth first, the next block of its own
// item count. Building and looking up use the same numbering.

#include <windows.h>

#include "graphics/IPopupMenu.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

/** Longest label in bytes (numbering included) before the "&" doubling. */
constexpr int kMaxMenuLabelBytes = 50;

/** The label of item j (1-based) of a menu: numbered by the prefix mode, cut to 50 bytes at a
 * whole UTF-8 character, every "&" doubled so it shows instead of marking a shortcut. */
void MakeNativeMenuLabel(const char* text, int prefix, int position, StringBuf& label);

/** A native popup menu of menu and its submenus, ids from nextId on (advanced past them);
 * null when the system cannot make one. */
HMENU BuildNativeMenu(IPopupMenu& menu, int& nextId);

/** The (sub)menu holding item id (its index in itemIdx), counting ids from nextId; null when none. */
IPopupMenu* FindMenuForItemId(int id, int& itemIdx, int& nextId, IPopupMenu& menu);

} // namespace gui
} // namespace plugkit
