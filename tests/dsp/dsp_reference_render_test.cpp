// The sound stays: the whole chain, rendered with every block size, matches the committed
// render that the code made before it was optimised, within 1e-7 of full scale at every
// sample (rounding-level differences from reordered sums are allowed, anything audible not).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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
        double maxDiff = 0.0;
        size_t at = 0;
        for (size_t i = 0; i < out.size(); ++i)
        {
          const double d = std::fabs(out[i] - static_cast<double>(ref[i]));
          if (!(d <= maxDiff))
          {
            maxDiff = d;
            at = i;
          }
        }
        EXPECT_LE(maxDiff, 1e-7) << "rate " << rate << ", room " << room << ", block " << block << ": frame "
                                 << at / 2 << (at % 2 ? " right" : " left");
      }
    }
}

} // namespace
