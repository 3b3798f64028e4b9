/*
 * Drives the editor's redraw tick in one of two ways: a window timer, or a time-critical thread
 * that waits for each vertical blank through the display-driver calls and posts a counted message
 * to the window. Start and Stop choose the way from the constructor's flag. The thread and the
 * clock share a reference-counted block that holds the stop flag, the blank counter, the target
 * window and the driver. On the window side, AcceptTick and AfterPaint compare each message's
 * count with the shared counter, so only the newest queued blank is drawn and blanks queued during
 * a paint are dropped.
 */
#include "graphics/platforms/windows/RedrawClock.h"

namespace plugkit {
namespace gui {

namespace {

// This pause follows a failed open or wait, and it is also the whole period of the fallback loop,
// so a failing driver never makes the thread spin.
constexpr DWORD kFailedPassSleepMs = 16;
// After a failed open, the next open is tried only once this many ms have passed; in between, the
// loop still posts blanks at the failed-pass pace.
constexpr DWORD kOpenRetryMs = 1000;

// A test driver may supply its own clock and sleep; null members fall back to the system calls.
DWORD Now(const VBlankDriver& d) { return d.tickCount ? d.tickCount() : GetTickCount(); }

void Pause(const VBlankDriver& d, DWORD ms)
{
  if (d.sleep)
    d.sleep(ms);
  else
    Sleep(ms);
}

} // namespace

RedrawClock::RedrawClock(bool useVBlankThread)
    : mUseVBlankThread(useVBlankThread), mShared(std::make_shared<VBlankShared>())
{}

RedrawClock::~RedrawClock() { StopVBlankThread(); }

// Example: fps 30 gives 1000 / 30 = 33 ms. fps 60 gives 16, which is below 20, so the result is
// 15. fps 50 gives exactly 20, which is kept.
UINT RedrawClock::TimerInterval(int fps)
{
  if (fps <= 0)
    return 15;
  const UINT t = static_cast<UINT>(1000 / fps);
  return t < 20 ? 15 : t;
}

void RedrawClock::Start(HWND window, int fps)
{
  if (mUseVBlankThread)
    StartVBlankThread(window);
  else
    SetTimer(window, kTimerID, TimerInterval(fps), nullptr);
}

void RedrawClock::Stop(HWND window)
{
  if (mUseVBlankThread)
    StopVBlankThread();
  else if (window)
    KillTimer(window, kTimerID);
}

bool RedrawClock::StartVBlankThread(HWND window)
{
  // Stopping first keeps at most one owned thread. The new block carries the old counter forward,
  // so counts keep rising across restarts and a skip mark set against the old counter still
  // compares sensibly.
  StopVBlankThread();
  // A fresh block for each thread (an earlier thread that missed its stop wait keeps its own);
  // the count goes on from where it was.
  auto shared = std::make_shared<VBlankShared>();
  shared->counter.store(mShared->counter.load());
  shared->targetWindow.store(window);
  shared->driver = CurrentVBlankDriver();
  mShared = shared;

  // The heap-held shared_ptr gives the thread its own reference to the block. VBlankThreadProc
  // takes ownership of it; when no thread is made, it is deleted here instead.
  auto* threadRef = new std::shared_ptr<VBlankShared>(shared);
  HANDLE handle = CreateThread(nullptr, 0, &RedrawClock::VBlankThreadProc, threadRef, 0, nullptr);
  if (!handle)
  {
    delete threadRef;
    // mThreadHandle keeps INVALID_HANDLE_VALUE, so ThreadRunning reports false.
    return false;
  }
  mThreadHandle = handle;
  return true;
}

void RedrawClock::StopVBlankThread()
{
  // With no thread there is nothing to stop, so calling this again (Stop followed by the
  // destructor) does nothing.
  if (mThreadHandle == INVALID_HANDLE_VALUE)
    return;
  mShared->stopRequested.store(true, std::memory_order_release);
  // A thread still running after the bounded wait holds its own reference to the block and sees
  // the flag at its next pass.
  WaitForSingleObject(mThreadHandle, mStopWaitMs);
  CloseHandle(mThreadHandle);
  mThreadHandle = INVALID_HANDLE_VALUE;
  // With the target cleared, a lingering thread's later PostVBlank calls still count but post
  // nothing.
  mShared->targetWindow.store(nullptr);
}

void RedrawClock::PostVBlank(VBlankShared& shared)
{
  // fetch_add returns the old value, so +1 gives the count just reached: with the counter at 41,
  // message 42 is posted and the counter reads 42.
  const int32_t count = shared.counter.fetch_add(1, std::memory_order_acq_rel) + 1;
  if (HWND target = shared.targetWindow.load())
    PostMessageW(target, kVBlankMessage, static_cast<WPARAM>(count), 0);
}

DWORD WINAPI RedrawClock::VBlankThreadProc(void* param)
{
  // The unique_ptr deletes the heap shared_ptr when the loop ends, which drops the thread's
  // reference to the block.
  std::unique_ptr<std::shared_ptr<VBlankShared>> ref(static_cast<std::shared_ptr<VBlankShared>*>(param));
  VBlankLoop(**ref);
  return 0;
}

void RedrawClock::VBlankLoop(VBlankShared& shared)
{
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  const VBlankDriver& d = shared.driver;

  HMODULE gdi = nullptr;
  D3DKMTOpenAdapterFromHdcFunc openAdapter = nullptr;
  D3DKMTWaitForVerticalBlankEventFunc waitForBlank = nullptr;
  D3DKMTCloseAdapterFunc closeAdapter = nullptr;
  // With a fake driver its three functions are used as given; if any is null, the loop takes the
  // timed fallback.
  if (d.fakeDriver)
  {
    openAdapter = d.openAdapter;
    waitForBlank = d.waitForVerticalBlank;
    closeAdapter = d.closeAdapter;
  }
  else if ((gdi = LoadLibraryA("gdi32.dll")) != nullptr)
  {
    openAdapter = reinterpret_cast<D3DKMTOpenAdapterFromHdcFunc>(
        reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTOpenAdapterFromHdc")));
    waitForBlank = reinterpret_cast<D3DKMTWaitForVerticalBlankEventFunc>(
        reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTWaitForVerticalBlankEvent")));
    closeAdapter =
        reinterpret_cast<D3DKMTCloseAdapterFunc>(reinterpret_cast<void*>(GetProcAddress(gdi, "D3DKMTCloseAdapter")));
  }

  auto stopRequested = [&] { return shared.stopRequested.load(std::memory_order_acquire); };

  // All three entry points are needed; otherwise blanks are only simulated, one per 16 ms pause.
  if (openAdapter && waitForBlank && closeAdapter)
  {
    bool adapterOpen = false;
    bool failedBefore = false;
    DWORD lastFailure = 0;
    D3DKMTWaitForVerticalBlankEventArgs waitArgs = {};
    while (!stopRequested())
    {
      // Waiting happens only with an adapter open before this pass or opened in it. A pass that
      // failed or is waiting out the retry still posts a blank, so the window keeps ticking.
      bool mayWait = adapterOpen;
      if (!adapterOpen)
      {
        // Example of the wrap: lastFailure 0xFFFFFF00 and now 0x00000100 give a difference of
        // 0x200 (512), which is below 1000, so the loop keeps waiting.
        const DWORD now = Now(d);
        // Elapsed time as an unsigned difference survives the tick count's wrap.
        if (failedBefore && now - lastFailure < kOpenRetryMs)
        {
          Pause(d, kFailedPassSleepMs);
        }
        else
        {
          HWND target = shared.targetWindow.load();
          HDC dc = GetDC(target);
          D3DKMTOpenAdapterFromHdcArgs openArgs = {};
          openArgs.hDc = dc;
          if (dc && openAdapter(&openArgs) == 0)
          {
            waitArgs.hAdapter = openArgs.hAdapter;
            waitArgs.hDevice = 0;
            waitArgs.vidPnSourceId = openArgs.vidPnSourceId;
            failedBefore = false;
            adapterOpen = mayWait = true;
            // The device context is needed only to find the adapter, so it is released once the
            // adapter is open.
            ReleaseDC(target, dc);
          }
          else
          {
            lastFailure = now;
            failedBefore = true;
            if (dc)
              ReleaseDC(target, dc);
            Pause(d, kFailedPassSleepMs);
          }
        }
      }
      // A failed wait closes the adapter. Since a successful open cleared failedBefore, the next
      // pass reopens it at once.
      if (mayWait && waitForBlank(&waitArgs) != 0)
      {
        D3DKMTCloseAdapterArgs closeArgs = {waitArgs.hAdapter};
        closeAdapter(&closeArgs);
        adapterOpen = false;
        Pause(d, kFailedPassSleepMs);
      }
      // Each pass posts exactly one blank, whether it waited or not.
      PostVBlank(shared);
    }
    if (adapterOpen)
    {
      D3DKMTCloseAdapterArgs closeArgs = {waitArgs.hAdapter};
      closeAdapter(&closeArgs);
    }
  }
  else
  {
    while (!stopRequested())
    {
      Pause(d, kFailedPassSleepMs);
      PostVBlank(shared);
    }
  }

  // gdi is loaded only on the system path, so only that path frees it.
  if (gdi)
    FreeLibrary(gdi);
}

// Example: messages 5, 6 and 7 are queued and the counter reads 7. Ticks 5 and 6 are rejected and
// 7 is drawn. With a mark of 12 and the counter at 10, every tick is rejected; once the counter
// reaches 12, the mark is cleared.
bool RedrawClock::AcceptTick(int32_t count)
{
  if (!mUseVBlankThread)
    return true;
  const int32_t counter = Counter();
  if (mIgnoreBelow != 0 && static_cast<uint32_t>(mIgnoreBelow) > static_cast<uint32_t>(counter))
    return false;
  mIgnoreBelow = 0;
  return count == counter;
}

// Example: a paint of tick 7 ends with the counter at 9, so the mark becomes 10. Ticks 8 and 9,
// already queued, are dropped, and drawing resumes with the next blank.
void RedrawClock::AfterPaint(int32_t count)
{
  if (!mUseVBlankThread)
    return;
  const int32_t counter = Counter();
  if (counter != count)
    mIgnoreBelow = counter + 1;
}

} // namespace gui
} // namespace plugkit
