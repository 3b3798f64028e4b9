#include "graphics/platforms/windows/timer/Timer_impl.h"

#include "plugkit/PtrArray.h"

namespace plugkit {

namespace {

// The process-wide list and its lock. Made at the first use and never destroyed, so a timer
// stopped during static destruction still finds both intact.
struct TimerList
{
  TimerList() { InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  PtrArray<Timer_impl> timers{4096};
};

TimerList& Timers()
{
  static TimerList* list = new TimerList;
  return *list;
}

// The lock exists from process start, before any static timer could be made.
const TimerList& sTimersAtStart = Timers();

class LockGuard
{
public:
  LockGuard() { EnterCriticalSection(&Timers().lock); }
  ~LockGuard() { LeaveCriticalSection(&Timers().lock); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
};

} // namespace

Timer_impl::Timer_impl(TimerFunc func, uint32_t intervalMs)
    : mFunc(std::make_shared<TimerFunc>(std::move(func))), mIntervalMs(intervalMs)
{
  (void)sTimersAtStart;
  mID = SetTimer(nullptr, 0, intervalMs, &Timer_impl::TimerProc);
  if (mID == 0)
    return;
  LockGuard guard;
  Timers().timers.Add(this);
}

Timer_impl::~Timer_impl() { Stop(); }

void Timer_impl::Stop()
{
  if (mID == 0)
    return;
  KillTimer(nullptr, mID);
  {
    LockGuard guard;
    PtrArray<Timer_impl>& timers = Timers().timers;
    const int n = timers.GetSize();
    for (int i = 0; i < n; ++i)
    {
      if (timers.Get(i) == this)
      {
        timers.Delete(i);
        break;
      }
    }
  }
  mID = 0;
}

void CALLBACK Timer_impl::TimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
  LockGuard guard;
  PtrArray<Timer_impl>& timers = Timers().timers;
  const int n = timers.GetSize();
  for (int i = 0; i < n; ++i)
  {
    Timer_impl* timer = timers.Get(i);
    if (timer && timer->mID == id)
    {
      std::shared_ptr<TimerFunc> func = timer->mFunc;
      if (func && *func)
        (*func)(*timer);
      return;
    }
  }
}

int Timer_impl::NListed()
{
  LockGuard guard;
  return Timers().timers.GetSize();
}

int Timer_impl::NLockWaiters()
{
  // Wine counts every entry into the lock in LockCount (-1 when free), including the owner's
  // own re-entries, which RecursionCount holds.
  const CRITICAL_SECTION& cs = Timers().lock;
  const LONG lockCount = *static_cast<const volatile LONG*>(&cs.LockCount);
  const LONG recursion = *static_cast<const volatile LONG*>(&cs.RecursionCount);
  return static_cast<int>(lockCount + 1 - recursion);
}

Timer* CreatePlatformTimer(Timer::TimerFunc func, uint32_t intervalMs)
{
  return new Timer_impl(std::move(func), intervalMs);
}

} // namespace plugkit
