// The framework timer on the message loop of the thread that made it.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "graphics/platforms/windows/timer/Timer_impl.h"
#include "win_pump.h"

namespace plugkit {
namespace test {
namespace {

TEST(WinTimer, CreateMakesAMessageLoopTimer)
{
  std::unique_ptr<Timer> timer(Timer::Create([](Timer&) {}, 20));
  auto* impl = dynamic_cast<Timer_impl*>(timer.get());
  ASSERT_NE(impl, nullptr);
  EXPECT_NE(impl->GetID(), 0u);
  EXPECT_EQ(impl->GetInterval(), 20u);
}

TEST(WinTimer, EachTimerReachesOnlyItsOwnCallback)
{
  const int listedBefore = Timer_impl::NListed();
  Timer* seenByA = nullptr;
  Timer* seenByB = nullptr;
  int ticksA = 0, ticksB = 0, wrongA = 0, wrongB = 0;
  std::unique_ptr<Timer> a, b;
  a.reset(Timer::Create(
      [&](Timer& t) {
        ++ticksA;
        seenByA = &t;
        wrongA += (&t != a.get());
      },
      10));
  b.reset(Timer::Create(
      [&](Timer& t) {
        ++ticksB;
        seenByB = &t;
        wrongB += (&t != b.get());
      },
      15));
  EXPECT_EQ(Timer_impl::NListed(), listedBefore + 2);

  ASSERT_TRUE(PumpUntil([&] { return ticksA >= 3 && ticksB >= 3; }));
  EXPECT_EQ(seenByA, a.get());
  EXPECT_EQ(seenByB, b.get());
  EXPECT_EQ(wrongA, 0);
  EXPECT_EQ(wrongB, 0);

  a.reset();
  b.reset();
  EXPECT_EQ(Timer_impl::NListed(), listedBefore);
}

TEST(WinTimer, StoppedInItsCallbackFiresNoMore)
{
  int stoppedTicks = 0, referenceTicks = 0;
  std::unique_ptr<Timer> stopped(Timer::Create(
      [&](Timer& t) {
        ++stoppedTicks;
        t.Stop();
      },
      5));
  std::unique_ptr<Timer> reference(Timer::Create([&](Timer&) { ++referenceTicks; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return stoppedTicks >= 1; }));
  const int referenceAtStop = referenceTicks;
  // Several more periods of the reference timer pass: the stopped one stays silent.
  ASSERT_TRUE(PumpUntil([&] { return referenceTicks >= referenceAtStop + 5; }));
  EXPECT_EQ(stoppedTicks, 1);
  EXPECT_EQ(static_cast<Timer_impl*>(stopped.get())->GetID(), 0u);

  // Stopping again, and destroying after a stop, leave the list alone.
  const int listed = Timer_impl::NListed();
  stopped->Stop();
  stopped.reset();
  EXPECT_EQ(Timer_impl::NListed(), listed);
}

TEST(WinTimer, DeletedInItsOwnCallback)
{
  int ticks = 0;
  int referenceTicks = 0;
  Timer* self = nullptr;
  self = Timer::Create(
      [&ticks, &self](Timer&) {
        ++ticks;
        delete self;
        self = nullptr;
      },
      5);
  std::unique_ptr<Timer> reference(Timer::Create([&](Timer&) { ++referenceTicks; }, 5));
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
  ASSERT_TRUE(PumpUntil([&] { return referenceTicks >= 5; }));
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(self, nullptr);
}

// A timer made on another thread while a callback runs waits for the callback's end: the
// callback holds the timers' lock.
TEST(WinTimer, CreatedElsewhereDuringACallbackWaitsForIt)
{
  std::atomic<bool> otherStarted{false};
  std::atomic<bool> otherCreated{false};
  bool createdBeforeCallbackEnded = true;
  bool sawWaiter = false;
  std::unique_ptr<Timer> other;
  std::thread thread;
  int ticks = 0;

  std::unique_ptr<Timer> timer(Timer::Create(
      [&](Timer& t) {
        if (ticks++ > 0)
          return;
        t.Stop();
        thread = std::thread([&] {
          otherStarted = true;
          other.reset(Timer::Create([](Timer&) {}, 1000));
          otherCreated = true;
        });
        // Wait (bounded) until the other thread queues on the lock this callback holds.
        const ULONGLONG start = GetTickCount64();
        while (Timer_impl::NLockWaiters() < 1 && GetTickCount64() - start < 10000)
          SwitchToThread();
        sawWaiter = Timer_impl::NLockWaiters() >= 1;
        createdBeforeCallbackEnded = otherCreated.load();
      },
      5));
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 1; }));
  thread.join();
  EXPECT_TRUE(otherStarted);
  EXPECT_TRUE(sawWaiter);
  EXPECT_FALSE(createdBeforeCallbackEnded);
  EXPECT_TRUE(otherCreated);
  other.reset(); // killed from a thread that did not make it: only leaves the list
}

} // namespace
} // namespace test
} // namespace plugkit
