// The amplifier's block loop. The recursive filters are the slow part: each waits on its own
// previous output every sample. Filters that follow each other directly run in one loop, so
// their waits overlap; the memoryless parts between them (input guard, stage gains and
// clippers, tanh) run a vector at a time: two lanes on the base kernels, four with AVX2, eight
// with AVX-512, where the wider lanes also leave room in the registers for the filters' state.
// The block goes through the chain in short pieces, which keeps a piece in the first-level
// cache from one step to the next. The base kernels compute what the per-sample chain
// computes, in the same order, to the last bit; the wide and widest ones fuse multiply-adds,
// with each filter's recursive product fused last so its wait is one fused step, and agree
// with it at rounding level.
#include <cmath>
#include <cstring>

#include "dsp/AmpLanes.h"
#include "dsp/AmpModel.h"
#include "dsp/Denormals.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Dispatch.h"

namespace plugkit {

namespace {

// Samples per piece: long enough that the per-piece work is small, short enough that a
// group's piece is still in the first-level cache when the next group takes it.
constexpr int kPiece = 32;

template <class V, bool F>
lanes::StageGain<V, F> GainOf(const OpAmpStage& s)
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
DSP_INLINE double FirstOrder(FirstOrderFilter& f, double x)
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
DSP_INLINE double Tone(ToneStack::Section& t, double x)
{
  const double y = t.b0 * x + t.s1;
  t.s1 = MulAdd<F>(-t.a1, y, t.b1 * x + t.s2);
  t.s2 = MulAdd<F>(-t.a2, y, t.b2 * x + t.s3);
  t.s3 = MulAdd<F>(-t.a3, y, t.b3 * x);
  return y;
}

// BiquadState::Step. Fused, the sum is reordered so the last output's product comes last.
template <bool F>
DSP_INLINE double Biquad(filters::BiquadState& s, const filters::BiquadCoeffs& c, double x)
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

} // namespace

// Friend of AmpModel: reads its settings and keeps its filter state in locals for the block.
//
// The chain is cut into groups, each a run of recursive filters followed by a memoryless
// step. Group g works on piece k - g while group 0 works on piece k, so one loop can run the
// recursive filters of every group together: their waits overlap instead of adding up. Each
// group still sees its pieces in order and after the group before it, so every sample goes
// through the same steps as in the per-sample chain.
struct AmpBlockRunner
{
  // Which parts of the chain run, as bits of a layout.
  enum Part : int
  {
    kBand0 = 1, // stage band limits
    kBand1 = 2,
    kBand2 = 4,
    kBand3 = 8,
    kDist = 16, // the distortion section
    kShelf = 32 // the high-treble shelf
  };

  // F: the multiply-adds are fused (only in code built for FMA). L: the layout, fixed when
  // the code is built for it (no tests in the sample loop), or read at run time when negative.
  template <class V, bool F, int L>
  struct Chain
  {
    int layout;
    double volume;
    lanes::StageGain<V, F> gain0, gain1, gain2, gain3;
    lanes::ScaledTanh<V, F> tanh;
    FirstOrderFilter f0, f1, f2, f3, dcA, dcB, dcC, dcD, hp500, hp40, lp2000;
    ToneStack::Section tone;
    filters::BiquadCoeffs shelfK;
    filters::BiquadState shelf;

    DSP_INLINE bool On(int part) const { return ((L >= 0 ? L : layout) & part) != 0; }

    // Input guard, the 0.1 input pad, and stage 0 when it has no band limit.
    DSP_INLINE void Lead(double* b, int c)
    {
      if (On(kBand0))
        lanes::MapBlock<V>(b, c, GuardAndPad<V>{});
      else
        lanes::MapBlock<V>(b, c, GuardPadAndStage<V, F>{gain0});
    }

    // The recursive filters of group G, one sample (kNewest: see FirstOrder).
    template <int G, bool N = false>
    DSP_INLINE double Filters(double x)
    {
      if constexpr (G == 0)
        return FirstOrder<F, N>(f0, x);
      else if constexpr (G == 1)
      {
        x = FirstOrder<F, N>(dcA, x);
        return On(kBand1) ? FirstOrder<F, N>(f1, x) : x;
      }
      else if constexpr (G == 2)
      {
        x = FirstOrder<F, N>(dcB, x);
        return On(kDist) ? FirstOrder<F, N>(hp500, x) : x;
      }
      else if constexpr (G == 3)
        return FirstOrder<F, N>(hp40, x);
      else if constexpr (G == 4)
      {
        if (On(kDist))
          x = FirstOrder<F, N>(lp2000, x);
        x = Tone<F>(tone, x) * volume;
        if (On(kShelf))
          x = Biquad<F>(shelf, shelfK, x);
        return On(kBand2) ? FirstOrder<F, N>(f2, x) : x;
      }
      else if constexpr (G == 5)
      {
        x = FirstOrder<F, N>(dcC, x);
        return On(kBand3) ? FirstOrder<F, N>(f3, x) : x;
      }
      else
        return FirstOrder<F, N>(dcD, x);
    }

    // The memoryless step that ends group G, on a piece.
    template <int G>
    DSP_INLINE void Step(double* b, int c)
    {
      if constexpr (G == 0)
        lanes::MapBlock<V>(b, c, gain0);
      else if constexpr (G == 1)
        lanes::MapBlock<V>(b, c, gain1);
      else if constexpr (G == 2 || G == 3)
      {
        if (On(kDist))
          lanes::MapBlock<V>(b, c, tanh);
      }
      else if constexpr (G == 4)
        lanes::MapBlock<V>(b, c, gain2);
      else if constexpr (G == 5)
        lanes::MapBlock<V>(b, c, gain3);
      else
        lanes::MapBlock<V>(b, c, FinalClip<V, F>{});
    }

    template <int G>
    DSP_INLINE void Group(double* b, int c)
    {
      for (int i = 0; i < c; ++i)
        b[i] = Filters<G>(b[i]);
      Step<G>(b, c);
    }

    // Group 0 runs only with stage 0's band limit, group 3 only with the distortion.
    DSP_INLINE bool Used(int g) const { return g == 0 ? On(kBand0) : g == 3 ? On(kDist) : true; }

    // The recursive filters of every group on its piece, samples from..to; kAll: every used
    // group has a piece.
    template <bool kAll, bool kNewest>
    DSP_INLINE void FilterPieces(double* const* p, const bool* run, int from, int to)
    {
      for (int i = from; i < to; ++i)
      {
        if (kAll ? Used(0) : run[0])
          p[0][i] = Filters<0, kNewest>(p[0][i]);
        if (kAll || run[1])
          p[1][i] = Filters<1, kNewest>(p[1][i]);
        if (kAll || run[2])
          p[2][i] = Filters<2, kNewest>(p[2][i]);
        if (kAll ? Used(3) : run[3])
          p[3][i] = Filters<3, kNewest>(p[3][i]);
        if (kAll || run[4])
          p[4][i] = Filters<4, kNewest>(p[4][i]);
        if (kAll || run[5])
          p[5][i] = Filters<5, kNewest>(p[5][i]);
        if (kAll || run[6])
          p[6][i] = Filters<6, kNewest>(p[6][i]);
      }
    }

    // A whole piece: the last two samples keep the older history too.
    template <bool kAll>
    DSP_INLINE void FilterPieces(double* const* p, const bool* run)
    {
      FilterPieces<kAll, true>(p, run, 0, kPiece - 2);
      FilterPieces<kAll, false>(p, run, kPiece - 2, kPiece);
    }
  };

  static constexpr int kGroups = 7;

  static int LayoutOf(const AmpModel& m)
  {
    const OpAmpStage* st = m.mStages;
    const bool shelfOn = m.mHighTrebleSet && m.mHighTrebleShelf.GetNumStages() > 0;
    return (st[0].mFilterActive ? kBand0 : 0) | (st[1].mFilterActive ? kBand1 : 0) |
        (st[2].mFilterActive ? kBand2 : 0) | (st[3].mFilterActive ? kBand3 : 0) | (m.mDistortion > 0.0 ? kDist : 0) |
        (shelfOn ? kShelf : 0);
  }

  // The layouts the effect runs in at the usual rates (the band limits of the last three
  // stages on up to 48 kHz, of the first three up to 96 kHz, of all four at 192 kHz), with and
  // without the distortion and the shelf, get code of their own; any other layout runs on
  // the code that reads it at run time.
  template <class V, bool F>
  static DSP_INLINE void RunAnyLayout(AmpModel& m, double* buf, int n)
  {
    constexpr int k48 = kBand2, k96 = kBand0 | kBand1 | kBand2, k192 = kBand0 | kBand1 | kBand2 | kBand3;
    const int layout = LayoutOf(m);
    switch (layout)
    {
      case k48 | kDist | kShelf: return Run<V, F, k48 | kDist | kShelf>(m, buf, n, layout);
      case k48 | kShelf: return Run<V, F, k48 | kShelf>(m, buf, n, layout);
      case k96 | kDist | kShelf: return Run<V, F, k96 | kDist | kShelf>(m, buf, n, layout);
      case k96 | kShelf: return Run<V, F, k96 | kShelf>(m, buf, n, layout);
      case k192 | kDist | kShelf: return Run<V, F, k192 | kDist | kShelf>(m, buf, n, layout);
      case k192 | kShelf: return Run<V, F, k192 | kShelf>(m, buf, n, layout);
      default: return Run<V, F, -1>(m, buf, n, layout);
    }
  }

  template <class V, bool F, int L>
  static DSP_INLINE void Run(AmpModel& m, double* buf, int n, int layout)
  {
    OpAmpStage* st = m.mStages;
    if (m.mToneStale)
    {
      m.mToneStack.Update(m.mBass, m.mMiddle, m.mTreble);
      m.mToneStale = false;
    }
    // Local copies: the buffer stores cannot alias them, so they stay in registers.
    Chain<V, F, L> ch{layout,
                      m.mVolume,
                      GainOf<V, F>(st[0]),
                      GainOf<V, F>(st[1]),
                      GainOf<V, F>(st[2]),
                      GainOf<V, F>(st[3]),
                      lanes::ScaledTanh<V, F>{4.0, 0.25},
                      st[0].mFilter,
                      st[1].mFilter,
                      st[2].mFilter,
                      st[3].mFilter,
                      m.mDcA,
                      m.mDcB,
                      m.mDcC,
                      m.mDcD,
                      m.mDistHighPass500,
                      m.mDistHighPass40,
                      m.mDistLowPass2000,
                      m.mToneStack.Begin(),
                      (layout & kShelf) ? m.mHighTrebleShelf.GetStage(0) : filters::kIdentityBiquad,
                      m.mHighTrebleShelf.GetState(0, 0)};

    // Which groups have work, and how many pieces each lags behind the first.
    bool used[kGroups];
    int lag[kGroups];
    int depth = 0;
    for (int g = 0; g < kGroups; ++g)
    {
      used[g] = ch.Used(g);
      lag[g] = depth;
      depth += used[g] ? 1 : 0;
    }

    const int pieces = n / kPiece;
    for (int k = 0; k < pieces + depth - 1; ++k)
    {
      if (k < pieces)
        ch.Lead(buf + k * kPiece, kPiece);
      double* p[kGroups];
      bool run[kGroups];
      for (int g = 0; g < kGroups; ++g)
      {
        const int piece = k - lag[g];
        run[g] = used[g] && piece >= 0 && piece < pieces;
        p[g] = buf + (run[g] ? piece : 0) * kPiece;
      }
      // Between the first pieces and the last, every used group has a piece.
      if (k >= depth - 1 && k < pieces)
        ch.template FilterPieces<true>(p, run);
      else
        ch.template FilterPieces<false>(p, run);
      if (run[0])
        ch.template Step<0>(p[0], kPiece);
      if (run[1])
        ch.template Step<1>(p[1], kPiece);
      if (run[2])
        ch.template Step<2>(p[2], kPiece);
      if (run[3])
        ch.template Step<3>(p[3], kPiece);
      if (run[4])
        ch.template Step<4>(p[4], kPiece);
      if (run[5])
        ch.template Step<5>(p[5], kPiece);
      if (run[6])
        ch.template Step<6>(p[6], kPiece);
    }

    // The samples after the last whole piece, group after group.
    const int rest = n - pieces * kPiece;
    if (rest > 0)
    {
      double* b = buf + pieces * kPiece;
      ch.Lead(b, rest);
      if (ch.On(kBand0))
        ch.template Group<0>(b, rest);
      ch.template Group<1>(b, rest);
      ch.template Group<2>(b, rest);
      if (ch.On(kDist))
        ch.template Group<3>(b, rest);
      ch.template Group<4>(b, rest);
      ch.template Group<5>(b, rest);
      ch.template Group<6>(b, rest);
    }

    st[0].mFilter = ch.f0;
    st[1].mFilter = ch.f1;
    st[2].mFilter = ch.f2;
    st[3].mFilter = ch.f3;
    m.mDcA = ch.dcA;
    m.mDcB = ch.dcB;
    m.mDcC = ch.dcC;
    m.mDcD = ch.dcD;
    if (ch.On(kDist))
    {
      m.mDistHighPass500 = ch.hp500;
      m.mDistHighPass40 = ch.hp40;
      m.mDistLowPass2000 = ch.lp2000;
    }
    m.mToneStack.End(ch.tone);
    if (ch.On(kShelf))
    {
      m.mHighTrebleShelf.GetState(0, 0) = ch.shelf;
      // The shelf's last output is its newest history entry.
      if (!std::isfinite(ch.shelf.y1))
        m.mHighTrebleShelf.Reset();
    }
    m.ResetStateIfNotFinite();
  }
};

namespace {

void RunBase(AmpModel& m, double* buf, int n) { AmpBlockRunner::RunAnyLayout<lanes::v2, false>(m, buf, n); }

DSP_WIDE void RunWide(AmpModel& m, double* buf, int n) { AmpBlockRunner::RunAnyLayout<lanes::v4, true>(m, buf, n); }
DSP_WIDEST void RunWidest(AmpModel& m, double* buf, int n) { AmpBlockRunner::RunAnyLayout<lanes::v8, true>(m, buf, n); }

simd::Kernel<void(AmpModel&, double*, int)> gRun{RunBase, RunWide, RunWidest};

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
  gRun(*this, buf, n);
}

} // namespace plugkit
