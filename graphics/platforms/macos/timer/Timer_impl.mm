#include "graphics/platforms/macos/timer/Timer_impl.h"

namespace plugkit {

Timer_impl::Timer_impl(TimerFunc func, uint32_t intervalMs) : mFunc(std::move(func)), mIntervalMs(intervalMs)
{
  CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
  mTimer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(), intervalMs / 1000.0, 0, 0,
                                &Timer_impl::TimerProc, &context);
  // A refused timer never ticks; IsRunning tells.
  if (mTimer)
    CFRunLoopAddTimer(CFRunLoopGetMain(), mTimer, kCFRunLoopCommonModes);
}

Timer_impl::~Timer_impl() { Stop(); }

void Timer_impl::Stop()
{
  if (!mTimer)
    return;
  CFRunLoopTimerInvalidate(mTimer);
  CFRelease(mTimer);
  mTimer = nullptr;
}

void Timer_impl::TimerProc(CFRunLoopTimerRef, void* info)
{
  auto* timer = static_cast<Timer_impl*>(info);
  timer->mFunc(*timer);
}

Timer* CreatePlatformTimer(Timer::TimerFunc func, uint32_t intervalMs)
{
  return new Timer_impl(std::move(func), intervalMs);
}

} // namespace plugkit
