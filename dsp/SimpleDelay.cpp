#include "dsp/SimpleDelay.h"

#include <algorithm>
#include <cmath>

namespace plugkit {

namespace {
// 2^27 values (1 GiB): far beyond any delay the room reverb asks for.
constexpr double kMaxSize = 134217728.0;
} // namespace

void CircularBuffer::Resize(int size)
{
  if (size < 0)
    size = 0;
  const size_t spare = size > 0 ? kSpareValues : 0;
  if (!mStorage.Resize(static_cast<size_t>(size) + spare))
    size = 0; // no memory: the line stays inert (silent) rather than write through nothing
  mSize = size;
  if (mPosition >= mSize)
    mPosition = mSize > 0 ? mSize - 1 : 0;
  SetPeriod(mPeriod);
}

void CircularBuffer::SetPeriod(int period)
{
  const int maxPeriod = mSize > 0 ? mSize - 1 : 0;
  if (period < 0)
    period = 0;
  if (period > maxPeriod)
    period = maxPeriod;
  // Everything the walk can reach from now on must be usable storage.
  mStorage.Commit(static_cast<size_t>(kSpareValues) + period + 1);
  int position = mPosition;
  if (position < 0)
    position = 0;
  position %= period + 1;
  mPeriod = period;
  mPosition = position;
  mCountdown = period - position;
}

void CircularBuffer::ClearStorage() { mStorage.Clear(); }

void SimpleDelay::Configure(int sampleRate, double maxDelayMs)
{
  mSampleRate = sampleRate;
  mMaxDelay = maxDelayMs;
  double n = maxDelayMs / 1000.0 * sampleRate;
  if (!(n > 0.0))
    n = 0.0;
  if (n > kMaxSize)
    n = kMaxSize;
  Resize(static_cast<int>(std::lround(n)));
}

void SimpleDelay::SetDelay(double ms)
{
  mDelay = ms;
  const double p = static_cast<double>(mSampleRate) * ms / 1000.0;
  // Non-finite or huge periods end up at the limit of the storage.
  if (!(p >= 0.0))
    SetPeriod(0);
  else if (p >= 2.0e9)
    SetPeriod(mSize);
  else
    SetPeriod(static_cast<int>(std::lround(p)));
}

void SimpleDelay::ProcessBlock(double* buffer, int n)
{
  for (int i = 0; i < n; ++i)
    buffer[i] = Process(buffer[i]);
}

} // namespace plugkit
