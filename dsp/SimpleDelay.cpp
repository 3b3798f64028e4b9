#include "dsp/SimpleDelay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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
  // A period of 0 must always be usable: the walk reads position 0 whatever was prepared.
  mStorage.Resize(static_cast<size_t>(size) + spare);
  if (size > 0 && !mStorage.MakeUsable(spare + 1))
  {
    mStorage.Resize(0);
    size = 0; // no memory: the line stays inert (silent) rather than write through nothing
  }
  mSize = size;
  if (mPosition >= mSize)
    mPosition = mSize > 0 ? mSize - 1 : 0;
  SetPeriod(mPeriod);
}

bool CircularBuffer::PreparePeriod(int period)
{
  if (mSize <= 0)
    return period <= 0;
  return mStorage.MakeUsable(StorageFor(period));
}

size_t CircularBuffer::StorageFor(int period) const
{
  if (mSize <= 0)
    return 0;
  if (period < 0)
    period = 0;
  if (period > mSize - 1)
    period = mSize - 1;
  return static_cast<size_t>(kSpareValues) + period + 1;
}

void CircularBuffer::AdoptStorage(double* part, size_t values)
{
  // Position 0 (with the spare values before it) must stay usable whatever happens.
  if (mSize <= 0 || !part || values < StorageFor(0))
    return;
  mStorage.Adopt(part, values);
  SetPeriod(mPeriod);
}

int CircularBuffer::GetLongestPeriod() const
{
  if (mSize <= 0)
    return 0;
  const size_t usable = mStorage.Usable();
  const size_t spare = kSpareValues;
  const size_t longest = usable > spare ? usable - spare - 1 : 0;
  return longest < static_cast<size_t>(mSize - 1) ? static_cast<int>(longest) : mSize - 1;
}

void CircularBuffer::SetPeriod(int period)
{
  const int maxPeriod = GetLongestPeriod();
  if (period < 0)
    period = 0;
  if (period > maxPeriod)
    period = maxPeriod;
  // Everything the walk can reach from now on is usable storage; it counts as touched.
  if (mSize > 0)
    mStorage.Claim(static_cast<size_t>(kSpareValues) + period + 1);
  int position = mPosition;
  if (position < 0)
    position = 0;
  position %= period + 1;
  mPeriod = period;
  mPosition = position;
  mCountdown = period - position;
}

void CircularBuffer::ClearStorage() { mStorage.Clear(); }

void SimpleDelay::Configure(int sampleRate, double maxDelayMs) { Configure(sampleRate, maxDelayMs, maxDelayMs); }

void SimpleDelay::Configure(int sampleRate, double maxDelayMs, double usableMs)
{
  mSampleRate = sampleRate;
  mMaxDelay = maxDelayMs;
  double n = maxDelayMs / 1000.0 * sampleRate;
  if (!(n > 0.0))
    n = 0.0;
  if (n > kMaxSize)
    n = kMaxSize;
  const int period = mPeriod;
  Resize(static_cast<int>(std::lround(n)));
  PrepareDelay(usableMs);
  // Resizing held the period to what stayed usable; it may reach further now.
  SetPeriod(period);
}

int SimpleDelay::PeriodFor(double ms) const
{
  const double p = static_cast<double>(mSampleRate) * ms / 1000.0;
  if (!(p >= 0.0))
    return 0;
  if (p >= 2.0e9)
    return INT32_MAX;
  return static_cast<int>(std::lround(p));
}

void SimpleDelay::SetDelay(double ms)
{
  mDelay = ms;
  // Non-finite or huge periods end up at the limit of the storage.
  SetPeriod(PeriodFor(ms));
}

void SimpleDelay::ProcessBlock(double* buffer, int n)
{
  for (int i = 0; i < n; ++i)
    buffer[i] = Process(buffer[i]);
}

} // namespace plugkit
