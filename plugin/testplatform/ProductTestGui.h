#pragma once
// The graphics object MakeGraphics makes in test builds: the headless platform with scripted
// menus, dialogs, message boxes, text entry and cursors.

#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_scripted.h"

namespace korvel {

using ProductTestGui = plugkit::gui::test::Scripted<plugkit::gui::test::HeadlessGui>;

} // namespace korvel
