/*
 * Chooses how timers are made: a factory installed by SetFactory wins, otherwise the platform
 * timer when built with PLUGKIT_PLATFORM_TIMER, otherwise a ThreadTimer.
 */
#include "plugkit/Timer.h"

#include "plugkit/ThreadTimer.h"

#include <atomic>

namespace plugkit {

namespace {
std::atomic<Timer::Factory> sFactory{nullptr};
}

Timer* Timer::Create(TimerFunc func, uint32_t intervalMs)
{
  const Factory factory = sFactory.load(std::memory_order_acquire);
  if (factory)
    return factory(std::move(func), intervalMs);
#ifdef PLUGKIT_PLATFORM_TIMER
  return CreatePlatformTimer(std::move(func), intervalMs);
#else
  return ThreadTimer::Make(std::move(func), intervalMs);
#endif
}

// Swaps in one atomic step and returns the old factory, so a caller can restore it later.
Timer::Factory Timer::SetFactory(Factory factory) { return sFactory.exchange(factory, std::memory_order_acq_rel); }

} // namespace plugkit
