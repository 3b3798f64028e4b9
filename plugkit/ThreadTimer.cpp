#include "plugkit/ThreadTimer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace plugkit {

namespace {

// One lock for the callbacks of every thread timer in the process. Never destroyed, so a
// timer still stopping during static destruction finds it intact; kept in the module's own
// storage rather than the heap, so a module the host unloads leaves no allocation behind.
std::mutex& DispatchLock()
{
  alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
  static std::mutex* lock = new (storage) std::mutex;
  return *lock;
}

// How many timer callbacks the current thread is inside (it then holds the dispatch lock).
thread_local int tCallbackDepth = 0;

} // namespace

// State shared between the timer object and its thread. The thread keeps it alive, so a
// timer deleted from a callback leaves its thread a valid place to find the stop flag.
struct ThreadTimer::Shared
{
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  TimerFunc func;
  std::chrono::milliseconds interval{1};
  Timer* self = nullptr;
  std::thread thread;
  std::thread::id threadId;

  bool StopRequested()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return stop;
  }
};

ThreadTimer::ThreadTimer(TimerFunc func, uint32_t intervalMs) : mShared(std::make_shared<Shared>())
{
  mShared->func = std::move(func);
  mShared->interval = std::chrono::milliseconds(intervalMs > 0 ? intervalMs : 1);
  mShared->self = this;
  if (!mShared->func)
    return;
  try
  {
    std::lock_guard<std::mutex> lock(mShared->mutex);
    mShared->thread = std::thread(&ThreadTimer::Run, mShared);
    mShared->threadId = mShared->thread.get_id();
  }
  catch (const std::system_error&)
  {
    // No thread: the timer exists but never fires.
  }
}

ThreadTimer::~ThreadTimer()
{
  Stop();
  if (!mShared->thread.joinable())
    return;
  // Joining from inside any timer callback could wait on a thread that waits for the dispatch
  // lock this thread holds; the stop flag already keeps that thread from calling back.
  if (tCallbackDepth > 0 || std::this_thread::get_id() == mShared->threadId)
    mShared->thread.detach();
  else
    mShared->thread.join();
}

void ThreadTimer::Stop()
{
  {
    std::lock_guard<std::mutex> lock(mShared->mutex);
    if (mShared->stop)
      return;
    mShared->stop = true;
  }
  mShared->wake.notify_all();
  // Outside any callback, taking the dispatch lock once waits for a callback in progress to
  // end. Inside one, no other timer callback can be running.
  if (tCallbackDepth == 0)
    std::lock_guard<std::mutex> wait(DispatchLock());
}

bool ThreadTimer::IsRunning() const
{
  std::lock_guard<std::mutex> lock(mShared->mutex);
  return !mShared->stop && mShared->thread.joinable();
}

Timer* ThreadTimer::Make(TimerFunc func, uint32_t intervalMs) { return new ThreadTimer(std::move(func), intervalMs); }

void ThreadTimer::Run(std::shared_ptr<Shared> shared)
{
  using Clock = std::chrono::steady_clock;
  auto due = Clock::now() + shared->interval;
  std::unique_lock<std::mutex> lock(shared->mutex);
  for (;;)
  {
    if (shared->wake.wait_until(lock, due, [&] { return shared->stop; }))
      return;
    lock.unlock();
    {
      std::lock_guard<std::mutex> dispatch(DispatchLock());
      // Stop may have been called by another timer's callback while this thread waited.
      if (!shared->StopRequested())
      {
        ++tCallbackDepth;
        shared->func(*shared->self);
        --tCallbackDepth;
      }
    }
    // Keep the period steady; after a long stall, skip the missed ticks instead of bursting.
    due += shared->interval;
    const auto now = Clock::now();
    if (due < now)
      due = now + shared->interval;
    lock.lock();
  }
}

} // namespace plugkit
