// The editor's parameter queue takes pushes from several host threads at once; and the one road
// a host's value takes to the parameter, the plug-in and the editor.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/MpscQueue.h"
#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace {

struct Stamp
{
  int producer;
  int seq;
  double check;
};

TEST(CoreMpscQueue, KeepsCapacityAcrossTheWrapAndDropsWhenFull)
{
  MpscQueue<int, 4> queue;
  int out = 0;
  for (int round = 0; round < 7; ++round)
  {
    for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(queue.Push(round * 10 + i));
    EXPECT_EQ(queue.ElementsAvailable(), 3u);
    for (int i = 0; i < 3; ++i)
    {
      ASSERT_TRUE(queue.Pop(out));
      EXPECT_EQ(out, round * 10 + i);
    }
    EXPECT_FALSE(queue.Pop(out));
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(queue.Push(i));
  EXPECT_FALSE(queue.Push(99));
  EXPECT_EQ(queue.ElementsAvailable(), 4u);
  ASSERT_TRUE(queue.Pop(out));
  EXPECT_EQ(out, 0);
  EXPECT_TRUE(queue.Push(4));
}

// Three producers and one consumer at full speed: every element arrives once, whole, and in
// the order its producer pushed it. A fault ends the run at once: the consumer stops taking
// and the producers stop waiting for room, so a fault fails here instead of hanging. A queue
// that stays full while the consumer takes nothing is such a fault: a producer that finds it
// full for kStalledRetries retries in a row, with no element taken in between, gives up. The
// limit counts retries, not time, and is far beyond any wait for a consumer that merely lost
// its processor (each retry yields it).
TEST(CoreMpscQueue, ProducersConsumerThreadStress)
{
  constexpr int kProducers = 3;
  constexpr int kEach = 60000;
  constexpr long kStalledRetries = 2000000;
  MpscQueue<Stamp, 16> queue;
  std::atomic<bool> stop{false};
  std::atomic<bool> stalled{false};
  std::atomic<int> finished{0};
  std::atomic<int> taken{0};

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p)
  {
    producers.emplace_back([&queue, &stop, &stalled, &finished, &taken, p] {
      for (int i = 0; i < kEach && !stop.load(std::memory_order_relaxed); ++i)
      {
        int takenBefore = taken.load(std::memory_order_relaxed);
        long retries = 0;
        while (!queue.Push({p, i, p * 1000.0 + i}))
        {
          if (stop.load(std::memory_order_relaxed))
            break;
          const int takenNow = taken.load(std::memory_order_relaxed);
          if (takenNow != takenBefore)
          {
            takenBefore = takenNow;
            retries = 0;
          }
          else if (++retries > kStalledRetries)
          {
            stalled.store(true, std::memory_order_relaxed);
            stop.store(true, std::memory_order_relaxed);
            break;
          }
          std::this_thread::yield();
        }
      }
      finished.fetch_add(1, std::memory_order_release);
    });
  }

  std::vector<int> next(kProducers, 0);
  std::string fault;
  int received = 0;
  Stamp s{};
  while (received < kProducers * kEach)
  {
    const bool allPushed = finished.load(std::memory_order_acquire) == kProducers;
    if (!queue.Pop(s))
    {
      if (stalled.load(std::memory_order_relaxed))
      {
        fault = "the queue stayed full while nothing could be popped";
        break;
      }
      // Every producer was done before this empty queue: the rest was lost.
      if (allPushed)
      {
        fault = "elements lost";
        break;
      }
      std::this_thread::yield();
      continue;
    }
    ++received;
    taken.store(received, std::memory_order_relaxed);
    if (s.producer < 0 || s.producer >= kProducers || s.check != s.producer * 1000.0 + s.seq ||
        s.seq != next[static_cast<size_t>(s.producer)])
    {
      fault = "element " + std::to_string(received) + " lost, repeated or torn";
      break;
    }
    ++next[static_cast<size_t>(s.producer)];
  }
  stop.store(true, std::memory_order_relaxed);
  for (std::thread& t : producers)
    t.join();
  EXPECT_EQ(fault, "");
  EXPECT_EQ(received, kProducers * kEach);
  if (fault.empty())
  {
    EXPECT_EQ(queue.ElementsAvailable(), 0u);
  }
}

// A plug-in that records what its handler hears.
class HostValuePlug : public test::TestWrapper
{
public:
  explicit HostValuePlug(EPluginApi api) : TestWrapper(InstanceInfo(), test::MakeTestConfig(), api)
  {
    GetParam(0)->InitDouble("Gain", 50.0, 0.0, 100.0, 0.01);
    GetParam(1)->InitInt("Steps", 3, 0, 10);
    GetParam(2)->InitBool("On", false);
  }
  using TestWrapper::OnParamChange;
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override
  {
    mHeard.push_back(std::to_string(paramIdx) + " " + ParamSourceStr(source) + " " + std::to_string(sampleOffset) +
                     " " + std::to_string(GetParam(paramIdx)->Value()));
  }
  std::vector<std::string> mHeard;
};

TEST(CoreHostValue, ReachesParameterHandlerAndEditorOnce)
{
  HostValuePlug plug(kAPIVST2);
  EXPECT_TRUE(plug.SetParameterFromHost(1, 0.33, true));    // stepped 0..10: 3
  EXPECT_TRUE(plug.SetParameterFromHost(0, 250.0, false));  // real value, clamped: 100
  EXPECT_TRUE(plug.SetParameterFromHost(2, 1.0, true, 17)); // at a sample offset
  EXPECT_FALSE(plug.SetParameterFromHost(0, std::nan(""), true));
  EXPECT_FALSE(plug.SetParameterFromHost(3, 0.5, true));
  EXPECT_FALSE(plug.SetParameterFromHost(-1, 0.5, true));

  EXPECT_EQ(plug.mHeard,
            (std::vector<std::string>{"1 Host -1 3.000000", "0 Host -1 100.000000", "2 Host 17 1.000000"}));
  EXPECT_DOUBLE_EQ(plug.GetParam(0)->Value(), 100.0);

  // The editor sees what each parameter holds, once per change, at the next tick.
  EXPECT_TRUE(plug.mUIValues.empty());
  plug.IdleTick();
  ASSERT_EQ(plug.mUIValues.size(), 3u);
  EXPECT_EQ(plug.mUIValues[0].paramIdx, 1);
  EXPECT_DOUBLE_EQ(plug.mUIValues[0].value, 3.0);
  EXPECT_DOUBLE_EQ(plug.mUIValues[1].value, 100.0);
  EXPECT_DOUBLE_EQ(plug.mUIValues[2].value, 1.0);
  // Nothing went back to the host: it set the value itself.
  EXPECT_TRUE(plug.ParamChangesSent().empty());
}

TEST(CoreHostValue, TheVST3FormatShowsHostValuesThroughItsController)
{
  HostValuePlug plug(kAPIVST3);
  EXPECT_TRUE(plug.SetParameterFromHost(0, 0.25, true, 5));
  EXPECT_EQ(plug.mHeard, (std::vector<std::string>{"0 Host 5 25.000000"}));
  EXPECT_EQ(plug.NParamChangesQueued(), 0u);
}

} // namespace
} // namespace plugkit
