// Behaviour of the filter layer beyond its designs: processing paths, history across
// redesigns, out-of-range input, and stability of every design the effect uses.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/Denormals.h"
#include "dsp/filters/Filters.h"
#include "tests/dsp/dsp_filters_util.h"

using namespace plugkit::filters;

namespace {

constexpr double kPi = 3.14159265358979323846;
const double kRates[] = {22050, 24000, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

std::vector<double> Noise(int n, unsigned seed)
{
  std::vector<double> v(n);
  unsigned s = seed;
  for (double& x : v)
  {
    s = s * 1664525u + 1013904223u;
    x = (static_cast<double>(s >> 8) / 16777216.0) * 2.0 - 1.0;
  }
  return v;
}

} // namespace

TEST(FilterCascade, SteadyStateSineFollowsTheDesignedResponse)
{
  for (double f : {0.01, 0.05, 0.2})
  {
    ButterLowPass<4, 1> lp;
    lp.Setup(4, 0.05);
    const int n = 20000;
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i)
      x[i] = std::sin(2.0 * kPi * f * i);
    lp.Process(n, x.data());
    double peak = 0.0;
    for (int i = n / 2; i < n; ++i)
      peak = std::max(peak, std::abs(x[i]));
    EXPECT_NEAR(peak, std::abs(dsptest::Response(lp, f)), 2e-3) << "f = " << f;
  }
}

TEST(FilterCascade, AllProcessingPathsAgreeAndChannelsStayApart)
{
  const int n = 300;
  const std::vector<double> a = Noise(n, 1), b = Noise(n, 2);

  ChebyIILowPass<6, 2> blockF, interF, sampleF;
  for (auto* f : {&blockF, &interF, &sampleF})
    f->Setup(6, 0.125, 9.0);

  std::vector<double> l = a, r = b;
  double* ch[2] = {l.data(), r.data()};
  blockF.Process(n, ch);

  std::vector<double> inter(2 * n);
  for (int i = 0; i < n; ++i)
  {
    inter[2 * i] = a[i];
    inter[2 * i + 1] = b[i];
  }
  interF.ProcessInterleaved(n, inter.data());

  ButterHighPass<3, 1> mono;
  mono.Setup(3, 0.01);
  std::vector<double> m = a;
  mono.Process(n, m.data());
  ButterHighPass<3, 1> monoSample;
  monoSample.Setup(3, 0.01);

  for (int i = 0; i < n; ++i)
  {
    const double sl = sampleF.ProcessSample(0, a[i]);
    const double sr = sampleF.ProcessSample(1, b[i]);
    EXPECT_DOUBLE_EQ(l[i], inter[2 * i]);
    EXPECT_DOUBLE_EQ(r[i], inter[2 * i + 1]);
    EXPECT_DOUBLE_EQ(l[i], sl);
    EXPECT_DOUBLE_EQ(r[i], sr);
    EXPECT_DOUBLE_EQ(m[i], monoSample.ProcessSample(0, a[i]));
  }
}

TEST(FilterCascade, RedesignKeepsHistoryAndResetClearsIt)
{
  // Two filters see the same signal; one is redesigned with the same settings halfway.
  RbjPeaking<1> steady, redesigned;
  steady.Setup(0.02, 6.0, 1.0);
  redesigned.Setup(0.02, 6.0, 1.0);
  const std::vector<double> x = Noise(200, 7);
  for (int i = 0; i < 200; ++i)
  {
    if (i == 100)
      redesigned.Setup(0.02, 6.0, 1.0);
    EXPECT_DOUBLE_EQ(steady.ProcessSample(0, x[i]), redesigned.ProcessSample(0, x[i])) << i;
  }

  // Ringing continues after a redesign to another setting; a reset silences it at once.
  ButterLowPass<4, 1> lp;
  lp.Setup(4, 0.01);
  lp.ProcessSample(0, 1.0);
  lp.Setup(2, 0.02);
  EXPECT_NE(lp.ProcessSample(0, 0.0), 0.0);
  lp.Reset();
  EXPECT_EQ(lp.ProcessSample(0, 0.0), 0.0);
}

TEST(FilterDesign, OutOfRangeFrequenciesGiveStableLimits)
{
  // At or above half the sample rate every single-biquad design passes the signal unchanged.
  for (double f : {0.5, 0.6, 0.653, 1.0, 3.0})
  {
    for (const BiquadCoeffs& c : {DesignRbjLowPass(f, 0.7), DesignRbjAllPass(f, 0.5), DesignRbjPeaking(f, 9.0, 1.3),
                                  DesignRbjHighShelf(f, 10.0, 0.7)})
    {
      EXPECT_EQ(c.b0, 1.0);
      EXPECT_EQ(c.b1, 0.0);
      EXPECT_EQ(c.b2, 0.0);
      EXPECT_EQ(c.a1, 0.0);
      EXPECT_EQ(c.a2, 0.0);
    }
  }
  // At 0 Hz: all-pass and peaking are the identity, the shelf a constant gain, the low-pass silent.
  RbjAllPass<1> ap;
  ap.Setup(0.0, 0.7);
  RbjHighShelf<1> hs;
  hs.Setup(0.0, 6.0, 0.7);
  RbjLowPass<1> lp;
  lp.Setup(0.0, 0.7);
  for (double v : {1.0, -0.5, 0.25})
  {
    EXPECT_EQ(ap.ProcessSample(0, v), v);
    EXPECT_NEAR(hs.ProcessSample(0, v), v * std::pow(10.0, 6.0 / 20.0), 1e-12);
    EXPECT_EQ(lp.ProcessSample(0, v), 0.0);
  }
  // Non-finite settings fall back to the identity rather than poisoning the audio.
  for (const BiquadCoeffs& c : {DesignRbjLowPass(NAN, 0.7), DesignRbjPeaking(0.1, INFINITY, 1.0),
                                DesignRbjAllPass(0.1, NAN), DesignRbjHighShelf(0.1, 3.0, NAN)})
    EXPECT_EQ(c.b0, 1.0);
  // Shelf slopes above 1 (and tiny Q values) still give poles inside the unit circle.
  for (double slope : {1.0, 2.0, 50.0, 0.0, -1.0})
  {
    RbjHighShelf<1> s;
    s.Setup(0.1, 24.0, slope);
    EXPECT_LT(dsptest::MaxPoleRadius(s), 1.0) << slope;
  }
}

TEST(FilterDesign, CascadesAtTheEdgesPassThroughOrSilence)
{
  // The resampling filter of a processor that runs without oversampling: cutoff 0.5 / 1.
  ChebyIILowPass<6, 2> cheby;
  cheby.Setup(6, 0.5, 9.0);
  EXPECT_EQ(cheby.GetNumStages(), 0);
  double l[3] = {0.3, -0.2, 1.0}, r[3] = {0.1, 0.0, -1.0};
  double* ch[2] = {l, r};
  cheby.Process(3, ch);
  EXPECT_EQ(l[0], 0.3);
  EXPECT_EQ(r[2], -1.0);
  // Later oversampling brings the filter back with the history it kept.
  cheby.Setup(6, 0.25, 9.0);
  EXPECT_EQ(cheby.GetNumStages(), 3);

  ButterLowPass<4, 1> lp;
  lp.Setup(4, 0.7);
  EXPECT_EQ(lp.GetNumStages(), 0);
  lp.Setup(9, 0.1); // order reduced to the filter's maximum
  EXPECT_EQ(lp.GetNumStages(), 2);
  EXPECT_NEAR(std::abs(dsptest::Response(lp, 0.1)), std::sqrt(0.5), 1e-12);
  lp.Setup(0, 0.1);
  EXPECT_EQ(lp.GetNumStages(), 0);

  ButterHighPass<3, 1> hp;
  hp.Setup(3, 0.5);
  EXPECT_EQ(hp.ProcessSample(0, 1.0), 0.0);
  hp.Setup(3, NAN);
  EXPECT_EQ(hp.GetNumStages(), 0);
  EXPECT_EQ(DesignChebyIILowPass(4, 0.1, 0.0, nullptr, 2), 0); // no stop band, no filter
}

// Every design the effect makes, at every supported rate and oversampling factor.
TEST(FilterDesign, EveryDesignOfTheEffectIsStableAtEverySupportedRate)
{
  for (double host : kRates)
  {
    SCOPED_TRACE(host);
    const int k = static_cast<int>(192000.0 / host);
    const int factor = (k == 2 || k == 4 || k == 8) ? k : 1;
    auto check = [](const auto& f, const char* what) {
      const double r = dsptest::MaxPoleRadius(f);
      EXPECT_TRUE(r < 1.0) << what << " pole radius " << r;
      for (int i = 0; i < f.GetNumStages(); ++i)
      {
        const BiquadCoeffs& c = f.GetStage(i);
        EXPECT_TRUE(std::isfinite(c.b0 + c.b1 + c.b2 + c.a1 + c.a2)) << what;
      }
    };
    // Cabinet.
    ButterHighPass<3, 1> cabLow;
    cabLow.Setup(3, 80.0 / host);
    check(cabLow, "cabinet low cut");
    ButterLowPass<4, 1> cabHigh;
    cabHigh.Setup(4, 7000.0 / host);
    check(cabHigh, "cabinet high cut");
    RbjPeaking<1> peak;
    peak.Setup(300.0 / host, 8.0, 2.0);
    check(peak, "cabinet low mid");
    peak.Setup(1500.0 / host, -9.0, 1.5);
    check(peak, "cabinet upper mid");
    RbjHighShelf<1> shelf;
    shelf.Setup(4000.0 / host, 10.0, 0.7);
    check(shelf, "cabinet shelf");
    // Amplifier high treble and overdrive tone (at the oversampled rate).
    for (double x = 0.0; x <= 1.0; x += 0.125)
    {
      shelf.Setup((x * 1000 + 250) / host, x * 5 + 2, 0.7);
      check(shelf, "amp high treble");
    }
    shelf.Setup(1600.0 / (host * factor), 15.0, 0.707);
    check(shelf, "overdrive tone");
    // Spring reverb: both all-pass chains (section 0 at 0 Hz), peak and low-pass.
    RbjAllPass<1> ap;
    for (int j = 0; j < 10; ++j)
    {
      ap.Setup((10000.0 - 4200.0) / 10 * j / host, 0.7);
      check(ap, "spring second chain");
    }
    for (int j = 0; j < 50; ++j)
    {
      ap.Setup((4200.0 - 100.0) / 50 * j / host, 0.7);
      check(ap, "spring main chain");
    }
    peak.Setup(180.0 / host, 9.0, 1.3);
    check(peak, "spring peak");
    RbjLowPass<1> lp;
    lp.Setup(4200.0 / host, 0.7);
    check(lp, "spring low-pass");
    // Delay-line tone filters.
    lp.Setup(9688.04323504 / host, 0.549063373606);
    check(lp, "delay tone 1");
    lp.Setup(6354.69849804 / host, 0.790569415042);
    check(lp, "delay tone 2");
    // Room-reverb diffusers: 14400 Hz lies above half of 22.05 and 24 kHz.
    RbjAllPass<2> diffuser;
    for (double f : {2100.0, 3400.0, 5500.0, 8900.0, 14400.0})
    {
      diffuser.Setup(f / host, 0.5);
      check(diffuser, "room diffuser");
    }
  }
  // Resampling filters for every oversampling factor the processor accepts.
  for (int os = 1; os <= 16; ++os)
  {
    ChebyIILowPass<6, 2> c;
    c.Setup(6, 0.5 / os, 9.0);
    EXPECT_LT(dsptest::MaxPoleRadius(c), 1.0) << os;
  }
}

TEST(FilterDenormals, ScopedFlushZeroesTinyResultsAndRestores)
{
  volatile double tiny = 1e-300;
  volatile double scale = 1e-10;
  const double before = tiny * scale;
  EXPECT_NE(before, 0.0); // a denormal without the scope
  {
    plugkit::ScopedFlushDenormals ftz;
    const double inside = tiny * scale;
    EXPECT_EQ(inside, 0.0);
    volatile double denormal = before;
    EXPECT_EQ(denormal * 1.0, 0.0); // denormal inputs read as zero
  }
  EXPECT_EQ(tiny * scale, before);
}
