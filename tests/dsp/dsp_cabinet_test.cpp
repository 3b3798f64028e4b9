// Cabinet equaliser: response shape at the common host rates, DC removal, and the block
// path agreeing with the designed response.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/CabinetEQ.h"
#include "tests/dsp/dsp_filters_util.h"

using plugkit::CabinetEQ;

namespace {

constexpr double kPi = 3.14159265358979323846;

double CabinetDb(const CabinetEQ& cab, double hz, double rate)
{
  const double f = hz / rate;
  const std::complex<double> h = dsptest::Response(cab.mLowCut, f) * dsptest::Response(cab.mLowMidBoost, f) *
      dsptest::Response(cab.mUpperMidCut, f) * dsptest::Response(cab.mTrebleShelf, f) *
      dsptest::Response(cab.mHighCut, f);
  return 20.0 * std::log10(std::abs(h));
}

} // namespace

TEST(CabinetEQ, ResponseShapeAtCommonRates)
{
  for (double rate : {44100.0, 48000.0, 96000.0})
  {
    SCOPED_TRACE(rate);
    CabinetEQ cab;
    cab.SetSampleRate(rate);
    // Steep low cut: -3 dB at its corner, about 18 dB per octave below it.
    EXPECT_NEAR(CabinetDb(cab, 80, rate), -2.84, 0.3);
    EXPECT_LT(CabinetDb(cab, 40, rate), -15.0);
    EXPECT_LT(CabinetDb(cab, 20, rate), -33.0);
    // Low-mid boost and upper-mid cut.
    EXPECT_NEAR(CabinetDb(cab, 300, rate), 8.0, 0.5);
    EXPECT_NEAR(CabinetDb(cab, 1500, rate), -9.0, 1.2);
    EXPECT_NEAR(CabinetDb(cab, 700, rate), 0.0, 1.0);
    // The treble shelf lifts the top by 10 dB on its own; the high cut then takes over.
    EXPECT_NEAR(dsptest::MagnitudeDb(cab.mTrebleShelf, 0.45 * rate, rate), 10.0, 0.3);
    const double at6k = CabinetDb(cab, 6000, rate);
    EXPECT_GT(at6k, 5.5);
    EXPECT_LT(at6k, 7.0);
    EXPECT_NEAR(dsptest::MagnitudeDb(cab.mHighCut, 7000, rate), -3.01, 0.01);
    EXPECT_LT(CabinetDb(cab, 10000, rate), -4.0);
    EXPECT_LT(CabinetDb(cab, 14000, rate), -16.0);
    EXPECT_LT(CabinetDb(cab, 20000, rate) - CabinetDb(cab, 14000, rate), -15.0);
  }
}

TEST(CabinetEQ, BlockPathRemovesDcAndFollowsTheResponse)
{
  const double rate = 44100.0;
  CabinetEQ cab;
  cab.SetSampleRate(rate);
  std::vector<double> dc(44100, 1.0);
  for (int i = 0; i < 44100; i += 441)
    cab.ProcessBlock(dc.data() + i, 441);
  EXPECT_LT(std::abs(dc.back()), 1e-4);

  for (double hz : {300.0, 1500.0, 6000.0})
  {
    CabinetEQ c;
    c.SetSampleRate(rate);
    std::vector<double> x(22050);
    for (size_t i = 0; i < x.size(); ++i)
      x[i] = std::sin(2.0 * kPi * hz / rate * i);
    c.ProcessBlock(x.data(), static_cast<int>(x.size()));
    double peak = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
      peak = std::max(peak, std::abs(x[i]));
    EXPECT_NEAR(20.0 * std::log10(peak), CabinetDb(c, hz, rate), 0.05) << hz;
  }
}
