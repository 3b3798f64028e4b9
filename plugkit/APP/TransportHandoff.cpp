/*
 * Hands transport changes between threads through atomics. The UI thread stores requests,
 * TakeRequests applies them to the audio thread's state, and Publish stores positions back.
 * Snapshot combines those with the fields fixed at the last ResetTo.
 */
#include "plugkit/APP/TransportHandoff.h"

namespace plugkit {

TransportHandoff::TransportHandoff() { ResetTo(TransportState()); }

void TransportHandoff::RequestTempo(double bpm) { mTempo.store(bpm, std::memory_order_release); }

void TransportHandoff::RequestRunning(bool running)
{
  // Stopping also asks for a rewind to position 0, applied by a later TakeRequests.
  if (!running)
    mRewindRequested.store(true, std::memory_order_release);
  mRunning.store(running, std::memory_order_release);
}

void TransportHandoff::RequestMusicalPosition(double ppq)
{
  mRequestedMusicalPos.store(ppq, std::memory_order_relaxed);
  mMusicalPosRequested.store(true, std::memory_order_release);
}

void TransportHandoff::TakeRequests(TransportState& transport)
{
  // The tempo is copied on every call, whether or not it changed.
  transport.mTempo = mTempo.load(std::memory_order_acquire);
  if (mRewindRequested.exchange(false, std::memory_order_acq_rel))
  {
    transport.mSamplePos = 0.0;
    transport.mPPQPos = 0.0;
  }
  // A pending position is applied after a rewind. If both are pending, mPPQPos takes the requested
  // value while mSamplePos stays 0.
  if (mMusicalPosRequested.exchange(false, std::memory_order_acq_rel))
    transport.mPPQPos = mRequestedMusicalPos.load(std::memory_order_relaxed);
  transport.mIsPlaying = mRunning.load(std::memory_order_acquire);
}

void TransportHandoff::Publish(const TransportState& transport)
{
  mSamplePos.store(transport.mSamplePos, std::memory_order_release);
  mMusicalPos.store(transport.mPPQPos, std::memory_order_release);
}

void TransportHandoff::ResetTo(const TransportState& transport)
{
  // mFixed keeps the fields no atomic carries, for Snapshot to return.
  mFixed = transport;
  mRewindRequested.store(false, std::memory_order_relaxed);
  mMusicalPosRequested.store(false, std::memory_order_relaxed);
  mTempo.store(transport.mTempo, std::memory_order_release);
  mRunning.store(transport.mIsPlaying, std::memory_order_release);
  Publish(transport);
}

TransportState TransportHandoff::Snapshot() const
{
  TransportState t = mFixed;
  t.mTempo = GetTempo();
  t.mIsPlaying = IsRunning();
  t.mSamplePos = GetSamplePos();
  t.mPPQPos = GetMusicalPos();
  return t;
}

} // namespace plugkit
