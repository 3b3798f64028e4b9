#pragma once
// Fixed-period delay lines of the room reverb. CircularBuffer walks positions 0..period of its
// storage (a cycle of period + 1 samples); SimpleDelay adds a damping low-pass and a low-cut
// high-pass on the delayed signal.
#include <cstddef>
#include <cstdint>

#include "dsp/FirstOrderFilter.h"
#include "dsp/PreparedArray.h"

namespace plugkit {

class CircularBuffer
{
public:
  CircularBuffer() = default;
  virtual ~CircularBuffer() = default;

  // Spare values just before the walked storage, for code that walks it in runs: a run that
  // wraps at the cycle's end can move its samples before the wrap there and see them in one
  // piece with those after it. (Values after the cycle are no spare: a longer period reads
  // them again.)
  static constexpr int kSpareValues = 64;

  // Grows or shrinks the storage to size values (new values zero). A position at or beyond the
  // new size becomes size - 1, and the period is limited to what the storage holds.
  // Only what earlier periods reached (at least a period of 0) is usable afterwards; see
  // PreparePeriod. Allocates: call it from configuration code, never while processing.
  void Resize(int size);

  // Makes the storage usable for every period up to `period` (held to size - 1), so that
  // SetPeriod can later reach it without asking the system for memory. Configuration only;
  // false when the system refuses (the line then keeps the periods it had).
  bool PreparePeriod(int period);

  // Values of memory that PreparePeriod(period) would make usable (0 for an unsized line), for
  // an owner that gives many lines their memory in one block (see AdoptStorage).
  size_t StorageFor(int period) const;

  // Takes `values` values at `part` (zeroed memory the owner keeps alive while the line uses
  // it) as the line's memory, keeping what the line holds that fits; the period is held to
  // what is usable then. Configuration only.
  void AdoptStorage(double* part, size_t values);

  // The longest period the usable storage allows.
  int GetLongestPeriod() const;

  // Period and countdown; limited to the usable storage (see PreparePeriod, never beyond
  // size - 1) so that every position read lies in memory the line may touch. Never asks the
  // system for memory: safe on the audio thread.
  // The position is brought inside the new cycle (position modulo period + 1) and the
  // countdown continues that cycle, so a line never walks beyond its longest period and
  // never replays audio stored there on an earlier, longer pass.
  void SetPeriod(int period);

  // Zeroes the stored samples (the walk is kept). Only the part a period ever reached holds
  // anything, so only that part is written.
  void ClearStorage();

  // The storage, for code that walks it in runs itself (null when the line has none); the
  // kSpareValues before it may be written too.
  double* Data() { return mSize > 0 ? mStorage.Data() + kSpareValues : nullptr; }

  // Puts the walk at a position inside the cycle, as if the steps up to it had been taken.
  void MoveTo(int position)
  {
    if (position < 0 || position > mPeriod)
      position = 0;
    mPosition = position;
    mCountdown = mPeriod - position;
  }

  // Samples of one cycle of the walk.
  int GetCycle() const { return mPeriod + 1; }

  int GetSize() const { return mSize; }
  int GetPeriod() const { return mPeriod; }
  int GetPosition() const { return mPosition; }

protected:
  // Called when the position wraps at the storage size.
  virtual void OnWrap() {}

  // One step of the walk; true when the position wrapped at the storage size.
  bool Step(int& p, int& c) const
  {
    // "> 0" rather than "!= 0": a countdown that a concurrent period change left negative
    // reloads at once instead of walking the whole storage.
    if (c > 0)
    {
      --c;
      if (++p >= mSize)
      {
        p = 0;
        return true;
      }
      return false;
    }
    c = mPeriod;
    p = 0;
    return false;
  }

  // Steps (at most n) that read consecutive positions from p on: up to the end of the cycle
  // or of the storage, whichever comes first.
  int Segment(int p, int c, int n) const
  {
    int len = (c > 0 ? c : 0) + 1;
    if (len > mSize - p)
      len = mSize - p;
    return len < n ? len : n;
  }

  // Takes len steps that Segment allowed; true when the position wrapped at the storage size.
  bool SkipSegment(int& p, int& c, int len) const
  {
    p += len - 1;
    c -= len - 1;
    return Step(p, c);
  }

  void Advance()
  {
    if (Step(mPosition, mCountdown))
      OnWrap();
  }

  PreparedArray mStorage;
  int32_t mSize = 0;
  int32_t mPosition = 0;
  int32_t mPeriod = 0;
  int32_t mCountdown = 0;
};

class SimpleDelay : public CircularBuffer
{
public:
  // Stores the rate and the maximum delay and sizes the storage for it
  // (round(maxDelayMs / 1000 x rate) values), all of it usable.
  void Configure(int sampleRate, double maxDelayMs);
  // The same, with the storage usable only for delays up to usableMs (more through
  // PrepareDelay): for lines whose delays never reach most of their storage.
  void Configure(int sampleRate, double maxDelayMs, double usableMs);

  // Delay in ms at the stored rate: period = round(rate x ms / 1000), the line then returning
  // its input period + 1 samples later (before filtering).
  void SetDelay(double ms);

  // Makes storage usable for delays up to ms at the stored rate (see PreparePeriod).
  bool PrepareDelay(double ms) { return PreparePeriod(PeriodFor(ms)); }

  // One sample in, the filtered delayed sample out. An unsized line returns silence.
  double Process(double x)
  {
    if (mSize <= 0)
      return 0.0;
    double* st = Data();
    double d = st[mPosition];
    st[mPosition] = x;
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

  // round(rate x ms / 1000); non-finite or negative delays give 0, huge ones INT32_MAX.
  int PeriodFor(double ms) const;

  int32_t mSampleRate = 44100;
  double mDelay = 10.0;   // ms
  double mMaxDelay = 0.0; // ms, set by Configure
  FirstOrderFilter mDamping;
  FirstOrderFilter mLowCut;
};

} // namespace plugkit
