#include "graphics/platforms/macos/timer/Timer_impl.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plugkit {

namespace {

std::atomic<int> sStopsWaiting{0};

} // namespace

// What a tick reaches the timer through. The run loop may call a tick it had already begun when
// another thread stopped and deleted the timer: the tick then finds the gate shut.
struct Timer_impl::Gate
{
  std::atomic<long> refs{1};
  std::mutex mutex;
  std::condition_variable tickEnded;
  Timer_impl* timer; // null once stopped
  int ticking = 0;   // a tick may run a nested run loop that ticks again
  std::thread::id tickThread;

  explicit Gate(Timer_impl* owner) : timer(owner) {}

  static const void* Retain(const void* info)
  {
    static_cast<Gate*>(const_cast<void*>(info))->refs.fetch_add(1, std::memory_order_relaxed);
    return info;
  }
  static void Release(const void* info)
  {
    auto* gate = static_cast<Gate*>(const_cast<void*>(info));
    if (gate->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete gate;
  }
};

Timer_impl::Timer_impl(TimerFunc func, uint32_t intervalMs)
    : mFunc(std::make_shared<TimerFunc>(std::move(func))), mIntervalMs(intervalMs), mGate(new Gate(this))
{
  CFRunLoopTimerContext context = {0, mGate, &Gate::Retain, &Gate::Release, nullptr};
  mTimer = CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(), intervalMs / 1000.0, 0, 0,
                                &Timer_impl::TimerProc, &context);
  // A refused timer never ticks; IsRunning tells.
  if (mTimer)
    CFRunLoopAddTimer(CFRunLoopGetMain(), mTimer, kCFRunLoopCommonModes);
}

Timer_impl::~Timer_impl()
{
  Stop();
  mFunc.reset();
  Gate::Release(mGate);
}

void Timer_impl::Stop()
{
  CFRunLoopTimerRef runLoopTimer = nullptr;
  {
    std::unique_lock<std::mutex> lock(mGate->mutex);
    mGate->timer = nullptr;
    runLoopTimer = mTimer;
    mTimer = nullptr;
    // A tick on this thread is below this call on its stack: waiting for it would never end.
    if (mGate->ticking > 0 && mGate->tickThread != std::this_thread::get_id())
    {
      sStopsWaiting.fetch_add(1);
      mGate->tickEnded.wait(lock, [this] { return mGate->ticking == 0; });
      sStopsWaiting.fetch_sub(1);
    }
  }
  if (runLoopTimer)
  {
    CFRunLoopTimerInvalidate(runLoopTimer);
    CFRelease(runLoopTimer);
  }
}

int Timer_impl::NStopsWaiting() { return sStopsWaiting.load(); }

void Timer_impl::TimerProc(CFRunLoopTimerRef, void* info)
{
  auto* gate = static_cast<Gate*>(info);
  Timer_impl* timer = nullptr;
  std::shared_ptr<TimerFunc> func;
  {
    std::lock_guard<std::mutex> lock(gate->mutex);
    timer = gate->timer;
    if (!timer)
      return;
    func = timer->mFunc;
    ++gate->ticking;
    gate->tickThread = std::this_thread::get_id();
  }
  (*func)(*timer);
  // Let the function go before the tick ends: a Stop waiting in the destructor then lets it go
  // itself, before the destructor returns.
  func.reset();
  std::lock_guard<std::mutex> lock(gate->mutex);
  if (--gate->ticking == 0)
    gate->tickEnded.notify_all();
}

Timer* CreatePlatformTimer(Timer::TimerFunc func, uint32_t intervalMs)
{
  return new Timer_impl(std::move(func), intervalMs);
}

} // namespace plugkit
