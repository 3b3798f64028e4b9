/*
 * Applies a linear gain ramp to each channel of a non-interleaved buffer.
 */
#include "plugkit/APP/FadeRamp.h"

#include <cstddef>

namespace plugkit {

void ApplyFadeRamp(double* buffer, int nChannels, int nFrames, bool fadeOut)
{
  if (!buffer || nFrames <= 0)
    return;
  const double n = static_cast<double>(nFrames);
  for (int c = 0; c < nChannels; ++c)
  {
    double* block = buffer + static_cast<size_t>(c) * static_cast<size_t>(nFrames);
    for (int k = 0; k < nFrames; ++k)
    {
      // With n = 4, fading in gives gains 0, 0.25, 0.5, 0.75 and fading out gives 0.75, 0.5, 0.25,
      // 0.
      const double gain = fadeOut ? static_cast<double>(nFrames - 1 - k) / n : static_cast<double>(k) / n;
      block[k] *= gain;
    }
  }
}

} // namespace plugkit
