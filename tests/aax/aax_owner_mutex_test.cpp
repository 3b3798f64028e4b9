/*
 * Checks an owner-tracking mutex. The owning thread's second Lock fails while its TryLock
 * succeeds. An Unlock from another thread changes nothing. Nested guards on one thread hold the
 * lock until the outer guard ends. Four threads counting under guards never overlap. Each
 * cross-thread check runs a lambda on a second thread and joins it before asserting, so the
 * lambda's writes are visible to the checks that follow.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "aax-library/AAX_COwnerMutex.h"

// Runs a function on a second thread and waits for it.
template <class F>
void OnOtherThread(F f)
{
  std::thread t(f);
  t.join();
}

TEST(AaxOwnerMutex, OwnerRelockIsRefusedAndForeignUnlockIsIgnored)
{
  AAX_COwnerMutex m;
  ASSERT_TRUE(m.IsValid());
  EXPECT_TRUE(m.Lock());
  // Only Lock refuses the owner's relock; TryLock by the owner answers true at 61.
  EXPECT_FALSE(m.Lock());
  EXPECT_TRUE(m.TryLock());

  bool otherTry = true;
  OnOtherThread([&] {
    m.Unlock(); // not the owner: nothing happens
    otherTry = m.TryLock();
  });
  EXPECT_FALSE(otherTry);
  EXPECT_TRUE(m.IsOwnedByCaller());

  m.Unlock();
  EXPECT_FALSE(m.IsOwnedByCaller());
  OnOtherThread([&] {
    otherTry = m.TryLock();
    m.Unlock();
  });
  EXPECT_TRUE(otherTry);
}

TEST(AaxOwnerMutex, NestedGuardsLockOnce)
{
  AAX_COwnerMutex m;
  {
    AAX_COwnerMutexGuard outer(m);
    EXPECT_TRUE(m.IsOwnedByCaller());
    {
      AAX_COwnerMutexGuard inner(m);
    }
    EXPECT_TRUE(m.IsOwnedByCaller());
  }
  EXPECT_FALSE(m.IsOwnedByCaller());
  bool got = false;
  OnOtherThread([&] {
    got = m.TryLock();
    m.Unlock();
  });
  EXPECT_TRUE(got);
}

// Several threads count under the guard; the race checker watches the plain counter.
TEST(AaxOwnerMutex, ThreadStressGuardsExclude)
{
  AAX_COwnerMutex m;
  long counter = 0;
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  auto work = [&] {
    for (int i = 0; i < 2000; ++i)
    {
      AAX_COwnerMutexGuard g(m);
      if (inside.fetch_add(1) != 0)
        overlap = true;
      ++counter;
      // A nested guard on a mutex this thread already owns must not block; it is destroyed before
      // the outer guard at the end of each pass.
      AAX_COwnerMutexGuard nested(m);
      inside.fetch_sub(1);
    }
  };
  std::thread a(work), b(work), c(work);
  work();
  a.join();
  b.join();
  c.join();
  EXPECT_FALSE(overlap.load());
  // Four workers (three threads plus this one) each add 2000, so 4 × 2000 = 8000.
  EXPECT_EQ(counter, 8000);
}
