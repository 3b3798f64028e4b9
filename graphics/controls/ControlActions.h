#pragma once

// Ready-made action and animation functions for the library's controls, beside
// PlainClickAction and PlainClickAnimation of the control base.

#include "graphics/controls/IControl.h"

namespace plugkit {
namespace gui {

// A splash that grows from the last mouse-down point over 100 ms; for vector
// controls only (other controls are left alone).
void ClickSplashAnimation(IControl* control);
void ClickSplashAction(IControl* control);

// Shows the value bubble with the first parameter's display text above the
// control (vertical) or beside it (horizontal). Controls whose first value is
// unbound, or with no graphics, show nothing.
void BubbleAboveAction(IControl* control);
void BubbleBesideAction(IControl* control);

} // namespace gui
} // namespace plugkit
