/*
 * Returns milliseconds from a steady clock, counted from its first reading in the process, unless
 * a test has installed a function, which then answers every call instead.
 */
#include "graphics/GuiClock.h"

#include <chrono>

namespace plugkit {
namespace gui {

namespace {
std::function<double()>& TestClock()
{
  static std::function<double()> clock;
  return clock;
}
} // namespace

double GuiClockMilliseconds()
{
  if (TestClock())
    return TestClock()();
  using Clock = std::chrono::steady_clock;
  static const Clock::time_point start = Clock::now();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void SetGuiClockForTesting(std::function<double()> clock) { TestClock() = std::move(clock); }

} // namespace gui
} // namespace plugkit
