#pragma once
// Periodic callback object. The framework holds a timer only through this interface and
// deletes it through the virtual destructor, which stops it first.

#include <cstdint>
#include <functional>

namespace plugkit {

class Timer
{
public:
  using TimerFunc = std::function<void(Timer&)>;
  using Factory = Timer* (*)(TimerFunc func, uint32_t intervalMs);

  /** Creates and starts a timer that calls func with itself every intervalMs milliseconds.
   * The caller owns the result. When the platform refuses a timer, the object is still
   * returned but never fires. */
  static Timer* Create(TimerFunc func, uint32_t intervalMs);

  /** Replaces the function behind Create (tests install a manual one); null restores the
   * default. Returns the previous factory.
   * Call it while no other thread creates timers. */
  static Factory SetFactory(Factory factory);

  virtual ~Timer() = default;

  /** No callback starts after Stop returns. Callable from inside the timer's own callback. */
  virtual void Stop() = 0;

protected:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
};

/** Built with PLUGKIT_PLATFORM_TIMER, Create's default is this function, which the platform
 * layer defines (a timer on the user-interface thread's message loop, or on the main run loop);
 * otherwise the default is a ThreadTimer. A factory installed with SetFactory takes precedence
 * either way. */
Timer* CreatePlatformTimer(Timer::TimerFunc func, uint32_t intervalMs);

} // namespace plugkit
