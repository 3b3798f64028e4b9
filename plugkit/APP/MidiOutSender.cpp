/*
 * Producers push into two lock-free queues and count each push in mQueued. The sending thread
 * drains both under mPortLock, adds to mSent under mSentLock and notifies waiters, so
 * WaitUntilSent can wait for a count. Queue fails until Start has run.
 */
#include "plugkit/APP/MidiOutSender.h"

#include <chrono>

namespace plugkit {

void MidiOutSender::Start(IMidiOutBackend* port, const TimerPeriodHooks& timer)
{
  // Stopping first lets Start be called on a running sender. A null port leaves it stopped.
  Stop();
  if (!port)
    return;
  mPort = port;
  // The timer is raised only when both hooks exist, so each Raise gets its Restore in Stop.
  if (timer.mRaise && timer.mRestore)
  {
    timer.mRaise();
    mRestoreTimer = timer.mRestore;
  }
  mStopRequested.store(false, std::memory_order_release);
  // Set before the thread starts, so Queue accepts messages from here on.
  mRunning.store(true, std::memory_order_release);
  mThread = std::thread([this] { Run(); });
}

void MidiOutSender::Stop()
{
  if (!mThread.joinable())
    return;
  mStopRequested.store(true, std::memory_order_release);
  mThread.join();
  mRunning.store(false, std::memory_order_release);
  // A message queued while the thread ended still goes out.
  SendQueued();
  mPort = nullptr;
  if (mRestoreTimer)
  {
    mRestoreTimer();
    mRestoreTimer = nullptr;
  }
  {
    std::lock_guard<std::mutex> lock(mSentLock); // a waiter sees the end, not a lost wake-up
  }
  mSentChanged.notify_all();
}

bool MidiOutSender::Queue(const IMidiMsg& msg)
{
  if (!IsRunning() || !mMidi.Push(msg))
    return false;
  CountQueued();
  return true;
}

bool MidiOutSender::QueueSysEx(const ISysExMsg& msg)
{
  if (!IsRunning() || !msg.mData || msg.mSize <= 0 || msg.mSize > SysExRecord::kMaxSize)
    return false;
  if (!mSysEx.Push(SysExRecord(msg)))
    return false;
  CountQueued();
  return true;
}

void MidiOutSender::WaitUntilSent()
{
  // Only messages counted before this load are awaited. Clearing mRunning in Stop also ends the
  // wait.
  const uint64_t target = mQueued.load(std::memory_order_acquire);
  std::unique_lock<std::mutex> lock(mSentLock);
  mSentChanged.wait(lock, [&] { return mSent >= target || !IsRunning(); });
}

void MidiOutSender::Run()
{
  while (!mStopRequested.load(std::memory_order_acquire))
  {
    // The audio thread wakes nobody (that would take a lock): the thread looks again shortly.
    if (SendQueued() == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(kIdleSleepMs));
  }
  SendQueued();
}

uint64_t MidiOutSender::SendQueued()
{
  uint64_t sent = 0;
  {
    std::lock_guard<std::mutex> lock(mPortLock);
    IMidiMsg msg;
    while (mMidi.Pop(msg))
    {
      const uint8_t bytes[3] = {msg.mStatus, msg.mData1, msg.mData2};
      // Clock (0xF8), start (0xFA) and stop (0xFC) are single-byte MIDI messages.
      const bool statusOnly = msg.mStatus == 0xF8 || msg.mStatus == 0xFA || msg.mStatus == 0xFC;
      // A message popped while no port is set still counts as sent, so waiters are released.
      if (mPort)
        mPort->SendMessage(bytes, statusOnly ? 1 : 3);
      ++sent;
    }
    SysExRecord record;
    while (mSysEx.Pop(record))
    {
      if (mPort)
        mPort->SendMessage(record.mData, static_cast<size_t>(record.mSize));
      ++sent;
    }
  }
  if (sent > 0)
  {
    {
      std::lock_guard<std::mutex> lock(mSentLock);
      mSent += sent;
    }
    mSentChanged.notify_all();
  }
  return sent;
}

} // namespace plugkit
