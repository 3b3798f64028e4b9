// The stand-ins' system calls: work queued for the main thread from any thread runs there, in
// order, only when the run loop turns; the system version the layer sees; the information a
// run-loop timer holds.

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/CoreServices.h>
#include <dispatch/dispatch.h>

#include <pthread.h>

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/macos/support_runloop.h"

using plugkit::test::RunMainLoopUntil;

namespace {

struct Work
{
  pthread_t mainThread;
  std::vector<int> order;
  bool offMain = false;
};

struct Call
{
  Work* work;
  int n;
};

void RecordCall(void* context)
{
  auto* call = static_cast<Call*>(context);
  call->work->order.push_back(call->n);
  if (!pthread_equal(pthread_self(), call->work->mainThread))
    call->work->offMain = true;
}

TEST(MacStandin, MainQueueWorkRunsOnTheMainThreadInOrderWhenTheLoopTurns)
{
  Work work{pthread_self(), {}, false};
  Call calls[3] = {{&work, 1}, {&work, 2}, {&work, 3}};
  dispatch_async_f(dispatch_get_main_queue(), &calls[0], &RecordCall);
  std::thread other([&] {
    dispatch_async_f(dispatch_get_main_queue(), &calls[1], &RecordCall);
    dispatch_async_f(dispatch_get_main_queue(), &calls[2], &RecordCall);
  });
  other.join();
  EXPECT_TRUE(work.order.empty()); // never at once, even from the main thread
  ASSERT_TRUE(RunMainLoopUntil([&] { return work.order.size() == 3; }, 2.0));
  EXPECT_EQ(work.order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(work.offMain);
  dispatch_async_f(nullptr, &calls[0], &RecordCall); // only the main queue exists
  dispatch_async_f(dispatch_get_main_queue(), nullptr, nullptr);
  plugkit::test::RunMainLoopFor(0.02);
  EXPECT_EQ(work.order.size(), 3u);
}

TEST(MacStandin, GestaltAnswersTheSystemVersion)
{
  SInt32 major = 0, minor = 0;
  EXPECT_EQ(Gestalt(gestaltSystemVersionMajor, &major), noErr);
  EXPECT_EQ(Gestalt(gestaltSystemVersionMinor, &minor), noErr);
  EXPECT_EQ(major, 10);
  EXPECT_GE(minor, 14);
  SInt32 untouched = 7;
  EXPECT_EQ(Gestalt(0x61626364, &untouched), gestaltUndefSelectorErr);
  EXPECT_EQ(untouched, 7);
}

} // namespace

namespace {

struct Counted
{
  int retains = 0;
  int releases = 0;
};

const void* RetainCounted(const void* info)
{
  ++static_cast<Counted*>(const_cast<void*>(info))->retains;
  return info;
}

void ReleaseCounted(const void* info) { ++static_cast<Counted*>(const_cast<void*>(info))->releases; }

void NoCall(CFRunLoopTimerRef, void*) {}

// A run-loop timer holds its information from creation until the timer itself goes (after the
// run loop has let it go too), as CF does: a call the run loop has begun still finds it.
TEST(MacStandin, RunLoopTimerHoldsItsInformationWhileItLives)
{
  Counted counted;
  CFRunLoopTimerContext context = {0, &counted, &RetainCounted, &ReleaseCounted, nullptr};
  CFRunLoopTimerRef timer =
      CFRunLoopTimerCreate(kCFAllocatorDefault, CFAbsoluteTimeGetCurrent(), 1.0, 0, 0, &NoCall, &context);
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(counted.retains, 1);
  CFRunLoopTimerContext copy = {};
  CFRunLoopTimerGetContext(timer, &copy);
  EXPECT_EQ(copy.info, &counted);
  EXPECT_EQ(copy.release, &ReleaseCounted);
  CFRunLoopAddTimer(CFRunLoopGetMain(), timer, kCFRunLoopCommonModes);
  CFRunLoopTimerInvalidate(timer);
  EXPECT_EQ(counted.releases, 0) << "released while the caller still holds the timer";
  CFRelease(timer);
  EXPECT_EQ(counted.releases, 1);
  EXPECT_EQ(counted.retains, 1);
}

} // namespace
