#pragma once

// The Gaussian blur of a layer's alpha channel behind drop shadows.

#include <cstdint>
#include <vector>

namespace plugkit {
namespace gui {

// Kernel half-width K and weights w[0..K-1] (w[0] = 255) for a blur radius
// already in pixels: s = radius + 1 (at least 1), c = 4.5 / s^2, K = ceil(s),
// w[i] = round(exp(-i^2 c) * 255). norm = w[0] + 2 (w[1] + ... + w[K-1]).
struct BlurKernel
{
  std::vector<uint8_t> weights;
  uint32_t norm = 0;
  int Size() const { return static_cast<int>(weights.size()); }
};
BlurKernel MakeBlurKernel(float radiusPixels);

// Blurs each of height rows of in (rows inStride bytes apart, samples 4 bytes
// apart, width samples) and writes sample j of row i to out + j * outStride +
// i * 4, so rows become columns. Taps outside the row are left out while the
// divisor stays the kernel's norm, so edges fade; no tap ever reads outside
// the row, however short it is.
void BlurPass(uint8_t* out, const uint8_t* in, const BlurKernel& kernel, int width, int height, int outStride,
              int inStride);

// Blurs the alpha bytes (at alphaIndex in every 4-byte pixel) of a width by
// height RGBA image in place; rows are read bottom-up when flipped and always
// written top row first. The colour bytes stay as they were.
void BlurAlpha(uint8_t* pixels, int width, int height, int alphaIndex, bool flipped, const BlurKernel& kernel);

} // namespace gui
} // namespace plugkit
