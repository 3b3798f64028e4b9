/*
 * Exercises the single-producer single-consumer queue. A full queue refuses further pushes and
 * keeps earlier elements in order, and counts stay right while indices wrap around the ring. In
 * the stress test, one producer thread and one consumer thread pass 200000 elements with no loss,
 * duplication or reordering. Push and Pop return false instead of blocking, so the callers retry
 * or drop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "plugkit/SpscQueue.h"

namespace plugkit {
namespace {

// Two fields, so that an element read while half-written would fail the stress test's value check.
struct Change
{
  int idx;
  double value;
};

TEST(CoreQueue, KeepsCapacityAndDropsTheRestInOrder)
{
  SpscQueue<Change, 512> queue;
  int accepted = 0;
  // The 513th push (i = 512) finds the queue full and is refused.
  for (int i = 0; i < 513; ++i)
    accepted += queue.Push({i, i * 0.5}) ? 1 : 0;
  EXPECT_EQ(accepted, 512);
  EXPECT_EQ(queue.ElementsAvailable(), 512u);

  Change c{};
  for (int i = 0; i < 512; ++i)
  {
    ASSERT_TRUE(queue.Pop(c));
    EXPECT_EQ(c.idx, i);
    EXPECT_EQ(c.value, i * 0.5);
  }
  EXPECT_FALSE(queue.Pop(c));
  EXPECT_EQ(queue.ElementsAvailable(), 0u);
}

TEST(CoreQueue, CountsAcrossTheWrapOfTheRing)
{
  SpscQueue<int, 4> queue;
  int out = 0;
  // Walk the indices around the five-slot ring several times.
  for (int round = 0; round < 7; ++round)
  {
    EXPECT_TRUE(queue.Push(round));
    EXPECT_TRUE(queue.Push(round + 100));
    EXPECT_TRUE(queue.Push(round + 200));
    EXPECT_EQ(queue.ElementsAvailable(), 3u);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out, round);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out, round + 100);
    EXPECT_EQ(queue.ElementsAvailable(), 1u);
    ASSERT_TRUE(queue.Pop(out));
    EXPECT_EQ(out, round + 200);
  }
  // The rounds leave the queue empty, so four pushes fill it and the fifth fails.
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(queue.Push(i));
  EXPECT_FALSE(queue.Push(99));
  EXPECT_EQ(queue.ElementsAvailable(), 4u);
}

// One producer and one consumer at full speed: nothing lost, duplicated or reordered, and
// every element arrives whole.
TEST(CoreQueue, ProducerConsumerThreadStress)
{
  constexpr int kCount = 200000;
  SpscQueue<Change, 32> queue;
  std::atomic<bool> orderOK{true};

  std::thread consumer([&] {
    int expected = 0;
    Change c{};
    while (expected < kCount)
    {
      if (queue.Pop(c))
      {
        // The value check also catches an element whose two fields came from different pushes.
        if (c.idx != expected || c.value != expected * 2.0)
          orderOK = false;
        ++expected;
      }
      else
        std::this_thread::yield();
    }
  });

  int dropped = 0;
  for (int i = 0; i < kCount; ++i)
  {
    // Retries until space frees, so nothing is dropped. dropped counts only the failed attempts.
    while (!queue.Push({i, i * 2.0}))
    {
      ++dropped;
      std::this_thread::yield();
    }
  }
  consumer.join();
  EXPECT_TRUE(orderOK);
  EXPECT_EQ(queue.ElementsAvailable(), 0u);
  (void)dropped;
}

} // namespace
} // namespace plugkit
