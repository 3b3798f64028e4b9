#pragma once
// Outgoing MIDI of a format wrapper, kept in ascending order of sample offset so that a host
// receives each block's events sorted. Filled on the audio thread while the plug-in processes,
// emptied at the end of the same processing call.
//
// Real-time rule: only Resize allocates, and a wrapper calls it from its processing set-up.
// Add never allocates: when the buffer is full (after moving unsent messages to the front) the
// new message is dropped, as the framework's other full queues drop theirs.

#include <cstdint>

#include "plugkit/IMidiMsg.h"

namespace plugkit {

class IOrderedMidiQueue
{
public:
  static constexpr int kDefaultGrowth = 512;

  /** A buffer of kDefaultGrowth messages; capacity 0 when that allocation fails. */
  IOrderedMidiQueue();
  ~IOrderedMidiQueue();
  IOrderedMidiQueue(const IOrderedMidiQueue&) = delete;
  IOrderedMidiQueue& operator=(const IOrderedMidiQueue&) = delete;

  /** Inserts behind every queued message whose offset is not greater (equal offsets keep their
   * arrival order). False when the message was dropped because the buffer is full. */
  bool Add(const IMidiMsg& msg);

  /** Messages not yet handed on. */
  int NUnsent() const { return mBack - mFront; }
  bool Empty() const { return mBack == mFront; }
  /** The i-th unsent message, i in 0 .. NUnsent() - 1. */
  const IMidiMsg& Peek(int i) const { return mBuf[mFront + i]; }
  /** Marks the first count unsent messages as sent. */
  void Consume(int count);
  /** Moves the unsent messages to the start of the buffer. */
  void Compact();
  /** After a block of nFrames: sent messages are dropped, and those still queued move nFrames
   * earlier (they belong to a later block). */
  void EndBlock(int nFrames);
  void Clear() { mFront = mBack = 0; }

  /** Sizes the buffer for blocks of up to maxBlockSize frames: growth step and capacity become
   * maxBlockSize rounded up to a multiple of 512 (at least the unsent messages, rounded the
   * same way). On allocation failure the old buffer stays. False for a size of 0 or less,
   * which leaves everything as it was. */
  bool Resize(int maxBlockSize);

  int Capacity() const { return mCapacity; }
  int GrowthStep() const { return mGrowth; }

private:
  static int RoundUp(int n, int step);
  bool Reallocate(int capacity);

  IMidiMsg* mBuf = nullptr;
  int32_t mCapacity = 0;
  int32_t mGrowth = kDefaultGrowth;
  int32_t mFront = 0;
  int32_t mBack = 0;
};

} // namespace plugkit
