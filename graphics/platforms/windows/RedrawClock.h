#pragma once
// The editor's display tick on Windows: a thread that posts WM_USER + 1 to the window at every
// vertical blank (Windows 6.2 and later), or window timer 2 where that is not available.
//
// The stop flag, the blank counter and the target window live in a block shared by reference
// with the thread, so a thread that outlives the 10 s stop wait (a stuck driver) still reads
// valid memory after the editor is gone, and ends at its next pass.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "graphics/platforms/windows/VBlankDriver.h"

namespace plugkit {
namespace gui {

struct VBlankShared
{
  std::atomic<bool> stopRequested{false};
  std::atomic<int32_t> counter{0}; // written only by the thread
  std::atomic<HWND> targetWindow{nullptr};
  VBlankDriver driver;
};

class RedrawClock
{
public:
  static constexpr UINT kVBlankMessage = WM_USER + 1;
  static constexpr UINT_PTR kTimerID = 2;

  explicit RedrawClock(bool useVBlankThread);
  ~RedrawClock();
  RedrawClock(const RedrawClock&) = delete;
  RedrawClock& operator=(const RedrawClock&) = delete;

  /** The window's creation step: the vertical-blank thread, or timer 2 at TimerInterval(fps). */
  void Start(HWND window, int fps);
  /** Closing: stops the thread (or kills timer 2 on window). */
  void Stop(HWND window);

  /** Window timer period: floor(1000 / fps) ms, or 15 ms below 20 (and for fps <= 0). */
  static UINT TimerInterval(int fps);

  /** The thread: posts to window from now on. False when no thread could be made. */
  bool StartVBlankThread(HWND window);
  /** Sets the stop flag, waits for the thread at most the stop wait, closes its handle. */
  void StopVBlankThread();
  /** One blank: counter + 1 and the message with the new count (the thread's step). */
  static void PostVBlank(VBlankShared& shared);

  /** A tick's first step: false for a stale tick (under the skip mark, or not the newest
   * queued blank). Only with the vertical-blank thread; timer ticks always pass. */
  bool AcceptTick(int32_t count);
  /** After painting the tick with count: blanks posted during the paint set the skip mark. */
  void AfterPaint(int32_t count);

  bool UsesVBlankThread() const { return mUseVBlankThread; }
  bool ThreadRunning() const { return mThreadHandle != INVALID_HANDLE_VALUE; }
  int32_t Counter() const { return mShared->counter.load(std::memory_order_acquire); }
  int32_t IgnoreBelow() const { return mIgnoreBelow; }

  // --- For tests ------------------------------------------------------------------------
  void SetStopWaitMs(DWORD ms) { mStopWaitMs = ms; }
  VBlankShared& Shared() { return *mShared; }
  std::weak_ptr<VBlankShared> WeakShared() const { return mShared; }

private:
  static DWORD WINAPI VBlankThreadProc(void* param);
  static void VBlankLoop(VBlankShared& shared);

  bool mUseVBlankThread;
  std::shared_ptr<VBlankShared> mShared;
  HANDLE mThreadHandle = INVALID_HANDLE_VALUE;
  int32_t mIgnoreBelow = 0;
  DWORD mStopWaitMs = 10000;
};

} // namespace gui
} // namespace plugkit
