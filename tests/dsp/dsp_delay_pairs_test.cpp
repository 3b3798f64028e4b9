// Two delay lines stepped in one pass against the same lines stepped one after the other:
// modulated delays, delays past the ring's walked part (it grows), out-of-range and
// non-finite delays, non-finite input, several blocks in a row, blocks shorter and longer than
// the pieces the pairs work in. On the base vector path the samples must be the same to the
// last bit, since every step is the same; the wide and widest paths fuse their multiply-adds
// and must agree at rounding level, and with each other to the last bit (they differ only in
// how many steps' delays they look at per instruction).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/FractionalDelayLine.h"
#include "tests/dsp/dsp_vector_paths.h"

using namespace plugkit;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void MakePlain(FractionalDelayLine& line, double coverMs, double baseMs, uint32_t seed)
{
  line.mCoverMs = coverMs;
  line.SetSampleRate(48000);
  line.mAnalog = false;
  line.mNoise = false;
  line.SetDelay(baseMs, 0.0);
  line.Seed(seed);
}

// Four plain lines: two to run as a pair, two to run one by one.
struct Lines
{
  std::unique_ptr<FractionalDelayLine[]> l = std::make_unique<FractionalDelayLine[]>(4);
  Lines(double coverA, double baseA, double coverB, double baseB)
  {
    for (int twin = 0; twin < 2; ++twin)
    {
      MakePlain(l[2 * twin], coverA, baseA, 1u);
      MakePlain(l[2 * twin + 1], coverB, baseB, 2u);
    }
  }
};

struct Case
{
  const char* what;
  double baseA, baseB; // samples
  double wobble;       // modulation, samples
  double coverMs;      // what the rings are sized for first
  double oddDelay;     // put into step 5 of every block (0: none)
  double oddInput;     // put into sample 9 of block 2 (0: none)
};

const Case kCases[] = {
    {"modulated", 300.5, 6.25, 3.0, 20.0, 0.0, 0.0},          {"integral", 300.0, 6.0, 0.0, 20.0, 0.0, 0.0},
    {"growing ring", 300.5, 6.25, 3.0, 0.5, 0.0, 0.0},        {"NaN delay", 300.5, 6.25, 3.0, 20.0, kNaN, 0.0},
    {"delay past the end", 300.5, 6.25, 3.0, 20.0, 1e9, 0.0}, {"delay below one", 300.5, 6.25, 3.0, 20.0, -4.0, 0.0},
    {"infinite input", 300.5, 6.25, 3.0, 20.0, 0.0, kInf},    {"NaN input", 300.5, 6.25, 3.0, 20.0, 0.0, kNaN},
};

std::vector<double> Delays(double base, double wobble, double odd, int block, int n)
{
  std::vector<double> d(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    d[static_cast<size_t>(k)] = base + wobble * std::sin(0.01 * (block * n + k));
  if (odd != 0.0 && n > 5)
    d[5] = odd;
  return d;
}

std::vector<double> Input(int block, int n, double odd)
{
  std::vector<double> x(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
    x[static_cast<size_t>(k)] = std::sin(0.05 * (block * n + k)) + ((block * n + k) % 50 == 0 ? 1.0 : 0.0);
  if (odd != 0.0 && block == 2 && n > 9)
    x[9] = odd;
  return x;
}

// To the last bit when exact, else within the vector paths' rounding-level bound of the
// block's peak; NaN where both are NaN.
void ExpectSame(const std::vector<double>& a, const std::vector<double>& b, const char* what, int block, bool exact)
{
  double peak = 0.0;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::isfinite(a[i]) && std::isfinite(b[i]))
      peak = std::max({peak, std::fabs(a[i]), std::fabs(b[i])});
  const double bound = exact ? 0.0 : dsptest::kVectorPathTolerance * peak;
  for (size_t i = 0; i < a.size(); ++i)
  {
    if (std::isnan(a[i]) && std::isnan(b[i]))
      continue;
    if (exact || !std::isfinite(a[i]) || !std::isfinite(b[i]))
      ASSERT_EQ(a[i], b[i]) << what << ", block " << block << ", sample " << i;
    else
      ASSERT_LE(std::fabs(a[i] - b[i]), bound) << what << ", block " << block << ", sample " << i;
  }
}

using dsptest::kWidths;
using dsptest::Width;
using dsptest::WidthGuard;

// Block lengths: shorter than a vector of steps' delays, whole vectors, and several pieces with
// a ragged end.
const int kLengths[] = {5, 64, 300};

} // namespace

TEST(DelayLinePairs, SeriesMatchesTheLinesOneAfterTheOther)
{
  for (const int n : kLengths)
    for (const Case& c : kCases)
    {
      std::vector<double> byWidth[3];
      for (const Width w : kWidths)
      {
        const WidthGuard width(w);
        Lines lines(c.coverMs, c.baseA / 48.0, c.coverMs, c.baseB / 48.0);
        FractionalDelayLine &a = lines.l[0], &b = lines.l[1], &a1 = lines.l[2], &b1 = lines.l[3];
        std::vector<double> scratch(n);
        for (int block = 0; block < 12; ++block)
        {
          const std::vector<double> da = Delays(c.baseA, c.wobble, c.oddDelay, block, n);
          const std::vector<double> db = Delays(c.baseB, 0.5 * c.wobble, 0.0, block, n);
          std::vector<double> pair = Input(block, n, c.oddInput), single = pair;
          FractionalDelayLine::ProcessSeriesWithDelays(a, da.data(), b, db.data(), pair.data(), scratch.data(), n);
          a1.ProcessBlockWithDelays(single.data(), da.data(), scratch.data(), n);
          b1.ProcessBlockWithDelays(single.data(), db.data(), scratch.data(), n);
          ExpectSame(pair, single, c.what, block, w == Width::kBase);
          ASSERT_EQ(a.GetRingInUse(), a1.GetRingInUse()) << c.what;
          ASSERT_EQ(b.GetRingInUse(), b1.GetRingInUse()) << c.what;
          byWidth[static_cast<int>(w)].insert(byWidth[static_cast<int>(w)].end(), pair.begin(), pair.end());
        }
      }
      ExpectSame(byWidth[1], byWidth[2], c.what, n, true);
    }
}

TEST(DelayLinePairs, ReadAheadPairMatchesEachLineReadAhead)
{
  // Read ahead over a piece shorter than both delays, then write the piece, as a feedback
  // loop does.
  for (const int n : kLengths)
    for (const Case& c : kCases)
    {
      if (c.oddInput != 0.0)
        continue; // reads take no input
      // Both delays longer than the piece.
      const double baseA = c.baseA + n, baseB = c.baseB * 10.0 + n;
      std::vector<double> byWidth[3];
      for (const Width w : kWidths)
      {
        const WidthGuard width(w);
        Lines lines(c.coverMs, baseA / 48.0, c.coverMs, baseB / 48.0);
        FractionalDelayLine &a = lines.l[0], &b = lines.l[1], &a1 = lines.l[2], &b1 = lines.l[3];
        for (int block = 0; block < 12; ++block)
        {
          const std::vector<double> da = Delays(baseA, c.wobble, c.oddDelay, block, n);
          const std::vector<double> db = Delays(baseB, 0.0, 0.0, block, n);
          std::vector<double> outA(n), outB(n), outA1(n), outB1(n);
          FractionalDelayLine::ReadAheadPair(a, da.data(), outA.data(), b, db.data(), outB.data(), n);
          a1.ReadAhead(da.data(), outA1.data(), n);
          b1.ReadAhead(db.data(), outB1.data(), n);
          ExpectSame(outA, outA1, c.what, block, w == Width::kBase);
          ExpectSame(outB, outB1, c.what, block, w == Width::kBase);
          const std::vector<double> in = Input(block, n, 0.0);
          a.WriteAhead(in.data(), outA.data(), n);
          a1.WriteAhead(in.data(), outA1.data(), n);
          b.WriteAhead(outA.data(), outB.data(), n);
          b1.WriteAhead(outA1.data(), outB1.data(), n);
          ASSERT_EQ(a.GetRingInUse(), a1.GetRingInUse()) << c.what;
          std::vector<double>& all = byWidth[static_cast<int>(w)];
          all.insert(all.end(), outA.begin(), outA.end());
          all.insert(all.end(), outB.begin(), outB.end());
        }
      }
      ExpectSame(byWidth[1], byWidth[2], c.what, n, true);
    }
}

TEST(DelayLinePairs, ReadAheadThenWriteAheadMatchesBlockProcessing)
{
  // A line inside a feedback loop reads a piece ahead, then writes it; with delays longer than
  // the piece that is the same as processing the piece, here across many wraps of a ring only
  // as long as the delay needs, with feedback and a non-finite input sample.
  const int n = 48;
  auto split = std::make_unique<FractionalDelayLine>();
  auto whole = std::make_unique<FractionalDelayLine>();
  for (FractionalDelayLine* line : {split.get(), whole.get()})
  {
    MakePlain(*line, 0.0, 300.5 / 48.0, 1u);
    line->mFeedback = 0.6;
  }
  for (int block = 0; block < 40; ++block)
  {
    const std::vector<double> d = Delays(300.5, 3.0, 0.0, block, n);
    const std::vector<double> in = Input(block, n, kNaN);
    std::vector<double> out(n), buf = in, clamped(n);
    split->ReadAhead(d.data(), out.data(), n);
    split->WriteAhead(in.data(), out.data(), n);
    whole->ProcessBlockWithDelays(buf.data(), d.data(), clamped.data(), n);
    ExpectSame(out, buf, "read then write", block, true);
  }
  EXPECT_EQ(split->GetRingInUse(), 512); // 40 pieces of 48 wrapped it several times
}
