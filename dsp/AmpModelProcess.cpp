// The amplifier's block loop. The recursive filters are the slow part: each waits a multiply
// and an add per sample for its own previous output. Filters that follow each other directly
// run in one loop, so their waits overlap; the memoryless parts between them (input guard,
// stage gains and clippers, tanh) run four samples at a time. The block goes through the
// whole chain in short pieces, which keeps a piece in the first-level cache from one step to
// the next. Every step computes what the per-sample chain computes, in the same order.
#include <cmath>
#include <cstring>

#include "dsp/AmpLanes.h"
#include "dsp/AmpModel.h"
#include "dsp/CpuFeatures.h"
#include "dsp/Denormals.h"

namespace plugkit {

namespace {

using lanes::v4;

// Samples per piece: long enough that the per-piece work is small, short enough to stay in
// the first-level cache.
constexpr int kPiece = 32;

lanes::StageGain4 GainOf(const OpAmpStage& s)
{
  return lanes::StageGain4{lanes::Splat(s.mPreGain), lanes::Splat(s.mGain), lanes::Splat(s.mAppliedPostGain),
                           s.mTolerance};
}

struct GuardAndPad
{
  LANES_INLINE v4 operator()(v4 x) const { return lanes::ZeroNonFinite4(x) * lanes::Splat(0.1); }
};

struct GuardPadAndStage
{
  lanes::StageGain4 stage;
  LANES_INLINE v4 operator()(v4 x) const { return stage(lanes::ZeroNonFinite4(x) * lanes::Splat(0.1)); }
};

struct FinalClip
{
  LANES_INLINE v4 operator()(v4 x) const { return lanes::SoftClip4(x); }
};

} // namespace

// Friend of AmpModel: reads its settings and keeps its filter state in locals for the block.
struct AmpBlockRunner
{
  // Tone stack, volume, then the optional distortion low-pass before them and the optional
  // shelf and stage-2 band limit after: one loop for each combination in use.
  template <bool kDist, bool kShelf, bool kBand2>
  static LANES_INLINE void ToneRun(double* b, int n, FirstOrderFilter& lp2000, ToneStack::Section& tone,
                                   double volume, const filters::BiquadCoeffs& shelfK,
                                   filters::BiquadState& shelf, FirstOrderFilter& band2)
  {
    for (int i = 0; i < n; ++i)
    {
      double x = b[i];
      if (kDist)
        x = lp2000.Process(x);
      x = tone.Step(x) * volume;
      if (kShelf)
        x = shelf.Step(shelfK, x);
      if (kBand2)
        x = band2.Process(x);
      b[i] = x;
    }
  }

  static LANES_INLINE void Run(AmpModel& m, double* buf, int n)
  {
    OpAmpStage* st = m.mStages;
    const bool band0 = st[0].mFilterActive, band1 = st[1].mFilterActive;
    const bool band2 = st[2].mFilterActive, band3 = st[3].mFilterActive;
    const lanes::StageGain4 gain0 = GainOf(st[0]), gain1 = GainOf(st[1]);
    const lanes::StageGain4 gain2 = GainOf(st[2]), gain3 = GainOf(st[3]);
    const bool dist = m.mDistortion > 0.0;
    const bool shelfOn = m.mHighTrebleSet && m.mHighTrebleShelf.GetNumStages() > 0;
    const double volume = m.mVolume;
    const lanes::ScaledTanh tanh{lanes::Splat(4.0), lanes::Splat(0.25)};

    // Local copies: the buffer stores cannot alias them, so they stay in registers.
    FirstOrderFilter f0 = st[0].mFilter, f1 = st[1].mFilter, f2 = st[2].mFilter, f3 = st[3].mFilter;
    FirstOrderFilter dcA = m.mDcA, dcB = m.mDcB, dcC = m.mDcC, dcD = m.mDcD;
    FirstOrderFilter hp500 = m.mDistHighPass500, hp40 = m.mDistHighPass40, lp2000 = m.mDistLowPass2000;
    m.mToneStack.Update(m.mBass, m.mMiddle, m.mTreble);
    ToneStack::Section tone = m.mToneStack.Begin();
    const filters::BiquadCoeffs shelfK = shelfOn ? m.mHighTrebleShelf.GetStage(0) : filters::kIdentityBiquad;
    filters::BiquadState shelf = m.mHighTrebleShelf.GetState(0, 0);

    for (int at = 0; at < n; at += kPiece)
    {
      double* b = buf + at;
      const int c = n - at < kPiece ? n - at : kPiece;

      // Input guard, the 0.1 input pad and stage 0.
      if (!band0)
        lanes::MapBlock(b, c, GuardPadAndStage{gain0});
      else
      {
        lanes::MapBlock(b, c, GuardAndPad{});
        for (int i = 0; i < c; ++i)
          b[i] = f0.Process(b[i]);
        lanes::MapBlock(b, c, gain0);
      }

      // DC blocker A and stage 1.
      if (band1)
        for (int i = 0; i < c; ++i)
          b[i] = f1.Process(dcA.Process(b[i]));
      else
        for (int i = 0; i < c; ++i)
          b[i] = dcA.Process(b[i]);
      lanes::MapBlock(b, c, gain1);

      // DC blocker B and the distortion section up to its low-pass.
      if (dist)
      {
        for (int i = 0; i < c; ++i)
          b[i] = hp500.Process(dcB.Process(b[i]));
        lanes::MapBlock(b, c, tanh);
        for (int i = 0; i < c; ++i)
          b[i] = hp40.Process(b[i]);
        lanes::MapBlock(b, c, tanh);
      }
      else
        for (int i = 0; i < c; ++i)
          b[i] = dcB.Process(b[i]);

      // Tone stack and volume with the filters next to them, then stage 2.
      const int which = (dist ? 4 : 0) + (shelfOn ? 2 : 0) + (band2 ? 1 : 0);
      switch (which)
      {
      case 0: ToneRun<false, false, false>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 1: ToneRun<false, false, true>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 2: ToneRun<false, true, false>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 3: ToneRun<false, true, true>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 4: ToneRun<true, false, false>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 5: ToneRun<true, false, true>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      case 6: ToneRun<true, true, false>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      default: ToneRun<true, true, true>(b, c, lp2000, tone, volume, shelfK, shelf, f2); break;
      }
      lanes::MapBlock(b, c, gain2);

      // DC blocker C and stage 3.
      if (band3)
        for (int i = 0; i < c; ++i)
          b[i] = f3.Process(dcC.Process(b[i]));
      else
        for (int i = 0; i < c; ++i)
          b[i] = dcC.Process(b[i]);
      lanes::MapBlock(b, c, gain3);

      // DC blocker D and the final clipper.
      for (int i = 0; i < c; ++i)
        b[i] = dcD.Process(b[i]);
      lanes::MapBlock(b, c, FinalClip{});
    }

    st[0].mFilter = f0;
    st[1].mFilter = f1;
    st[2].mFilter = f2;
    st[3].mFilter = f3;
    m.mDcA = dcA;
    m.mDcB = dcB;
    m.mDcC = dcC;
    m.mDcD = dcD;
    if (dist)
    {
      m.mDistHighPass500 = hp500;
      m.mDistHighPass40 = hp40;
      m.mDistLowPass2000 = lp2000;
    }
    m.mToneStack.End(tone);
    if (shelfOn)
    {
      m.mHighTrebleShelf.GetState(0, 0) = shelf;
      // The shelf's last output is its newest history entry.
      if (!std::isfinite(shelf.y1))
        m.mHighTrebleShelf.Reset();
    }
    m.ResetStateIfNotFinite();
  }
};

namespace {

void RunBase(AmpModel& m, double* buf, int n) { AmpBlockRunner::Run(m, buf, n); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define AMP_HAS_WIDE 1
__attribute__((target("avx2"))) void RunWide(AmpModel& m, double* buf, int n) { AmpBlockRunner::Run(m, buf, n); }
#else
#define AMP_HAS_WIDE 0
#endif

} // namespace

void AmpModel::ProcessBlock(const double* input, double* output, int n)
{
  if (n <= 0)
    return;
  if (input != output)
    std::memmove(output, input, sizeof(double) * static_cast<size_t>(n));
  ProcessBlock(output, n);
}

void AmpModel::ProcessBlock(double* buf, int n)
{
  if (n <= 0)
    return;
  ScopedFlushDenormals ftz;
#if AMP_HAS_WIDE
  if (UseWideVectors())
    return RunWide(*this, buf, n);
#endif
  RunBase(*this, buf, n);
}

} // namespace plugkit
