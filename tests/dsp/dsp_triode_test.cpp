// Tube curve table (headers and known samples exact, shape) and the triode stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/Denormals.h"
#include "dsp/TriodeStage.h"
#include "dsp/TubeCurve.h"
#include "tests/dsp/dsp_effect_setup.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

struct KnownCurve
{
  float min, max, scale, corner, first, middle, last;
};

// Header, first, middle (index 1000) and last samples of each curve.
const KnownCurve kKnown[kTubeCurveCount] = {
    {-5, 5, 200, 16264.863f, 338.49683f, 133.59596f, 106.65429f},
    {-5, 5, 200, 4424.043f, 338.49683f, 142.27621f, 118.529236f},
    {-5, 5, 200, 31628.566f, 238.03917f, 77.83633f, 64.79106f},
    {-5, 5, 200, 8602.97f, 238.03917f, 82.112236f, 70.500336f},
    {-5, 5, 200, 16367.2295f, 255.07993f, 58.900887f, 40.12113f},
    {-5, 5, 200, 4451.8867f, 255.07993f, 65.109474f, 48.246998f},
    {-5, 5, 200, 23405.139f, 339.75684f, 159.91309f, 135.59102f},
    {-5, 5, 200, 6366.1978f, 339.75684f, 167.73479f, 146.32927f},
    {-5, 5, 200, 19343.09f, 244.10661f, 54.633514f, 32.724876f},
    {-5, 5, 200, 5261.3203f, 244.10661f, 61.630917f, 42.2801f},
    {-5, 5, 200, 20352.295f, 339.87717f, 160.45805f, 135.28421f},
    {-5, 5, 200, 5535.824f, 339.87717f, 168.55156f, 146.4004f},
    {-42, 42, 23.8095f, 19834.863f, 380.27667f, 150.06305f, 146.00679f},
    {-42, 42, 23.8095f, 5395.083f, 380.27667f, 150.81935f, 147.05452f},
    {-42, 42, 23.8095f, 13223.242f, 413.5527f, 118.62719f, 113.13724f},
    {-42, 42, 23.8095f, 3596.722f, 413.5527f, 119.6573f, 114.54937f},
    {-42, 42, 23.8095f, 27535.457f, 467.58273f, 165.77333f, 156.54877f},
    {-42, 42, 23.8095f, 7489.6445f, 467.58273f, 167.49536f, 158.92926f},
    {-42, 42, 23.8095f, 20897.445f, 352.51288f, 110.8334f, 107.016495f},
    {-42, 42, 23.8095f, 5684.105f, 352.51288f, 111.547874f, 107.99992f},
    {-42, 42, 23.8095f, 15297.477f, 332.65372f, 104.18257f, 99.895905f},
    {-42, 42, 23.8095f, 4160.9136f, 332.65372f, 104.98198f, 101.00292f},
    {-42, 42, 23.8095f, 13528.981f, 345.98688f, 61.455917f, 55.59755f},
    {-42, 42, 23.8095f, 3679.883f, 345.98688f, 62.55189f, 57.10619f},
};

// Curve 1 at every 125th sample.
const float kCurve1Every125[17] = {338.49683f, 334.30923f, 323.36194f, 303.4476f,   275.3536f,  240.84631f,
                                   201.52745f, 161.91933f, 142.27621f, 134.5185f,   130.0461f,  126.94606f,
                                   124.58502f, 122.68268f, 121.09174f, 119.725624f, 118.529236f};

} // namespace

TEST(TubeCurves, HeadersAndKnownSamplesHoldExactly)
{
  for (int c = 0; c < kTubeCurveCount; ++c)
  {
    SCOPED_TRACE(c);
    const TubeCurve& t = GetTubeCurve(c);
    const KnownCurve& k = kKnown[c];
    EXPECT_EQ(t.min, k.min);
    EXPECT_EQ(t.max, k.max);
    EXPECT_EQ(t.scale, k.scale);
    EXPECT_EQ(t.count, 2001);
    EXPECT_EQ(t.corner, k.corner);
    EXPECT_EQ(t.samples[0], k.first);
    EXPECT_EQ(t.samples[1000], k.middle);
    EXPECT_EQ(t.samples[2000], k.last);
    for (int i = 1; i < t.count; ++i)
      ASSERT_LT(t.samples[i], t.samples[i - 1]) << "sample " << i;
    if (c % 2 == 0)
    {
      EXPECT_EQ(t.samples[0], GetTubeCurve(c + 1).samples[0]);
      EXPECT_NEAR(t.corner / GetTubeCurve(c + 1).corner, 3.6765, 1e-3);
    }
  }
  const TubeCurve& one = GetTubeCurve(1);
  for (int j = 0; j < 17; ++j)
    EXPECT_EQ(one.samples[125 * j], kCurve1Every125[j]) << 125 * j;
  EXPECT_EQ(static_cast<double>(one.corner), 4424.04296875);
  // The table index is clamped rather than read out of bounds.
  EXPECT_EQ(&GetTubeCurve(-3), &GetTubeCurve(0));
  EXPECT_EQ(&GetTubeCurve(99), &GetTubeCurve(23));
}

TEST(TubeCurves, LookupEdges)
{
  const TubeCurve& t = GetTubeCurve(1);
  const double s0 = t.samples[0], s1 = t.samples[1], last = t.samples[2000];
  EXPECT_EQ(TubeCurveLookup(t, -5.0 - 1.01 / 200), s0); // pos just below -1
  EXPECT_EQ(TubeCurveLookup(t, -100.0), s0);
  EXPECT_EQ(TubeCurveLookup(t, NAN), s0);
  EXPECT_NEAR(TubeCurveLookup(t, -5.0 - 0.5 / 200), s0 * 1.5 - s1 * 0.5, 1e-9); // first segment extended
  EXPECT_EQ(TubeCurveLookup(t, 5.0), last);
  EXPECT_EQ(TubeCurveLookup(t, 1e12), last);
  EXPECT_NEAR(TubeCurveLookup(t, 5.0 - 1.0 / 200), t.samples[1999], 1e-9);
  EXPECT_NEAR(TubeCurveLookup(t, 0.0), t.samples[1000], 1e-9);
  // Halfway between samples 657 and 658.
  EXPECT_NEAR(TubeCurveLookup(t, -5.0 + 657.5 / 200), 0.5 * (t.samples[657] + t.samples[658]), 1e-4);
}

TEST(TriodeStage, DefaultsStoresAndCurveCorners)
{
  TriodeStage t;
  EXPECT_EQ(t.GetCurve(), 0);
  EXPECT_EQ(t.GetSampleRate(), 44100);
  EXPECT_EQ(t.GetDCCorner(), 5);
  EXPECT_EQ(t.GetOffset(), 250.0);
  EXPECT_EQ(t.GetBiasResistor(), 2700.0);
  EXPECT_EQ(t.GetBias(), 2.5);
  EXPECT_EQ(t.GetGainResistor(), 100000.0);
  EXPECT_EQ(t.GetInputCorner(), 1000.0);
  EXPECT_EQ(t.mDCBlocker.b0, 0.0);
  EXPECT_EQ(t.mInputLowPass.a1, 0.0);

  t.SetCurve(0);
  EXPECT_EQ(t.GetInputCorner(), static_cast<double>(16264.863f));
  t.SetCurve(1);
  EXPECT_EQ(t.GetInputCorner(), 4424.04296875);
  EXPECT_GT(t.mInputLowPass.a1, 0.0);

  for (double bad : {0.0, -5.0, static_cast<double>(NAN)})
  {
    t.SetGainResistor(bad);
    EXPECT_EQ(t.GetGainResistor(), 1.0);
    t.SetBiasResistor(bad);
    EXPECT_EQ(t.GetBiasResistor(), 1.0);
  }
  t.SetGainResistor(0.5);
  EXPECT_EQ(t.GetGainResistor(), 0.5);
}

TEST(TriodeStage, ReadsTheCurveAtTheBiasPointAndBlocksDc)
{
  const int rate = 4 * 44100;
  TriodeStage t;
  test::SetUpTriodeLikeTheEffect(t, rate);
  // Silence reads the curve at pos = (0 - 1.713965 + 5) * 200, about 657.2; the first output
  // is that value plus the constant term, scaled by the DC blocker's b0.
  const TubeCurve& c = GetTubeCurve(1);
  const double pos = (0.0 - 1.713965 + 5.0) * 200.0;
  EXPECT_NEAR(pos, 657.2, 0.01);
  const int i = static_cast<int>(pos);
  const double v = c.samples[i] * (1.0 - (pos - i)) + c.samples[i + 1] * (pos - i);
  const double y = v + 100000.0 / 1500.0 * 1.713965 - 348.0;
  EXPECT_NEAR(t.ProcessSample(0.0), t.mDCBlocker.b0 * y, 1e-9);

  // After the DC blocker has settled, silence gives silence; a positive step drives the
  // decreasing curve down (the stage inverts), and the blocker pulls it back to zero.
  for (int k = 0; k < rate * 2; ++k)
    t.ProcessSample(0.0);
  EXPECT_NEAR(t.ProcessSample(0.0), 0.0, 1e-6);
  double first = 0.0;
  for (int k = 0; k < 200; ++k)
    first = t.ProcessSample(1.0);
  EXPECT_LT(first, -10.0);
  double late = 0.0;
  for (int k = 0; k < rate * 2; ++k)
    late = t.ProcessSample(1.0);
  EXPECT_NEAR(late, 0.0, 1e-3);
}

TEST(TriodeStage, ReconfigurationClearsHistoryAndBadInputDoesNotStick)
{
  TriodeStage a, b;
  test::SetUpTriodeLikeTheEffect(a, 96000);
  test::SetUpTriodeLikeTheEffect(b, 96000);
  for (int k = 0; k < 100; ++k)
    a.ProcessSample(0.3 * std::sin(0.01 * k));
  a.SetSampleRate(96000);
  for (int k = 0; k < 10; ++k)
    EXPECT_EQ(a.ProcessSample(0.1), b.ProcessSample(0.1));

  a.ProcessSample(NAN);
  a.ProcessSample(INFINITY);
  double out = 0.0;
  for (int k = 0; k < 1000; ++k)
    out = a.ProcessSample(0.1);
  EXPECT_TRUE(std::isfinite(out));
}

// The committed table must be what its generator writes (regenerated at build time).
TEST(TubeCurves, CommittedTableMatchesItsGenerator)
{
  auto read = [](const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const std::string regenerated = read(std::string(PLUGKIT_BINARY_DIR) + "/dsp_tube_curves_regenerated.cpp.txt");
  const std::string committed = read(std::string(PLUGKIT_SOURCE_DIR) + "/dsp/TubeCurveData.cpp");
  ASSERT_FALSE(regenerated.empty());
  EXPECT_TRUE(regenerated == committed) << "run dsp/tubes/generate_tube_curves.py";
}

// Runs of any length, in place or into another buffer, give the samples and filter histories
// of ProcessSample, bad input included: to the last bit on the base kernels, at rounding level
// on the wide ones (which fuse multiply-adds). On every width, every run length gives the same
// samples and histories to the last bit.
TEST(TriodeStage, RunsOfAnyLengthGiveTheSampleBySampleResult)
{
  std::vector<double> input(3000);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = 3.0 * std::sin(0.003 * static_cast<double>(i)) + ((i / 500) % 2 ? 2.0 : -1.0);
  input[700] = 1e6; // far past both ends of the curve
  input[701] = -1e6;
  input[1500] = NAN; // clears the input low-pass, in the middle of a piece
  input[1999] = INFINITY;
  input[2999] = NAN; // the last sample of the run
  const int runs[] = {3000, 1, 2, 3, 4, 15, 16, 17, 18, 33, 34, 65, 66, 100, 1024};
  ScopedFlushDenormals ftz;
  // Automatic width (the widest the processor has), held at the wide kernels, base kernels.
  for (int width : {0, 1, 2})
  {
    HoldWideVectors(width == 1);
    ForceBaseVectors(width == 2);
    const bool exact = !UseWideVectors();
    for (int curve : {1, 14})
    {
      TriodeStage ref;
      test::SetUpTriodeLikeTheEffect(ref, 192000);
      ref.SetCurve(curve);
      std::vector<double> want(input.size());
      for (size_t i = 0; i < input.size(); ++i)
        want[i] = ref.ProcessSample(input[i]);
      std::vector<double> first;
      TriodeStage firstStage;
      for (int run : runs)
        for (bool inPlace : {true, false})
        {
          TriodeStage t;
          test::SetUpTriodeLikeTheEffect(t, 192000);
          t.SetCurve(curve);
          std::vector<double> got = input, out(input.size());
          double* dst = inPlace ? got.data() : out.data();
          for (size_t at = 0; at < got.size(); at += run)
            t.ProcessRun(got.data() + at, dst + at, static_cast<int>(std::min<size_t>(run, got.size() - at)));
          const std::vector<double> result(dst, dst + input.size());
          if (first.empty())
          {
            first = result;
            firstStage = t;
            if (exact)
              for (size_t i = 0; i < result.size(); ++i)
                ASSERT_EQ(result[i], want[i]) << "width " << width << " curve " << curve << " sample " << i;
            else
              ASSERT_TRUE(dsptest::AgreeAtRoundingLevel(result, want)) << "width " << width << " curve " << curve;
            for (auto [a, b] :
                 {std::pair{&t.mInputLowPass, &ref.mInputLowPass}, std::pair{&t.mDCBlocker, &ref.mDCBlocker}})
            {
              const double bound = exact ? 0.0 : 1e-11 * (1.0 + std::fabs(b->y1) + std::fabs(b->x1));
              EXPECT_NEAR(a->x1, b->x1, bound);
              EXPECT_NEAR(a->x2, b->x2, bound);
              EXPECT_NEAR(a->y1, b->y1, bound);
              EXPECT_NEAR(a->y2, b->y2, bound);
            }
            continue;
          }
          for (size_t i = 0; i < result.size(); ++i)
            ASSERT_EQ(result[i], first[i])
                << "run " << run << " width " << width << " curve " << curve << " sample " << i;
          for (auto [a, b] : {std::pair{&t.mInputLowPass, &firstStage.mInputLowPass},
                              std::pair{&t.mDCBlocker, &firstStage.mDCBlocker}})
          {
            EXPECT_EQ(a->x1, b->x1);
            EXPECT_EQ(a->x2, b->x2);
            EXPECT_EQ(a->y1, b->y1);
            EXPECT_EQ(a->y2, b->y2);
          }
        }
    }
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
}

// The run with gains gives what separate passes around the plain run give (the input scaled,
// its highest sample, the stage, the output divided and scaled), to rounding: the gains are
// folded into one factor each side. The highest sample is exact. Both widths, in runs that
// split the pieces anywhere.
TEST(TriodeStage, RunWithGainsMatchesPassesAroundThePlainRun)
{
  std::vector<double> input(2500);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = 0.4 * std::sin(0.01 * static_cast<double>(i)) - 0.1 * std::cos(0.0007 * static_cast<double>(i));
  input[900] = NAN; // no highest sample, and the low-pass clears
  const TriodeStage::RunGains gains{1.4125375446227544, 5.0, 348.0, 0.7079457843841379};
  ScopedFlushDenormals ftz;
  for (int width : {0, 1, 2})
  {
    HoldWideVectors(width == 1);
    ForceBaseVectors(width == 2);
    for (int run : {1, 3, 17, 18, 256, 1024})
    {
      TriodeStage ref, t;
      test::SetUpTriodeLikeTheEffect(ref, 192000);
      test::SetUpTriodeLikeTheEffect(t, 192000);
      std::vector<double> want(input.size()), got = input, scaled(input.size());
      double wantPeak = -1.0, gotPeak = -1.0;
      for (size_t at = 0; at < input.size(); at += run)
      {
        const int m = static_cast<int>(std::min<size_t>(run, input.size() - at));
        for (int k = 0; k < m; ++k)
        {
          const double x = input[at + k] * gains.pre;
          if (x > wantPeak)
            wantPeak = x;
          want[at + k] = gains.input * x;
        }
        ref.ProcessRun(want.data() + at, want.data() + at, m);
        for (int k = 0; k < m; ++k)
          want[at + k] = want[at + k] / gains.divisor * gains.post;
        t.ProcessRun(got.data() + at, got.data() + at, m, gains, &gotPeak);
        ASSERT_EQ(gotPeak, wantPeak) << "run " << run << " width " << width << " at " << at;
      }
      // The stage's output reaches about 1: a few units in the last place of that.
      constexpr double kRounding = 1e-14;
      for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR(got[i], want[i], kRounding) << "run " << run << " width " << width << " sample " << i;
      // Without a peak to track, into another buffer.
      TriodeStage other;
      test::SetUpTriodeLikeTheEffect(other, 192000);
      for (size_t at = 0; at < input.size(); at += run)
        other.ProcessRun(input.data() + at, scaled.data() + at,
                         static_cast<int>(std::min<size_t>(run, input.size() - at)), gains);
      for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ(scaled[i], got[i]) << "run " << run << " width " << width << " sample " << i;
      EXPECT_NEAR(t.mDCBlocker.y1, ref.mDCBlocker.y1, kRounding * 348.0);
      EXPECT_NEAR(t.mInputLowPass.y2, ref.mInputLowPass.y2, kRounding * 348.0);
    }
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
}

// An owner may design the input filter with a b1 term, or leave a non-finite last input in
// it; the run then steps it with every term, as ProcessSample does (to rounding level where
// the kernels fuse multiply-adds; a lost term would be far larger).
TEST(TriodeStage, RunsKeepTheInputFiltersB1Term)
{
  std::vector<double> input(700);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = 2.0 * std::sin(0.02 * static_cast<double>(i));
  ScopedFlushDenormals ftz;
  for (int width : {0, 2})
  {
    ForceBaseVectors(width == 2);
    for (bool highPass : {true, false})
    {
      TriodeStage ref, t;
      for (TriodeStage* s : {&ref, &t})
      {
        test::SetUpTriodeLikeTheEffect(*s, 192000);
        if (highPass)
          s->InputFilter().SetHighPass(3000.0, 192000);
        else
          s->InputFilter().x1 = INFINITY;
      }
      std::vector<double> want(input.size()), got(input.size());
      for (size_t i = 0; i < input.size(); ++i)
        want[i] = ref.ProcessSample(input[i]);
      t.ProcessRun(input.data(), got.data(), static_cast<int>(input.size()));
      if (!UseWideVectors())
        for (size_t i = 0; i < input.size(); ++i)
          ASSERT_EQ(got[i], want[i]) << "width " << width << " high-pass " << highPass << " sample " << i;
      else
        ASSERT_TRUE(dsptest::AgreeAtRoundingLevel(got, want)) << "width " << width << " high-pass " << highPass;
    }
  }
  ForceBaseVectors(false);
}

// Values that are not finite, entering anywhere in a run (the input at the first or last sample
// of a piece, twice in one piece, in the samples after the last piece; an infinite offset for
// a whole run; a history that is not finite when the run starts), clear only the filter they
// reach, at the sample they reach it, as ProcessSample does: later samples and the histories
// left behind match it (to the last bit on the base kernels, at rounding level on the wide).
TEST(TriodeStage, RunsClearTheFilterANonFiniteValueReaches)
{
  struct Case
  {
    const char* what;
    std::vector<std::pair<int, double>> bad; // input samples replaced
    double firstOffset;                      // the offset for the first run
    double lowY1, dcY1;                      // histories when the first run starts
  };
  constexpr double kInf = INFINITY;
  const Case cases[] = {
      {"NaN at the first sample of pieces", {{0, NAN}, {16, NAN}, {32, NAN}, {64, NAN}, {512, NAN}}, 348.0, 0.0, 0.0},
      {"infinities at the last sample of pieces",
       {{15, kInf}, {31, -kInf}, {63, kInf}, {479, kInf}, {495, -kInf}},
       348.0,
       0.0,
       0.0},
      {"two in one piece, and after the last piece",
       {{40, NAN}, {47, kInf}, {505, NAN}, {999, -kInf}},
       348.0,
       0.0,
       0.0},
      {"an infinite offset for the first run", {}, kInf, 0.0, 0.0},
      {"an infinite low-pass history", {}, 348.0, kInf, 0.0},
      {"a NaN DC-blocker history", {}, 348.0, 0.0, NAN},
  };
  const int runs[] = {512, 488};
  ScopedFlushDenormals ftz;
  for (int width : {1, 2})
  {
    HoldWideVectors(width == 1);
    ForceBaseVectors(width == 2);
    const bool exact = !UseWideVectors();
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(c.what) + (exact ? ", base" : ", wide"));
      std::vector<double> input(1000);
      for (size_t i = 0; i < input.size(); ++i)
        input[i] = 1.5 * std::sin(0.011 * static_cast<double>(i)) + 0.2;
      for (auto [at, v] : c.bad)
        input[at] = v;
      TriodeStage ref, t;
      for (TriodeStage* s : {&ref, &t})
      {
        test::SetUpTriodeLikeTheEffect(*s, 192000);
        s->InputFilter().y1 = c.lowY1;
        s->OutputFilter().y1 = c.dcY1;
      }
      std::vector<double> want(input.size()), got(input.size());
      int at = 0;
      for (int r = 0; r < 2; ++r)
      {
        for (TriodeStage* s : {&ref, &t})
          s->SetOffset(r == 0 ? c.firstOffset : 348.0);
        for (int i = at; i < at + runs[r]; ++i)
          want[i] = ref.ProcessSample(input[i]);
        t.ProcessRun(input.data() + at, got.data() + at, runs[r]);
        at += runs[r];
      }
      if (exact)
        for (size_t i = 0; i < input.size(); ++i)
          ASSERT_EQ(got[i], want[i]) << "sample " << i;
      else
        ASSERT_TRUE(dsptest::AgreeAtRoundingLevel(got, want));
      for (auto [a, b] : {std::pair{&t.mInputLowPass, &ref.mInputLowPass}, std::pair{&t.mDCBlocker, &ref.mDCBlocker}})
      {
        const double bound = exact ? 0.0 : 1e-11 * (1.0 + std::fabs(b->y1) + std::fabs(b->x1));
        EXPECT_NEAR(a->x1, b->x1, bound);
        EXPECT_NEAR(a->y1, b->y1, bound);
      }
    }
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
}
