// The delay line's block processing against its per-sample processing (the plain steps one
// at a time), for every mode, delays shorter and longer than a block, block sizes from single
// frames to long blocks, every instruction-set path, and input with NaN, infinities and loud
// passages that drive the analog clipper into its limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "dsp/FractionalDelayLine.h"

using namespace plugkit;

namespace {

std::vector<double> Input(int n)
{
  std::vector<double> x(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<size_t>(i)] = 0.7 * std::sin(0.013 * i) + 0.2 * std::sin(0.37 * i) + (i % 900 < 60 ? 4.0 : 0.0);
  x[17] = std::numeric_limits<double>::quiet_NaN();
  x[301] = std::numeric_limits<double>::infinity();
  x[302] = -std::numeric_limits<double>::infinity();
  return x;
}

void Configure(FractionalDelayLine& d, bool analog, bool noise, double ms, double coverMs)
{
  d.Seed(5);
  d.mCoverMs = coverMs;
  d.SetSampleRate(48000);
  d.mAnalog = analog;
  d.mNoise = noise;
  d.mFeedback = 0.85;
  d.SetDelay(ms);
}

} // namespace

TEST(DspDelayPaths, BlocksMatchSampleBySampleInEveryMode)
{
  const int total = 5000;
  const std::vector<double> x = Input(total);
  // Fractional and integral delays, shorter and longer than the blocks.
  const double delaysMs[] = {0.5, 3.0, 6.1, 20.0, 375.0};
  const int blocks[] = {1, 37, 256, 1000};
  // The default ring, and one only as long as the delay needs, whose reads wrap around its end
  // many times in the run.
  // Paths: automatic choice (the widest kernels where the processor has them), the wide
  // kernels, the base kernels.
  for (int path = 0; path < 3; ++path)
    for (double coverMs : {2000.0, 0.0})
    {
      HoldWideVectors(path >= 1);
      ForceBaseVectors(path == 2);
      for (bool analog : {false, true})
        for (bool noise : {false, true})
          for (double ms : delaysMs)
          {
            auto ref = std::make_unique<FractionalDelayLine>();
            Configure(*ref, analog, noise, ms, coverMs);
            std::vector<double> want(x.size());
            for (size_t i = 0; i < x.size(); ++i)
              want[i] = ref->ProcessSample(x[i]);
            for (int block : blocks)
            {
              auto d = std::make_unique<FractionalDelayLine>();
              Configure(*d, analog, noise, ms, coverMs);
              std::vector<double> got = x;
              for (int at = 0; at < total; at += block)
                d->ProcessBlock(got.data() + at, std::min(block, total - at));
              double worst = 0.0;
              int where = 0;
              for (int i = 0; i < total; ++i)
              {
                const double diff = std::fabs(got[static_cast<size_t>(i)] - want[static_cast<size_t>(i)]);
                if (!(diff <= worst))
                {
                  worst = diff;
                  where = i;
                }
              }
              EXPECT_LE(worst, 1e-12) << "analog " << analog << ", noise " << noise << ", " << ms << " ms, block "
                                      << block << ", path " << path << ", cover " << coverMs << ", at " << where;
            }
          }
    }
  ForceBaseVectors(false);
  HoldWideVectors(false);
}
