// Soak: noise with silent gaps through every block at the supported rates. Outputs must stay
// finite and bounded, and a block of NaN or infinite input must not poison a block for good.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/CabinetEQ.h"
#include "dsp/DWNReverb.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/FractionalDelayLine.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverdriveStage.h"
#include "dsp/Random.h"
#include "dsp/SpringReverb.h"
#include "dsp/TriodeStage.h"
#include "tests/dsp/dsp_effect_setup.h"

using namespace plugkit;

namespace {

// One block under test: processes n frames of a stereo pair in place (mono blocks use left).
struct Block
{
  std::string name;
  double bound; // largest magnitude the block may produce for input within +-1
  bool stereo;
  std::function<void(double* l, double* r, int n)> process;
};

int OversamplingFor(int rate)
{
  const int k = static_cast<int>(192000.0 / rate);
  return (k == 2 || k == 4 || k == 8) ? k : 1;
}

std::vector<Block> MakeBlocks(int rate)
{
  std::vector<Block> blocks;

  auto amp = std::make_shared<AmpModel>();
  amp->SeedTolerances(1);
  amp->SetSampleRate(rate);
  amp->SetDistortion(0.8);
  amp->SetBass(0.0);
  amp->SetMiddle(1.0); // the tone stack's least damped setting
  amp->SetTreble(1.0);
  amp->SetHighTreble(1.0);
  amp->SetVolume(1.0);
  blocks.push_back({"amp", 1.0, false, [amp](double* l, double*, int n) { amp->ProcessBlock(l, n); }});

  for (bool soft : {false, true})
  {
    auto od = std::make_shared<OverdriveStage>();
    od->Seed(2);
    od->SetSampleRate(rate * OversamplingFor(rate));
    od->mNoise = soft;
    od->mSoftSaturation = soft;
    od->SetDrive(1.0);
    od->SetTone(1.0);
    od->SetLevel(1.0);
    blocks.push_back({soft ? "overdrive-soft" : "overdrive-hard", 2.0, false,
                      [od](double* l, double*, int n) { od->ProcessBlock(l, n); }});
  }

  for (double feedback : {0.3, 1.0})
  {
    auto d = std::make_shared<FractionalDelayLine>();
    d->Seed(3);
    d->SetSampleRate(rate);
    d->mAnalog = true;
    d->mNoise = true;
    d->mFeedback = feedback;
    d->SetDelay(375.0);
    blocks.push_back(
        {"delay-fb" + std::to_string(feedback), 4.5, false, [d](double* l, double*, int n) { d->ProcessBlock(l, n); }});
  }

  auto cabinet = std::make_shared<CabinetEQ>();
  cabinet->SetSampleRate(rate);
  blocks.push_back({"cabinet", 8.0, false, [cabinet](double* l, double*, int n) { cabinet->ProcessBlock(l, n); }});

  // The triode inside the half-band oversampler, driven and scaled the way the effect runs it
  // (mixer gain at +15 dB).
  const int factor = OversamplingFor(rate);
  auto os = std::make_shared<HalfBandOversampler>(0, true, 1, 1);
  os->SetFactor(factor == 8 ? 3 : factor == 4 ? 2 : factor == 2 ? 1 : 0);
  os->Reset(512);
  auto triode = std::make_shared<TriodeStage>();
  test::SetUpTriodeLikeTheEffect(*triode, rate * factor);
  blocks.push_back({"oversampled triode", 2.0, false, [os, triode](double* l, double*, int n) {
                      double* ch[1] = {l};
                      const double up = std::exp(15.0 * 0.1151292546497);
                      os->ProcessBlock(ch, ch, n, 1, 1, [&](double** in, double** out, int m) {
                        for (int k = 0; k < m; ++k)
                          out[0][k] = triode->ProcessSample(in[0][k] * up * 5.0) / 348.0 / up;
                      });
                    }});

  // The effect's 10 Hz DC blocker, and the triode fed directly (the oversampler in front of
  // it above already turns non-finite samples into silence).
  auto dc = std::make_shared<FirstOrderFilter>();
  dc->SetHighPass(10.0, rate);
  blocks.push_back({"dc blocker", 2.0, false, [dc](double* l, double*, int n) { dc->Process(l, n); }});
  auto bareTriode = std::make_shared<TriodeStage>();
  test::SetUpTriodeLikeTheEffect(*bareTriode, rate);
  blocks.push_back({"triode", 2.0, false, [bareTriode](double* l, double*, int n) {
                      for (int k = 0; k < n; ++k)
                        l[k] = bareTriode->ProcessSample(l[k] * 5.0) / 348.0;
                    }});

  auto spring = std::make_shared<SpringReverb>();
  test::SetUpSpringLikeTheEffect(*spring, rate, 4);
  blocks.push_back({"spring", 5.0, false, [spring](double* l, double*, int n) { spring->ProcessBlock(l, n); }});

  auto room = std::make_shared<DWNReverb>();
  room->SetSampleRate(rate);
  room->mGain = 1.0;
  room->SetDamping(0.6);
  room->SetLowCut(0.5);
  room->mDecay = 0.892;
  room->SetOversampling(1);
  room->mX = 4.5;
  room->mY = 1.6 * 4.5;
  room->mZ = 2.33 * 4.5;
  room->UpdateRoomModes();
  room->SetMix(0.5);
  blocks.push_back({"room", 5.0, true, [room](double* l, double* r, int n) {
                      double* ch[2] = {l, r};
                      room->ProcessBlock(ch, ch, n);
                    }});
  return blocks;
}

class DspSoak : public ::testing::TestWithParam<int>
{};

} // namespace

// One test per rate: soak first, then a block with NaN and infinite samples, then clean input
// that must come out finite again (the blocks are built once; the room reverb alone holds
// 140 lines of two seconds each).
TEST_P(DspSoak, NoiseWithGapsThenNonFiniteInput)
{
  const int rate = GetParam();
  const int blockSize = 512;
  const int blocksToRun = (rate / 2) / blockSize; // half a second
  const double bad[3] = {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL};
  for (Block& b : MakeBlocks(rate))
  {
    Random rng(11);
    std::vector<double> l(blockSize), r(blockSize);
    double peak = 0.0;
    for (int k = 0; k < blocksToRun; ++k)
    {
      const bool silent = (k / 8) % 3 == 2; // runs of silence between runs of noise
      for (int i = 0; i < blockSize; ++i)
      {
        l[static_cast<size_t>(i)] = silent ? 0.0 : (rng.Next() / 16383.5 - 1.0);
        r[static_cast<size_t>(i)] = silent ? 0.0 : (rng.Next() / 16383.5 - 1.0);
      }
      b.process(l.data(), r.data(), blockSize);
      for (int i = 0; i < blockSize; ++i)
      {
        ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(i)]) && std::isfinite(r[static_cast<size_t>(i)]))
            << b.name << " at " << rate << " block " << k;
        peak = std::fmax(peak, std::fabs(l[static_cast<size_t>(i)]));
        if (b.stereo)
          peak = std::fmax(peak, std::fabs(r[static_cast<size_t>(i)]));
      }
    }
    EXPECT_LE(peak, b.bound) << b.name << " at " << rate;
    EXPECT_GT(peak, 1e-3) << b.name << " at " << rate; // the block did pass signal

    // A non-finite value stuck in a recursive state either keeps poisoning the output or, behind
    // a guard, silences the block for good: after the bad block the sine must come through.
    // (The delay lines are left out of the second check: at high rates their echo of the sine
    // has not come back yet.)
    const bool passesDirectly = b.name.compare(0, 5, "delay") != 0;
    double recovered = 0.0;
    for (int k = 0; k < 30; ++k)
    {
      for (int i = 0; i < blockSize; ++i)
      {
        const double s = 0.3 * std::sin(0.01 * (k * blockSize + i));
        l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = s;
        if (k == 0 && i % 7 == 0)
          l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = bad[(i / 7) % 3];
      }
      b.process(l.data(), r.data(), blockSize);
      if (k == 0)
        continue; // what the bad block itself returns does not matter
      for (int i = 0; i < blockSize; ++i)
        ASSERT_TRUE(std::isfinite(l[static_cast<size_t>(i)]) && std::isfinite(r[static_cast<size_t>(i)]))
            << b.name << " at " << rate << " after non-finite input, block " << k;
      for (int i = 0; k >= 20 && i < blockSize; ++i)
        recovered = std::fmax(recovered, std::fabs(l[static_cast<size_t>(i)]));
    }
    if (passesDirectly)
    {
      EXPECT_GT(recovered, 1e-3) << b.name << " at " << rate << " is silent after non-finite input";
    }
  }
}

// One rate of each oversampling regime of the effect (8x, none with k = 6, 4x, 2x, none with
// k = 1), from the lowest to the highest supported rate.
INSTANTIATE_TEST_SUITE_P(Rates, DspSoak, ::testing::Values(22050, 32000, 44100, 96000, 192000));
