/*
 * Keeps one malloc'd byte block whose allocation runs ahead of its size, so that repeated growth
 * reuses space. Resize decides whether the allocation must change: when the size grows past it,
 * or, if shrinking is allowed, when the size falls well below it. It then gets the new capacity
 * from AllocationFor and reallocates, falling back to malloc and a copy. ResizeChecked and
 * CopyFrom both go through Resize, and a move hands the block over and leaves the source empty.
 */
#include "plugkit/HeapBuf.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plugkit {

namespace {
constexpr int64_t kPage = 4096;
constexpr int64_t kMaxStep = 4194304; // growth per step is at most 4 MiB
constexpr int64_t kSlack = 96;        // large blocks end this far below a page boundary
} // namespace

HeapBuf::HeapBuf(int granularity) : m_granul(granularity > 0 ? granularity : 1) {}

HeapBuf::HeapBuf(const HeapBuf& other) : m_granul(other.m_granul) { CopyFrom(other); }

HeapBuf::HeapBuf(HeapBuf&& other) noexcept
    : m_buf(other.m_buf), m_alloc(other.m_alloc), m_size(other.m_size), m_granul(other.m_granul)
{
  other.m_buf = nullptr;
  other.m_alloc = 0;
  other.m_size = 0;
}

HeapBuf& HeapBuf::operator=(HeapBuf&& other) noexcept
{
  if (this != &other)
  {
    std::free(m_buf);
    m_buf = other.m_buf;
    m_alloc = other.m_alloc;
    m_size = other.m_size;
    m_granul = other.m_granul;
    other.m_buf = nullptr;
    other.m_alloc = 0;
    other.m_size = 0;
  }
  return *this;
}

HeapBuf::~HeapBuf() { std::free(m_buf); }

int64_t HeapBuf::AllocationFor(int64_t n, int granularity)
{
  if (n < 0 || n > INT_MAX)
    return -1;
  if (n == 0)
    return 0;
  const int64_t gran = granularity > 0 ? granularity : 1;
  int64_t alloc;
  if (gran < kPage)
  {
    // Headroom is half the size or one granule, whichever is more: n = 100 at granularity 128
    // gives 100 + 128 = 228.
    alloc = n + std::max(n / 2, gran);
  }
  else
  {
    // Example: n = 10000 at 4096 gives a step of max(5000, 4096) rounded down to pages, 4096, then
    // (10000 + 4096 + 96) / 4096 * 4096 - 96 = 12192. A step of at least one page keeps the result
    // above n.
    int64_t step = std::max(n / 2, gran) / kPage * kPage;
    step = std::clamp(step, kPage, kMaxStep);
    alloc = (n + step + kSlack) / kPage * kPage - kSlack;
  }
  // Near the top of the int range the headroom is cut rather than failing a
  // request that itself fits.
  return std::min<int64_t>(alloc, INT_MAX);
}

void* HeapBuf::ResizeChecked(int64_t newSize, bool allowShrink)
{
  if (newSize > INT_MAX)
    return Get(); // cannot be represented: a failed allocation
  return Resize(newSize < 0 ? 0 : static_cast<int>(newSize), allowShrink);
}

void* HeapBuf::Resize(int newSize, bool allowShrink)
{
  const int n = newSize < 0 ? 0 : newSize;

  // Same size and no shrink due: the block is left untouched.
  if (n == m_size && (!allowShrink || n >= m_alloc / 2))
    return Get();

  int64_t shrinkBelow = 0;
  if (allowShrink && n < m_size)
  {
    // Shrinking waits until the size is under half the allocation and at least four granules below
    // it. With allocation 12192 at 4096, min(6096, -4192) is raised to 1, so only a resize to 0
    // gives that block up.
    shrinkBelow = std::min<int64_t>(m_alloc / 2, static_cast<int64_t>(m_alloc) - 4 * static_cast<int64_t>(m_granul));
    shrinkBelow = std::max<int64_t>(shrinkBelow, 1);
  }

  if (n > m_alloc || n < shrinkBelow)
  {
    const int64_t newAlloc = AllocationFor(n, m_granul);
    if (newAlloc < 0)
      return Get();
    if (newAlloc != m_alloc)
    {
      if (newAlloc == 0)
      {
        std::free(m_buf);
        m_buf = nullptr;
        m_alloc = 0;
        m_size = 0;
        return nullptr;
      }
      void* block = std::realloc(m_buf, static_cast<size_t>(newAlloc));
      if (!block)
      {
        // realloc left the old block alone; try a fresh one and copy.
        block = std::malloc(static_cast<size_t>(newAlloc));
        if (!block)
          return Get();
        if (m_buf)
        {
          // Only the bytes that both the old and the new size cover are copied.
          std::memcpy(block, m_buf, static_cast<size_t>(std::min(n, m_size)));
          std::free(m_buf);
        }
      }
      m_buf = block;
      // AllocationFor never returns more than INT_MAX, so the value fits the 32-bit field.
      m_alloc = static_cast<int32_t>(newAlloc);
    }
  }

  // The size changes even when the allocation stays, so growth within the headroom costs nothing.
  m_size = n;
  return Get();
}

HeapBuf& HeapBuf::CopyFrom(const HeapBuf& other)
{
  if (this == &other)
    return *this;
  const int n = other.m_size;
  Resize(n, true);
  // A failed Resize leaves the old size, so a mismatch means the memory could not be had, and the
  // copy ends empty.
  if (m_size != n)
  {
    Resize(0, true);
    return *this;
  }
  if (n > 0)
    std::memcpy(m_buf, other.m_buf, static_cast<size_t>(n));
  return *this;
}

} // namespace plugkit
