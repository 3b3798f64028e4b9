#pragma once
// The graphics object the product's test-wrapper variant makes in the test programs: the
// headless platform with scripted menus, dialogs, message boxes, text entry and cursors.

#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_scripted.h"

namespace korvel {

using ProductTestGui = plugkit::gui::test::Scripted<plugkit::gui::test::HeadlessGui>;

} // namespace korvel
