// The audio thread processing while another thread automates parameters, loads states and
// presets and writes the state; and the idle timer firing on its own thread while the plug-in
// is destroyed. Run under ThreadSanitizer by the test script (the *ThreadStress* tests).

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "plugkit/ThreadTimer.h"
#include "tests/product/product_fixture.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

TEST(ProductThreadStress, ChangesWhileTheAudioThreadRuns)
{
  auto plug = MakeProduct();
  plug->SeedRandomSources(3);
  plug->HostReset(48000, 128);
  ASSERT_TRUE(plug->LoadPreset(3));
  const IStateChunk state = StateOf(*plug);

  std::atomic<bool> stop{false};
  std::atomic<bool> allFinite{true};
  std::thread audio([&] {
    std::vector<double> in(128), l(128), r(128);
    uint32_t seed = 1;
    int blocks = 0;
    // At least a few hundred blocks, and on until the other thread is done.
    while (!stop.load() || blocks < 300)
    {
      for (double& v : in)
      {
        seed = seed * 1664525u + 1013904223u;
        v = 0.3 * ((seed >> 8) / 8388608.0 - 1.0);
      }
      // The host's tempo arrives with each block, as a wrapper hands it over on the audio thread
      // while the other thread's delay-sync changes read it.
      ITransportInfo transport;
      transport.mTempo = 90.0 + blocks % 60;
      plug->SetTransportInfo(transport);
      double* ins[1] = {in.data()};
      double* outs[2] = {l.data(), r.data()};
      plug->HostProcess(ins, 1, outs, 2, 128);
      for (int i = 0; i < 128; ++i)
        if (!std::isfinite(l[static_cast<size_t>(i)]) || !std::isfinite(r[static_cast<size_t>(i)]))
          allFinite = false;
      (void)plug->GetPeak();
      ++blocks;
    }
  });

  for (int round = 0; round < 40; ++round)
  {
    for (int i = 0; i < kNumParams; ++i)
      plug->HostSetParameter(i, ((round * 7 + i * 3) % 11) / 10.0);
    plug->SetParamValueFromUI(kParamRoomSize, (round % 5) / 4.0);
    ASSERT_EQ(plug->UnserializeState(state, 0), state.Size());
    ASSERT_TRUE(plug->LoadPreset(1 + round % 18));
    IStateChunk out;
    ASSERT_TRUE(plug->SerializeState(out));
    plug->IdleTick();
  }
  stop = true;
  audio.join();
  EXPECT_TRUE(allFinite.load());

  // Whatever was pending when the audio thread stopped is applied at once now.
  SetValue(*plug, kParamRoomSize, 10.0);
  EXPECT_NEAR(plug->GetRoomReverb().mX, 6.0, 1e-12);
}

TEST(ProductThreadStress, IdleTimerStopsBeforeThePlugInGoes)
{
  // A timer on its own thread, firing every millisecond, while instances come and go.
  const Timer::Factory fast = [](Timer::TimerFunc func, uint32_t) -> Timer* {
    return ThreadTimer::Make(std::move(func), 1);
  };
  for (int i = 0; i < 8; ++i)
  {
    auto plug = MakeProduct();
    plug->StartIdleTimerWith(fast);
    plug->HostReset(44100, 64);
    plug.reset();
  }
}

TEST(ProductThreadStress, InstancesCreatedFromTwoThreads)
{
  plugkit::test::TestPlugPtr<KorvelGravelstomp> made[2];
  std::thread a([&] { made[0] = MakeProduct(); });
  std::thread b([&] { made[1] = MakeProduct(); });
  a.join();
  b.join();
  ASSERT_TRUE(made[0] && made[1]);
  SetValue(*made[0], kParamPedalDrive, 7.0);
  EXPECT_EQ(made[1]->GetParam(kParamPedalDrive)->Value(), 0.0);
}
