// Half-band oversampler: call pattern of the processing function, flat round trip with unit
// DC gain and its delay for each factor, band limiting, resets and oversized blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "dsp/HalfBandOversampler.h"

using plugkit::HalfBandOversampler;

namespace {

constexpr double kPi = 3.14159265358979323846;

void Copy(double** in, double** out, int n)
{
  for (int i = 0; i < n; ++i)
    out[0][i] = in[0][i];
}

// Runs x through the oversampler with an identity function (in place).
void RoundTrip(HalfBandOversampler& os, std::vector<double>& x)
{
  double* ch[1] = {x.data()};
  os.ProcessBlock(ch, ch, static_cast<int>(x.size()), 1, 1, Copy);
}

} // namespace

TEST(HalfBandOversampler, FactorNoneCallsOnceWithTheCallersArrays)
{
  HalfBandOversampler os(HalfBandOversampler::kNone, true, 1, 1);
  EXPECT_EQ(os.GetRate(), 1);
  double a[8] = {}, b[8] = {};
  double* in[1] = {a};
  double* out[1] = {b};
  int calls = 0;
  os.ProcessBlock(in, out, 8, 1, 1, [&](double** i, double** o, int n) {
    ++calls;
    EXPECT_EQ(i, in);
    EXPECT_EQ(o, out);
    EXPECT_EQ(n, 8);
  });
  EXPECT_EQ(calls, 1);
}

TEST(HalfBandOversampler, FunctionSeesRateSlicesOfTheHighRateBuffers)
{
  for (int factor = 1; factor <= 4; ++factor)
  {
    SCOPED_TRACE(factor);
    HalfBandOversampler os(factor, true, 1, 1);
    os.Reset(32);
    ASSERT_EQ(os.GetRate(), 1 << factor);
    std::vector<double> x(32, 0.0);
    double* ch[1] = {x.data()};
    std::vector<double*> starts;
    std::vector<double*> outStarts;
    os.ProcessBlock(ch, ch, 32, 1, 1, [&](double** i, double** o, int n) {
      EXPECT_EQ(n, 32);
      starts.push_back(i[0]);
      outStarts.push_back(o[0]);
    });
    ASSERT_EQ(static_cast<int>(starts.size()), 1 << factor);
    for (size_t s = 0; s < starts.size(); ++s)
    {
      EXPECT_EQ(starts[s], starts[0] + s * 32);
      EXPECT_EQ(outStarts[s], outStarts[0] + s * 32);
    }
    if (factor == 4)
    {
      EXPECT_EQ(starts.back() - starts.front(), 15 * 32);
    }
  }
}

// Measured delay of the round trip near 0 Hz in host samples; the plug-in reports 8 samples
// at 2x and 10 at 4x and 8x, which covers these.
TEST(HalfBandOversampler, RoundTripIsFlatWithUnitDcGainAndAShortDelay)
{
  const double expectedDelay[5] = {0.0, 3.4717, 4.5796, 5.0090, 5.1481};
  for (int factor = 1; factor <= 4; ++factor)
  {
    SCOPED_TRACE(factor);
    HalfBandOversampler os(factor, true, 1, 1);
    // The last all-pass section of the first stage rings for a few thousand samples.
    const int n = 8192;
    os.Reset(n);
    std::vector<double> h(n, 0.0);
    h[0] = 1.0;
    RoundTrip(os, h);

    double dc = 0.0, moment = 0.0;
    for (int i = 0; i < n; ++i)
    {
      dc += h[i];
      moment += i * h[i];
    }
    EXPECT_NEAR(dc, 1.0, 1e-12);
    EXPECT_NEAR(moment / dc, expectedDelay[factor], 1e-3);

    // Magnitude 1 over the whole band: the two polyphase branches are complementary.
    for (double f = 0.0; f <= 0.49; f += 0.035)
    {
      std::complex<double> H = 0.0;
      for (int i = 0; i < n; ++i)
        H += h[i] * std::polar(1.0, -2.0 * kPi * f * i);
      EXPECT_NEAR(std::abs(H), 1.0, 1e-9) << "f = " << f;
    }
  }
}

TEST(HalfBandOversampler, ConstantSettlesToTheSameConstantAtBothRates)
{
  for (int factor = 1; factor <= 4; ++factor)
  {
    HalfBandOversampler os(factor, true, 1, 1);
    os.Reset(4096);
    std::vector<double> x(4096, 0.7);
    double lastHigh = 0.0;
    double* ch[1] = {x.data()};
    os.ProcessBlock(ch, ch, 4096, 1, 1, [&](double** i, double** o, int n) {
      for (int k = 0; k < n; ++k)
        o[0][k] = i[0][k];
      lastHigh = i[0][n - 1];
    });
    EXPECT_NEAR(lastHigh, 0.7, 1e-9) << factor;
    EXPECT_NEAR(x.back(), 0.7, 1e-9) << factor;
  }
}

TEST(HalfBandOversampler, BandLimitsBothWays)
{
  for (int factor = 1; factor <= 4; ++factor)
  {
    SCOPED_TRACE(factor);
    const int rate = 1 << factor;
    const int n = 4096;
    // Content written at the high rate above the host's half rate must not fold back.
    HalfBandOversampler down(factor, true, 1, 1);
    down.Reset(n);
    std::vector<double> x(n, 0.0);
    double* ch[1] = {x.data()};
    long t = 0;
    const double above = 0.5 / rate * 1.3;
    down.ProcessBlock(ch, ch, n, 1, 1, [&](double**, double** o, int m) {
      for (int k = 0; k < m; ++k, ++t)
        o[0][k] = std::sin(2.0 * kPi * above * t);
    });
    double residual = 0.0;
    for (int i = n / 2; i < n; ++i)
      residual = std::max(residual, std::abs(x[i]));
    EXPECT_LT(20.0 * std::log10(residual), -100.0);

    // A host-rate tone must not leave an image in the high-rate signal.
    HalfBandOversampler up(factor, true, 1, 1);
    up.Reset(n);
    for (int i = 0; i < n; ++i)
      x[i] = std::sin(2.0 * kPi * 0.2 * i);
    std::vector<double> high;
    up.ProcessBlock(ch, ch, n, 1, 1, [&](double** i, double** o, int m) {
      high.insert(high.end(), i[0], i[0] + m);
      Copy(i, o, m);
    });
    const double image = (1.0 - 0.2) / rate;
    std::complex<double> acc = 0.0;
    const size_t half = high.size() / 2;
    for (size_t k = half; k < high.size(); ++k)
      acc += high[k] * std::polar(1.0, -2.0 * kPi * image * static_cast<double>(k));
    EXPECT_LT(20.0 * std::log10(2.0 * std::abs(acc) / half), -70.0);
  }
}

TEST(HalfBandOversampler, OnlyAChangedFactorResetsTheFilters)
{
  std::vector<double> warm(64, 0.0);
  warm[3] = 1.0;
  HalfBandOversampler a(2, true, 1, 1), b(2, true, 1, 1), fresh(3, true, 1, 1);
  std::vector<double> x = warm, y = warm;
  RoundTrip(a, x);
  RoundTrip(b, y);

  b.SetFactor(2); // unchanged: the ringing continues as in a
  std::vector<double> za(64, 0.0), zb(64, 0.0);
  RoundTrip(a, za);
  RoundTrip(b, zb);
  EXPECT_EQ(za, zb);
  EXPECT_NE(za[0], 0.0);

  b.SetFactor(3); // changed: cleared, like a new object
  std::vector<double> z3 = warm, zf = warm;
  RoundTrip(b, z3);
  RoundTrip(fresh, zf);
  EXPECT_EQ(z3, zf);
  EXPECT_EQ(b.GetRate(), 8);

  b.SetFactor(9); // out of range: the highest factor
  EXPECT_EQ(b.GetRate(), 16);
  b.SetFactor(-1);
  EXPECT_EQ(b.GetRate(), 1);
}

TEST(HalfBandOversampler, BlockLongerThanTheResetSizeIsProcessedInPieces)
{
  std::vector<double> src(1000);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = std::sin(0.05 * i) + 0.3 * std::cos(0.71 * i);
  HalfBandOversampler small(2, true, 1, 1), large(2, true, 1, 1);
  small.Reset(64);
  large.Reset(1000);
  std::vector<double> a = src, b = src;
  RoundTrip(small, a);
  RoundTrip(large, b);
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_NEAR(a[i], b[i], 1e-12) << i;
}

TEST(HalfBandOversampler, ChannelsAreIndependentAndSeparateOutputsWork)
{
  const int n = 128;
  HalfBandOversampler os(2, true, 2, 2);
  os.Reset(n);
  std::vector<double> l(n, 0.0), r(n, 0.0), ol(n), orr(n);
  l[0] = 1.0;
  double* in[2] = {l.data(), r.data()};
  double* out[2] = {ol.data(), orr.data()};
  os.ProcessBlock(in, out, n, 2, 2, [](double** i, double** o, int m) {
    for (int k = 0; k < m; ++k)
    {
      o[0][k] = i[0][k];
      o[1][k] = i[1][k];
    }
  });
  HalfBandOversampler mono(2, true, 1, 1);
  mono.Reset(n);
  RoundTrip(mono, l); // l in place: the same impulse response as ol
  EXPECT_EQ(ol, l);
  for (double v : orr)
    EXPECT_EQ(v, 0.0);
}
