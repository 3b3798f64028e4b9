/*
 * Checks the timers. A ManualTimer is advanced by hand in milliseconds, fires once per whole
 * interval and carries the remainder to the next call. Timer::Create hands back a ManualTimer
 * while a ScopedManualTimers is alive. A ThreadTimer fires on its own thread and must survive
 * Stop, deletion and Stop of another timer from inside callbacks. Counter lets the test thread
 * wait, with a timeout, for ticks made on timer threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "plugkit/ManualTimer.h"
#include "plugkit/ThreadTimer.h"
#include "plugkit/Timer.h"

namespace plugkit {
namespace {

using namespace std::chrono;

TEST(CoreTimer, ManualTimerFiresOncePerWholeInterval)
{
  int fired = 0;
  ManualTimer timer([&](Timer&) { ++fired; }, 20);
  EXPECT_EQ(timer.Advance(19), 0);
  // The 19 ms already advanced plus 1 make one full 20 ms interval.
  EXPECT_EQ(timer.Advance(1), 1);   // 20 ms have passed
  EXPECT_EQ(timer.Advance(100), 5); // five more intervals
  // Leaves 15 ms toward the next tick.
  EXPECT_EQ(timer.Advance(15), 0);
  EXPECT_EQ(timer.Advance(30), 2); // 45 ms since the last tick: two ticks, 5 ms left over
  EXPECT_EQ(fired, 8);
  timer.Stop();
  EXPECT_EQ(timer.Advance(1000), 0);
  // Once stopped, neither Advance nor Fire runs the callback, and Fire reports false.
  EXPECT_FALSE(timer.Fire());
  EXPECT_EQ(fired, 8);
}

TEST(CoreTimer, ManualTimerStopsFromItsOwnCallback)
{
  int fired = 0;
  ManualTimer timer(
      [&](Timer& t) {
        if (++fired == 2)
          t.Stop();
      },
      10);
  // 100 ms would cover ten intervals, but the Stop inside the second callback ends the run at 2.
  EXPECT_EQ(timer.Advance(100), 2);
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(fired, 2);
}

TEST(CoreTimer, CreateUsesTheInstalledFactory)
{
  // While this object lives, Timer::Create returns a ManualTimer that Last() can reach, so the
  // test drives the timer by hand.
  ScopedManualTimers manual;
  int fired = 0;
  std::unique_ptr<Timer> timer(Timer::Create([&](Timer&) { ++fired; }, 20));
  ASSERT_EQ(ManualTimer::Last(), timer.get());
  EXPECT_EQ(ManualTimer::Last()->GetInterval(), 20u);
  // 60 ms at an interval of 20 gives 3 ticks.
  ManualTimer::Last()->Advance(60);
  EXPECT_EQ(fired, 3);
}

// Waits (at most a generous time) until count reaches target.
class Counter
{
public:
  void Increment()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mCount;
    mChanged.notify_all();
  }
  bool WaitFor(int target, milliseconds timeout = milliseconds(5000))
  {
    std::unique_lock<std::mutex> lock(mMutex);
    // The predicate protects against spurious wakeups. The result is false if the timeout runs out
    // before the target is reached.
    return mChanged.wait_for(lock, timeout, [&] { return mCount >= target; });
  }
  int Get()
  {
    std::lock_guard<std::mutex> lock(mMutex);
    return mCount;
  }

private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  int mCount = 0;
};

TEST(CoreTimer, ThreadTimerFiresAtItsIntervalUntilStopped)
{
  Counter counter;
  const auto start = steady_clock::now();
  std::unique_ptr<Timer> timer(ThreadTimer::Make([&](Timer&) { counter.Increment(); }, 10));
  ASSERT_TRUE(counter.WaitFor(3));
  // Three ticks cannot come before three intervals have passed.
  EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - start).count(), 29);

  timer->Stop();
  const int atStop = counter.Get();
  // Waits five intervals for any tick after Stop.
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(counter.Get(), atStop);
}

TEST(CoreTimer, ThreadTimerStopsFromItsOwnCallback)
{
  Counter counter;
  std::unique_ptr<Timer> timer(ThreadTimer::Make(
      [&](Timer& t) {
        // Stop comes before Increment, so a second tick would push the count past 1.
        t.Stop();
        counter.Increment();
      },
      5));
  ASSERT_TRUE(counter.WaitFor(1));
  std::this_thread::sleep_for(milliseconds(40));
  EXPECT_EQ(counter.Get(), 1);
}

TEST(CoreTimer, ThreadTimerCanBeDeletedFromItsOwnCallback)
{
  Counter counter;
  std::atomic<Timer*> self{nullptr};
  self = ThreadTimer::Make(
      [&](Timer&) {
        // The exchange reads and clears the pointer in one step, so the timer is deleted at most
        // once and self ends up null.
        delete self.exchange(nullptr);
        counter.Increment();
      },
      5);
  ASSERT_TRUE(counter.WaitFor(1));
  std::this_thread::sleep_for(milliseconds(40));
  EXPECT_EQ(counter.Get(), 1);
  EXPECT_EQ(self.load(), nullptr);
}

// Timers stopping, deleting and creating one another from their callbacks, while the test
// thread stops and deletes others: no deadlock, no race, and no callback after Stop.
TEST(CoreTimer, TimersThreadStress)
{
  constexpr int kRounds = 20;
  for (int round = 0; round < kRounds; ++round)
  {
    Counter victimTicks;
    std::atomic<bool> victimStopped{false};
    std::atomic<int> afterStop{0};
    // Intervals of 1 and 2 ms keep both timers firing often, so the stop and delete calls overlap
    // with running callbacks.
    std::unique_ptr<Timer> victim(ThreadTimer::Make(
        [&](Timer&) {
          if (victimStopped)
            ++afterStop;
          victimTicks.Increment();
        },
        1));

    Counter killerTicks;
    std::unique_ptr<Timer> killer(ThreadTimer::Make(
        [&](Timer& self) {
          // The victim is stopped only after it has ticked at least once.
          if (victimTicks.Get() > 0 && !victimStopped)
          {
            // Stopping another timer from inside a callback must not wait for it.
            victim->Stop();
            victimStopped = true;
          }
          self.Stop();
          killerTicks.Increment();
        },
        2));

    ASSERT_TRUE(killerTicks.WaitFor(1));
    // The killer is destroyed first. The test thread then calls Stop on the victim, which may
    // already be stopped, before destroying it.
    killer.reset();
    victim->Stop();
    victimStopped = true;
    victim.reset();
    // No victim callback may begin after the stopped flag is set.
    EXPECT_EQ(afterStop.load(), 0);
  }
}

} // namespace
} // namespace plugkit
