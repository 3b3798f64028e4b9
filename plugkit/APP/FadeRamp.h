#pragma once
// The linear ramp the standalone program puts on the first buffer of every stream (fade in) and
// on the last one before it stops (fade out).

namespace plugkit {

/** Scales nChannels non-interleaved blocks of nFrames: frame k by k / n fading in, by
 * (n - 1 - k) / n fading out. Nothing for a null buffer or no frames. */
void ApplyFadeRamp(double* buffer, int nChannels, int nFrames, bool fadeOut);

} // namespace plugkit
