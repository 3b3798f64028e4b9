#pragma once

// Growable byte block and a typed array over it.
//
// Nothing here throws. A resize that cannot get memory leaves the buffer
// exactly as it was; callers find out by comparing GetSize() with what they
// asked for.

#include <climits>
#include <cstddef>
#include <cstdint>

namespace plugkit {

class HeapBuf
{
public:
  // granularity: the minimum growth step in bytes (4096 for chunks and lists,
  // 128 for short strings). Values below 1 are taken as 1.
  explicit HeapBuf(int granularity = 4096);
  HeapBuf(const HeapBuf& other);
  HeapBuf(HeapBuf&& other) noexcept;
  HeapBuf& operator=(const HeapBuf& other) { return CopyFrom(other); }
  HeapBuf& operator=(HeapBuf&& other) noexcept;
  ~HeapBuf();

  // The bytes, or null while the size is 0.
  void* Get() const { return m_size > 0 ? m_buf : nullptr; }
  int GetSize() const { return m_size; }
  int GetAllocated() const { return m_alloc; }
  int GetGranularity() const { return m_granul; }

  // Sets the byte size (negative counts as 0); returns Get(). When memory runs
  // out nothing changes and the old data pointer comes back.
  void* Resize(int newSize, bool allowShrink = true);

  // Same, for a 64-bit request: a size past INT_MAX is a failed allocation.
  void* ResizeChecked(int64_t newSize, bool allowShrink = true);

  // Becomes a byte copy of other; emptied when the memory cannot be had.
  HeapBuf& CopyFrom(const HeapBuf& other);

  // The allocation the growth rule picks for a size n at a granularity, or -1
  // when it cannot be represented (past INT_MAX). Exposed for tests.
  static int64_t AllocationFor(int64_t n, int granularity);

private:
  void* m_buf = nullptr;
  int32_t m_alloc = 0;
  int32_t m_size = 0;
  int32_t m_granul = 4096;
};

template <class T>
class TypedBuf
{
public:
  explicit TypedBuf(int granularity = 4096) : m_hb(granularity) {}

  T* Get() const { return static_cast<T*>(m_hb.Get()); }
  int GetSize() const { return m_hb.GetSize() / static_cast<int>(sizeof(T)); }

  // Resizes to count elements; a byte size past INT_MAX is a failed
  // allocation (nothing changes).
  T* Resize(int count, bool allowShrink = true)
  {
    const int64_t bytes = count > 0 ? static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T)) : 0;
    return static_cast<T*>(m_hb.ResizeChecked(bytes, allowShrink));
  }

  // Appends one element; false when memory runs out (list unchanged).
  bool Add(const T& item)
  {
    const int n = GetSize();
    if (n == INT_MAX)
      return false;
    Resize(n + 1, false);
    if (GetSize() != n + 1)
      return false;
    Get()[n] = item;
    return true;
  }

  HeapBuf m_hb;
};

} // namespace plugkit
