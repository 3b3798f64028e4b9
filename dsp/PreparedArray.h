#pragma once
// An array of doubles whose usable part is memory prepared at set-up (see MemoryBlock): the
// size is what the owner's settings name, only [0, Usable) has memory, and the audio thread
// may reach no further. The memory is a block of the array's own, or a part of its owner's
// block (Adopt), so that an owner of many arrays takes all of theirs from the system at once.
// Clearing writes only what was claimed (what a walk may have written).
#include <cstddef>

#include "dsp/MemoryBlock.h"

namespace plugkit {

class PreparedArray
{
public:
  // New size; values below min(claimed, size) are kept, the rest read zero. Never calls the
  // system: shrinking keeps the memory, growing leaves the new part unusable until prepared.
  // A size of 0 lets the memory go.
  void Resize(size_t size);

  // Makes [0, n) usable (held to the size) in a block of the array's own, keeping what was
  // claimed. Configuration only: allocates when n grows. False when the system refuses the
  // memory (what was usable stays usable).
  bool MakeUsable(size_t n);

  // Takes `usable` values at `part` (zeroed memory its owner keeps alive for as long as the
  // array uses it) as the array's memory, held to the size, keeping what was claimed that fits.
  // Configuration only (copies).
  void Adopt(double* part, size_t usable);

  // Counts [0, n) as touched, held to what is usable; never calls the system (safe on the
  // audio thread). Returns the extent granted, at most n.
  size_t Claim(size_t n);

  // Zeroes what was claimed.
  void Clear();

  double* Data() { return mData; }
  const double* Data() const { return mData; }
  size_t Size() const { return mSize; }
  size_t Claimed() const { return mClaimed; }
  size_t Usable() const { return mUsable; }

private:
  void MoveTo(double* data, size_t usable);

  MemoryBlock mOwn;
  double* mData = nullptr;
  size_t mSize = 0;
  size_t mClaimed = 0; // values that may have been written
  size_t mUsable = 0;  // values with memory behind them (at least mClaimed)
};

} // namespace plugkit
