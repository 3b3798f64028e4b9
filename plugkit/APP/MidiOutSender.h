#pragma once
// The one thread that talks to the MIDI output port. The plug-in may send MIDI from the audio
// thread (the clock, its own output), the MIDI input thread (start and stop passed on) and the UI
// thread; the port is not safe to call from several threads at once, and its send call blocks
// (WinMM), which the audio thread must never do. So every sender only queues (lock-free, into
// storage made at construction) and this thread sends, in each producer's order. Channel
// messages and SysEx have a queue each; the sender empties the channel queue first.
//
// The UI thread opens and closes the port and sends SysEx too large for a queue record through
// WithPort, which holds the lock the sending thread holds while it sends.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "plugkit/APP/MidiBackend.h"
#include "plugkit/IMidiMsg.h"
#include "plugkit/MpscQueue.h"

namespace plugkit {

class MidiOutSender
{
public:
  static constexpr size_t kMidiQueueSize = 256;
  static constexpr size_t kSysExQueueSize = 8;
  /** How long the thread sleeps when it found nothing to send. */
  static constexpr int kIdleSleepMs = 1;

  MidiOutSender() = default;
  ~MidiOutSender() { Stop(); }
  MidiOutSender(const MidiOutSender&) = delete;
  MidiOutSender& operator=(const MidiOutSender&) = delete;

  /** Starts the sending thread for the port (UI thread; the port outlives Stop), with the
   * system timer raised by the hooks until Stop. */
  void Start(IMidiOutBackend* port, const TimerPeriodHooks& timer = TimerPeriodHooks());
  /** Sends what is queued, then ends the thread and restores the timer (UI thread). */
  void Stop();
  bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }

  /** Any thread; no lock, no allocation, no wait. False (dropped) when the queue is full or no
   * thread runs. Clock, start and stop go out as their status byte alone, the rest as three
   * bytes. */
  bool Queue(const IMidiMsg& msg);
  /** The same for SysEx of 1 to SysExRecord::kMaxSize bytes; false for other sizes. */
  bool QueueSysEx(const ISysExMsg& msg);

  /** Blocks until every message queued before the call has gone to the port (not on the audio
   * thread). Returns at once when no thread runs. */
  void WaitUntilSent();

  /** Runs f while no send is under way (the port's open, close and direct sends). */
  template <typename F>
  void WithPort(F&& f)
  {
    std::lock_guard<std::mutex> lock(mPortLock);
    f();
  }

private:
  void Run();
  /** Sends everything queued; the number sent. */
  uint64_t SendQueued();
  void CountQueued() { mQueued.fetch_add(1, std::memory_order_acq_rel); }

  IMidiOutBackend* mPort = nullptr;
  std::function<void()> mRestoreTimer; // set while the timer is raised
  MpscQueue<IMidiMsg, kMidiQueueSize> mMidi;
  MpscQueue<SysExRecord, kSysExQueueSize> mSysEx;
  std::thread mThread;
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mStopRequested{false};
  std::atomic<uint64_t> mQueued{0};
  std::mutex mPortLock;
  std::mutex mSentLock;
  std::condition_variable mSentChanged;
  uint64_t mSent = 0; // guarded by mSentLock
};

} // namespace plugkit
