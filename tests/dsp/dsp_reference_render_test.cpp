// The sound stays: the whole chain, rendered with every block size, matches the committed
// render that the code made before it was optimised, within 1e-7 of full scale at every
// sample (rounding-level differences from reordered sums are allowed, anything audible not).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "dsp/simd/Dispatch.h"
#include "tests/dsp/dsp_reference_render.h"

using namespace plugkit::test;

namespace {

std::vector<float> ReadReference(const std::string& name)
{
  const std::string path = std::string(PLUGKIT_SOURCE_DIR) + "/tests/dsp/data/" + name;
  std::vector<float> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return data;
  float buf[4096];
  size_t got;
  while ((got = std::fread(buf, sizeof(float), 4096, f)) > 0)
    data.insert(data.end(), buf, buf + got);
  std::fclose(f);
  return data;
}

double MaxDifference(const std::vector<double>& out, const std::vector<float>& ref, size_t* at)
{
  double maxDiff = 0.0;
  for (size_t i = 0; i < out.size(); ++i)
  {
    const double d = std::fabs(out[i] - static_cast<double>(ref[i]));
    if (!(d <= maxDiff))
    {
      maxDiff = d;
      *at = i;
    }
  }
  return maxDiff;
}

TEST(ReferenceRender, EveryRateRoomSizeAndBlockSizeMatchesTheCommittedRender)
{
  for (int rate : kRenderRates)
    for (int room : kRenderRoomSizes)
    {
      const std::vector<float> ref = ReadReference(ReferenceRenderName(rate, room));
      ASSERT_EQ(ref.size(), static_cast<size_t>(kRenderSeconds * rate) * 2) << ReferenceRenderName(rate, room);
      double refPeak = 0.0;
      for (float v : ref)
        refPeak = std::fmax(refPeak, std::fabs(v));
      ASSERT_GT(refPeak, 0.05) << "the reference must carry sound";
      for (int block : kRenderBlockSizes)
      {
        const std::vector<double> out = RenderChain(rate, room, block);
        ASSERT_EQ(out.size(), ref.size());
        size_t at = 0;
        const double maxDiff = MaxDifference(out, ref, &at);
        EXPECT_LE(maxDiff, 1e-7) << "rate " << rate << ", room " << room << ", block " << block << ": frame " << at / 2
                                 << (at % 2 ? " right" : " left");
      }
    }
}

// The base vector kernels (taken when the processor lacks the wide ones) give the same sound.
TEST(ReferenceRender, BaseVectorKernelsMatchTheCommittedRender)
{
  plugkit::ForceBaseVectors(true);
  for (int room : kRenderRoomSizes)
  {
    const std::vector<float> ref = ReadReference(ReferenceRenderName(48000, room));
    const std::vector<double> out = RenderChain(48000, room, 256);
    ASSERT_EQ(out.size(), ref.size());
    size_t at = 0;
    EXPECT_LE(MaxDifference(out, ref, &at), 1e-7) << "room " << room << ": frame " << at / 2;
  }
  plugkit::ForceBaseVectors(false);
}

} // namespace
