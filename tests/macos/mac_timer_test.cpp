// The framework timer on the main run loop: the first tick at once, then about one per
// interval, a stop that holds for good, timers that tick apart, and a stop or delete on another
// thread that waits for the running tick. Counts are bounded from the wall time that passed,
// never assumed from it: a loaded machine turns the loop late.

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "graphics/platforms/macos/timer/Timer_impl.h"
#include "tests/macos/support_runloop.h"

using namespace plugkit;
using plugkit::test::RunMainLoopFor;
using plugkit::test::RunMainLoopUntil;
using Clock = std::chrono::steady_clock;

namespace {

// The tests run on the program's main thread, whose run loop is the main run loop.
const pthread_t mainThread = pthread_self();

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Waits on the calling thread (not turning the run loop) until done() holds; the bound only
// guards against a hang. done()'s last answer.
template <class Done>
bool WaitFor(Done done, double timeout = 10.0)
{
  const Clock::time_point start = Clock::now();
  while (!done() && SecondsSince(start) < timeout)
    std::this_thread::yield();
  return done();
}

TEST(MacTimer, FirstTickIsDueAtOnceNotAfterAnInterval)
{
  // The first firing is due at creation, not one interval later: read from the run-loop timer,
  // so the check does not depend on how soon a loaded machine turns the loop.
  const CFAbsoluteTime before = CFAbsoluteTimeGetCurrent();
  int ticks = 0;
  Timer_impl timer([&](Timer&) { ++ticks; }, 20);
  ASSERT_TRUE(timer.IsRunning());
  const CFAbsoluteTime due = CFRunLoopTimerGetNextFireDate(timer.GetRunLoopTimer());
  EXPECT_LT(due - before, 0.020);
  EXPECT_DOUBLE_EQ(CFRunLoopTimerGetInterval(timer.GetRunLoopTimer()), 0.020);
  EXPECT_EQ(ticks, 0); // only on a turn of the main run loop

  // And it fires on the next turn: with an interval far longer than a turn, a first tick one
  // interval late would miss the bound.
  const Clock::time_point start = Clock::now();
  int slowTicks = 0;
  Timer_impl slow([&](Timer&) { ++slowTicks; }, 2000);
  EXPECT_TRUE(RunMainLoopUntil([&] { return slowTicks > 0; }, 1.5));
  EXPECT_LT(SecondsSince(start), 1.5);
  EXPECT_EQ(slowTicks, 1);
}

// Through Timer::Create, as the framework makes its idle timer: a macOS-form build gets the
// run-loop timer, never the thread timer.
TEST(MacTimer, TwentyMillisecondsTickAboutFiftyTimesASecond)
{
  int ticks = 0;
  Timer* seen = nullptr;
  bool offMainThread = false;
  std::unique_ptr<Timer> timer(Timer::Create(
      [&](Timer& t) {
        ++ticks;
        seen = &t;
        offMainThread = offMainThread || !pthread_equal(pthread_self(), mainThread);
      },
      20));
  auto* runLoopTimer = dynamic_cast<Timer_impl*>(timer.get());
  ASSERT_NE(runLoopTimer, nullptr) << "Timer::Create made no run-loop timer";
  EXPECT_TRUE(runLoopTimer->IsRunning());
  EXPECT_EQ(runLoopTimer->GetInterval(), 20u);
  const Clock::time_point start = Clock::now();
  RunMainLoopFor(1.0);
  const double elapsed = SecondsSince(start);
  timer->Stop();
  // Never faster than the interval (one tick at once, then one per 20 ms); on an idle machine
  // about 50 (the lower bound leaves room for a loaded one).
  EXPECT_LE(ticks, static_cast<int>(elapsed / 0.020) + 2) << elapsed;
  EXPECT_GE(ticks, 10) << elapsed;
  EXPECT_EQ(seen, timer.get());
  EXPECT_FALSE(offMainThread);
}

TEST(MacTimer, StopHoldsForGoodAndTwiceIsHarmless)
{
  int ticks = 0;
  auto* timer = new Timer_impl([&](Timer&) { ++ticks; }, 20);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ticks > 0; }, 1.0));
  timer->Stop();
  EXPECT_FALSE(timer->IsRunning());
  const int atStop = ticks;
  RunMainLoopFor(0.1);
  EXPECT_EQ(ticks, atStop);
  timer->Stop();
  delete timer; // destroying a stopped timer
  RunMainLoopFor(0.05);
  EXPECT_EQ(ticks, atStop);
}

TEST(MacTimer, StopFromItsOwnTickEndsIt)
{
  int ticks = 0;
  Timer_impl timer(
      [&](Timer& t) {
        ++ticks;
        t.Stop();
      },
      20);
  RunMainLoopFor(0.15);
  EXPECT_EQ(ticks, 1);
}

TEST(MacTimer, TwoTimersTickApart)
{
  int a = 0;
  int b = 0;
  Timer* aSeen = nullptr;
  Timer* bSeen = nullptr;
  Timer_impl first(
      [&](Timer& t) {
        ++a;
        aSeen = &t;
      },
      20);
  Timer_impl second(
      [&](Timer& t) {
        ++b;
        bSeen = &t;
      },
      20);
  ASSERT_TRUE(RunMainLoopUntil([&] { return a >= 3 && b >= 3; }, 2.0));
  EXPECT_EQ(aSeen, &first);
  EXPECT_EQ(bSeen, &second);
  first.Stop();
  const int aAtStop = a;
  const int bAtStop = b;
  ASSERT_TRUE(RunMainLoopUntil([&] { return b >= bAtStop + 3; }, 2.0));
  EXPECT_EQ(a, aAtStop);
}

} // namespace

namespace {

// A host stops, or deletes, the timer on its own thread while the main run loop runs a tick.
// The tick holds on until that stop is waiting for it (or has returned, which is the fault) and
// then still uses what its function holds: the stop must return only after the tick has ended.
TEST(MacTimer, StopOnAnotherThreadWaitsForTheRunningTick)
{
  for (const bool deleteIt : {false, true})
  {
    SCOPED_TRACE(deleteIt ? "delete" : "Stop");
    std::atomic<bool> entered{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> stopReturned{false};
    bool stopReturnedDuringTick = false;
    auto held = std::make_shared<int>(0); // freed with the function
    auto* timer = new Timer_impl(
        [&, held](Timer&) {
          entered = true;
          WaitFor([&] { return Timer_impl::NStopsWaiting() > 0 || stopReturned; });
          stopReturnedDuringTick = stopReturned;
          ++*held;
          ended = true;
        },
        1000);
    bool endedWhenStopReturned = false;
    std::thread host([&] {
      if (!WaitFor([&] { return entered.load(); }))
        return;
      if (deleteIt)
        delete timer;
      else
        timer->Stop();
      endedWhenStopReturned = ended;
      stopReturned = true;
    });
    const bool ticked = RunMainLoopUntil([&] { return ended.load(); }, 10.0);
    host.join();
    ASSERT_TRUE(ticked);
    EXPECT_FALSE(stopReturnedDuringTick);
    EXPECT_TRUE(endedWhenStopReturned);
    EXPECT_EQ(Timer_impl::NStopsWaiting(), 0);
    if (!deleteIt)
    {
      EXPECT_FALSE(timer->IsRunning());
      delete timer;
    }
    EXPECT_EQ(held.use_count(), 1) << "the function outlived the timer";
  }
}

// From inside its own tick, a stop or a delete returns at once (waiting there would never end),
// and the tick runs on to its end with what its function holds.
TEST(MacTimer, DeleteFromItsOwnTickReturnsAndTheTickRunsOn)
{
  int ticks = 0;
  bool ended = false;
  auto held = std::make_shared<int>(0);
  Timer* timer = nullptr;
  timer = new Timer_impl(
      [&, held](Timer& t) {
        ++ticks;
        EXPECT_EQ(&t, timer);
        delete timer;
        ++*held; // the function is still alive
        ended = true;
      },
      20);
  ASSERT_TRUE(RunMainLoopUntil([&] { return ended; }, 10.0));
  RunMainLoopFor(0.1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(*held, 1);
  EXPECT_EQ(held.use_count(), 1) << "the function outlived its tick";
}

// The run loop decides to fire, then another thread deletes the timer before the call is made
// (CF checks that a timer is valid before it calls out, without holding back an invalidation
// in between): the call finds the timer gone and reaches nothing of it.
TEST(MacTimer, TickTheRunLoopHadBegunBeforeADeleteReachesNothing)
{
  int ticks = 0;
  auto* timer = new Timer_impl([&](Timer&) { ++ticks; }, 1000);
  CFRunLoopTimerRef firing = timer->GetRunLoopTimer();
  ASSERT_NE(firing, nullptr);
  CFRetain(firing); // as the run loop holds the timer it fires
  CFRunLoopTimerContext context = {};
  CFRunLoopTimerGetContext(firing, &context);
  std::thread host([&] { delete timer; });
  host.join();
  Timer_impl::TimerProc(firing, context.info);
  EXPECT_EQ(ticks, 0);
  CFRelease(firing);
  RunMainLoopFor(0.05);
  EXPECT_EQ(ticks, 0);
}

// Timers ticking fast, each stopped and deleted on another thread while the main run loop ticks
// it; a freed timer or function shows under the sanitizers.
TEST(MacTimerThreadStress, DeleteOnAnotherThreadWhileTicking)
{
  for (int round = 0; round < 100; ++round)
  {
    auto ticks = std::make_shared<std::atomic<int>>(0);
    auto* timer = new Timer_impl([ticks](Timer&) { ++*ticks; }, 1);
    ASSERT_TRUE(RunMainLoopUntil([&] { return ticks->load() > 0; }, 10.0));
    std::atomic<bool> deleted{false};
    std::thread host([&] {
      timer->Stop();
      delete timer;
      deleted = true;
    });
    const bool done = RunMainLoopUntil([&] { return deleted.load(); }, 10.0);
    host.join();
    ASSERT_TRUE(done);
    const int atDelete = ticks->load();
    RunMainLoopFor(0.005);
    EXPECT_EQ(ticks->load(), atDelete);
    EXPECT_EQ(ticks.use_count(), 1);
  }
}

} // namespace
