// Denormal flushing of every block's processing call: a block fed with subnormal input (which
// denormals-are-zero reads as silence) must return exact zeros, never subnormal numbers, which
// would make silence many times slower to process than sound.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/CabinetEQ.h"
#include "dsp/DWNReverb.h"
#include "dsp/HalfBandOversampler.h"
#include "dsp/OverdriveStage.h"

using namespace plugkit;

namespace {

constexpr int kFrames = 256;

struct Case
{
  std::string name;
  std::function<void(double* buf, int n)> process; // mono, in place
};

std::vector<Case> Cases()
{
  std::vector<Case> cases;

  auto amp = std::make_shared<AmpModel>();
  amp->SeedTolerances(3);
  amp->SetSampleRate(48000);
  amp->SetHighTreble(0.5);
  cases.push_back({"amp", [amp](double* b, int n) { amp->ProcessBlock(b, n); }});

  auto od = std::make_shared<OverdriveStage>();
  od->SetSampleRate(192000);
  od->mNoise = false;
  od->mSoftSaturation = false;
  od->SetDrive(0.5);
  cases.push_back({"overdrive", [od](double* b, int n) { od->ProcessBlock(b, n); }});

  auto cab = std::make_shared<CabinetEQ>();
  cab->SetSampleRate(48000);
  cases.push_back({"cabinet", [cab](double* b, int n) { cab->ProcessBlock(b, n); }});

  auto os = std::make_shared<HalfBandOversampler>(HalfBandOversampler::k4x, true, 1, 1);
  os->Reset(kFrames);
  cases.push_back({"oversampler", [os](double* b, int n) {
                     double* ch[1] = {b};
                     os->ProcessBlock(ch, ch, n, 1, 1, [](double** in, double** out, int m) {
                       std::memmove(out[0], in[0], sizeof(double) * static_cast<size_t>(m));
                     });
                   }});

  // A low rate keeps the room reverb's two-second lines small.
  auto room = std::make_shared<DWNReverb>();
  room->SetSampleRate(8000);
  room->SetDamping(0.6);
  room->SetLowCut(0.5);
  room->SetOversampling(1);
  room->mX = 3.0;
  room->mY = 4.8;
  room->mZ = 6.99;
  room->UpdateRoomModes();
  room->SetMix(0.5);
  cases.push_back({"room reverb", [room](double* b, int n) {
                     std::vector<double> il(static_cast<size_t>(2 * n));
                     for (int i = 0; i < n; ++i)
                       il[static_cast<size_t>(2 * i)] = il[static_cast<size_t>(2 * i + 1)] = b[i];
                     room->ProcessBlock(il.data(), n);
                     for (int i = 0; i < n; ++i)
                       b[i] = il[static_cast<size_t>(2 * i)];
                   }});
  return cases;
}

} // namespace

TEST(DspRealtime, SubnormalInputComesOutAsExactZeros)
{
  // The test itself runs without the flush: a subnormal survives arithmetic here.
  volatile double tiny = DBL_MIN / 8.0;
  ASSERT_NE(tiny * 0.99, 0.0);

  for (Case& c : Cases())
  {
    std::vector<double> buf(kFrames, DBL_MIN / 8.0);
    for (int i = 1; i < kFrames; i += 2)
      buf[static_cast<size_t>(i)] = -DBL_MIN / 3.0;
    c.process(buf.data(), kFrames);
    int nonZero = 0;
    for (double v : buf)
      nonZero += v != 0.0;
    EXPECT_EQ(nonZero, 0) << c.name;
  }
}
