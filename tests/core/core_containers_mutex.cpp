/*
 * Tests check that the mutex can be locked again by its owner, and that ScopedLock accepts a
 * pointer, a reference or null. They also check that ScopedLock serialises a shared counter across
 * threads.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "plugkit/Mutex.h"

using plugkit::Mutex;
using plugkit::ScopedLock;

TEST(CoreContainersMutex, OwnerMayLockAgain)
{
  Mutex m;
  m.Lock();
  m.Lock();
  m.Unlock();
  m.Unlock();
  {
    ScopedLock outer(&m);
    ScopedLock inner(m);
  }
  ScopedLock none(nullptr); // a null mutex is accepted and ignored
}

TEST(CoreContainersMutex, ScopedLockSerialisesThreads)
{
  Mutex m;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
  {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i)
      {
        ScopedLock lock(&m);
        // This is a plain read and write, not an atomic, so any lost update would leave the count
        // below 4 * 20000.
        counter = counter + 1;
      }
    });
  }
  for (auto& th : threads)
    th.join();
  EXPECT_EQ(counter, 80000);
}
