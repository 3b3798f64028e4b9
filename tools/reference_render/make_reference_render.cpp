// Writes the reference renders of the effect chain (float32, interleaved stereo, little
// endian) into the folder given as the first argument, one file per rate and room size, made
// with 256-frame blocks. Before writing it renders every other block size as well and fails
// if any differs from the 256-frame render: the references stand for all block sizes.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/dsp/dsp_reference_render.h"

using namespace plugkit::test;

int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (int rate : kRenderRates)
    for (int room : kRenderRoomSizes)
    {
      const std::vector<double> ref = RenderChain(rate, room, 256);
      for (int block : kRenderBlockSizes)
      {
        const std::vector<double> other = RenderChain(rate, room, block);
        double maxDiff = 0.0;
        for (size_t i = 0; i < ref.size(); ++i)
          maxDiff = std::fmax(maxDiff, std::fabs(other[i] - ref[i]));
        std::printf("rate %d room %d block %4d: max difference to 256-frame blocks %.3g\n", rate, room, block, maxDiff);
        if (maxDiff > 0.0)
        {
          std::fprintf(stderr, "the chain is not block-size invariant\n");
          return 1;
        }
      }
      double peak = 0.0;
      std::vector<float> f(ref.size());
      for (size_t i = 0; i < ref.size(); ++i)
      {
        f[i] = static_cast<float>(ref[i]);
        peak = std::fmax(peak, std::fabs(ref[i]));
      }
      const std::string path = folder + "/" + ReferenceRenderName(rate, room);
      FILE* file = std::fopen(path.c_str(), "wb");
      if (!file || std::fwrite(f.data(), sizeof(float), f.size(), file) != f.size())
      {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
      }
      std::fclose(file);
      std::printf("wrote %s (%zu frames, peak %.4f)\n", path.c_str(), f.size() / 2, peak);
    }
  return 0;
}
