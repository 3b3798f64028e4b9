#include "dsp/MemoryBlock.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

namespace plugkit {

namespace {

constexpr std::align_val_t kAlignment{MemoryBlock::kAlignValues * sizeof(double)};

std::atomic<size_t> gAllocations{0};

} // namespace

bool MemoryBlock::Allocate(size_t values)
{
  Release();
  if (values == 0)
    return true;
  if (values > static_cast<size_t>(-1) / sizeof(double))
    return false;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = ::operator new(values * sizeof(double), kAlignment, std::nothrow);
  if (!p)
    return false;
  // Written, not just zero-mapped: the system backs each page at its first write, and that
  // write happens here rather than on the audio thread.
  std::memset(p, 0, values * sizeof(double));
  mData = static_cast<double*>(p);
  mSize = values;
  return true;
}

void MemoryBlock::Release()
{
  if (mData)
    ::operator delete(mData, kAlignment);
  mData = nullptr;
  mSize = 0;
}

void MemoryBlock::Swap(MemoryBlock& other)
{
  std::swap(mData, other.mData);
  std::swap(mSize, other.mSize);
}

size_t MemoryBlock::Allocations() { return gAllocations.load(std::memory_order_relaxed); }

} // namespace plugkit
