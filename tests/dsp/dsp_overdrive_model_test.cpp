// The pedal against a plain model written out here (every step for one sample before the
// next, the filters' own per-sample steps), for every switch setting and low-passes with and
// without a b1 term, block sizes around the processing's pipeline depth, input with NaN and
// infinities, and the filter histories handed from block to block. The base kernels give the
// model's samples exactly; the wide ones fuse multiply-adds and agree at rounding level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/CpuFeatures.h"
#include "dsp/OverdriveStage.h"
#include "dsp/Random.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

double Saturate(double v)
{
  const double w = 3.0 * v;
  double s = w / (0.37011709966 * w * w + 1.1605589854) + 0.1071000671 * w;
  s = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
  return s * 0.33;
}

struct Model
{
  FirstOrderFilter fa, fb, fc, fd;
  filters::BiquadState shelf;
  Random rng{0};

  explicit Model(const OverdriveStage& od, uint32_t seed) : fa(od.mFilterA), fb(od.mFilterB), fc(od.mFilterC), fd(od.mFilterD)
  {
    rng.Seed(seed);
  }

  double Step(const OverdriveStage& od, double in)
  {
    const double clean = std::isfinite(in) ? in : 0.0;
    double x = fa.Process(clean * (od.mDriveGain * 0.8));
    if (od.mSoftSaturation)
      x = x > 0.0 ? 1.0 - std::exp(-x) : -(1.0 - std::exp(-std::fabs(x)));
    else
      x = x > 0.7 ? 0.7 : (x < -0.7 ? -0.7 : x);
    x = fb.Process(x) + clean;
    if (od.mSoftSaturation)
      x = Saturate(x);
    x = fc.Process(x);
    const double dull = x - fd.Process(0.822172 * x);
    const double bright = od.mToneShelf.GetNumStages() > 0 ? shelf.Step(od.mToneShelf.GetStage(0), x) : x;
    double out = (1.0 - od.mTone) * dull + od.mTone * bright;
    out = out * od.mLevel * (od.mLevelTaper ? 1.0 - 0.7 * od.mDriveCurve : 1.0);
    if (od.mSoftSaturation)
      out = Saturate(std::exp(2.40620142217873) * out);
    if (od.mNoise)
      out += static_cast<double>(static_cast<float>(rng.Next()) / 16383.5f - 1.0f) * 0.00001;
    return out;
  }
};

std::vector<double> Input(int n)
{
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<size_t>(i)] = 0.3 * std::sin(0.004 * i) * std::sin(0.0003 * i) + 0.05 * std::sin(0.21 * i);
  x[2] = std::numeric_limits<double>::quiet_NaN();
  x[700] = std::numeric_limits<double>::infinity();
  x[701] = -std::numeric_limits<double>::infinity();
  return x;
}

} // namespace

TEST(DspOverdriveModel, EverySwitchSettingAndBlockSizeMatchesThePlainModel)
{
  const int total = 3000;
  const std::vector<double> x = Input(total);
  const int blocks[] = {1, 2, 3, 4, 5, 64, 1024, 3000};
  for (const bool base : {true, false})
  {
    ForceBaseVectors(base);
    for (int setting = 0; setting < 16; ++setting)
    {
      const bool soft = setting & 8, noise = setting & 4, shelf = setting & 2, plainLowPasses = setting & 1;
      auto configure = [&](OverdriveStage& od) {
        od.Seed(3);
        od.SetSampleRate(192000);
        od.SetDrive(0.8);
        od.SetTone(0.3);
        od.SetLevel(0.6);
        od.mSoftSaturation = soft;
        od.mNoise = noise;
        od.mLevelTaper = true;
        if (!shelf)
          od.mToneShelf.SetStages(nullptr, 0);
        if (!plainLowPasses) // filter records filled from outside may carry any b1
          od.mFilterB.b1 = 0.01;
      };
      auto ref = std::make_unique<OverdriveStage>();
      configure(*ref);
      Model model(*ref, 3);
      std::vector<double> want(x.size());
      for (size_t i = 0; i < x.size(); ++i)
        want[i] = model.Step(*ref, x[i]);
      for (int block : blocks)
      {
        auto od = std::make_unique<OverdriveStage>();
        configure(*od);
        std::vector<double> got = x;
        for (int at = 0; at < total; at += block)
          od->ProcessBlock(got.data() + at, std::min(block, total - at));
        const auto where = ::testing::Message() << (base ? "base" : "wide") << " kernels, soft " << soft << ", noise "
                                                << noise << ", shelf " << shelf << ", plain low-passes "
                                                << plainLowPasses << ", block " << block;
        if (base)
        {
          double worst = 0.0;
          for (size_t i = 0; i < got.size(); ++i)
            worst = std::fmax(worst, std::fabs(got[i] - want[i]));
          EXPECT_EQ(worst, 0.0) << where;
        }
        else
        {
          EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(got, want)) << where;
        }
        // The histories left for the next block, the older ones included.
        for (auto [a, b] : {std::pair{&od->mFilterA, &model.fa}, std::pair{&od->mFilterB, &model.fb},
                            std::pair{&od->mFilterC, &model.fc}, std::pair{&od->mFilterD, &model.fd}})
        {
          const double pairs[4][2] = {{a->x1, b->x1}, {a->x2, b->x2}, {a->y1, b->y1}, {a->y2, b->y2}};
          for (const auto& v : pairs)
          {
            if (base)
              EXPECT_EQ(v[0], v[1]) << where;
            else
              EXPECT_NEAR(v[0], v[1], dsptest::kVectorPathTolerance * std::fmax(1.0, std::fabs(v[1]))) << where;
          }
        }
      }
    }
  }
  ForceBaseVectors(false);
}

TEST(DspOverdriveModel, WideKernelsFollowTheBaseOnesThroughSettingChanges)
{
  // The wide kernels keep some histories before the input gains and take the level into the
  // branch weights, and short blocks take another wide kernel than long ones: drive, tone and
  // level changes between blocks of changing length, a pedal never given a drive (no drive
  // gain at all), and a switch to soft saturation and back must still give the base kernels'
  // samples to rounding level.
  const std::vector<double> x = Input(6000);
  std::vector<double> out[2];
  for (const bool base : {true, false})
  {
    ForceBaseVectors(base);
    auto od = std::make_unique<OverdriveStage>();
    od->Seed(5);
    od->SetSampleRate(176400);
    od->mNoise = false;
    od->mSoftSaturation = false;
    std::vector<double> got = x;
    const int blocks[] = {500, 37, 700, 159, 160, 1024, 3, 400};
    const int total = static_cast<int>(got.size());
    for (int at = 0, k = 0; at < total; ++k)
    {
      const int block = std::min(blocks[k % 8], total - at);
      switch (k)
      {
      case 2: od->SetDrive(0.9); break;
      case 4: od->SetDrive(0.2); od->SetTone(0.8); break;
      case 6: od->SetLevel(0.25); od->mLevelTaper = false; break;
      case 7: od->mSoftSaturation = true; break;
      case 8: od->mSoftSaturation = false; od->SetDrive(0.6); break;
      default: break;
      }
      od->ProcessBlock(got.data() + at, block);
      at += block;
    }
    out[base ? 0 : 1] = got;
  }
  ForceBaseVectors(false);
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[1]));
  double peak = 0.0;
  for (double v : out[0])
    peak = std::fmax(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01); // the first blocks, without drive gain, still carry the clean signal
}

TEST(DspOverdriveModel, OverflowInsideABlockIsClearedForTheNext)
{
  // A finite input so large that the drive gain overflows it makes the filters' sums
  // non-finite; every kernel must leave clean histories for the next block, which then sounds
  // as it would from a fresh pedal.
  for (const bool base : {true, false})
  {
    ForceBaseVectors(base);
    for (int block : {64, 512})
    {
      auto configure = [](OverdriveStage& od) {
        od.Seed(9);
        od.SetSampleRate(192000);
        od.SetDrive(0.7);
        od.mNoise = false;
        od.mSoftSaturation = false;
      };
      OverdriveStage hit, fresh;
      configure(hit);
      configure(fresh);
      const std::vector<double> src = Input(3000);
      std::vector<double> first(src.begin(), src.begin() + block), second(src.begin() + block, src.begin() + 2 * block);
      first[static_cast<size_t>(block / 3)] = 1e308;
      hit.ProcessBlock(first.data(), block);
      std::vector<double> a = second, b = second;
      hit.ProcessBlock(a.data(), block);
      fresh.ProcessBlock(b.data(), block);
      for (double v : a)
        ASSERT_TRUE(std::isfinite(v)) << (base ? "base" : "wide") << ", block " << block;
      EXPECT_EQ(a, b) << (base ? "base" : "wide") << ", block " << block;
    }
  }
  ForceBaseVectors(false);
}
