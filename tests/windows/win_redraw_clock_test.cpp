// The display tick's clock: window timer period, stale-tick filter, and the vertical-blank
// thread with the system's driver (as Wine offers it) and with fake driver calls and clock.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "graphics/platforms/windows/RedrawClock.h"
#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace {

using test::PumpUntil;

// Polls (with a failure bound) for something another thread does.
template <class F>
bool WaitFor(F done, DWORD timeoutMs = 10000)
{
  const ULONGLONG start = GetTickCount64();
  while (!done())
  {
    if (GetTickCount64() - start > timeoutMs)
      return false;
    SwitchToThread();
  }
  return true;
}

TEST(WinRedrawClock, TimerIntervalFollowsTheFrameRate)
{
  const struct
  {
    int fps;
    UINT ms;
  } cases[] = {{60, 15}, {50, 20}, {30, 33}, {25, 40}, {100, 15}, {0, 15}, {-5, 15}};
  for (const auto& c : cases)
    EXPECT_EQ(RedrawClock::TimerInterval(c.fps), c.ms) << c.fps;
}

TEST(WinRedrawClock, OnlyTheNewestQueuedBlankIsPainted)
{
  RedrawClock clock(true);
  for (int i = 0; i < 9; ++i)
    RedrawClock::PostVBlank(clock.Shared()); // no target window: counted only
  ASSERT_EQ(clock.Counter(), 9);
  EXPECT_FALSE(clock.AcceptTick(7));
  EXPECT_FALSE(clock.AcceptTick(8));
  EXPECT_TRUE(clock.AcceptTick(9));
}

TEST(WinRedrawClock, BlanksPostedDuringAPaintAreSkipped)
{
  RedrawClock clock(true);
  for (int i = 0; i < 9; ++i)
    RedrawClock::PostVBlank(clock.Shared());
  ASSERT_TRUE(clock.AcceptTick(9));
  // Two blanks arrive while the paint runs.
  RedrawClock::PostVBlank(clock.Shared());
  RedrawClock::PostVBlank(clock.Shared());
  clock.AfterPaint(9);
  EXPECT_EQ(clock.IgnoreBelow(), 12);
  EXPECT_FALSE(clock.AcceptTick(10));
  EXPECT_FALSE(clock.AcceptTick(11));
  EXPECT_EQ(clock.IgnoreBelow(), 12);
  RedrawClock::PostVBlank(clock.Shared());
  EXPECT_TRUE(clock.AcceptTick(12));
  EXPECT_EQ(clock.IgnoreBelow(), 0);
  // A paint during which nothing was posted leaves no mark.
  clock.AfterPaint(12);
  EXPECT_EQ(clock.IgnoreBelow(), 0);
}

TEST(WinRedrawClock, TimerTicksAreNeverStale)
{
  RedrawClock clock(false);
  RedrawClock::PostVBlank(clock.Shared());
  EXPECT_TRUE(clock.AcceptTick(0));
  clock.AfterPaint(0);
  EXPECT_EQ(clock.IgnoreBelow(), 0);
}

// A window on this thread that counts the blanks it receives.
class BlankCounterWindow
{
public:
  BlankCounterWindow()
  {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlugkitBlankCounter";
    RegisterClassW(&wc);
    mWindow = CreateWindowW(L"PlugkitBlankCounter", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(mWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~BlankCounterWindow() { DestroyWindow(mWindow); }
  HWND Get() const { return mWindow; }
  int blanks = 0;
  WPARAM lastCount = 0;

private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
  {
    if (msg == RedrawClock::kVBlankMessage)
    {
      auto* self = reinterpret_cast<BlankCounterWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
      if (self)
      {
        ++self->blanks;
        self->lastCount = wp;
      }
      return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
  }
  HWND mWindow = nullptr;
};

TEST(WinRedrawClock, ForcedThreadKeepsTickingUntilStopped)
{
  BlankCounterWindow window;
  ASSERT_NE(window.Get(), nullptr);
  RedrawClock clock(true);
  ASSERT_TRUE(clock.StartVBlankThread(window.Get()));
  ASSERT_TRUE(PumpUntil([&] { return window.blanks >= 5; }));
  auto weak = clock.WeakShared();
  clock.StopVBlankThread();
  EXPECT_FALSE(clock.ThreadRunning());
  // The thread has ended and let go of the shared block.
  EXPECT_EQ(weak.use_count(), 1);
  const int32_t atStop = clock.Counter();
  EXPECT_GE(atStop, 5);
  EXPECT_LE(static_cast<int32_t>(window.lastCount), atStop);

  // A restart goes on counting.
  ASSERT_TRUE(clock.StartVBlankThread(window.Get()));
  ASSERT_TRUE(PumpUntil([&] { return static_cast<int32_t>(window.lastCount) > atStop; }));
  clock.StopVBlankThread();
}

// --- Fake driver and clock ---------------------------------------------------------------

struct FakeState
{
  std::mutex mutex;
  DWORD now = 5000;
  std::vector<DWORD> openTimes;
  int opens = 0, waits = 0, closes = 0;
  bool openFails = false;
  int waitFailEvery = 0;     // 0: never
  HANDLE waitGate = nullptr; // when set, the wait blocks until it is signalled
  HANDLE waitEntered = nullptr;
};
FakeState* gFake = nullptr;

LONG APIENTRY FakeOpen(D3DKMTOpenAdapterFromHdcArgs* args)
{
  std::lock_guard<std::mutex> lock(gFake->mutex);
  gFake->openTimes.push_back(gFake->now);
  ++gFake->opens;
  if (gFake->openFails)
    return 1;
  args->hAdapter = 77;
  args->vidPnSourceId = 3;
  return 0;
}

LONG APIENTRY FakeWait(const D3DKMTWaitForVerticalBlankEventArgs* args)
{
  if (args->hAdapter != 77 || args->vidPnSourceId != 3 || args->hDevice != 0)
    return 2;
  if (gFake->waitGate)
  {
    SetEvent(gFake->waitEntered);
    WaitForSingleObject(gFake->waitGate, INFINITE);
  }
  std::lock_guard<std::mutex> lock(gFake->mutex);
  ++gFake->waits;
  return (gFake->waitFailEvery && gFake->waits % gFake->waitFailEvery == 0) ? 1 : 0;
}

LONG APIENTRY FakeClose(const D3DKMTCloseAdapterArgs* args)
{
  std::lock_guard<std::mutex> lock(gFake->mutex);
  if (args->hAdapter == 77)
    ++gFake->closes;
  return 0;
}

DWORD FakeTick()
{
  std::lock_guard<std::mutex> lock(gFake->mutex);
  return gFake->now;
}

void FakeSleep(DWORD ms)
{
  {
    std::lock_guard<std::mutex> lock(gFake->mutex);
    gFake->now += ms;
  }
  SwitchToThread();
}

class WinVBlankFakeDriver : public ::testing::Test
{
protected:
  void SetUp() override
  {
    gFake = &mState;
    VBlankDriver d;
    d.fakeDriver = true;
    d.openAdapter = &FakeOpen;
    d.waitForVerticalBlank = &FakeWait;
    d.closeAdapter = &FakeClose;
    d.tickCount = &FakeTick;
    d.sleep = &FakeSleep;
    SetVBlankDriverForTests(&d);
  }
  void TearDown() override
  {
    SetVBlankDriverForTests(nullptr);
    gFake = nullptr;
  }
  FakeState mState;
};

TEST_F(WinVBlankFakeDriver, FailedOpenIsRetriedAtMostOncePerSecondWhileTicksGoOn)
{
  mState.openFails = true;
  RedrawClock clock(true);
  ASSERT_TRUE(clock.StartVBlankThread(nullptr));
  // 400 passes of 16 ms: 6.4 s of fake time.
  ASSERT_TRUE(WaitFor([&] { return clock.Counter() >= 400; }));
  clock.StopVBlankThread();

  std::lock_guard<std::mutex> lock(mState.mutex);
  const DWORD elapsed = mState.now - 5000;
  ASSERT_GE(mState.openTimes.size(), 2u);
  EXPECT_LE(mState.openTimes.size(), elapsed / 1000 + 1);
  for (size_t i = 1; i < mState.openTimes.size(); ++i)
    EXPECT_GE(mState.openTimes[i] - mState.openTimes[i - 1], 1000u) << i;
  EXPECT_EQ(mState.waits, 0);
  EXPECT_EQ(mState.closes, 0);
}

TEST_F(WinVBlankFakeDriver, FailedWaitClosesAndReopens)
{
  mState.waitFailEvery = 3;
  RedrawClock clock(true);
  ASSERT_TRUE(clock.StartVBlankThread(nullptr));
  ASSERT_TRUE(WaitFor([&] { return clock.Counter() >= 30; }));
  clock.StopVBlankThread();

  std::lock_guard<std::mutex> lock(mState.mutex);
  // Every third wait fails and closes the adapter; the next pass opens it again at once.
  EXPECT_GE(mState.waits, 30);
  EXPECT_EQ(mState.closes, mState.opens); // the last open one is closed when the loop ends
  EXPECT_GE(mState.opens, mState.waits / 3);
  EXPECT_LE(mState.opens, mState.waits / 3 + 1);
}

// A thread stuck in the driver past the stop wait finds its shared block alive when it wakes,
// after the clock is gone, and ends.
TEST_F(WinVBlankFakeDriver, ThreadOutlivingTheStopWaitIsHarmless)
{
  mState.waitGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  mState.waitEntered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto clock = std::make_unique<RedrawClock>(true);
  clock->SetStopWaitMs(0);
  ASSERT_TRUE(clock->StartVBlankThread(nullptr));
  ASSERT_EQ(WaitForSingleObject(mState.waitEntered, 10000), WAIT_OBJECT_0);
  std::weak_ptr<VBlankShared> weak = clock->WeakShared();
  clock->StopVBlankThread(); // gives up at once
  EXPECT_FALSE(clock->ThreadRunning());
  clock.reset();
  EXPECT_FALSE(weak.expired()); // the thread still holds it

  SetEvent(mState.waitGate);
  EXPECT_TRUE(WaitFor([&] { return weak.expired(); }));
  CloseHandle(mState.waitGate);
  CloseHandle(mState.waitEntered);
}

} // namespace
} // namespace gui
} // namespace plugkit
