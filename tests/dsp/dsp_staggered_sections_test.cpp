// Sections run as one staggered pipeline against the plain chain (each section's direct form
// stepped one sample after the other): every chain length, block sizes around the pipeline's
// depth, state carried from block to block, every kernel width (base, wide and, where the
// processor has it, widest, which must give the wide kernels' samples to the last bit: each
// lane computes the same sums); and the cabinet, which uses it, against its sections run one
// after the other.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "dsp/CabinetEQ.h"
#include "dsp/simd/Dispatch.h"
#include "tests/dsp/dsp_vector_paths.h"
#include "dsp/filters/RbjDesign.h"
#include "dsp/filters/StaggeredSections.h"

using namespace plugkit;
using namespace plugkit::filters;

namespace {

std::vector<double> Signal(int n)
{
  std::vector<double> x(static_cast<size_t>(n));
  unsigned s = 99u;
  for (int i = 0; i < n; ++i)
  {
    s = s * 1664525u + 1013904223u;
    x[static_cast<size_t>(i)] = 0.5 * std::sin(0.02 * i) + 0.3 * ((s >> 9) / 8388608.0 - 1.0) + (i == 3 ? 1.0 : 0.0);
  }
  return x;
}

using dsptest::kWidths;
using dsptest::Width;
using dsptest::WidthGuard;

double Worst(const std::vector<double>& a, const std::vector<double>& b)
{
  double w = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    w = std::fmax(w, std::fabs(a[i] - b[i]));
  return w;
}

} // namespace

TEST(StaggeredSections, EveryChainLengthAndBlockSizeMatchesThePlainChain)
{
  // Eight different sections, resonant ones among them.
  const BiquadCoeffs designs[kMaxStaggeredSections] = {
      DesignRbjPeaking(0.01, 8.0, 2.0),  DesignRbjLowPass(0.2, 0.9),         DesignRbjHighShelf(0.08, 10.0, 0.7),
      DesignRbjPeaking(0.03, -9.0, 1.5), DesignRbjAllPass(0.05, 0.6),        DesignRbjLowPass(0.15, 4.0),
      DesignRbjPeaking(0.3, 6.0, 8.0),   DesignRbjHighShelf(0.25, -6.0, 1.0)};
  const int total = 1200;
  const std::vector<double> x = Signal(total);
  const int blocks[] = {1, 2, 6, 7, 8, 9, 13, 22, 64, 256, 1200};
  for (int count = 1; count <= kMaxStaggeredSections; ++count)
  {
    std::vector<double> want = x;
    BiquadState ref[kMaxStaggeredSections];
    for (double& v : want)
      for (int q = 0; q < count; ++q)
        v = ref[q].Step(designs[q], v);
    for (int block : blocks)
    {
      std::vector<double> byWidth[3];
      BiquadState kept[3][kMaxStaggeredSections];
      for (const Width w : kWidths)
      {
        const int wi = static_cast<int>(w);
        const WidthGuard width(w);
        BiquadState* st = kept[wi];
        std::vector<double>& got = byWidth[wi];
        got = x;
        for (int at = 0; at < total; at += block)
          ProcessSectionsStaggered(designs, st, count, got.data() + at, std::min(block, total - at));
        EXPECT_LE(Worst(got, want), 1e-12)
            << "count " << count << ", block " << block << ", " << dsptest::WidthName(kWidths[wi]);
        // The histories handed back are the plain chain's.
        for (int q = 0; q < count; ++q)
          EXPECT_NEAR(st[q].y1, ref[q].y1, 1e-12) << "section " << q << ", count " << count << ", block " << block;
      }
      EXPECT_EQ(byWidth[1], byWidth[2]) << "count " << count << ", block " << block;
      for (int q = 0; q < count; ++q)
      {
        EXPECT_EQ(kept[1][q].x1, kept[2][q].x1) << "section " << q << ", count " << count << ", block " << block;
        EXPECT_EQ(kept[1][q].x2, kept[2][q].x2) << "section " << q << ", count " << count << ", block " << block;
        EXPECT_EQ(kept[1][q].y1, kept[2][q].y1) << "section " << q << ", count " << count << ", block " << block;
        EXPECT_EQ(kept[1][q].y2, kept[2][q].y2) << "section " << q << ", count " << count << ", block " << block;
      }
    }
  }
}

TEST(StaggeredSections, CabinetMatchesItsSectionsRunOneAfterTheOther)
{
  const std::vector<double> x = Signal(3000);
  for (const Width w : kWidths)
  {
    const WidthGuard width(w);
    CabinetEQ cab, plain;
    cab.SetSampleRate(48000.0);
    plain.SetSampleRate(48000.0);
    std::vector<double> got = x, want = x;
    for (int at = 0; at < 3000; at += 250)
      cab.ProcessBlock(got.data() + at, 250);
    plain.mLowCut.Process(3000, want.data());
    plain.mLowMidBoost.Process(3000, want.data());
    plain.mUpperMidCut.Process(3000, want.data());
    plain.mTrebleShelf.Process(3000, want.data());
    plain.mHighCut.Process(3000, want.data());
    EXPECT_LE(Worst(got, want), 1e-12) << dsptest::WidthName(w);
  }
}

TEST(StaggeredSections, CabinetTakesNonFiniteInputAsSilence)
{
  // NaN and infinities at a block's first sample (read before the pipeline starts) and inside.
  std::vector<double> x = Signal(1000);
  std::vector<double> zeroed = x;
  for (int i : {0, 17, 250, 251, 500, 999})
  {
    x[static_cast<size_t>(i)] =
        i % 2 ? std::numeric_limits<double>::quiet_NaN() : -std::numeric_limits<double>::infinity();
    zeroed[static_cast<size_t>(i)] = 0.0;
  }
  for (const Width w : kWidths)
  {
    const WidthGuard width(w);
    CabinetEQ cab, clean;
    cab.SetSampleRate(48000.0);
    clean.SetSampleRate(48000.0);
    std::vector<double> got = x, want = zeroed;
    for (int at = 0; at < 1000; at += 250)
    {
      cab.ProcessBlock(got.data() + at, 250);
      clean.ProcessBlock(want.data() + at, 250);
    }
    EXPECT_EQ(got, want) << dsptest::WidthName(w);
  }
}
