#pragma once
// What a stretch of processing asks of the system, counted on the calling thread: allocations
// through a replaced operator new (a loaded module's calls reach it as well: a shared object's
// operator new is the program's), and first touches of memory pages through the thread's
// minor-fault count.
//
// The header defines the program's operator new and delete: include it in exactly one source
// file of a test program.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/resource.h>
#endif

// The sanitizers' shadow memory takes its pages on first use by any access: their faults say
// nothing about the code under test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PLUGKIT_TEST_FAULTS_UNRELIABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PLUGKIT_TEST_FAULTS_UNRELIABLE 1
#endif
#endif

namespace systemuse {

inline thread_local bool tCounting = false;
inline std::atomic<long> gAllocations{0};

inline void* CountedAllocation(size_t size)
{
  if (tCounting)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

/** Minor page faults of the calling thread so far; -1 where the system does not say. */
inline long ThreadPageFaults()
{
#if defined(__linux__)
  rusage u{};
  if (getrusage(RUSAGE_THREAD, &u) == 0)
    return u.ru_minflt;
#endif
  return -1;
}

/** What the calling thread cost the system between Start and Stop. */
class SystemUse
{
public:
  void Start()
  {
    mFaults = ThreadPageFaults();
    gAllocations.store(0);
    tCounting = true;
  }
  void Stop()
  {
    tCounting = false;
    mAllocations = gAllocations.load();
    mNewFaults = mFaults < 0 ? -1 : ThreadPageFaults() - mFaults;
  }
  long Allocations() const { return mAllocations; }
  /** Pages touched for the first time; -1 where the system does not count them. */
  long NewFaults() const { return mNewFaults; }

private:
  long mFaults = 0;
  long mAllocations = 0;
  long mNewFaults = 0;
};

/** Whether a stretch touched no fresh page (faults as NewFaults gives them). Where they cannot
 * be counted (the sanitizers' shadow memory takes pages on any access; Wine does not report a
 * thread's faults) the test records and prints that nothing was checked, rather than passing
 * silently as though it had been: the optimised native tree is where the check runs. */
inline ::testing::AssertionResult NoFreshPagesTouched(long faults)
{
#if defined(PLUGKIT_TEST_FAULTS_UNRELIABLE)
  const char* unchecked = "not checked: the sanitizers' shadow memory faults on any access";
#else
  const char* unchecked = faults < 0 ? "not checked: this system does not count a thread's page faults" : nullptr;
#endif
  if (unchecked)
  {
    ::testing::Test::RecordProperty("page_faults", unchecked);
    std::printf("[   NOTE   ] page faults %s\n", unchecked);
    return ::testing::AssertionSuccess();
  }
  if (faults == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults << " fresh pages touched";
}

/** A host's audio thread has long since used more stack than one block needs; a test's thread
 * touches as much before counting, so that only the code's own memory counts. */
__attribute__((noinline)) inline void WarmStack()
{
#if defined(__linux__) // where the faults are counted
  volatile char stack[512 * 1024];
  for (size_t i = 0; i < sizeof(stack); i += 1024)
    stack[i] = 0;
#endif
}

} // namespace systemuse

// These replacements take memory from malloc and give it back with free; GCC pairs the inlined
// new and delete by name and warns where it cannot see that (-O1 in the sanitizer trees).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) { return systemuse::CountedAllocation(size); }
void* operator new[](size_t size) { return systemuse::CountedAllocation(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    return systemuse::CountedAllocation(size);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
