#pragma once

// The monotonic clock behind control animations and frame timing. Tests replace
// it so that animations advance exactly when they say, and nothing has to sleep.

#include <functional>

namespace plugkit {
namespace gui {

// Milliseconds since a process-wide start instant (the first call).
double GuiClockMilliseconds();

// Replaces the clock (milliseconds); an empty function brings back the monotonic one.
// Meant for tests; not thread-safe against running editors.
void SetGuiClockForTesting(std::function<double()> clock);

} // namespace gui
} // namespace plugkit
