#pragma once
// The program's transport across threads. The audio thread owns the transport record (it
// advances the positions every 64 frames and copies the record into the plug-in); the UI
// thread (transport bar, space bar) and the MIDI input thread (start, stop, continue, clock,
// song position) only leave requests here, in atomics, which the audio thread takes at the
// start of each 64-frame block. What the audio thread last published is readable from any
// thread. So no thread writes a record that another one reads.

#include <atomic>

#include "plugkit/ITransportInfo.h"

namespace plugkit {

/** The program's transport record: the layout of the plug-in's ITransportInfo, copied whole. */
using TransportState = ITransportInfo;

class TransportHandoff
{
public:
  TransportHandoff();

  // --- Requests, from any thread

  void RequestTempo(double bpm);
  /** Stopping also asks for the positions to return to 0. */
  void RequestRunning(bool running);
  /** A song-position pointer: the musical position, in quarter notes. */
  void RequestMusicalPosition(double ppq);

  // --- The audio thread

  /** Applies the requests waiting since the last call to the record. */
  void TakeRequests(TransportState& transport);
  /** Makes the record's tempo, running flag and positions readable by every thread. */
  void Publish(const TransportState& transport);

  /** Only while no stream runs (no audio thread): the record and every published value become
   * the given state, and the waiting requests are dropped. */
  void ResetTo(const TransportState& transport);

  // --- Readers, any thread: the requested tempo and running flag (what the program is about
  // to play), and the positions of the last published block.

  double GetTempo() const { return mTempo.load(std::memory_order_acquire); }
  bool IsRunning() const { return mRunning.load(std::memory_order_acquire); }
  double GetSamplePos() const { return mSamplePos.load(std::memory_order_acquire); }
  double GetMusicalPos() const { return mMusicalPos.load(std::memory_order_acquire); }
  /** A copy of the record with the values above. */
  TransportState Snapshot() const;

private:
  std::atomic<double> mTempo{120.0};
  std::atomic<bool> mRunning{false};
  std::atomic<bool> mRewindRequested{false};
  std::atomic<double> mRequestedMusicalPos{0.0};
  std::atomic<bool> mMusicalPosRequested{false};
  std::atomic<double> mSamplePos{-1.0};
  std::atomic<double> mMusicalPos{-1.0};
  // The fields nobody requests (time signature, loop) as last reset.
  TransportState mFixed;
};

} // namespace plugkit
