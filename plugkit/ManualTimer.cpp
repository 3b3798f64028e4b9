/*
 * Runs the manual timer's virtual clock: the newest instance is kept in a file-level pointer that
 * its destructor clears, Fire calls the callback while running, and Advance moves the clock in
 * steps.
 */
#include "plugkit/ManualTimer.h"

namespace plugkit {

namespace {
ManualTimer* sLast = nullptr;
}

ManualTimer::ManualTimer(TimerFunc func, uint32_t intervalMs)
    : mFunc(std::move(func)), mInterval(intervalMs > 0 ? intervalMs : 1)
{
  sLast = this;
}

ManualTimer::~ManualTimer()
{
  if (sLast == this)
    sLast = nullptr;
}

bool ManualTimer::Fire()
{
  if (!mRunning || !mFunc)
    return false;
  ++mFireCount;
  mFunc(*this);
  return true;
}

int ManualTimer::Advance(uint32_t ms)
{
  int fired = 0;
  while (ms > 0 && mRunning)
  {
    // Steps never pass an interval boundary: interval 10, elapsed 7 and ms 25 give steps 3, 10 and
    // 10 (three fires), then 2, leaving elapsed 2.
    const uint32_t step = ms < mInterval - mElapsed ? ms : mInterval - mElapsed;
    mElapsed += step;
    ms -= step;
    if (mElapsed == mInterval)
    {
      mElapsed = 0;
      if (Fire())
        ++fired;
    }
  }
  return fired;
}

Timer* ManualTimer::Make(TimerFunc func, uint32_t intervalMs) { return new ManualTimer(std::move(func), intervalMs); }

ManualTimer* ManualTimer::Last() { return sLast; }

} // namespace plugkit
