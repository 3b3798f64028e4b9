#pragma once
// Fixed-capacity ring that any number of producer threads fill and exactly one consumer thread
// empties, without a lock.
//
// Each slot carries a sequence number that tells whose turn it is. A producer claims the next
// write position with a compare-and-swap on the shared write index, copies its element into the
// slot and then publishes the slot by advancing the slot's sequence (release); the consumer reads
// a slot only once its sequence says it was published (acquire) and hands it back to the
// producers of the next lap by advancing the sequence again. Producers never wait for each other
// beyond a retried compare-and-swap; a push onto a full ring drops the new element and reports
// false. The slots live inside the object and are written once at construction, so a push
// allocates nothing and touches no fresh memory (fit for the audio thread). Elements keep each
// producer's own order; elements of different producers are ordered by their claim.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace plugkit {

template <typename T, size_t N>
class MpscQueue
{
  static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity is a power of two");
  static_assert(std::is_trivially_copyable<T>::value, "queue elements are copied as plain records");
  static_assert(std::atomic<size_t>::is_always_lock_free, "the indices must be lock-free atomics");

public:
  MpscQueue()
  {
    for (size_t i = 0; i < N; ++i)
      mSlots[i].sequence.store(i, std::memory_order_relaxed);
  }

  MpscQueue(const MpscQueue&) = delete;
  MpscQueue& operator=(const MpscQueue&) = delete;

  static constexpr size_t Capacity() { return N; }

  /** Any producer thread. Copies the element in; false (element dropped) when the ring is full. */
  bool Push(const T& item)
  {
    size_t pos = mWriteIndex.load(std::memory_order_relaxed);
    for (;;)
    {
      Slot& slot = mSlots[pos & (N - 1)];
      const size_t sequence = slot.sequence.load(std::memory_order_acquire);
      const auto lead = static_cast<std::ptrdiff_t>(sequence - pos);
      if (lead == 0)
      {
        // The slot is free for this lap: claim the position (pos is reloaded on failure).
        if (mWriteIndex.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
        {
          slot.item = item;
          slot.sequence.store(pos + 1, std::memory_order_release);
          return true;
        }
      }
      else if (lead < 0)
        return false; // the consumer has not freed this slot of the previous lap: full
      else
        pos = mWriteIndex.load(std::memory_order_relaxed); // another producer took it
    }
  }

  /** The one consumer thread. Copies the oldest published element out; false when none is. */
  bool Pop(T& item)
  {
    const size_t pos = mReadIndex.load(std::memory_order_relaxed);
    Slot& slot = mSlots[pos & (N - 1)];
    if (slot.sequence.load(std::memory_order_acquire) != pos + 1)
      return false;
    item = slot.item;
    slot.sequence.store(pos + N, std::memory_order_release);
    mReadIndex.store(pos + 1, std::memory_order_relaxed);
    return true;
  }

private:
  struct Slot
  {
    std::atomic<size_t> sequence{0};
    T item{};
  };

  std::array<Slot, N> mSlots;
  alignas(64) std::atomic<size_t> mWriteIndex{0};
  alignas(64) std::atomic<size_t> mReadIndex{0};
};

} // namespace plugkit
