// The pedal against a plain model written out here (every step for one sample before the
// next, the filters' own per-sample steps), for every switch setting and low-passes with and
// without a b1 term, block sizes around the processing's pipeline depth, input with NaN and
// infinities, and the filter histories handed from block to block. The base kernels give the
// model's samples exactly; the wide and widest ones fuse multiply-adds and agree at rounding
// level, and the widest give the wide ones' samples to the last bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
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

  explicit Model(const OverdriveStage& od, uint32_t seed)
      : fa(od.mFilterA), fb(od.mFilterB), fc(od.mFilterC), fd(od.mFilterD)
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

// The kernels a run takes: base (SSE2), wide (AVX2 with FMA), widest (AVX-512 where the
// processor has it).
enum class Path
{
  kBase,
  kWide,
  kWidest
};
constexpr Path kPaths[] = {Path::kBase, Path::kWide, Path::kWidest};

const char* Name(Path path) { return path == Path::kBase ? "base" : (path == Path::kWide ? "wide" : "widest"); }

// Switches to the path's kernels; false where the processor does not have them (the run is
// then left out).
bool Select(Path path)
{
  ForceBaseVectors(path == Path::kBase);
  HoldWideVectors(path == Path::kWide);
  switch (path)
  {
    case Path::kBase: return true;
    case Path::kWide: return UseWideVectors();
    case Path::kWidest: return UseWidestVectors();
  }
  return false;
}

void AutomaticPath()
{
  ForceBaseVectors(false);
  HoldWideVectors(false);
}

// Same bits, NaN included (a plain comparison would also pass -0 for +0).
::testing::AssertionResult SameBits(const std::vector<double>& a, const std::vector<double>& b)
{
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << "lengths differ: " << a.size() << " and " << b.size();
  for (size_t i = 0; i < a.size(); ++i)
    if (std::memcmp(&a[i], &b[i], sizeof(double)) != 0)
      return ::testing::AssertionFailure() << "sample " << i << ": " << a[i] << " and " << b[i];
  return ::testing::AssertionSuccess();
}

// Every filter history and the shelf's, in one list.
std::vector<double> Histories(OverdriveStage& od)
{
  std::vector<double> v;
  for (const FirstOrderFilter* f : {&od.mFilterA, &od.mFilterB, &od.mFilterC, &od.mFilterD})
    v.insert(v.end(), {f->x1, f->x2, f->y1, f->y2});
  if (od.mToneShelf.GetNumStages() > 0)
  {
    const filters::BiquadState& st = od.mToneShelf.GetState(0, 0);
    v.insert(v.end(), {st.x1, st.x2, st.y1, st.y2});
  }
  return v;
}

} // namespace

TEST(DspOverdriveModel, EverySwitchSettingAndBlockSizeMatchesThePlainModel)
{
  const int total = 3000;
  const std::vector<double> x = Input(total);
  const int blocks[] = {1, 2, 3, 4, 5, 64, 1024, 3000};
  for (const Path path : kPaths)
  {
    if (!Select(path))
      continue;
    const bool base = path == Path::kBase;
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
        const auto where = ::testing::Message()
            << Name(path) << " kernels, soft " << soft << ", noise " << noise << ", shelf " << shelf
            << ", plain low-passes " << plainLowPasses << ", block " << block;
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
  AutomaticPath();
}

TEST(DspOverdriveModel, WideKernelsFollowTheBaseOnesThroughSettingChanges)
{
  // The wide kernels keep some histories before the input gains and take the level into the
  // branch weights, and short blocks take another wide kernel than long ones: drive, tone and
  // level changes between blocks of changing length, a pedal never given a drive (no drive
  // gain at all), and a switch to soft saturation and back must still give the base kernels'
  // samples to rounding level.
  const std::vector<double> x = Input(6000);
  std::vector<double> out[3];
  for (const Path path : kPaths)
  {
    if (!Select(path))
      continue;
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
        case 4:
          od->SetDrive(0.2);
          od->SetTone(0.8);
          break;
        case 6:
          od->SetLevel(0.25);
          od->mLevelTaper = false;
          break;
        case 7: od->mSoftSaturation = true; break;
        case 8:
          od->mSoftSaturation = false;
          od->SetDrive(0.6);
          break;
        default: break;
      }
      od->ProcessBlock(got.data() + at, block);
      at += block;
    }
    out[static_cast<int>(path)] = got;
  }
  AutomaticPath();
  if (!out[1].empty())
  {
    EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[1]));
  }
  if (!out[2].empty())
  {
    EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(out[0], out[2]));
    EXPECT_TRUE(SameBits(out[1], out[2]));
  }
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
  for (const Path path : kPaths)
  {
    if (!Select(path))
      continue;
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
        ASSERT_TRUE(std::isfinite(v)) << Name(path) << ", block " << block;
      EXPECT_EQ(a, b) << Name(path) << ", block " << block;
    }
  }
  AutomaticPath();
}

TEST(DspOverdriveModel, WidestKernelGivesTheWideOnesBits)
{
  // The widest kernel does the wide one's products and sums in the same order, fused the same
  // way: samples and histories must match to the last bit (the signs of zeros and the NaNs an
  // overflow leaves included), for each switch setting the lanes run, blocks around the
  // shortest they take and longer than one piece, and histories handed from block to block.
  if (!UseWidestVectors())
    GTEST_SKIP() << "the processor lacks the widest vectors";
  struct Case
  {
    bool noise, shelf;
    double drive, tone, level;
    int block;
    bool overflow; // one sample the drive gain takes beyond the largest double
  };
  const Case cases[] = {
      {false, true, 0.6, 0.5, 0.7, 256, false},  {false, true, 1.0, 0.2, 1.0, 160, false},
      {false, true, 0.3, 0.9, 0.4, 161, false},  {false, false, 0.8, 0.4, 0.6, 1024, false},
      {true, true, 0.7, 0.5, 0.5, 512, false},   {true, false, 0.5, 0.1, 0.9, 300, false},
      {false, true, 0.0, 0.5, 1.0, 9000, false}, {false, true, 0.9, 0.6, 0.8, 400, true},
      {true, false, 0.4, 0.3, 0.3, 200, true},
  };
  const int total = 12000;
  std::vector<double> x = Input(total);
  for (int i = 4000; i < 7000; ++i)
    x[static_cast<size_t>(i)] = -0.0; // silence of negative zeros
  for (const Case& c : cases)
  {
    std::vector<double> out[2], state[2];
    for (const Path path : {Path::kWide, Path::kWidest})
    {
      ASSERT_TRUE(Select(path));
      auto od = std::make_unique<OverdriveStage>();
      od->Seed(11);
      od->SetSampleRate(192000);
      od->SetDrive(c.drive);
      od->SetTone(c.tone);
      od->SetLevel(c.level);
      od->mNoise = c.noise;
      od->mSoftSaturation = false;
      if (!c.shelf)
        od->mToneShelf.SetStages(nullptr, 0);
      std::vector<double> got = x;
      if (c.overflow)
        got[static_cast<size_t>(c.block + 17)] = 1e308;
      for (int at = 0; at < total; at += c.block)
        od->ProcessBlock(got.data() + at, std::min(c.block, total - at));
      const int k = path == Path::kWidest ? 1 : 0;
      out[k] = got;
      state[k] = Histories(*od);
    }
    const auto where = ::testing::Message() << "noise " << c.noise << ", shelf " << c.shelf << ", drive " << c.drive
                                            << ", block " << c.block << ", overflow " << c.overflow;
    EXPECT_TRUE(SameBits(out[0], out[1])) << where;
    EXPECT_TRUE(SameBits(state[0], state[1])) << where;
  }
  AutomaticPath();
}
