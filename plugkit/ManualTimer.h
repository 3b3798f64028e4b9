#pragma once
// Deterministic timer for tests and tools: it never fires by itself. The owner advances a
// virtual clock and the timer fires once per whole interval that passes. A callback may stop
// its timer but must not delete it (Fire and Advance still use the object afterwards).

#include "plugkit/Timer.h"

namespace plugkit {

class ManualTimer final : public Timer
{
public:
  ManualTimer(TimerFunc func, uint32_t intervalMs);
  ~ManualTimer() override;

  void Stop() override { mRunning = false; }

  /** Fires once now (the clock does not move). False when stopped. */
  bool Fire();

  /** Moves the clock by ms and fires once for every interval completed; returns the number
   * of callbacks made. Stops firing as soon as the timer is stopped (also from a callback). */
  int Advance(uint32_t ms);

  bool IsRunning() const { return mRunning; }
  uint32_t GetInterval() const { return mInterval; }
  int GetFireCount() const { return mFireCount; }

  /** A factory for Timer::SetFactory. The most recent timer it made that is still alive is
   * available through Last(); not for use from several threads. */
  static Timer* Make(TimerFunc func, uint32_t intervalMs);
  static ManualTimer* Last();

private:
  TimerFunc mFunc;
  uint32_t mInterval;
  uint32_t mElapsed = 0;
  int mFireCount = 0;
  bool mRunning = true;
};

/** Installs the manual factory for one scope and puts the previous one back afterwards. */
class ScopedManualTimers
{
public:
  ScopedManualTimers() : mPrevious(Timer::SetFactory(&ManualTimer::Make)) {}
  ~ScopedManualTimers() { Timer::SetFactory(mPrevious); }
  ScopedManualTimers(const ScopedManualTimers&) = delete;
  ScopedManualTimers& operator=(const ScopedManualTimers&) = delete;

private:
  Timer::Factory mPrevious;
};

} // namespace plugkit
