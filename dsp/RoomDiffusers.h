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

// Runs n interleaved frames in place through sections[0..count) in order. Every section
// computes BiquadState::Step's expression with its terms grouped for a short critical path:
// (b1 x1 + b2 x2) - a2 y2 first, then b0 x + (that - a1 y1).
void RunDiffuserChain(DiffuserSection* sections, int count, double* buf, int n);

} // namespace room
} // namespace plugkit
