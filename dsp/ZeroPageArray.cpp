#include "dsp/ZeroPageArray.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace plugkit {

namespace {

constexpr size_t kPage = 65536; // commit granularity (a Windows allocation granule)

// Arrays start at different offsets inside their first page: many delay lines read side by
// side would otherwise all start on the same cache sets and evict each other.
size_t NextSkew()
{
  static std::atomic<unsigned> counter{0};
  return (counter.fetch_add(1, std::memory_order_relaxed) * 37u % 64u) * 8u; // 64-byte steps, < 4 KB
}

constexpr size_t kMaxSkew = 512; // values

std::atomic<size_t> gUsableGrowths{0};

size_t Bytes(size_t values) { return values * sizeof(double); }

size_t RoundToPages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

// Address space only; the pages arrive zeroed when first touched (Linux) or committed
// (Windows).
double* Reserve(size_t values)
{
  const size_t bytes = RoundToPages(Bytes(values + kMaxSkew));
#ifdef _WIN32
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
  return static_cast<double*>(p);
#else
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<double*>(p);
#endif
}

bool CommitRange(double* base, size_t values)
{
  if (values == 0)
    return true;
  gUsableGrowths.fetch_add(1, std::memory_order_relaxed);
#ifdef _WIN32
  return VirtualAlloc(base, RoundToPages(Bytes(values + kMaxSkew)), MEM_COMMIT, PAGE_READWRITE) != nullptr;
#else
  (void)base;
  (void)values;
  return true; // anonymous pages are there on first touch
#endif
}

void Unmap(double* p, size_t values)
{
  if (!p)
    return;
#ifdef _WIN32
  (void)values;
  VirtualFree(p, 0, MEM_RELEASE);
#else
  munmap(p, RoundToPages(Bytes(values + kMaxSkew)));
#endif
}

} // namespace

ZeroPageArray::~ZeroPageArray() { Release(); }

void ZeroPageArray::Release()
{
  Unmap(mData ? mData - mSkew : nullptr, mSize);
  mData = nullptr;
  mSize = mCommitted = mUsable = 0;
}

bool ZeroPageArray::Resize(size_t size)
{
  if (size == mSize)
    return true;
  if (size == 0)
  {
    Release();
    return true;
  }
  double* fresh = Reserve(size);
  if (!fresh)
  {
    Release();
    return false;
  }
  const size_t keep = std::min(mCommitted, size);
  if (!CommitRange(fresh, keep))
  {
    Unmap(fresh, size);
    Release();
    return false;
  }
  const size_t skew = NextSkew();
  if (keep > 0)
    std::memcpy(fresh + skew, mData, Bytes(keep));
  Release();
  mSkew = skew;
  mData = fresh + skew;
  mSize = size;
  mCommitted = keep;
  mUsable = keep;
  return true;
}

bool ZeroPageArray::MakeUsable(size_t n)
{
  n = std::min(n, mSize);
  if (n <= mUsable)
    return true;
  // Whole pages at a time, so that small growth does not call the system every time.
  const size_t perPage = 4096 / sizeof(double);
  const size_t target = std::min(mSize, (n + perPage - 1) / perPage * perPage);
  if (!CommitRange(mData - mSkew, target))
    return false;
  mUsable = target;
  return true;
}

size_t ZeroPageArray::Claim(size_t n)
{
  n = std::min(n, mUsable);
  if (n > mCommitted)
    mCommitted = n;
  return n;
}

void ZeroPageArray::Commit(size_t n)
{
  if (MakeUsable(n))
    Claim(n);
}

size_t ZeroPageArray::UsableGrowths() { return gUsableGrowths.load(std::memory_order_relaxed); }

void ZeroPageArray::Clear()
{
  if (mData && mCommitted)
    std::memset(mData, 0, Bytes(mCommitted));
}

} // namespace plugkit
