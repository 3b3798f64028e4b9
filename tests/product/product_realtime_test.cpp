// After set-up (construction and a rate change) processing never asks the system for anything:
// no allocation and no first touch of a memory page, whatever the parameters do, room size,
// delay lengths, note values and tempo included. Counted on the processing thread: operator new
// through a hook, page faults through the thread's minor-fault count.

#include <vector>

#include "tests/product/product_fixture.h"
#include "tests/product/support_system_use.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;
using systemuse::NoFreshPagesTouched;
using systemuse::SystemUse;
using systemuse::WarmStack;

namespace {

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
    EXPECT_TRUE(NoFreshPagesTouched(use.NewFaults()));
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
    EXPECT_TRUE(NoFreshPagesTouched(use.NewFaults()));
  }
}

} // namespace
