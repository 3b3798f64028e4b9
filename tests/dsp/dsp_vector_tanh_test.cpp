// The amplifier's block tanh against the library's, on both vector widths: rounding-level
// agreement over the whole range, the library's answers at the ends and for non-finite input,
// and every sample of a block whose length is not a whole number of vectors. Also the switches
// that choose the vector width.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/VectorTanh.h"

namespace {

struct WidthGuard
{
  explicit WidthGuard(bool base) { plugkit::ForceBaseVectors(base); }
  ~WidthGuard() { plugkit::ForceBaseVectors(false); }
};

class VectorTanhTest : public ::testing::TestWithParam<bool>
{};

TEST_P(VectorTanhTest, AgreesWithTheLibraryToRoundingLevel)
{
  WidthGuard width(GetParam());
  double worst = 0.0;
  for (double x = -30.0; x < 30.0; x += 1e-4 * (1.0 + std::fabs(x)))
  {
    const double want = std::tanh(x);
    const double err = std::fabs(plugkit::VectorTanh(x) - want) / std::fmax(std::fabs(want), 1e-300);
    worst = std::fmax(worst, err);
  }
  for (double x = 1e-300; x < 1.0; x *= 1.3)
  {
    EXPECT_EQ(std::signbit(plugkit::VectorTanh(-x)), true);
    worst = std::fmax(worst, std::fabs(plugkit::VectorTanh(x) - std::tanh(x)) / std::tanh(x));
  }
  EXPECT_LT(worst, 4.0 * std::numeric_limits<double>::epsilon());
}

TEST_P(VectorTanhTest, EndsAndNonFiniteValuesGiveTheLibrarysAnswers)
{
  WidthGuard width(GetParam());
  const double inf = std::numeric_limits<double>::infinity();
  const struct
  {
    double x, want;
  } cases[] = {{0.0, 0.0}, {25.0, 1.0}, {-25.0, -1.0}, {1e300, 1.0}, {inf, 1.0}, {-inf, -1.0}};
  for (const auto& c : cases)
    EXPECT_EQ(plugkit::VectorTanh(c.x), c.want) << c.x;
  EXPECT_TRUE(std::signbit(plugkit::VectorTanh(-0.0)));
  EXPECT_TRUE(std::isnan(plugkit::VectorTanh(std::numeric_limits<double>::quiet_NaN())));
}

TEST_P(VectorTanhTest, BlockScalesEverySampleIncludingAShortTail)
{
  WidthGuard width(GetParam());
  for (int n : {1, 3, 4, 7, 37})
  {
    std::vector<double> buf(static_cast<size_t>(n) + 1, 123.0);
    for (int i = 0; i < n; ++i)
      buf[static_cast<size_t>(i)] = 0.05 * (i - n / 2);
    std::vector<double> want = buf;
    plugkit::TanhBlock(buf.data(), n, 4.0, 0.25);
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(buf[static_cast<size_t>(i)], std::tanh(4.0 * want[static_cast<size_t>(i)]) * 0.25, 1e-16) << n;
    EXPECT_EQ(buf[static_cast<size_t>(n)], 123.0) << "wrote past the block";
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, VectorTanhTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Base" : "Automatic"; });

// The width switches the tests rely on: forcing the base kernels turns off both wider ones,
// holding at the wide kernels turns off only the widest, and both switch back.
TEST(VectorWidths, SwitchesTurnOffWhatTheySay)
{
  const bool wide = plugkit::UseWideVectors(), widest = plugkit::UseWidestVectors();
  EXPECT_TRUE(wide || !widest) << "the widest kernels need the wide ones";
  plugkit::HoldWideVectors(true);
  EXPECT_FALSE(plugkit::UseWidestVectors());
  EXPECT_EQ(plugkit::UseWideVectors(), wide);
  plugkit::ForceBaseVectors(true);
  EXPECT_FALSE(plugkit::UseWideVectors());
  EXPECT_FALSE(plugkit::UseWidestVectors());
  plugkit::HoldWideVectors(false);
  EXPECT_FALSE(plugkit::UseWidestVectors());
  plugkit::ForceBaseVectors(false);
  EXPECT_EQ(plugkit::UseWideVectors(), wide);
  EXPECT_EQ(plugkit::UseWidestVectors(), widest);
}

} // namespace
