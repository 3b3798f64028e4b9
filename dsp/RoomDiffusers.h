#pragma once
// The room reverb's all-pass diffusers: a chain of two-channel biquad sections over
// interleaved stereo frames.

namespace plugkit {
namespace room {

// One section: coefficients, then the left and right history.
struct DiffuserSection
{
  double b0, b1, b2, a1, a2;
  double x1[2], x2[2], y1[2], y2[2];
};

// A chain runs sections[0..count) in order on every frame. Every section computes
// BiquadState::Step's expression with its terms grouped for a short critical path:
// (b1 x1 + b2 x2) - a2 y2 first, then b0 x + (that - a1 y1).

// The input chain: n interleaved frames from `in`, the channels out to L and R. With `guard`
// a sample that is not finite reads as 0.0 (without, the caller knows they all are finite).
// `in` stays as it is.
void RunInputDiffusers(DiffuserSection* sections, int count, const double* in, double* L, double* R, int n, bool guard);

// The output chain: n frames from L and R, interleaved into `out`.
void RunOutputDiffusers(DiffuserSection* sections, int count, const double* L, const double* R, double* out, int n);

// The width stage on n interleaved frames in place. width (finite): mid = (l + r) 0.5,
// side = (l - r) 0.5; above 1 the mid is divided by it, the side is always multiplied; the
// channels become mid + side and mid - side.
void WidenStereo(double* buf, int n, double width);
// The same stage on the frames in `from`, each result then mixed into buf:
// buf = result * wet + buf * dryGain.
void WidenAndMix(const double* from, double* buf, int n, double width, double wet, double dryGain);

} // namespace room
} // namespace plugkit
