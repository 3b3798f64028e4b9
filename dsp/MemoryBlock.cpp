#include "dsp/MemoryBlock.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace plugkit {

namespace {

constexpr std::align_val_t kAlignment{MemoryBlock::kAlignValues * sizeof(double)};

std::atomic<size_t> gAllocations{0};

// Backs the whole pages inside [p, p + bytes) in one call where the kernel offers it: a fault
// per page, as the zeroing below would take, costs far more (most of all in a virtual machine).
// Pages already backed (heap memory used before) cost next to nothing.
void BackPages(void* p, size_t bytes)
{
#if defined(MADV_POPULATE_WRITE)
  constexpr uintptr_t kPage = 4096;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kPage - 1);
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE); // else the zeroing backs them
#else
  (void)p;
  (void)bytes;
#endif
}

} // namespace

bool MemoryBlock::Allocate(size_t values)
{
  Release();
  if (values == 0)
    return true;
  if (values > static_cast<size_t>(-1) / sizeof(double))
    return false;
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  const size_t bytes = values * sizeof(double);
  void* p = ::operator new(bytes, kAlignment, std::nothrow);
  if (!p)
    return false;
  BackPages(p, bytes);
  // Written, not just mapped: heap memory may hold old values, and on every system a written
  // page is committed and resident.
  std::memset(p, 0, bytes);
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
