/*
 * Keeps messages in one flat array between mFront, the first unsent, and mBack, one past the last,
 * sorted by offset through insertion in Add. Consume advances mFront, while Compact, EndBlock and
 * Reallocate slide the unsent run back to index 0; Resize sets growth and capacity.
 */
#include "plugkit/IOrderedMidiQueue.h"

#include <cstddef>
#include <new>

namespace plugkit {

IOrderedMidiQueue::IOrderedMidiQueue() { Reallocate(kDefaultGrowth); }

IOrderedMidiQueue::~IOrderedMidiQueue() { delete[] mBuf; }

bool IOrderedMidiQueue::Add(const IMidiMsg& msg)
{
  if (mBack >= mCapacity)
  {
    // Full with nothing consumed: there is no slot to reclaim, so the message is dropped.
    if (mFront == 0)
      return false;
    Compact();
  }
  int pos = mBack;
  // Walk back over every queued message with a greater offset.
  while (pos > mFront && mBuf[pos - 1].mOffset > msg.mOffset)
  {
    mBuf[pos] = mBuf[pos - 1];
    --pos;
  }
  mBuf[pos] = msg;
  ++mBack;
  return true;
}

void IOrderedMidiQueue::Consume(int count)
{
  if (count <= 0)
    return;
  // A count beyond the unsent messages empties the queue.
  mFront = count >= NUnsent() ? mBack : mFront + count;
}

void IOrderedMidiQueue::Compact()
{
  if (mFront == 0)
    return;
  const int n = NUnsent();
  for (int i = 0; i < n; ++i)
    mBuf[i] = mBuf[mFront + i];
  mFront = 0;
  mBack = n;
}

void IOrderedMidiQueue::EndBlock(int nFrames)
{
  Compact();
  for (int i = 0; i < mBack; ++i)
    mBuf[i].mOffset -= nFrames;
}

int IOrderedMidiQueue::RoundUp(int n, int step)
{
  // Computed in 64 bits: 700 with step 512 gives 1024; a result above INT32_MAX falls to the
  // largest multiple of step that fits.
  const int64_t r = (static_cast<int64_t>(n) + step - 1) / step * step;
  return r > INT32_MAX ? INT32_MAX / step * step : static_cast<int>(r);
}

bool IOrderedMidiQueue::Reallocate(int capacity)
{
  auto* buf = new (std::nothrow) IMidiMsg[static_cast<std::size_t>(capacity)];
  if (!buf)
    return false;
  for (int i = 0; i < NUnsent(); ++i)
    buf[i] = mBuf[mFront + i];
  mBack = NUnsent();
  mFront = 0;
  delete[] mBuf;
  mBuf = buf;
  mCapacity = capacity;
  return true;
}

bool IOrderedMidiQueue::Resize(int maxBlockSize)
{
  if (maxBlockSize <= 0)
    return false;
  Compact();
  mGrowth = RoundUp(maxBlockSize, kDefaultGrowth);
  int wanted = mGrowth;
  if (wanted < mBack)
    wanted = RoundUp(mBack, kDefaultGrowth);
  if (wanted != mCapacity)
    Reallocate(wanted);
  return true;
}

} // namespace plugkit
