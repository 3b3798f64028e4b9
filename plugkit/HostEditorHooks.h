#pragma once

// The records a host format's editor hooks take (IGuiEditorDelegate): what the editor tells the
// host about a click on a parameter control, and the control's own items it adds to the host's
// menu for a parameter. Plain data, so the framework core and the format wrappers share them
// without seeing the graphics.

namespace plugkit {

/** The buttons and keys held during a click, as the editor saw them. */
struct HostClickMods
{
  bool right = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

/** One item of a control's own menu, as the host's menu shows it. */
struct HostMenuItem
{
  const char* text = nullptr; // null counts as ""
  bool disabled = false;      // greyed: shown disabled in the host's menu
};

} // namespace plugkit
