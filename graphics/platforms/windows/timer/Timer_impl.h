#pragma once
// The framework timer of Windows builds: a thread timer of the system (no window), delivered
// through the message loop of the thread that created it.
//
// Every live timer of the process is in one list behind one lock; the single system callback
// finds the timer that fired there and calls it with the lock held. The lock is re-entrant, so
// a callback may create, stop or delete timers on its own thread, while another thread that
// creates or stops a timer waits until the callback has returned.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "plugkit/Timer.h"

namespace plugkit {

class Timer_impl final : public Timer
{
public:
  /** Starts the timer. A timer the system refuses has no id, is not listed and never fires. */
  Timer_impl(TimerFunc func, uint32_t intervalMs);
  /** Stops as Stop does. Safe from inside the timer's own callback. */
  ~Timer_impl() override;

  /** Kills the system timer and removes this timer from the list; again, or on a timer that
   * never started, it does nothing. */
  void Stop() override;

  /** The system's id of the running timer; 0 when not running. */
  UINT_PTR GetID() const { return mID; }
  uint32_t GetInterval() const { return mIntervalMs; }

  /** The system callback of all these timers. */
  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

  // --- For tests ----------------------------------------------------------------------
  /** Number of timers in the process-wide list. */
  static int NListed();
  /** Threads waiting for the timers' lock while the calling thread holds it (from inside a
   * callback). Reads the lock's counters as Wine keeps them. */
  static int NLockWaiters();

private:
  UINT_PTR mID = 0;
  // Shared with a callback in progress, so a timer deleted from its own callback leaves the
  // running function object alive until it returns.
  std::shared_ptr<TimerFunc> mFunc;
  uint32_t mIntervalMs;
};

} // namespace plugkit
