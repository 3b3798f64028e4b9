// Amplifier model: the shared one-pole designs and soft clipper, op-amp stages with their
// component tolerance, the tone stack's digital coefficients and the high-treble shelf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/AmpModel.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/FirstOrderFilter.h"
#include "dsp/OpAmpStage.h"
#include "dsp/SoftClip.h"
#include "dsp/ToneStack.h"
#include "dsp/VectorTanh.h"
#include "dsp/filters/Rbj.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> Noise(int n, uint32_t seed, double amp)
{
  Random r(seed);
  std::vector<double> v(static_cast<size_t>(n));
  for (double& x : v)
    x = (r.Next() / 16383.5 - 1.0) * amp;
  return v;
}

} // namespace

TEST(DspAmpFirstOrder, DesignsUseSinglePrecisionRatio)
{
  const double f = 0.7, fs = 48000.0;
  const double p = std::exp(-2.0 * kPi * static_cast<double>(static_cast<float>(f) / static_cast<float>(fs)));
  FirstOrderFilter hp;
  hp.x1 = hp.y1 = 5.0;
  hp.SetHighPass(f, fs);
  EXPECT_DOUBLE_EQ(hp.b0, (1 + p) / 2);
  EXPECT_DOUBLE_EQ(hp.b1, -(1 + p) / 2);
  EXPECT_DOUBLE_EQ(hp.a1, p);
  EXPECT_EQ(hp.x1, 0.0); // designing clears the history
  EXPECT_EQ(hp.y1, 0.0);

  FirstOrderFilter lp;
  lp.SetLowPass(2000.0, 44100.0);
  const double q = std::exp(-2.0 * kPi * static_cast<double>(2000.0f / 44100.0f));
  EXPECT_DOUBLE_EQ(lp.b0, 1 - q);
  EXPECT_EQ(lp.b1, 0.0);
  EXPECT_DOUBLE_EQ(lp.a1, q);

  // One step: y = b0 x + b1 x1 + a1 y1, history shifted.
  FirstOrderFilter s{0.5, 0.0, 0.25, 0.0, 2.0, 3.0, 0.5};
  EXPECT_DOUBLE_EQ(s.Process(1.0), 2.0 * 1.0 + 3.0 * 0.25 + 0.5 * 0.5);
  EXPECT_DOUBLE_EQ(s.x2, 0.25);
  EXPECT_DOUBLE_EQ(s.y2, 0.5);
  EXPECT_DOUBLE_EQ(s.x1, 1.0);

  // Meaningless corners still give finite, stable sections.
  for (double bad : {0.0, -10.0, std::nan(""), HUGE_VAL, 1e300})
  {
    FirstOrderFilter a, b;
    a.SetHighPass(bad, 44100.0);
    b.SetLowPass(bad, 44100.0);
    EXPECT_TRUE(std::fabs(a.a1) <= 1.0 && std::fabs(b.a1) <= 1.0) << bad;
    for (int i = 0; i < 1000; ++i)
      EXPECT_TRUE(std::isfinite(a.Process(1.0)) && std::isfinite(b.Process(1.0)));
  }
}

TEST(DspAmpSoftClip, CurveValuesAndStepAtOne)
{
  struct Case
  {
    double x, y;
  };
  // Reference values computed independently from the curve's formula.
  const Case cases[] = {
      {1.0, 0.76169473191080894},
      {0.5, 0.46214146342689566},
      {0.1, 0.098922418525276445},
      {-0.3, -0.29185923857590623},
      {0.0, 0.0},
      {1.0000001, 1.0},
      {5.0, 1.0},
      {-1.0, -0.76169473191080894},
      {-1.5, -1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(SoftClip(c.x), c.y, 1e-15) << c.x;
  EXPECT_EQ(SoftClip(1e300), 1.0);
  EXPECT_EQ(SoftClip(-INFINITY), -1.0);
}

TEST(DspAmpOpAmp, GainsAndToleranceAppliedOnce)
{
  OpAmpStage s;
  s.mTolerance = true;
  s.mR1 = 39000;
  s.mR2 = 100000;
  s.mC = 4.7e-11;
  s.mPostGain = 30.0;
  s.SetToleranceFactor(1.0);
  s.Update();
  EXPECT_NEAR(s.mGain, 100000.0 / 39000.0 + 1.0, 1e-12);
  EXPECT_NEAR(s.mPreGain, 1.0 / 30.0, 1e-15);

  s.SetToleranceFactor(1.05);
  for (int i = 0; i < 50; ++i)
    s.Update();
  EXPECT_EQ(s.mAppliedR1, static_cast<int>(39000 * 1.05));
  EXPECT_EQ(s.mAppliedR2, static_cast<int>(100000 * 1.05));
  EXPECT_NEAR(s.mAppliedC, 4.7e-11 * 1.05, 1e-24);
  EXPECT_NEAR(s.mAppliedPostGain, 31.5, 1e-12);
  EXPECT_NEAR(s.mPreGain * s.mAppliedPostGain, 1.0, 1e-15);
  EXPECT_EQ(s.mR1, 39000); // nominal values untouched
  EXPECT_EQ(s.mR2, 100000);

  // Factors outside 0.95..1.05 are held to it; a drawn factor always lies inside.
  s.SetToleranceFactor(2.0);
  EXPECT_DOUBLE_EQ(s.GetToleranceFactor(), 1.05);
  Random rng(7);
  for (int i = 0; i < 1000; ++i)
  {
    s.DrawTolerance(rng);
    EXPECT_GE(s.GetToleranceFactor(), 0.95);
    EXPECT_LE(s.GetToleranceFactor(), 1.05);
  }

  OpAmpStage inv;
  inv.mTolerance = false;
  inv.mInverting = true;
  inv.mR1 = 1000;
  inv.mR2 = 4700;
  inv.Update();
  EXPECT_DOUBLE_EQ(inv.mGain, -4.7);
  EXPECT_FALSE(inv.mFilterActive); // no capacitor, no band limit
  // Without tolerance there is no clipper: pre gain 1/24, post gain 12.
  EXPECT_DOUBLE_EQ(inv.ProcessSample(1.0), 1.0 / 24.0 * -4.7 * 12.0);
}

TEST(DspAmpModel, StageGainsBandLimitsAndRepeatedUpdates)
{
  AmpModel amp;
  for (int i = 0; i < 4; ++i)
    amp.GetStage(i).SetToleranceFactor(1.0);
  amp.SetSampleRate(44100);
  EXPECT_NEAR(amp.GetStage(0).mGain, 3.564, 1e-3);
  EXPECT_NEAR(amp.GetStage(2).mGain, 7.667, 1e-3);
  EXPECT_NEAR(amp.GetStage(3).mGain, 2.0, 1e-12);

  amp.SetDistortion(0.0);
  EXPECT_EQ(amp.GetStage(1).mR1, 51000);
  EXPECT_NEAR(amp.GetStage(1).mGain, 47000.0 / 51000.0 + 1.0, 1e-12);
  amp.SetDistortion(1.0);
  EXPECT_EQ(amp.GetStage(1).mR1, 1000);
  EXPECT_NEAR(amp.GetStage(1).mGain, 48.0, 1e-12);

  // Only stage 2's 10.6 kHz band limit is below 22050 Hz.
  const bool at44[4] = {false, false, true, false};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(amp.GetStage(i).mFilterActive, at44[i]) << i;
  EXPECT_NEAR(amp.GetStage(2).mBandLimitHz, 10610.3, 0.1);

  amp.SetSampleRate(96000);
  const bool at96[4] = {true, true, true, false};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(amp.GetStage(i).mFilterActive, at96[i]) << i;

  // A tolerance drawn once: many rate and distortion changes leave the parts where they were.
  AmpModel tol;
  tol.SeedTolerances(1234);
  const int r2Before = tol.GetStage(0).mAppliedR2;
  const double postBefore = tol.GetStage(2).mAppliedPostGain;
  for (int i = 0; i < 200; ++i)
  {
    tol.SetSampleRate(i % 2 ? 48000 : 44100);
    tol.SetDistortion(0.3);
  }
  EXPECT_EQ(tol.GetStage(0).mAppliedR2, r2Before);
  EXPECT_DOUBLE_EQ(tol.GetStage(2).mAppliedPostGain, postBefore);
  EXPECT_EQ(tol.GetStage(1).mR1, static_cast<int>((1.0 - 0.3) * 50000 + 1000));
}

TEST(DspAmpToneStack, CoefficientsAt44100MatchBilinearOfAnalogNetwork)
{
  // References: scipy.signal.bilinear of the network's analog third-order transfer function.
  struct Case
  {
    double bass, middle, treble;
    double b[4];
    double a[3];
  };
  const Case cases[] = {
      {0.5,
       0.5,
       0.5,
       {0.38753331340037955, -1.1514099318263449, 1.1424530874630487, -0.37857646903708336},
       {-2.5237798662335202, 2.0523947417873667, -0.52861032063710223}},
      {0,
       0,
       0,
       {0.0034771323872346757, -0.0024645998948185101, -0.0033465891034007308, 0.0023340566109845656},
       {-2.4563229613933366, 1.9488325037418015, -0.49245005219113597}},
      {1,
       1,
       1,
       {0.79533883773405223, -2.3353161681864907, 2.2867190933470978, -0.7467417628946591},
       {-2.5393558345917566, 2.0820590216352231, -0.54270100593532011}},
      {0.2,
       0.8,
       0.3,
       {0.25251312430403616, -0.73729352186773134, 0.71933529392208539, -0.23455489635839014},
       {-2.5190813170744346, 2.0463398157368471, -0.52724819408195112}},
  };
  ToneStack ts;
  ts.SetSampleRate(44100.0);
  ts.SetComponents(250000.0, 250000.0, 10000.0, 100000.0, 1.5e-10, 8.2e-8, 4.7e-8);
  for (const Case& c : cases)
  {
    ts.Update(c.bass, c.middle, c.treble);
    const double got[7] = {ts.B0, ts.B1, ts.B2, ts.B3, ts.A1, ts.A2, ts.A3};
    const double want[7] = {c.b[0], c.b[1], c.b[2], c.b[3], c.a[0], c.a[1], c.a[2]};
    for (int i = 0; i < 7; ++i)
      EXPECT_NEAR(got[i], want[i], 1e-9 * (1.0 + std::fabs(want[i]))) << "coef " << i << " bass " << c.bass;
  }
}

TEST(DspAmpToneStack, SetComponentsClearsState)
{
  ToneStack ts;
  ts.z1 = ts.z2 = ts.z3 = 3.0;
  ts.SetComponents(250000.0, 250000.0, 10000.0, 100000.0, 1.5e-10, 8.2e-8, 4.7e-8);
  EXPECT_EQ(ts.z1, 0.0);
  EXPECT_EQ(ts.z2, 0.0);
  EXPECT_EQ(ts.z3, 0.0);
}

TEST(DspAmpModel, HighTrebleShelfFollowsRateChange)
{
  // A model set to 44.1 kHz, given the shelf, then moved to 96 kHz must sound like one that was
  // at 96 kHz all along.
  AmpModel moved, fresh;
  moved.SeedTolerances(99);
  fresh.SeedTolerances(99);
  moved.SetSampleRate(44100);
  moved.SetHighTreble(0.8);
  moved.SetSampleRate(96000);
  fresh.SetSampleRate(96000);
  fresh.SetHighTreble(0.8);

  std::vector<double> a = Noise(4096, 5, 0.5), b = a;
  moved.ProcessBlock(a.data(), static_cast<int>(a.size()));
  fresh.ProcessBlock(b.data(), static_cast<int>(b.size()));
  for (size_t i = 0; i < a.size(); ++i)
    ASSERT_DOUBLE_EQ(a[i], b[i]) << i;
}

TEST(DspAmpModel, SeparateInputOutputMatchesInPlace)
{
  AmpModel x, y;
  x.SeedTolerances(3);
  y.SeedTolerances(3);
  for (AmpModel* m : {&x, &y})
  {
    m->SetSampleRate(48000);
    m->SetDistortion(0.6);
    m->SetHighTreble(0.3);
  }
  std::vector<double> in = Noise(1000, 8, 0.8), inPlace = in, out(in.size());
  x.ProcessBlock(inPlace.data(), 1000);
  y.ProcessBlock(in.data(), out.data(), 1000);
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_DOUBLE_EQ(inPlace[i], out[i]);
  // The final soft clipper bounds every output sample.
  for (double v : out)
    EXPECT_LE(std::fabs(v), 1.0);
}

TEST(DspAmpModel, TanhSectionRunsOnlyAboveZeroDistortion)
{
  // A distortion just above 0 switches the tanh section in; stage 1 gets the same parts in both
  // models, so the section alone makes the difference.
  AmpModel clean, driven;
  clean.SeedTolerances(4);
  driven.SeedTolerances(4);
  clean.SetSampleRate(44100);
  driven.SetSampleRate(44100);
  clean.SetDistortion(0.0);
  driven.SetDistortion(1e-9);
  clean.GetStage(1).mR1 = driven.GetStage(1).mR1;
  clean.GetStage(1).Update();
  std::vector<double> c = Noise(2048, 12, 0.5), d = c;
  clean.ProcessBlock(c.data(), 2048);
  driven.ProcessBlock(d.data(), 2048);
  double diff = 0.0;
  for (size_t i = 0; i < c.size(); ++i)
    diff += std::fabs(c[i] - d[i]);
  EXPECT_GT(diff, 1.0);
}

namespace {

// The amplifier sample by sample, written plainly from its parts: the block loop must give
// exactly these samples, whatever the block length and vector width.
struct PlainAmp
{
  OpAmpStage stages[4];
  FirstOrderFilter dc[4], hp500, hp40, lp2000;
  ToneStack tone;
  filters::RbjHighShelf<1> shelf;
  bool dist, shelfOn;
  double bass, middle, treble, volume;

  PlainAmp(const AmpModel& amp, double fs, double distortion, double highTreble, double b, double m, double t, double v)
      : dist(distortion > 0.0), shelfOn(highTreble >= 0.0), bass(b), middle(m), treble(t), volume(v)
  {
    for (int i = 0; i < 4; ++i)
      stages[i] = amp.GetStage(i);
    const double corners[4] = {0.2, 0.7, 0.6, 0.6};
    for (int i = 0; i < 4; ++i)
      dc[i].SetHighPass(corners[i], fs);
    hp500.SetHighPass(500.0, fs);
    hp40.SetHighPass(40.0, fs);
    lp2000.SetLowPass(2000.0, fs);
    tone.SetSampleRate(fs);
    tone.SetComponents(250000.0, 250000.0, 10000.0, 100000.0, 1.5e-10, 8.2e-8, 4.7e-8);
    tone.Update(b, m, t);
    if (shelfOn)
      shelf.Setup((highTreble * 1000.0 + 250.0) / fs, highTreble * 5.0 + 2.0, 0.7);
  }

  double Process(double x)
  {
    if (!std::isfinite(x))
      x = 0.0;
    x = stages[0].ProcessSample(x * 0.1);
    x = stages[1].ProcessSample(dc[0].Process(x));
    x = dc[1].Process(x);
    if (dist)
    {
      x = VectorTanh(4.0 * hp500.Process(x)) * 0.25;
      x = VectorTanh(4.0 * hp40.Process(x)) * 0.25;
      x = lp2000.Process(x);
    }
    x = tone.Process(x) * volume;
    if (shelfOn)
      x = shelf.ProcessSample(0, x);
    x = stages[2].ProcessSample(x);
    x = stages[3].ProcessSample(dc[2].Process(x));
    return SoftClip(dc[3].Process(x));
  }
};

struct AmpCase
{
  int rate;
  double distortion, highTreble; // a high treble below 0 leaves the shelf unset
};

} // namespace

// The amplifier's filters with poles close to 1 (the tone stack, the low DC blockers)
// magnify rounding differences from fused multiply-adds: they stay near 1e-11 of the peak and
// do not grow (at most 7.3e-11 here, at 96 kHz). A wrong coefficient, sign or sample moves
// the output by many orders of magnitude more than this bound.
constexpr double kAmpPathTolerance = 1e-9;

TEST(DspAmpModel, BlocksOfAnyLengthGiveThePlainChainsSamplesOnEveryVectorWidth)
{
  // 96 kHz switches the band limits of stages 0 and 1 on; distortion 0 leaves out the tanh
  // section; the shelf runs only once set.
  const AmpCase cases[] = {{48000, 0.6, 0.4}, {44100, 0.0, -1.0}, {96000, 1.0, 0.0}, {96000, 0.0, 0.9}};
  const int blocks[] = {2048, 1, 2, 3, 8, 15, 16, 17, 37, 100, 256};
  std::vector<double> input = Noise(6144, 21, 2.0); // blocks of 2048 and 256 end on a whole piece
  input[1000] = NAN;                                // the guard must zero these in every position of a block
  input[1001] = INFINITY;
  input[2049] = -INFINITY;
  for (int s = 3000; s < 3400; ++s)
    input[s] = 0.0; // silence: the filters ring down
  // Automatic width (the widest the processor has), held at the wide kernels, base kernels.
  // The base kernels give the plain chain's samples to the last bit; the wider ones fuse
  // multiply-adds and agree with it at rounding level. On every width, every block length
  // gives the same samples to the last bit.
  for (int width : {0, 1, 2})
  {
    HoldWideVectors(width == 1);
    ForceBaseVectors(width == 2);
    const bool exact = width == 2 || !UseWideVectors();
    for (const AmpCase& c : cases)
    {
      AmpModel ref;
      ref.SeedTolerances(5);
      ref.SetSampleRate(c.rate);
      ref.SetDistortion(c.distortion);
      PlainAmp plain(ref, c.rate, c.distortion, c.highTreble, 0.3, 0.7, 0.6, 0.8);
      std::vector<double> want(input.size());
      for (size_t i = 0; i < input.size(); ++i)
        want[i] = plain.Process(input[i]);

      std::vector<double> first;
      FirstOrderFilter firstBands[4];
      for (int block : blocks)
      {
        AmpModel amp;
        amp.SeedTolerances(5);
        amp.SetSampleRate(c.rate);
        amp.SetDistortion(c.distortion);
        if (c.highTreble >= 0.0)
          amp.SetHighTreble(c.highTreble);
        amp.SetBass(0.3);
        amp.SetMiddle(0.7);
        amp.SetTreble(0.6);
        amp.SetVolume(0.8);
        std::vector<double> got = input;
        for (size_t at = 0; at < got.size(); at += block)
          amp.ProcessBlock(got.data() + at, static_cast<int>(std::min<size_t>(block, got.size() - at)));
        // The band limits' histories, older samples included (the block loop keeps only the
        // newest inside a piece and must still leave both).
        for (int s = 0; s < 4; ++s)
        {
          const FirstOrderFilter& b = amp.GetStage(s).mFilter;
          const FirstOrderFilter& w = first.empty() ? plain.stages[s].mFilter : firstBands[s];
          const double bound = exact || !first.empty() ? 0.0 : kAmpPathTolerance;
          const double h[4] = {b.x1, b.x2, b.y1, b.y2}, hw[4] = {w.x1, w.x2, w.y1, w.y2};
          for (int j = 0; j < 4; ++j)
            ASSERT_NEAR(h[j], hw[j], bound) << "stage " << s << " history " << j << " block " << block;
          firstBands[s] = b;
        }
        if (first.empty())
        {
          first = got;
          if (exact)
            for (size_t i = 0; i < got.size(); ++i)
              ASSERT_EQ(got[i], want[i]) << "rate " << c.rate << " distortion " << c.distortion << " sample " << i;
          else
            ASSERT_TRUE(dsptest::AgreeAtRoundingLevel(got, want, kAmpPathTolerance))
                << "rate " << c.rate << " distortion " << c.distortion << " width " << width;
          continue;
        }
        for (size_t i = 0; i < got.size(); ++i)
          ASSERT_EQ(got[i], first[i]) << "rate " << c.rate << " distortion " << c.distortion << " block " << block
                                      << " width " << width << " sample " << i;
      }
    }
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
}

TEST(DspAmpModel, ToneStackFollowsEveryControlAndRateChange)
{
  // A model that has run with other settings and is then set to the final ones must sound
  // like one set to them from the start. Both first run silence, so their filter states stay
  // the same and only the coefficients can differ; each step sets one control or the rate
  // and runs a block, on every vector width.
  enum Control
  {
    kBass,
    kMiddle,
    kTreble,
    kRate
  };
  struct Step
  {
    Control control;
    double value;
  };
  struct ChangeCase
  {
    const char* name;
    std::vector<Step> steps;
  };
  const ChangeCase cases[] = {
      {"bass", {{kBass, 0.9}}},
      {"middle", {{kMiddle, 0.1}}},
      {"treble", {{kTreble, 1.0}}},
      {"rate", {{kRate, 44100}}},
      {"bass there and back", {{kBass, 0.9}, {kBass, 0.3}}},
      {"middle, then rate", {{kMiddle, 0.2}, {kRate, 96000}}},
      {"rate, then treble", {{kRate, 96000}, {kTreble, 0.05}}},
      {"rate there and back", {{kRate, 44100}, {kRate, 48000}}},
      {"every control, twice",
       {{kBass, 0.0}, {kMiddle, 1.0}, {kTreble, 0.2}, {kBass, 0.8}, {kMiddle, 0.4}, {kTreble, 0.7}}},
  };
  auto set = [](AmpModel& m, Control c, double v) {
    switch (c)
    {
      case kBass: m.SetBass(v); break;
      case kMiddle: m.SetMiddle(v); break;
      case kTreble: m.SetTreble(v); break;
      case kRate: m.SetSampleRate(v); break;
    }
  };
  const std::vector<double> noise = Noise(700, 31, 0.8);
  for (int width : {0, 1, 2})
  {
    HoldWideVectors(width == 1);
    ForceBaseVectors(width == 2);
    for (const ChangeCase& c : cases)
    {
      AmpModel moved, fresh;
      double finalValue[4] = {0.3, 0.7, 0.6, 48000};
      for (AmpModel* m : {&moved, &fresh})
      {
        m->SeedTolerances(6);
        m->SetSampleRate(48000);
        m->SetDistortion(0.5);
        m->SetBass(0.3);
        m->SetMiddle(0.7);
        m->SetTreble(0.6);
      }
      std::vector<double> silence(300, 0.0);
      moved.ProcessBlock(silence.data(), 300);
      for (const Step& s : c.steps)
      {
        set(moved, s.control, s.value);
        finalValue[s.control] = s.value;
        moved.ProcessBlock(silence.data(), 300);
      }
      set(fresh, kRate, finalValue[kRate]);
      for (Control k : {kBass, kMiddle, kTreble})
        set(fresh, k, finalValue[k]);
      fresh.ProcessBlock(silence.data(), 300);
      ASSERT_TRUE(std::all_of(silence.begin(), silence.end(), [](double v) { return v == 0.0; }));

      std::vector<double> a = noise, b = noise;
      moved.ProcessBlock(a.data(), 700);
      fresh.ProcessBlock(b.data(), 700);
      for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << c.name << " width " << width << " sample " << i;
    }
  }
  HoldWideVectors(false);
  ForceBaseVectors(false);
}
