#pragma once

// A fixed ring of N item pointers between threads: writers are serialised by an owner mutex,
// the one reader pops with lock-free exchanges. A slot still occupied when a writer reaches it
// means the queue is full; the writer then steps the write index back and reports it.

#include <atomic>
#include <cstdint>

#include "aax-library/AAX_COwnerMutex.h"

namespace AAX_IContainer {
enum EStatus : int32_t
{
  eStatus_Success = 0,
  eStatus_Overflow = 1,
  eStatus_Unsupported = 4,
};
} // namespace AAX_IContainer

template <class T, int32_t N>
class AAX_CAtomicQueue
{
  static_assert(N > 0, "a queue holds at least one item");

public:
  AAX_CAtomicQueue()
  {
    for (std::atomic<T*>& slot : mSlots)
      slot.store(nullptr, std::memory_order_relaxed);
  }
  AAX_CAtomicQueue(const AAX_CAtomicQueue&) = delete;
  AAX_CAtomicQueue& operator=(const AAX_CAtomicQueue&) = delete;

  /** eStatus_Success, eStatus_Overflow (full: nothing queued) or eStatus_Unsupported (null). */
  int32_t Push(T* item)
  {
    if (!item)
      return AAX_IContainer::eStatus_Unsupported;
    // The holder's own nested push passes: Lock refuses a second hold and reports false.
    const bool locked = mWriters.Lock();
    const int32_t previous = mWriteIndex.fetch_add(1, std::memory_order_acq_rel);
    const int32_t next = previous + 1;
    const int32_t slot = Wrap(next);
    T* expected = nullptr;
    int32_t result = AAX_IContainer::eStatus_Success;
    if (!mSlots[slot].compare_exchange_strong(expected, item, std::memory_order_acq_rel))
    {
      int32_t current = next;
      mWriteIndex.compare_exchange_strong(current, previous == -1 ? N : previous, std::memory_order_acq_rel);
      result = AAX_IContainer::eStatus_Overflow;
    }
    else if (next >= N)
    {
      int32_t current = next;
      mWriteIndex.compare_exchange_strong(current, slot, std::memory_order_acq_rel);
    }
    if (locked)
      mWriters.Unlock();
    return result;
  }

  /** The oldest item, removed; null when the queue is empty. One reader thread only. */
  T* Pop()
  {
    const int32_t index = Wrap(mReadIndex.load(std::memory_order_relaxed) + 1);
    T* item = mSlots[index].exchange(nullptr, std::memory_order_acq_rel);
    if (item)
      mReadIndex.store(index, std::memory_order_relaxed);
    return item;
  }

  /** The oldest item without removing it; null when the queue is empty. */
  T* Peek() const
  {
    return mSlots[Wrap(mReadIndex.load(std::memory_order_relaxed) + 1)].load(std::memory_order_acquire);
  }

private:
  static int32_t Wrap(int32_t index)
  {
    const int32_t r = index % N;
    return r < 0 ? r + N : r;
  }

  std::atomic<T*> mSlots[N];
  std::atomic<int32_t> mReadIndex{0};
  std::atomic<int32_t> mWriteIndex{0};
  AAX_COwnerMutex mWriters;
};
