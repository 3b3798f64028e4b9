// The many-producer ring: capacity and order on one thread, and several producers against one
// consumer (run under TSan): nothing lost that was accepted, each producer's order kept.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "plugkit/MpscQueue.h"

namespace plugkit {
namespace {

struct Item
{
  int producer;
  int seq;
};

TEST(CoreMpscQueue, KeepsCapacityAndOrderAcrossLaps)
{
  MpscQueue<Item, 8> queue;
  Item out{};
  for (int lap = 0; lap < 3; ++lap)
  {
    int accepted = 0;
    for (int i = 0; i < 9; ++i)
      accepted += queue.Push({0, lap * 100 + i}) ? 1 : 0;
    EXPECT_EQ(accepted, 8);
    for (int i = 0; i < 8; ++i)
    {
      ASSERT_TRUE(queue.Pop(out));
      EXPECT_EQ(out.seq, lap * 100 + i);
    }
    EXPECT_FALSE(queue.Pop(out));
  }
}

TEST(CoreMpscQueueThreadStress, ProducersAgainstOneConsumer)
{
  constexpr int kProducers = 4;
  constexpr int kEach = 20000;
  MpscQueue<Item, 64> queue;
  std::atomic<int> finished{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
    producers.emplace_back([&, p] {
      for (int i = 0; i < kEach; ++i)
        while (!queue.Push({p, i}))
          std::this_thread::yield();
      ++finished;
    });
  std::vector<int> next(kProducers, 0);
  int received = 0;
  Item item{};
  while (received < kProducers * kEach)
  {
    if (!queue.Pop(item))
    {
      std::this_thread::yield();
      continue;
    }
    ASSERT_GE(item.producer, 0);
    ASSERT_LT(item.producer, kProducers);
    EXPECT_EQ(item.seq, next[static_cast<size_t>(item.producer)]);
    next[static_cast<size_t>(item.producer)] = item.seq + 1;
    ++received;
  }
  for (std::thread& t : producers)
    t.join();
  EXPECT_EQ(finished, kProducers);
  EXPECT_FALSE(queue.Pop(item));
}

} // namespace
} // namespace plugkit
