#pragma once
// The framework timer of macOS builds: a run-loop timer on the main run loop, in the common
// modes, so it ticks on the main thread whichever thread made it, also while a menu is tracked
// or a modal panel runs. The first tick is due at once, the next ones every interval. Each
// run-loop timer carries its own Timer_impl: no list and no process-wide lock.
//
// A host may stop and delete the timer on another thread while the main run loop runs a tick,
// or has just decided to run one. The run-loop timer therefore holds a gate, not the timer: the
// gate outlives the timer for as long as the run loop holds the run-loop timer, shuts once
// stopped, and lets a Stop off the ticking thread wait until the running tick has ended.

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <memory>

#include "plugkit/Timer.h"

namespace plugkit {

class Timer_impl final : public Timer
{
public:
  Timer_impl(TimerFunc func, uint32_t intervalMs);
  /** Stops, then lets the function go. Also from inside the timer's own tick, where the
   * function then goes when the tick returns. */
  ~Timer_impl() override;

  /** Stops for good; again it does nothing. No tick starts after it returns. On a thread other
   * than the one running a tick, it waits for that tick to end; from inside a tick (the tick's
   * own thread) it returns at once, and the tick runs on to its end. A tick must therefore
   * never wait for a thread that may be stopping its timer. */
  void Stop() override;

  uint32_t GetInterval() const { return mIntervalMs; }
  /** False once stopped, and when the system refused the run-loop timer. */
  bool IsRunning() const { return mTimer != nullptr; }
  /** The run-loop timer while running (for tests). */
  CFRunLoopTimerRef GetRunLoopTimer() const { return mTimer; }
  /** Calls to Stop in this process that are waiting for a tick to end (for tests). */
  static int NStopsWaiting();

  static void TimerProc(CFRunLoopTimerRef timer, void* info);

private:
  struct Gate;

  CFRunLoopTimerRef mTimer = nullptr;
  // Shared with a running tick, so a timer deleted from its own tick leaves the running function
  // alive until it returns.
  std::shared_ptr<TimerFunc> mFunc;
  uint32_t mIntervalMs;
  Gate* mGate; // one reference; the run-loop timer holds another
};

} // namespace plugkit
