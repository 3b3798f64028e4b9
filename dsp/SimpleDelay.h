#pragma once
// Fixed-period delay lines of the room reverb. CircularBuffer walks positions 0..period of its
// storage (a cycle of period + 1 samples); SimpleDelay adds a damping low-pass and a low-cut
// high-pass on the delayed signal.
#include <cstdint>
#include <vector>

#include "dsp/FirstOrderFilter.h"

namespace plugkit {

class CircularBuffer
{
public:
  CircularBuffer() = default;
  virtual ~CircularBuffer() = default;

  // Grows or shrinks the storage to size values (new values zero). A position at or beyond the
  // new size becomes size - 1, and the period is limited to what the storage holds.
  // Allocates: call it from configuration code, never while processing.
  void Resize(int size);

  // Period and countdown; limited to size - 1 so that every position read lies in the storage.
  void SetPeriod(int period);

  // Zeroes the stored samples (the walk is kept).
  void ClearStorage();

  int GetSize() const { return mSize; }
  int GetPeriod() const { return mPeriod; }
  int GetPosition() const { return mPosition; }

protected:
  // Called when the position wraps at the storage size.
  virtual void OnWrap() {}

  void Advance()
  {
    // "> 0" rather than "!= 0": a countdown that a concurrent period change left negative
    // reloads at once instead of walking the whole storage.
    if (mCountdown > 0)
    {
      --mCountdown;
      if (++mPosition >= mSize)
      {
        mPosition = 0;
        OnWrap();
      }
    }
    else
    {
      mCountdown = mPeriod;
      mPosition = 0;
    }
  }

  std::vector<double> mStorage;
  int32_t mSize = 0;
  int32_t mPosition = 0;
  int32_t mPeriod = 0;
  int32_t mCountdown = 0;
};

class SimpleDelay : public CircularBuffer
{
public:
  // Stores the rate and the maximum delay and sizes the storage for it
  // (round(maxDelayMs / 1000 x rate) values).
  void Configure(int sampleRate, double maxDelayMs);

  // Delay in ms at the stored rate: period = round(rate x ms / 1000), the line then returning
  // its input period + 1 samples later (before filtering).
  void SetDelay(double ms);

  // One sample in, the filtered delayed sample out. An unsized line returns silence.
  double Process(double x)
  {
    if (mSize <= 0)
      return 0.0;
    double d = mStorage[static_cast<size_t>(mPosition)];
    mStorage[static_cast<size_t>(mPosition)] = x;
    Advance();
    d = mDamping.Process(d);
    return mLowCut.Process(d);
  }

  // In place: each sample is replaced by the filtered delayed sample and stored. Any block
  // length works; a repeated position within one block reads the value written in it.
  void ProcessBlock(double* buffer, int n);

  void ResetFilters()
  {
    mDamping.Reset();
    mLowCut.Reset();
  }

  int32_t mSampleRate = 44100;
  double mDelay = 10.0;    // ms
  double mMaxDelay = 0.0;  // ms, set by Configure
  FirstOrderFilter mDamping;
  FirstOrderFilter mLowCut;
};

} // namespace plugkit
