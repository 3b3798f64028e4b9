#include "graphics/ShadowBlur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace plugkit {
namespace gui {

BlurKernel MakeBlurKernel(float radiusPixels)
{
  float s = radiusPixels + 1.f;
  if (!(s >= 1.f))
    s = 1.f; // NaN too
  // A radius that no layer could use is capped: the kernel never needs to be
  // wider than the widest layer a frame buffer can hold.
  s = std::min(s, 16384.f);
  const float c = 4.5f / (s * s);
  const int k = static_cast<int>(std::ceil(s));
  BlurKernel kernel;
  kernel.weights.resize(static_cast<size_t>(k));
  for (int i = 0; i < k; ++i)
    kernel.weights[static_cast<size_t>(i)] =
        static_cast<uint8_t>(static_cast<int>(std::roundf(std::exp(-static_cast<float>(i * i) * c) * 255.f)));
  kernel.norm = kernel.weights[0];
  for (int i = 1; i < k; ++i)
    kernel.norm += 2u * kernel.weights[static_cast<size_t>(i)];
  return kernel;
}

void BlurPass(uint8_t* out, const uint8_t* in, const BlurKernel& kernel, int width, int height, int outStride,
              int inStride)
{
  const int k = kernel.Size();
  const uint8_t* w = kernel.weights.data();
  for (int i = 0; i < height; ++i)
  {
    const uint8_t* row = in + static_cast<std::ptrdiff_t>(i) * inStride;
    // Length of the run of equal samples ending at the window's right end: a
    // window of one value blurs to that value, so it needs no sum (shadows
    // are mostly flat).
    int run = 0;
    int last = -1;
    auto feed = [&](int idx) {
      const int v = row[4 * idx];
      run = v == last ? run + 1 : 1;
      last = v;
    };
    for (int t = 0; t < std::min(k - 1, width); ++t)
      feed(t);
    for (int j = 0; j < width; ++j)
    {
      const int rightEnd = j + k - 1;
      if (rightEnd < width)
      {
        feed(rightEnd);
        if (j >= k - 1 && run >= 2 * k - 1)
        {
          out[static_cast<std::ptrdiff_t>(j) * outStride + static_cast<std::ptrdiff_t>(i) * 4] =
              static_cast<uint8_t>(last);
          continue;
        }
      }
      // The taps that lie inside the row.
      const int lo = std::min(k - 1, j);
      const int hi = std::min(k - 1, width - 1 - j);
      uint32_t sum = static_cast<uint32_t>(row[4 * j]) * w[0];
      for (int t = 1; t <= lo; ++t)
        sum += static_cast<uint32_t>(row[4 * (j - t)]) * w[t];
      for (int t = 1; t <= hi; ++t)
        sum += static_cast<uint32_t>(row[4 * (j + t)]) * w[t];
      const uint32_t v = std::min<uint32_t>(sum / kernel.norm, 255u);
      out[static_cast<std::ptrdiff_t>(j) * outStride + static_cast<std::ptrdiff_t>(i) * 4] = static_cast<uint8_t>(v);
    }
  }
}

void BlurAlpha(uint8_t* pixels, int width, int height, int alphaIndex, bool flipped, const BlurKernel& kernel)
{
  if (!pixels || width <= 0 || height <= 0)
    return;
  const int size = width * height * 4;
  std::vector<uint8_t> transposed(static_cast<size_t>(size));
  const int columnStride = size / width; // one row of the transposed image
  const int rowStride = size / height;
  const int inStride = flipped ? -rowStride : rowStride;
  uint8_t* a = pixels + alphaIndex;
  uint8_t* b = transposed.data() + alphaIndex;
  const uint8_t* firstRow = flipped ? a + static_cast<std::ptrdiff_t>(height - 1) * rowStride : a;
  BlurPass(b, firstRow, kernel, width, height, columnStride, inStride);
  BlurPass(a, b, kernel, height, width, rowStride, columnStride);
}

} // namespace gui
} // namespace plugkit
