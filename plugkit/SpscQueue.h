#pragma once
// Fixed-capacity ring between exactly one producer thread and one consumer thread.
//
// The ring has Capacity + 1 slots so that "full" and "empty" can be told apart from the
// two indices alone. Only the producer writes mWriteIndex and only the consumer writes
// mReadIndex; each side publishes its index with release after touching the slot, and
// reads the other side's index with acquire, so no lock is ever taken. A push onto a full
// queue drops the new element and reports false. Elements must be trivially copyable
// (plain records), because slots are copied while the other thread may run.

#include <atomic>
#include <climits>
#include <cstddef>
#include <type_traits>

#include "plugkit/HeapBuf.h"

namespace plugkit {

template <typename T, size_t N>
class SpscQueue
{
  static_assert(N > 0, "a queue needs room for at least one element");
  static_assert(N < static_cast<size_t>(INT_MAX) / sizeof(T), "the ring's byte size must fit a buffer");
  static_assert(std::is_trivially_copyable<T>::value, "queue elements are copied as plain records");
  static_assert(alignof(T) <= alignof(std::max_align_t), "the ring's memory has the heap's alignment");
  static_assert(std::atomic<size_t>::is_always_lock_free, "the indices must be lock-free atomics");

public:
  SpscQueue()
  {
    // Sized once here; nothing allocates afterwards. Without memory every push is dropped.
    if (mBuf.Resize(static_cast<int>(N + 1)) && mBuf.GetSize() == static_cast<int>(N + 1))
      mSlots = mBuf.Get();
  }

  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  /** The largest number of elements the queue holds at once. */
  static constexpr size_t Capacity() { return N; }

  /** Producer side. Copies the element in; false (element dropped) when the queue is full. */
  bool Push(const T& item)
  {
    if (!mSlots)
      return false;
    const size_t write = mWriteIndex.load(std::memory_order_relaxed);
    const size_t next = Increment(write);
    if (next == mReadIndex.load(std::memory_order_acquire))
      return false;
    mSlots[write] = item;
    mWriteIndex.store(next, std::memory_order_release);
    return true;
  }

  /** Consumer side. Copies the oldest element out; false when the queue is empty. */
  bool Pop(T& item)
  {
    if (!mSlots)
      return false;
    const size_t read = mReadIndex.load(std::memory_order_relaxed);
    if (read == mWriteIndex.load(std::memory_order_acquire))
      return false;
    item = mSlots[read];
    mReadIndex.store(Increment(read), std::memory_order_release);
    return true;
  }

  /** Elements waiting. Exact on either side's own thread; a snapshot from anywhere else. */
  size_t ElementsAvailable() const
  {
    const size_t write = mWriteIndex.load(std::memory_order_acquire);
    const size_t read = mReadIndex.load(std::memory_order_acquire);
    return write >= read ? write - read : write + (N + 1) - read;
  }

  /** Whether the storage could be allocated; a queue without storage drops every push. */
  bool IsValid() const { return mSlots != nullptr; }

private:
  static size_t Increment(size_t index) { return index + 1 == N + 1 ? 0 : index + 1; }

  TypedBuf<T> mBuf;
  T* mSlots = nullptr;
  // The two indices live on separate cache lines so that the threads do not share one.
  alignas(64) std::atomic<size_t> mWriteIndex{0};
  alignas(64) std::atomic<size_t> mReadIndex{0};
};

} // namespace plugkit
