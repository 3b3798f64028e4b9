// The oversampler against a plain model written out here: every all-pass section stepped
// sample by sample, one doubling after the other, for every factor, several block sizes
// (including blocks longer than the buffers and single frames), every instruction-set path,
// and input with NaN and infinities.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/HalfBandOversampler.h"
#include "tests/dsp/dsp_vector_paths.h"

using plugkit::HalfBandOversampler;

namespace {

// The coefficient sets of the doublings, first doubling first.
const std::vector<std::vector<double>> kStageCoeffs = {
    {0.036681502163648017, 0.13654762463195794, 0.27463175937945444, 0.4231386174365671, 0.5610986978791953,
     0.6775400499741618, 0.769741833863227, 0.8398896248496389, 0.892260818003879, 0.9315419599631839,
     0.9620945483780842, 0.9878163707328959},
    {0.04189399199765617, 0.168903482439952, 0.39056077292116603, 0.7438957482684793},
    {0.05574868081130205, 0.24305119574153072, 0.646699131192682},
    {0.10717745346023573, 0.5309143535450456},
};

double FiniteOr0(double v) { return std::isfinite(v) ? v : 0.0; }

// One chain of first-order all-pass sections; sections 0, 2, 4... form branch 0, the others
// branch 1.
struct ModelChains
{
  std::vector<double> c, x, y;
  explicit ModelChains(const std::vector<double>& coeffs) : c(coeffs), x(coeffs.size()), y(coeffs.size()) {}

  double Branch(int first, double v)
  {
    for (size_t k = static_cast<size_t>(first); k < c.size(); k += 2)
    {
      const double out = (v - y[k]) * c[k] + x[k];
      x[k] = v;
      y[k] = out;
      v = out;
    }
    return v;
  }

  std::vector<double> Up(const std::vector<double>& in)
  {
    std::vector<double> out;
    for (double v : in)
    {
      const double s = FiniteOr0(v);
      out.push_back(Branch(0, s));
      out.push_back(Branch(1, s));
    }
    return out;
  }

  std::vector<double> Down(const std::vector<double>& in)
  {
    std::vector<double> out;
    for (size_t i = 0; i + 1 < in.size(); i += 2)
    {
      const double a = Branch(0, FiniteOr0(in[i + 1]));
      const double b = Branch(1, FiniteOr0(in[i]));
      out.push_back((a + b) * 0.5);
    }
    return out;
  }
};

double Shape(double v) { return std::tanh(3.0 * v) + 0.1 * v; }

// The model for one run of blocks of `block` frames.
std::vector<double> Model(int factor, const std::vector<double>& x, int block)
{
  std::vector<ModelChains> up, down;
  for (int s = 0; s < factor; ++s)
  {
    up.emplace_back(kStageCoeffs[static_cast<size_t>(s)]);
    down.emplace_back(kStageCoeffs[static_cast<size_t>(s)]);
  }
  std::vector<double> result;
  for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block))
  {
    std::vector<double> v(x.begin() + static_cast<long>(at),
                          x.begin() + static_cast<long>(std::min(x.size(), at + static_cast<size_t>(block))));
    for (int s = 0; s < factor; ++s)
      v = up[static_cast<size_t>(s)].Up(v);
    for (double& s : v)
      s = Shape(s);
    for (int s = factor - 1; s >= 0; --s)
      v = down[static_cast<size_t>(s)].Down(v);
    result.insert(result.end(), v.begin(), v.end());
  }
  return result;
}

std::vector<double> Oversample(int factor, const std::vector<double>& x, int block, int resetSize)
{
  HalfBandOversampler os(factor, true, 1, 1);
  os.Reset(resetSize);
  std::vector<double> out = x;
  for (size_t at = 0; at < out.size(); at += static_cast<size_t>(block))
  {
    const int n = static_cast<int>(std::min(static_cast<size_t>(block), out.size() - at));
    double* ch[1] = {out.data() + at};
    os.ProcessBlock(ch, ch, n, 1, 1, [](double** i, double** o, int m) {
      for (int k = 0; k < m; ++k)
        o[0][k] = Shape(i[0][k]);
    });
  }
  return out;
}

} // namespace

TEST(HalfBandOversamplerModel, EveryFactorBlockSizeAndPathMatchesThePlainModel)
{
  std::vector<double> x(700);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = 0.8 * std::sin(0.031 * i) * std::cos(0.0071 * i) + 0.2 * std::sin(1.9 * i);
  x[5] = std::numeric_limits<double>::quiet_NaN();
  x[131] = std::numeric_limits<double>::infinity();
  x[132] = -std::numeric_limits<double>::infinity();

  struct Case
  {
    int block, resetSize;
  };
  // Single frames; short blocks; blocks longer than the buffers (processed in pieces).
  const Case cases[] = {{1, 1}, {3, 64}, {37, 37}, {256, 256}, {300, 128}};
  // Automatic choice, the wide kernels without AVX-512, the base kernels: each close to the
  // model; the two fused paths equal to the last bit, the base one at rounding level.
  std::vector<std::vector<double>> first;
  for (int path = 0; path < 3; ++path)
  {
    plugkit::HoldWideVectors(path >= 1);
    plugkit::ForceBaseVectors(path == 2);
    size_t run = 0;
    for (int factor = 1; factor <= 4; ++factor)
      for (const Case& c : cases)
      {
        const std::vector<double> want = Model(factor, x, c.block);
        const std::vector<double> got = Oversample(factor, x, c.block, c.resetSize);
        ASSERT_EQ(got.size(), want.size());
        if (path == 0)
          first.push_back(got);
        else if (path == 1)
          EXPECT_EQ(got, first[run]) << "factor " << factor << ", block " << c.block << ", path " << path;
        else
          EXPECT_TRUE(dsptest::AgreeAtRoundingLevel(got, first[run])) << "factor " << factor << ", block " << c.block;
        ++run;
        double worst = 0.0;
        size_t at = 0;
        for (size_t i = 0; i < got.size(); ++i)
        {
          const double d = std::fabs(got[i] - want[i]);
          if (!(d <= worst))
          {
            worst = d;
            at = i;
          }
        }
        // Rounding-level only: a wrong coefficient, order or state hand-over is far larger.
        EXPECT_LE(worst, 1e-12) << "factor " << factor << ", block " << c.block << ", path " << path << ", at " << at;
      }
  }
  plugkit::ForceBaseVectors(false);
  plugkit::HoldWideVectors(false);
}
