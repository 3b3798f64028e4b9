#pragma once
// The framework timer of macOS builds: a run-loop timer on the main run loop, in the common
// modes, so it ticks on the main thread whichever thread made it, also while a menu is tracked
// or a modal panel runs. The first tick is due at once, the next ones every interval. Each
// run-loop timer carries its own Timer_impl: no list and no lock.

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>

#include "plugkit/Timer.h"

namespace plugkit {

class Timer_impl final : public Timer
{
public:
  Timer_impl(TimerFunc func, uint32_t intervalMs);
  /** Stops, then lets the function go. */
  ~Timer_impl() override;

  /** Stops for good; again it does nothing. */
  void Stop() override;

  uint32_t GetInterval() const { return mIntervalMs; }
  /** False once stopped, and when the system refused the run-loop timer. */
  bool IsRunning() const { return mTimer != nullptr; }
  /** The run-loop timer while running (for tests). */
  CFRunLoopTimerRef GetRunLoopTimer() const { return mTimer; }

  static void TimerProc(CFRunLoopTimerRef timer, void* info);

private:
  CFRunLoopTimerRef mTimer = nullptr;
  TimerFunc mFunc;
  uint32_t mIntervalMs;
};

} // namespace plugkit
