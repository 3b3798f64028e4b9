// Room reverb: room-mode periods, reconfiguration for a new rate, mix, width and settings
// that must not break the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/DWNReverb.h"
#include "dsp/Random.h"
#include "dsp/MemoryBlock.h"
#include "dsp/PreparedArray.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

// The effect's reset sequence, then "Room size" at its minimum (B = 0).
std::unique_ptr<DWNReverb> MakeReverb(int rate)
{
  auto r = std::make_unique<DWNReverb>();
  ConfigureEffectRoom(*r, rate);
  const double x = 3.0 * 0.0 + 3.0;
  r->mX = x;
  r->UpdateRoomModes();
  r->mY = 1.6 * x;
  r->UpdateRoomModes();
  r->mZ = 2.33 * x;
  r->UpdateRoomModes();
  return r;
}

std::vector<double> StereoNoise(int frames, uint32_t seed)
{
  Random rng(seed);
  std::vector<double> v(static_cast<size_t>(2 * frames));
  for (double& x : v)
    x = (rng.Next() / 16383.5 - 1.0) * 0.5;
  return v;
}

struct Periods
{
  int axial[3][2];      // first mode of X, Y, Z: left, right
  int tangential[3][2]; // YZ, XZ, XY
  int oblique[2];
  int axialX10Left; // tenth mode of X
  int oblique10Right;
};

// Independently computed (room 3 x 4.8 x 6.99 m, 171 m/s half speed of sound).
const Periods k441 = {
    {{780, 774}, {1248, 1238}, {1817, 1803}}, {{1020, 1029}, {711, 717}, {656, 661}}, {617, 618}, 78, 62};
const Periods k960 = {
    {{1698, 1684}, {2716, 2695}, {3956, 3924}}, {{2221, 2239}, {1548, 1560}, {1428, 1440}}, {1343, 1346}, 170, 135};

void ExpectPeriods(DWNReverb& r, const Periods& p)
{
  for (int d = 0; d < 3; ++d)
  {
    EXPECT_EQ(r.GetAxial(d * 10).GetPeriod(), p.axial[d][0]) << "axial group " << d;
    EXPECT_EQ(r.GetAxial(d * 10 + 30).GetPeriod(), p.axial[d][1]) << "axial group " << d;
    EXPECT_EQ(r.GetTangential(d * 10).GetPeriod(), p.tangential[d][0]) << "tangential group " << d;
    EXPECT_EQ(r.GetTangential(d * 10 + 30).GetPeriod(), p.tangential[d][1]) << "tangential group " << d;
  }
  EXPECT_EQ(r.GetOblique(0).GetPeriod(), p.oblique[0]);
  EXPECT_EQ(r.GetOblique(10).GetPeriod(), p.oblique[1]);
  EXPECT_EQ(r.GetAxial(9).GetPeriod(), p.axialX10Left);
  EXPECT_EQ(r.GetOblique(19).GetPeriod(), p.oblique10Right);
}

} // namespace

// One reverb for both rates: each instance holds 140 lines of two seconds.
TEST(DspRoomReverb, RoomModePeriodsAndRateChange)
{
  auto r = MakeReverb(44100);
  EXPECT_EQ(r->GetAxial(0).GetSize(), 88200); // two seconds per line
  ExpectPeriods(*r, k441);

  // A new rate alone (room size unchanged) must bring periods, damping and low-cut to what a
  // reverb built at 96 kHz has.
  r->SetSampleRate(96000);
  EXPECT_EQ(r->GetAxial(0).GetSize(), 192000);
  ExpectPeriods(*r, k960);
  FirstOrderFilter damping, lowCut;
  damping.SetLowPass(15000.0 - 0.6 * 14000.0, 96000.0);
  lowCut.SetHighPass(0.5 * 0.5 * 380.0 + 20.0, 96000.0);
  for (int i = 0; i < 60; ++i)
  {
    EXPECT_DOUBLE_EQ(r->GetAxial(i).mDamping.a1, damping.a1) << i;
    EXPECT_DOUBLE_EQ(r->GetTangential(i).mLowCut.a1, lowCut.a1) << i;
    EXPECT_DOUBLE_EQ(r->GetTangential(i).mLowCut.b0, lowCut.b0) << i;
  }
  for (int i = 0; i < 20; ++i)
    EXPECT_DOUBLE_EQ(r->GetOblique(i).mDamping.a1, damping.a1) << i;

  // The rest of the effect's reset sequence changes none of it.
  r->mGain = 1.0;
  r->SetDamping(0.6);
  r->SetLowCut(0.5);
  r->SetOversampling(1);
  ExpectPeriods(*r, k960);
  EXPECT_DOUBLE_EQ(r->GetAxial(5).mDamping.a1, damping.a1);
}

// The behavioural tests run at a low rate, which keeps each instance's storage small.
constexpr int kSmallRate = 8000;

TEST(DspRoomReverb, MixZeroReturnsInputAndWidthZeroIsMono)
{
  auto r = MakeReverb(kSmallRate);
  r->SetMix(0.0);
  std::vector<double> buf = StereoNoise(2000, 1);
  const std::vector<double> in = buf;
  r->ProcessBlock(buf.data(), 2000);
  EXPECT_EQ(buf, in);

  r->SetMix(1.0);
  r->mWidth = 0.0;
  std::vector<double> wet = StereoNoise(4000, 2);
  r->ProcessBlock(wet.data(), 4000);
  double energy = 0.0;
  for (int i = 0; i < 4000; ++i)
  {
    ASSERT_DOUBLE_EQ(wet[2 * i], wet[2 * i + 1]);
    energy += wet[2 * i] * wet[2 * i];
  }
  EXPECT_GT(energy, 0.0); // the network has already been fed for 2000 frames

  // Width 1: the width stage passes both channels; width 2 doubles the side signal and
  // halves the mid, so with decorrelated channels the outputs differ.
  auto a = MakeReverb(kSmallRate), b = MakeReverb(kSmallRate);
  b->mWidth = 2.0;
  std::vector<double> x = StereoNoise(3000, 3), y = x;
  a->ProcessBlock(x.data(), 3000);
  b->ProcessBlock(y.data(), 3000);
  for (int i = 0; i < 3000; ++i)
  {
    const double mid = (x[2 * i] + x[2 * i + 1]) * 0.5, side = (x[2 * i] - x[2 * i + 1]) * 0.5;
    ASSERT_NEAR(y[2 * i], mid * 0.5 + side * 2.0, 1e-12);
    ASSERT_NEAR(y[2 * i + 1], mid * 0.5 - side * 2.0, 1e-12);
  }
}

TEST(DspRoomReverb, OddSettingsStayFinite)
{
  auto r = MakeReverb(kSmallRate);
  for (int n : {0, 3, 10, 1000})
  {
    r->mLinesPerGroup = n;
    std::vector<double> buf = StereoNoise(1500, 4);
    r->ProcessBlock(buf.data(), 1500);
    for (double v : buf)
      ASSERT_TRUE(std::isfinite(v)) << n;
  }
  // Before any room size: all lines at their shortest period.
  DWNReverb bare;
  bare.SetSampleRate(kSmallRate);
  std::vector<double> buf = StereoNoise(500, 5);
  bare.ProcessBlock(buf.data(), 500);
  for (double v : buf)
    ASSERT_TRUE(std::isfinite(v));
  // A single room dimension set (the first of the three updates) gives finite periods.
  bare.mX = 3.0;
  bare.UpdateRoomModes();
  EXPECT_EQ(bare.GetAxial(0).GetPeriod(), 141); // round(8000 x 1.008 x 3 / 171)
  EXPECT_EQ(bare.GetAxial(10).GetPeriod(), 0);
}

namespace {

double Peak(const std::vector<double>& v);
void SetRoomSize(DWNReverb& r, double plain);

enum class Width
{
  kWidest, // the widest kernels the processor has
  kWide,   // held at the wide ones
  kBase,
};

// Runs noise through a reverb in blocks of `block` frames, on the given kernels.
std::vector<double> RenderPath(DWNReverb& r, Width width, int frames, int block)
{
  HoldWideVectors(width == Width::kWide);
  ForceBaseVectors(width == Width::kBase);
  std::vector<double> buf = StereoNoise(frames, 6);
  for (int done = 0; done < frames; done += block)
    r.ProcessBlock(buf.data() + 2 * done, std::min(block, frames - done));
  ForceBaseVectors(false);
  HoldWideVectors(false);
  return buf;
}

} // namespace

// The kernel widths compute the same operations in the same order: the wide and base ones the
// same samples at rounding level (the wide one fusing its multiply-adds), the widest the wide
// one's samples to the last bit (where the processor has it). For runs cut short by the block
// (partial vectors), runs that wrap at the end of a line's cycle, lanes that pad the last
// block (fewer lines per group), a last block of eight lanes after blocks of sixteen (five
// lines per group), and lines that have no storage yet (no rate set).
TEST(DspRoomReverb, VectorPathsGiveTheSameSamples)
{
  const bool widest = UseWidestVectors();
  for (int lines : {10, 5, 3})
    for (int block : {1, 37, 256, 1500})
    {
      auto a = MakeReverb(kSmallRate), b = MakeReverb(kSmallRate), c = MakeReverb(kSmallRate);
      a->mLinesPerGroup = b->mLinesPerGroup = c->mLinesPerGroup = lines;
      const std::vector<double> wide = RenderPath(*a, Width::kWide, 3000, block);
      const std::vector<double> base = RenderPath(*b, Width::kBase, 3000, block);
      ASSERT_TRUE(dsptest::AgreeAtRoundingLevel(wide, base)) << lines << " lines per group, blocks of " << block;
      EXPECT_GT(Peak(wide), 1e-3);
      if (widest)
      {
        ASSERT_EQ(RenderPath(*c, Width::kWidest, 3000, block), wide)
            << lines << " lines per group, blocks of " << block;
      }
    }
  DWNReverb bareA, bareB, bareC;
  const std::vector<double> wide = RenderPath(bareA, Width::kWide, 300, 64);
  const std::vector<double> base = RenderPath(bareB, Width::kBase, 300, 64);
  EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(wide, base));
  for (double v : wide)
    ASSERT_TRUE(std::isfinite(v));
  if (widest)
  {
    EXPECT_EQ(RenderPath(bareC, Width::kWidest, 300, 64), wide);
  }
}

// How the frames are cut into blocks changes nothing: the diffusers fill and drain their
// pipeline at every block's ends (and run frame by frame in the shortest blocks), the lines
// run in runs that end with the block.
TEST(DspRoomReverb, BlockSizesGiveTheSameSamples)
{
  auto whole = MakeReverb(kSmallRate);
  SetRoomSize(*whole, 4.0);
  const std::vector<double> expected = RenderPath(*whole, Width::kWidest, 2000, 2000);
  for (int block : {1, 2, 3, 4, 5, 7, 8, 37, 256})
  {
    auto r = MakeReverb(kSmallRate);
    SetRoomSize(*r, 4.0);
    ASSERT_EQ(RenderPath(*r, Width::kWidest, 2000, block), expected) << "blocks of " << block;
  }
}

// Non-finite input samples are read as silence whichever way the frames come in: straight
// through ProcessSamples (which guards them itself) or through ProcessBlock (whose guard
// runs first, the reverb then mixing its wet frames into the guarded input in place), on every
// kernel width, in blocks that run the diffusers frame by frame or as a pipeline.
TEST(DspRoomReverb, NonFiniteInputReadsAsSilenceOnEveryEntry)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct
  {
    int frame, channel;
    double value;
  } bad[] = {{0, 0, nan}, {3, 1, inf}, {40, 0, -inf}, {41, 1, nan}, {777, 0, inf}, {1199, 1, -nan}};
  for (Width width : {Width::kWidest, Width::kWide, Width::kBase})
    for (int block : {1, 3, 256, 1200})
      for (double mix : {1.0, 0.35})
      {
        std::vector<double> clean = StereoNoise(1200, 8);
        std::vector<double> dirty = clean;
        for (const auto& b : bad)
        {
          dirty[2 * b.frame + b.channel] = b.value;
          clean[2 * b.frame + b.channel] = 0.0;
        }
        HoldWideVectors(width == Width::kWide);
        ForceBaseVectors(width == Width::kBase);
        auto expected = MakeReverb(kSmallRate), direct = MakeReverb(kSmallRate), mixed = MakeReverb(kSmallRate);
        mixed->SetMix(mix);
        std::vector<double> a = clean, b = dirty, c = dirty;
        for (int done = 0; done < 1200; done += block)
        {
          const int n = std::min(block, 1200 - done);
          expected->ProcessSamples(a.data() + 2 * done, n);
          direct->ProcessSamples(b.data() + 2 * done, n);
          mixed->ProcessBlock(c.data() + 2 * done, n);
        }
        ForceBaseVectors(false);
        HoldWideVectors(false);
        const std::string where =
            "blocks of " + std::to_string(block) + ", kernels " + std::to_string(static_cast<int>(width));
        ASSERT_EQ(b, a) << "ProcessSamples, " << where;
        for (size_t i = 0; i < a.size(); ++i)
          ASSERT_EQ(c[i], a[i] * mix + clean[i] * (1.0 - mix)) << "ProcessBlock, mix " << mix << ", " << where;
        EXPECT_GT(Peak(a), 1e-3);
      }
}

// The lanes carry the lines' filters and walks from block to block and give them back only
// when something else needs the lines. Every settings change must take them back first: a
// reverb whose lines are read after every block (which gives them back each time) and one left
// alone must give the same samples through changes of damping, low cut, room size, lines per
// group, largest room and rate.
TEST(DspRoomReverb, SettingsChangesFindTheLinesAsTheLanesLeftThem)
{
  using Change = void (*)(DWNReverb&);
  const std::vector<std::pair<const char*, Change>> changes = {
      {"damping", [](DWNReverb& r) { r.SetDamping(0.2); }},
      {"low cut", [](DWNReverb& r) { r.SetLowCut(0.9); }},
      {"room size", [](DWNReverb& r) { SetRoomSize(r, 2.5); }},
      {"lines per group", [](DWNReverb& r) { r.mLinesPerGroup = 4; }},
      {"lines per group back", [](DWNReverb& r) { r.mLinesPerGroup = 10; }},
      {"largest room",
       [](DWNReverb& r) {
         r.SetLargestRoom(RoomDimensions{7.0, 11.0, 16.0});
       }},
      {"rate", [](DWNReverb& r) { r.SetSampleRate(kSmallRate * 2); }},
  };
  auto alone = MakeReverb(kSmallRate), read = MakeReverb(kSmallRate);
  SetRoomSize(*alone, 6.0);
  SetRoomSize(*read, 6.0);
  constexpr int kBlock = 97;
  std::vector<double> a = StereoNoise(kBlock * 40, 9), b = a;
  int block = 0;
  for (const auto& change : changes)
    for (int k = 0; k < 5; ++k, ++block)
    {
      if (k == 2)
      {
        change.second(*alone);
        change.second(*read);
      }
      alone->ProcessBlock(a.data() + 2 * kBlock * block, kBlock);
      read->ProcessBlock(b.data() + 2 * kBlock * block, kBlock);
      (void)read->GetAxial(0);
      ASSERT_EQ(std::vector<double>(a.begin() + 2 * kBlock * block, a.begin() + 2 * kBlock * (block + 1)),
                std::vector<double>(b.begin() + 2 * kBlock * block, b.begin() + 2 * kBlock * (block + 1)))
          << "after " << change.first << ", block " << k;
    }
  for (int i = 0; i < 60; ++i)
    ASSERT_EQ(alone->GetAxial(i).GetPosition(), read->GetAxial(i).GetPosition()) << "line " << i;
  EXPECT_GT(Peak(a), 1e-3);
}

namespace {

void SetRoomSize(DWNReverb& r, double plain)
{
  const double f = 3.0 * (plain - 1.0) / 9.0 + 3.0;
  r.mX = f;
  r.UpdateRoomModes();
  r.mY = 1.6 * f;
  r.UpdateRoomModes();
  r.mZ = 2.33 * f;
  r.UpdateRoomModes();
}

double Peak(const std::vector<double>& v)
{
  double p = 0.0;
  for (double x : v)
    p = std::fmax(p, std::fabs(x));
  return p;
}

} // namespace

// A room-size change must bring each line's position inside its new cycle. Otherwise, while
// the size moves, the position climbs through storage that an earlier, larger room filled,
// and audio seconds old comes back as room echoes. Without the shared feedback (decay 0) each
// line is a plain delay, so once the current cycle has been flushed with silence nothing may
// come out, however the size moves.
TEST(DspRoomReverb, SizeSweepReplaysNoAudioOlderThanTheLongestPeriod)
{
  constexpr int kRate = 48000;
  auto r = MakeReverb(kRate);
  r->mDecay = 0.0;
  std::vector<double> buf;

  SetRoomSize(*r, 10.0); // the largest room fills the longest cycles with noise
  buf = StereoNoise(kRate / 4, 5);
  r->ProcessBlock(buf.data(), kRate / 4);
  ASSERT_GT(Peak(buf), 0.01);

  SetRoomSize(*r, 5.0); // a smaller room, flushed with silence for far longer than any period
  int longest = 0;
  for (int i = 0; i < 60; ++i)
    longest = std::max({longest, r->GetAxial(i).GetPeriod(), r->GetTangential(i).GetPeriod()});
  buf.assign(static_cast<size_t>(2 * kRate / 4), 0.0);
  r->ProcessBlock(buf.data(), kRate / 4);
  ASSERT_GT(kRate / 4, 3 * longest);

  // The size moves down every 64 frames in silence: only silence may come out.
  double peak = 0.0;
  for (int step = 0; step < 400; ++step)
  {
    SetRoomSize(*r, 5.0 - 4.0 * step / 399.0);
    buf.assign(128, 0.0);
    r->ProcessBlock(buf.data(), 64);
    peak = std::fmax(peak, Peak(buf));
    for (int i = 0; i < 60; ++i)
      ASSERT_LE(r->GetAxial(i).GetPosition(), r->GetAxial(i).GetPeriod()) << "step " << step << ", line " << i;
  }
  EXPECT_LT(peak, 1e-9);
}

namespace {

// Every line at the period its delay asks for, or (clamped) at what its storage allows.
void ExpectEveryLine(DWNReverb& r, bool clamped, const char* what)
{
  for (int i = 0; i < 60; ++i)
    for (const SimpleDelay* line : {&r.GetAxial(i), &r.GetTangential(i)})
    {
      const int asked = line->PeriodFor(line->mDelay);
      ASSERT_LE(line->GetPeriod(), line->GetLongestPeriod()) << what << ", line " << i;
      ASSERT_LE(line->GetPosition(), line->GetPeriod()) << what << ", line " << i;
      if (!clamped)
      {
        ASSERT_EQ(line->GetPeriod(), asked) << what << ", line " << i;
      }
    }
  for (int i = 0; i < 20; ++i)
  {
    const SimpleDelay& line = r.GetOblique(i);
    ASSERT_LE(line.GetPeriod(), line.GetLongestPeriod()) << what << ", oblique " << i;
    if (!clamped)
    {
      ASSERT_EQ(line.GetPeriod(), line.PeriodFor(line.mDelay)) << what << ", oblique " << i;
    }
  }
}

} // namespace

// A room-size change runs on the audio thread: once the rate is set, sweeping the size through
// its whole range (each dimension set on its own, as the effect does) must never ask the
// system for memory, and every line must still get the period its room asks for.
TEST(DspRoomReverb, SizeChangesNeverAskForMemory)
{
  for (int rate : {44100, 48000, 96000, 192000})
  {
    auto r = MakeReverb(rate);
    const size_t growths = MemoryBlock::Allocations();
    double peak = 0.0;
    for (int step = 0; step <= 60; ++step)
    {
      const double size = step <= 30 ? 1.0 + 9.0 * step / 30.0 : 10.0 - 9.0 * (step - 30) / 30.0;
      SetRoomSize(*r, size);
      ExpectEveryLine(*r, false, "sweep");
      std::vector<double> buf = StereoNoise(64, static_cast<uint32_t>(step + 1));
      r->ProcessBlock(buf.data(), 64);
      peak = std::fmax(peak, Peak(buf));
      for (double v : buf)
        ASSERT_TRUE(std::isfinite(v)) << rate;
    }
    EXPECT_EQ(MemoryBlock::Allocations(), growths) << rate;
    EXPECT_GT(peak, 1e-3);
    // The longest line of all (lowest Z mode, left) gets its whole period at the largest size.
    SetRoomSize(*r, 10.0);
    EXPECT_EQ(r->GetAxial(20).GetPeriod(), std::lround(rate * 1.008 * 2.33 * 6.0 / 171.0)) << rate;
  }
}

// A room beyond the largest one the reverb prepared for holds its lines to the storage they
// have (safely, without asking for memory on the audio thread); preparing for it gives them
// their periods.
TEST(DspRoomReverb, RoomsBeyondTheLargestAreHeldToTheirStorage)
{
  auto r = MakeReverb(kSmallRate);
  const size_t growths = MemoryBlock::Allocations();
  r->mX = 20.0;
  r->mY = 30.0;
  r->mZ = 40.0;
  r->UpdateRoomModes();
  EXPECT_EQ(MemoryBlock::Allocations(), growths);
  ExpectEveryLine(*r, true, "beyond");
  EXPECT_LT(r->GetAxial(20).GetPeriod(), r->GetAxial(20).PeriodFor(r->GetAxial(20).mDelay));
  std::vector<double> buf = StereoNoise(3000, 9);
  r->ProcessBlock(buf.data(), 3000);
  for (double v : buf)
    ASSERT_TRUE(std::isfinite(v));

  r->SetLargestRoom(RoomDimensions{20.0, 30.0, 40.0});
  r->UpdateRoomModes();
  ExpectEveryLine(*r, false, "prepared");
  // The rate changes; the larger room stays prepared.
  r->SetSampleRate(2 * kSmallRate);
  ExpectEveryLine(*r, false, "new rate");
  r->ProcessBlock(buf.data(), 3000);
  for (double v : buf)
    ASSERT_TRUE(std::isfinite(v));
}

// The array behind the lines: what is claimed never exceeds what was made usable and never
// allocates; a new size and new memory (its own or a part of its owner's block) keep the
// claimed values; clearing zeroes them.
TEST(DspRoomReverb, PreparedArrayClaimsOnlyUsableMemory)
{
  PreparedArray a;
  a.Resize(100000);
  EXPECT_EQ(a.Usable(), 0u);
  EXPECT_EQ(a.Claim(10), 0u); // nothing usable yet
  ASSERT_TRUE(a.MakeUsable(1000));
  EXPECT_EQ(a.Usable(), 1000u);
  EXPECT_EQ(a.Claimed(), 0u); // usable is not claimed
  const size_t before = MemoryBlock::Allocations();
  EXPECT_EQ(a.Claim(600), 600u);
  EXPECT_EQ(a.Claim(a.Usable() + 5000), a.Usable()); // held to what is usable
  EXPECT_EQ(MemoryBlock::Allocations(), before);
  for (size_t i = 0; i < a.Claimed(); ++i)
    a.Data()[i] = 1.0 + static_cast<double>(i);
  a.Resize(50000);
  EXPECT_EQ(a.Data()[599], 600.0);
  MemoryBlock block;
  ASSERT_TRUE(block.Allocate(2000));
  a.Adopt(block.Data(), 2000);
  EXPECT_EQ(a.Data(), block.Data());
  EXPECT_EQ(a.Usable(), 2000u);
  EXPECT_EQ(a.Data()[999], 1000.0);
  EXPECT_EQ(a.Data()[1999], 0.0);
  a.Clear();
  EXPECT_EQ(a.Data()[999], 0.0);
  EXPECT_TRUE(a.MakeUsable(a.Size() + 10)); // held to the size
  EXPECT_EQ(a.Usable(), a.Size());
}

// The lines and the history take their memory in one block per set-up, whatever the rate.
TEST(DspRoomReverb, OneBlockPerSetUp)
{
  auto r = MakeReverb(kSmallRate);
  for (int rate : {48000, 192000, 44100})
  {
    const size_t before = MemoryBlock::Allocations();
    r->SetSampleRate(rate);
    EXPECT_EQ(MemoryBlock::Allocations() - before, 1u) << rate;
  }
  const size_t before = MemoryBlock::Allocations();
  r->SetLargestRoom(RoomDimensions{7.0, 11.0, 16.0});
  EXPECT_EQ(MemoryBlock::Allocations() - before, 1u);
}
