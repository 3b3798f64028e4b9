#pragma once
// The amplifier chain's single steps, for the block loop (dsp/AmpBlockRunner.h): the
// memoryless parts a vector at a time, and the recursive filters one sample at a time with
// each filter's recursive product added last. Unfused each computes what the per-sample chain
// computes, to the last bit; fused (F, only in code built for FMA) the recursive product is the
// last fused step, so a filter's wait on its previous output is one fused step.
#include "dsp/AmpLanes.h"
#include "dsp/AmpModel.h"
#include "dsp/simd/FusedMultiplyAdd.h"

namespace plugkit {

struct AmpSteps
{
  // Samples per piece: long enough that the per-piece work is small, short enough that a
  // group's piece is still in the first-level cache when the next group takes it.
  static constexpr int kPiece = 32;

  template <class V, bool F>
  static lanes::StageGain<V, F> GainOf(const OpAmpStage& s)
  {
    return lanes::StageGain<V, F>{s.mPreGain, s.mGain, s.mAppliedPostGain, s.mTolerance};
  }

  template <class V>
  struct GuardAndPad
  {
    DSP_INLINE V operator()(V x) const { return lanes::ZeroNonFinite(x) * 0.1; }
  };

  template <class V, bool F>
  struct GuardPadAndStage
  {
    lanes::StageGain<V, F> stage;
    DSP_INLINE V operator()(V x) const { return stage(lanes::ZeroNonFinite(x) * 0.1); }
  };

  template <class V, bool F>
  struct FinalClip
  {
    DSP_INLINE V operator()(V x) const { return lanes::SoftClip<V, F>(x); }
  };

  // FirstOrderFilter::Process with the recursive product added last: unfused it is the same
  // sum to the last bit (the other two terms are added in the same order). kNewest: only the
  // newest history is kept; the older is never read while processing, and the last samples
  // of every piece set it (two register moves per filter and sample saved).
  template <bool F, bool kNewest = false>
  static DSP_INLINE double FirstOrder(FirstOrderFilter& f, double x)
  {
    const double y = MulAdd<F>(f.a1, f.y1, MulAdd<F>(f.b1, f.x1, f.b0 * x));
    if constexpr (!kNewest)
    {
      f.x2 = f.x1;
      f.y2 = f.y1;
    }
    f.x1 = x;
    f.y1 = y;
    return y;
  }

  // ToneStack::Section::Step; each state's product with the new output is the one fused.
  template <bool F>
  static DSP_INLINE double Tone(ToneStack::Section& t, double x)
  {
    const double y = t.b0 * x + t.s1;
    t.s1 = MulAdd<F>(-t.a1, y, t.b1 * x + t.s2);
    t.s2 = MulAdd<F>(-t.a2, y, t.b2 * x + t.s3);
    t.s3 = MulAdd<F>(-t.a3, y, t.b3 * x);
    return y;
  }

  // BiquadState::Step. Fused, the sum is reordered so the last output's product comes last.
  template <bool F>
  static DSP_INLINE double Biquad(filters::BiquadState& s, const filters::BiquadCoeffs& c, double x)
  {
    if constexpr (!F)
      return s.Step(c, x);
    const double rest = MulAdd<F>(-c.a2, s.y2, MulAdd<F>(c.b2, s.x2, MulAdd<F>(c.b1, s.x1, c.b0 * x)));
    const double y = MulAdd<F>(-c.a1, s.y1, rest);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
  }
};

} // namespace plugkit
