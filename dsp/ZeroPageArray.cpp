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

// Arrays start at different offsets of a 128 KB span (mappings come in 64 KB multiples): many
// short delay lines read side by side would otherwise all sit on the same part of the
// second-level cache, whose sets repeat every 128 KB, and evict each other while the rest
// of it stays unused. The offset costs address space only, never memory.
constexpr size_t kMaxSkew = 16384; // values (128 KB)

size_t NextSkew()
{
  static std::atomic<unsigned> counter{0};
  return (counter.fetch_add(1, std::memory_order_relaxed) * 37u % 2048u) * 8u; // 64-byte steps
}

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

// Makes the pages under data[0, values) usable (the skew before data stays reserved only).
bool CommitRange(double* data, size_t values)
{
  if (values == 0)
    return true;
  gUsableGrowths.fetch_add(1, std::memory_order_relaxed);
#ifdef _WIN32
  // Commits every page the range touches.
  return VirtualAlloc(data, Bytes(values), MEM_COMMIT, PAGE_READWRITE) != nullptr;
#else
  (void)data;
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
  const size_t skew = NextSkew();
  if (!CommitRange(fresh + skew, keep))
  {
    Unmap(fresh, size);
    Release();
    return false;
  }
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
  if (!CommitRange(mData, target))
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
