/*
 * Tracks size, claimed and usable counts as the memory changes. Resize only adjusts counts, while
 * MakeUsable and Adopt both go through MoveTo, which copies the claimed prefix before the old
 * memory is swapped out or released.
 */
#include "dsp/PreparedArray.h"

#include <algorithm>
#include <cstring>

namespace plugkit {

void PreparedArray::Resize(size_t size)
{
  if (size == 0)
  {
    mOwn.Release();
    mData = nullptr;
    mSize = mClaimed = mUsable = 0;
    return;
  }
  mSize = size;
  mUsable = std::min(mUsable, size);
  mClaimed = std::min(mClaimed, size);
}

void PreparedArray::MoveTo(double* data, size_t usable)
{
  // The kept values go first, then the old memory (possibly the array's own block).
  const size_t keep = std::min(mClaimed, usable);
  // If the memory is the same, the values are already in place.
  if (keep > 0 && data != mData)
    std::memcpy(data, mData, keep * sizeof(double));
  mData = data;
  mUsable = usable;
  mClaimed = keep;
}

bool PreparedArray::MakeUsable(size_t n)
{
  n = std::min(n, mSize);
  if (n <= mUsable)
    return true;
  MemoryBlock fresh;
  if (!fresh.Allocate(n))
    return false;
  MoveTo(fresh.Data(), n);
  // This comes after MoveTo, so the old block was still there when it was copied.
  mOwn.Swap(fresh);
  return true;
}

void PreparedArray::Adopt(double* part, size_t usable)
{
  usable = part ? std::min(usable, mSize) : 0;
  MoveTo(part, usable);
  mOwn.Release();
  if (usable == 0)
    mData = nullptr;
}

size_t PreparedArray::Claim(size_t n)
{
  n = std::min(n, mUsable);
  // Claims only grow: Claim(3) after Claim(10) returns 3 but keeps mClaimed at 10.
  if (n > mClaimed)
    mClaimed = n;
  return n;
}

void PreparedArray::Clear()
{
  if (mData && mClaimed)
    std::memset(mData, 0, mClaimed * sizeof(double));
}

} // namespace plugkit
