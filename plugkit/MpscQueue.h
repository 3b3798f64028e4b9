#pragma once
// Fixed-capacity ring that any number of producer threads may push into at once, drained by
// one consumer thread. Hosts apply automation from whichever thread they like (a VST2 host's
// setParameter on its audio thread while its UI thread parses a typed value), and every such
// change is queued for the editor, so the editor's parameter queue needs several producers.
//
// Each slot carries a sequence number: a producer claims a position with one compare-and-swap
// on the write counter, fills the slot and publishes it by storing the next sequence with
// release; the consumer reads a slot only once its sequence says it is published, and hands it
// back with the sequence of the next round. No lock, no allocation after construction. A push
// onto a full queue drops the new element and reports false. Elements must be trivially
// copyable (plain records).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace plugkit {

template <typename T, size_t N>
class MpscQueue
{
  static_assert(N > 1, "the slot sequences need at least two slots");
  static_assert(std::is_trivially_copyable<T>::value, "queue elements are copied as plain records");
  static_assert(std::atomic<size_t>::is_always_lock_free, "the counters must be lock-free atomics");

public:
  MpscQueue()
  {
    // Sized once here; without memory every push is dropped.
    mSlots.reset(new (std::nothrow) Slot[N]);
    if (mSlots)
    {
      for (size_t i = 0; i < N; ++i)
        mSlots[i].sequence.store(i, std::memory_order_relaxed);
    }
  }

  MpscQueue(const MpscQueue&) = delete;
  MpscQueue& operator=(const MpscQueue&) = delete;

  /** The largest number of elements the queue holds at once. */
  static constexpr size_t Capacity() { return N; }

  /** Any thread. Copies the element in; false (element dropped) when the queue is full. */
  bool Push(const T& item)
  {
    if (!mSlots)
      return false;
    size_t pos = mWritePos.load(std::memory_order_relaxed);
    for (;;)
    {
      Slot& slot = mSlots[pos % N];
      const size_t sequence = slot.sequence.load(std::memory_order_acquire);
      const auto lag = static_cast<std::ptrdiff_t>(sequence - pos);
      if (lag == 0)
      {
        if (mWritePos.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed))
        {
          slot.item = item;
          slot.sequence.store(pos + 1, std::memory_order_release);
          return true;
        }
        // pos now holds the counter another producer moved on; try there.
      }
      else if (lag < 0)
      {
        return false; // the consumer has not yet freed this slot: full
      }
      else
      {
        pos = mWritePos.load(std::memory_order_relaxed);
      }
    }
  }

  /** The one consumer thread. Copies the oldest published element out; false when there is
   * none (also while the oldest claimed slot is still being filled). */
  bool Pop(T& item)
  {
    if (!mSlots)
      return false;
    const size_t pos = mReadPos.load(std::memory_order_relaxed);
    Slot& slot = mSlots[pos % N];
    if (slot.sequence.load(std::memory_order_acquire) != pos + 1)
      return false;
    item = slot.item;
    slot.sequence.store(pos + N, std::memory_order_release);
    mReadPos.store(pos + 1, std::memory_order_relaxed);
    return true;
  }

  /** Elements claimed and not yet popped: exact while no thread pushes or pops, a snapshot
   * otherwise. */
  size_t ElementsAvailable() const
  {
    const size_t write = mWritePos.load(std::memory_order_acquire);
    const size_t read = mReadPos.load(std::memory_order_acquire);
    return write - read;
  }

  /** Whether the storage could be allocated; a queue without storage drops every push. */
  bool IsValid() const { return mSlots != nullptr; }

private:
  struct Slot
  {
    std::atomic<size_t> sequence{0};
    T item{};
  };

  std::unique_ptr<Slot[]> mSlots;
  // The two counters live on separate cache lines so that producers and consumer do not share
  // one.
  alignas(64) std::atomic<size_t> mWritePos{0};
  alignas(64) std::atomic<size_t> mReadPos{0};
};

} // namespace plugkit
