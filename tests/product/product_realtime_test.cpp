// After set-up (construction and a rate change) processing never asks the system for anything:
// no allocation and no first touch of a memory page, whatever the parameters do, room size,
// delay lengths, note values and tempo included. Counted on the processing thread: operator new
// through a hook, page faults through the thread's minor-fault count.

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "tests/product/product_fixture.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

namespace {

thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void* CountedAllocation(size_t size)
{
  if (tCounting)
    gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_FAULTS_UNRELIABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_FAULTS_UNRELIABLE 1
#endif
#endif

// Minor page faults of the calling thread so far; -1 where the system does not say.
long ThreadPageFaults()
{
#if defined(__linux__)
  rusage u{};
  if (getrusage(RUSAGE_THREAD, &u) == 0)
    return u.ru_minflt;
#endif
  return -1;
}

// What the processing thread cost the system between Start and the checks.
class SystemUse
{
public:
  void Start()
  {
    mFaults = ThreadPageFaults();
    gAllocations.store(0);
    tCounting = true;
  }
  void Stop() { tCounting = false; }
  long Allocations() const { return gAllocations.load(); }
  long NewFaults() const { return mFaults < 0 ? 0 : ThreadPageFaults() - mFaults; }

private:
  long mFaults = 0;
};

// A host's audio thread has long since used more stack than one block needs; the test's thread
// touches as much before counting, so that only the product's own memory counts.
__attribute__((noinline)) void WarmStack()
{
#if defined(__linux__) // where the faults are counted
  volatile char stack[512 * 1024];
  for (size_t i = 0; i < sizeof(stack); i += 1024)
    stack[i] = 0;
#endif
}

// A product set up as a host does it, with buffers of its own already touched.
struct Session
{
  plugkit::test::TestPlugPtr<KorvelGravelstomp> plug;
  std::vector<double> in, l, r;

  Session(double rate, int block)
      : plug(MakeProduct()),
        in(static_cast<size_t>(block)),
        l(static_cast<size_t>(block)),
        r(static_cast<size_t>(block))
  {
    plug->SeedRandomSources(1);
    SetTempo(120.0);
    plug->HostReset(rate, block);
    for (size_t i = 0; i < in.size(); ++i)
      in[i] = 0.3 * ((i * 37 % 64) / 32.0 - 1.0);
    // One block at the defaults, so that the host's side is warm; the defaults leave the
    // spring, the delay and the room off.
    Block();
    WarmStack();
  }

  void SetTempo(double bpm)
  {
    ITransportInfo t;
    t.mTempo = bpm;
    plug->SetTransportInfo(t);
  }

  void Block()
  {
    double* ins[1] = {in.data()};
    double* outs[2] = {l.data(), r.data()};
    plug->HostProcess(ins, 1, outs, 2, static_cast<int>(in.size()));
  }

  // The parameter through its range: both ends, then steps up and down, a block after each.
  void Sweep(int param)
  {
    for (double v : {1.0, 0.0, 1.0})
    {
      plug->HostSetParameter(param, v);
      Block();
    }
    for (int k = 0; k <= 10; ++k)
    {
      plug->HostSetParameter(param, k / 10.0);
      Block();
    }
    for (int k = 10; k >= 0; --k)
    {
      plug->HostSetParameter(param, k / 10.0);
      Block();
    }
  }

  // Every parameter swept with the effects it feeds audible; note values at several tempi,
  // synced and not; then everything at its largest at once.
  void Exercise()
  {
    for (int p : {kParamAmpReverb, kParamDelayAmount, kParamReverbAmount, kParamDelayFeedback})
    {
      plug->HostSetParameter(p, 0.6);
      Block();
    }
    for (int p = 0; p < kNumParams; ++p)
    {
      Sweep(p);
      plug->HostSetParameter(p, plug->GetParam(p)->GetDefault(true));
      for (int q : {kParamAmpReverb, kParamDelayAmount, kParamReverbAmount})
        plug->HostSetParameter(q, 0.6);
    }
    for (double sync : {1.0, 0.0, 1.0})
      for (double bpm : {1.0, 20.0, 120.0, 300.0, 999.0})
      {
        SetTempo(bpm);
        plug->HostSetParameter(kParamDelaySync, sync);
        Sweep(kParamDelayNoteLeft);
        Sweep(kParamDelayNoteRight);
      }
    for (int p = 0; p < kNumParams; ++p)
      plug->HostSetParameter(p, 1.0);
    for (int b = 0; b < 50; ++b)
      Block();
  }
};

// The first run of each piece of code maps its pages of the program: a fault per page, once
// per process, that no set-up of an instance can take. One instance run through everything
// first leaves only the faults of an instance's own memory to count.
void MapTheCode()
{
  static const bool mapped = [] {
    Session s(48000.0, 64);
    s.Exercise();
    return true;
  }();
  (void)mapped;
}

struct RealtimeCase
{
  double rate;
  int block;
};

// Rates of each oversampling factor, with blocks short and long.
const RealtimeCase kCases[] = {{48000.0, 64}, {44100.0, 512}, {96000.0, 64}, {192000.0, 32}, {22050.0, 128}};

TEST(ProductRealtime, ProcessingNeverAllocatesNorTouchesFreshPages)
{
  MapTheCode();
  for (const RealtimeCase& c : kCases)
  {
    SCOPED_TRACE(c.rate);
    Session s(c.rate, c.block);
    SystemUse use;
    use.Start();
    s.Exercise();
    use.Stop();
    EXPECT_EQ(use.Allocations(), 0);
#if defined(KORVEL_FAULTS_UNRELIABLE)
    // The address sanitizer's shadow memory takes its pages on first use by any access; its
    // faults say nothing about the product's.
#else
    EXPECT_EQ(use.NewFaults(), 0);
#endif
  }
}

TEST(ProductRealtime, RateChangesSetUpAgainBeforeProcessing)
{
  // A second rate (larger and smaller storage) and back: each set-up covers what follows it.
  MapTheCode();
  Session s(48000.0, 64);
  for (double rate : {192000.0, 44100.0, 96000.0})
  {
    SCOPED_TRACE(rate);
    s.plug->HostReset(rate, 64);
    s.Block();
    SystemUse use;
    use.Start();
    s.Exercise();
    use.Stop();
    EXPECT_EQ(use.Allocations(), 0);
#if !defined(KORVEL_FAULTS_UNRELIABLE)
    EXPECT_EQ(use.NewFaults(), 0);
#endif
  }
}

} // namespace

// These replacements take memory from malloc and give it back with free; GCC pairs the inlined
// new and delete by name and warns where it cannot see that (-O1 in the sanitizer trees).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) { return CountedAllocation(size); }
void* operator new[](size_t size) { return CountedAllocation(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    return CountedAllocation(size);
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
