#include "dsp/TriodeStage.h"

#include <type_traits>

#include "dsp/AmpLanes.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Hidden.h"
#include "dsp/simd/Lanes.h"
#include "dsp/simd/Target.h"

namespace plugkit {

void TriodeStage::SetCurve(int index)
{
  if (index < 0)
    index = 0;
  if (index >= kTubeCurveCount)
    index = kTubeCurveCount - 1;
  mCurveIndex = index;
  mInputCorner = static_cast<double>(GetTubeCurve(index).corner);
  mInputLowPass.SetLowPass(mInputCorner, mSampleRate);
}

void TriodeStage::SetDCCorner(int hz)
{
  mDCCorner = hz;
  mDCBlocker.SetHighPass(mDCCorner, mSampleRate);
}

void TriodeStage::SetSampleRate(int rate)
{
  mSampleRate = rate;
  mInputLowPass.SetLowPass(mInputCorner, mSampleRate);
  mDCBlocker.SetHighPass(mDCCorner, mSampleRate);
}

namespace {

// What the wide run's curve step reads, taken from the curve and the stage once per run.
struct GatherCurve
{
  double min, scale, belowLast, first, bias, lift, offset;
  const float* samples;
};

// The curve step of the wide run (lanes::CurveLookup's operations, fused, but for the last
// sample reached through a held frac instead of a select; then + lift - offset) on n samples
// from src into dst, n a multiple of four, with each lane's two neighbouring samples fetched
// by one gather. A function of its own with pointer arguments: its vector code never reaches
// the base run. Its conversions and the gather are the layer's single-instruction helpers: on
// the plain lane conversions g++ splits the index conversion and the pairs' split into several
// instructions each and stops unrolling the loop (BM_Triode 2190 -> 1810 times real time,
// BM_Chain 91.3 -> 89.5, medians of ten interleaved runs on one core).
// (The body is inlined into the function built for AVX2 below: its helpers pass vectors, which
// clang takes only between functions built for the same instruction set.)
DSP_INLINE void CurveGatherBody(const GatherCurve& c, const double* src, double* dst, int n)
{
  using simd::v4;
  const v4 min = simd::Splat<v4>(c.min), scale = simd::Splat<v4>(c.scale);
  const v4 belowLast = simd::Splat<v4>(c.belowLast), first = simd::Splat<v4>(c.first);
  const v4 zero = {}, one = simd::Splat<v4>(1.0), minusOne = simd::Splat<v4>(-1.0);
  const v4 bias = simd::Splat<v4>(c.bias), lift = simd::Splat<v4>(c.lift), offset = simd::Splat<v4>(c.offset);
  const float* const samples = c.samples; // in a local: the stores into dst could alias c
  for (int i = 0; i + 4 <= n; i += 4)
  {
    const v4 u = simd::Load<v4>(src + i) - bias;
    const v4 pos = (u - min) * scale;
    // The maximum and minimum hold the position as the selects of lanes::CurveLookup do: NaN
    // and -0 land on +0 (the maximum gives its second operand then), and the minimum never
    // sees a NaN.
    const v4 held = simd::MinOr2nd(simd::MaxOr2nd(pos, zero), belowLast);
    const simd::v4w index = simd::TruncateToInt32(held);
    // From the last sample on, the index is held at the one below it and frac is 1 or more:
    // with frac held at 1 the interpolation gives hi * 1 + lo * 0, exactly the last sample,
    // which the scalar lookup selects there. A NaN position (the minimum gives 1 for it) is
    // selected away below.
    const v4 frac = simd::MinOr2nd(pos - simd::ToDoubles(index), one);
    simd::v4f lo, hi;
    // A NaN position reads nothing (its lane is selected away below).
    simd::GatherNeighbours(samples, index, pos == pos, lo, hi);
    const v4 inside = MulAdd<true>(simd::ToDoubles(hi), frac, simd::ToDoubles(lo) * (one - frac));
    const v4 v = simd::Blend(pos > minusOne, inside, first);
    simd::Store(dst + i, (v + lift) - offset);
  }
}

DSP_WIDE __attribute__((noinline)) void CurveGather(const GatherCurve& c, const double* src, double* dst, int n)
{
  CurveGatherBody(c, src, dst, n);
}

// The gather step as RunPieces calls it.
struct GatherStep
{
  GatherCurve curve;
  void operator()(const double* src, double* dst, int n) const { CurveGather(curve, src, dst, n); }
};

} // namespace

// The run goes in pieces. Both filters wait a multiply and an add per sample for their own
// previous output, so one loop runs the input low-pass on piece k and the DC blocker on piece
// k - 1 together, and their waits overlap; the curve is read between them a vector at a time
// (with AVX2 gathers on the wide run). The triode has no AVX-512 run: eight-lane gathers,
// four-lane ones with mask selects, and one 512-bit gather feeding four-lane arithmetic all
// made the run slower (the scalar filter steps beside them slowed down more than the gathers
// gained, most of all in the run with gains). The wide run fuses its multiply-adds, each
// filter's recursive product last, so a filter waits one fused step per sample; it agrees
// with the base run at rounding level. The filter histories live in locals while the run
// goes: written through `this`, stores into out could alias them and force a reload every
// sample.
struct TriodeRunner
{
  // Samples per piece. The wide run's gather step is a call of its own that sets up its
  // constants each time: 32 samples share that (16 were 15 % slower; 48 and 64 slower still,
  // the curve reads then overlap less with the filter loop).
  static constexpr int kBasePiece = 16;
  static constexpr int kWidePiece = 32;

  struct Filter
  {
    double b0, b1, a1, x1, x2, y1, y2;

    explicit Filter(const FirstOrderFilter& f) : b0(f.b0), b1(f.b1), a1(f.a1), x1(f.x1), x2(f.x2), y1(f.y1), y2(f.y2) {}

    void Store(FirstOrderFilter& f) const
    {
      f.x1 = x1;
      f.x2 = x2;
      f.y1 = y1;
      f.y2 = y2;
    }

    // FirstOrderFilter::Process, the recursive product added last (unfused, the same sum to
    // the last bit); a result that is not finite clears the history and gives 0, as
    // ProcessSample does.
    template <bool F>
    DSP_INLINE double Step(double x)
    {
      const double y = MulAdd<F>(a1, y1, MulAdd<F>(b1, x1, b0 * x));
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      if (__builtin_expect(!(y - y == 0.0), 0)) // y - y is NaN for infinities and NaN
      {
        x1 = x2 = y1 = y2 = 0.0;
        return 0.0;
      }
      return y;
    }

    // The same sum without the check, the newest history only (RunPieces checks a whole piece).
    template <bool F, bool kNoB1 = false>
    DSP_INLINE double StepUnchecked(double x)
    {
      const double y = kNoB1 ? MulAdd<F>(a1, y1, b0 * x) : MulAdd<F>(a1, y1, MulAdd<F>(b1, x1, b0 * x));
      x1 = x;
      y1 = y;
      return y;
    }

    // The same output and newest history, leaving the older history behind: it is never read
    // while processing, and the last two samples of a run go through Step, which sets it.
    //
    // kNoB1: the filter is a low-pass with b1 = 0 and a finite last input, whose b1 * x1 is
    // then a zero that changes no sum but the sign of an exact zero.
    template <bool F, bool kNoB1 = false>
    DSP_INLINE double StepNewest(double x)
    {
      const double y = kNoB1 ? MulAdd<F>(a1, y1, b0 * x) : MulAdd<F>(a1, y1, MulAdd<F>(b1, x1, b0 * x));
      x1 = x;
      y1 = y;
      if (__builtin_expect(!(y - y == 0.0), 0))
      {
        x1 = y1 = 0.0;
        return 0.0;
      }
      return y;
    }
  };

  // The curve read at u - bias, then (v + lift) - offset.
  template <class V, bool F>
  struct Curve
  {
    lanes::CurveLookup<V, F> curve;
    double bias, lift, offset;
    DSP_INLINE V operator()(V u) const { return curve(u - bias) + lift - offset; }
  };

  // What enters the input low-pass and what leaves the DC blocker: the samples as they are,
  // or with an owner's gains (and the input's highest sample) taken on the way.
  struct Unscaled
  {
    DSP_INLINE double In(double x) { return x; }
    DSP_INLINE double Out(double y) const { return y; }
  };

  // The gains folded into one factor on each side: one multiply per sample each way instead
  // of two and a division (a rounding-level difference). The peak is the highest x * pre as
  // the owner's meter defines it.
  template <bool kPeak>
  struct Scaled
  {
    Scaled(const TriodeStage::RunGains& g, double startPeak)
        : pre(g.pre), inScale(g.pre * g.input), outScale(g.post / g.divisor), peak(startPeak)
    {}
    double pre, inScale, outScale, peak;
    DSP_INLINE double In(double x)
    {
      if constexpr (kPeak)
      {
        const double s = x * pre;
        peak = s > peak ? s : peak;
      }
      return x * inScale;
    }
    DSP_INLINE double Out(double y) const { return y * outScale; }
  };

  // kGather: the whole pieces read the curve through CurveGather, and the multiply-adds
  // are fused (the wide run, built for FMA).
  template <class V, bool kGather, class Edge>
  static DSP_INLINE void Run(TriodeStage& t, const double* in, double* out, int n, Edge& edge)
  {
    // The gains and the peak in a local: stores into out could alias the caller's copy and
    // force a reload of the gains every sample.
    Edge local = edge;
    // Only the wide run gains from the shorter step (the base run waits on its curve reads).
    const FirstOrderFilter& f = t.mInputLowPass;
    if (kGather && f.b1 == 0.0 && f.x1 - f.x1 == 0.0)
      RunWith<V, kGather, true>(t, in, out, n, local);
    else
      RunWith<V, kGather, false>(t, in, out, n, local);
    edge = local;
  }

  // kPlainLowPass: the input low-pass steps without its b1 term (see StepNewest).
  template <class V, bool kGather, bool kPlainLowPass, class Edge>
  static DSP_INLINE void RunWith(TriodeStage& t, const double* in, double* out, int n, Edge& edge)
  {
    constexpr bool F = kGather;
    const Curve<V, F> curve{lanes::CurveLookup<V, F>(GetTubeCurve(t.mCurveIndex)), t.mBias,
                            (t.mGainResistor / t.mBiasResistor) * t.mBias, t.mOffset};
    if constexpr (kGather)
    {
      const TubeCurve& c = GetTubeCurve(t.mCurveIndex);
      const GatherStep gather{GatherCurve{c.min, c.scale, double(c.count - 2), c.samples[0], curve.bias, curve.lift,
                                          curve.offset, c.samples}};
      return RunPieces<V, kPlainLowPass>(t, in, out, n, edge, curve, gather);
    }
    else
      return RunPieces<V, kPlainLowPass>(t, in, out, n, edge, curve, 0);
  }

  // A DC-blocker piece stepped unchecked from `start`: stepped again with the check if a result
  // was not finite. The piece is read again through a hidden pointer: g++ would otherwise keep
  // each sample's products from the unchecked steps for this rare pass, on the stack and in
  // integer registers, and carry the blocker's recursion through an integer register on the
  // base run (BM_Triode_base 0.77 -> 1.0 of the run before the kernels' dispatch moved).
  template <bool F, int kPiece, class Edge>
  static DSP_INLINE void CheckDc(Filter& dc, const Filter& start, const double* curved, double* dst, Edge& edge)
  {
    if (__builtin_expect(!(dc.y1 - dc.y1 == 0.0), 0))
    {
      dc = start;
      curved = simd::Hidden(curved);
      for (int i = 0; i < kPiece; ++i)
        dst[i] = edge.Out(dc.template StepNewest<F>(curved[i]));
    }
  }

  // G: the wide run's gather step, or int on the base run.
  //
  // The whole pieces step both filters without looking at each result: a result that is not
  // finite makes every later one in the piece non-finite too (its product with a1 is NaN or
  // infinite, whatever a1 is), so the filter's newest output at the end of a piece tells
  // whether any was. Such a piece (rare: bad input or settings) is stepped again from its
  // starting history with the per-sample check. Its inputs are still there for that: the
  // low-pass writes into a buffer of its own, the curve into another, and out is written only
  // by the DC blocker, a piece behind the input. The checks per sample were most of the loop's
  // instructions; without them more of the next piece overlaps the curve reads.
  template <class V, bool kPlainLowPass, class Edge, class C, class G>
  static DSP_INLINE void RunPieces(TriodeStage& t, const double* in, double* out, int n, Edge& edge, const C& curve,
                                   const G& gather)
  {
    constexpr bool kGather = !std::is_same_v<G, int>; // the wide run, fused
    constexpr bool F = kGather;
    constexpr int kPiece = kGather ? kWidePiece : kBasePiece;
    constexpr int W = lanes::Kinds<V>::kWidth;
    static_assert(kPiece % W == 0);
    Filter low(t.mInputLowPass), dc(t.mDCBlocker);
    alignas(64) double lowered[kPiece]; // the input low-pass's output for the current piece
    alignas(64) double curved[kPiece];  // the curve's output for the piece before it

    // Whole pieces, leaving at least two samples for the end.
    const int pieces = n > 2 ? (n - 2) / kPiece : 0;
    for (int k = 0; k < pieces; ++k)
    {
      const double* source = in + k * kPiece;
      const Filter lowStart = low;
      if (k == 0)
        for (int i = 0; i < kPiece; ++i)
          lowered[i] = low.template StepUnchecked<F, kPlainLowPass>(edge.In(source[i]));
      else
      {
        double* before = out + (k - 1) * kPiece;
        const Filter dcStart = dc;
        for (int i = 0; i < kPiece; i += W)
        {
          V group;
          for (int j = 0; j < W; ++j)
          {
            // out may be in, but only the previous piece is written here, read already.
            before[i + j] = edge.Out(dc.template StepUnchecked<F>(curved[i + j]));
            group[j] = low.template StepUnchecked<F, kPlainLowPass>(edge.In(source[i + j]));
          }
          lanes::Store(lowered + i, group);
        }
        CheckDc<F, kPiece>(dc, dcStart, curved, before, edge);
      }
      if (__builtin_expect(!(low.y1 - low.y1 == 0.0), 0))
      {
        low = lowStart;
        for (int i = 0; i < kPiece; ++i)
          lowered[i] = low.template StepNewest<F, kPlainLowPass>(edge.In(source[i]));
      }
      if constexpr (kGather)
        gather(lowered, curved, kPiece);
      else
        for (int i = 0; i < kPiece; i += W)
          lanes::Store(curved + i, curve(lanes::Load<V>(lowered + i)));
    }
    if (pieces > 0)
    {
      double* last = out + (pieces - 1) * kPiece;
      const Filter dcStart = dc;
      for (int i = 0; i < kPiece; ++i)
        last[i] = edge.Out(dc.template StepUnchecked<F>(curved[i]));
      CheckDc<F, kPiece>(dc, dcStart, curved, last, edge);
    }

    // The rest, stage after stage.
    const int done = pieces * kPiece;
    const int rest = n - done;
    for (int i = 0; i < rest; ++i)
      out[done + i] = low.template Step<F>(edge.In(in[done + i]));
    lanes::MapBlock<V>(out + done, rest, curve);
    for (int i = 0; i < rest; ++i)
      out[done + i] = edge.Out(dc.template Step<F>(out[done + i]));

    low.Store(t.mInputLowPass);
    dc.Store(t.mDCBlocker);
  }
};

namespace {

template <class Edge>
void RunBase(TriodeStage& t, const double* in, double* out, int n, Edge& edge)
{
  TriodeRunner::Run<lanes::v2, false>(t, in, out, n, edge);
}

template <class Edge>
DSP_WIDE void RunWide(TriodeStage& t, const double* in, double* out, int n, Edge& edge)
{
  TriodeRunner::Run<lanes::v4, true>(t, in, out, n, edge);
}

template <class Edge>
simd::Kernel<void(TriodeStage&, const double*, double*, int, Edge&)> gRun{RunBase<Edge>, RunWide<Edge>};

template <class Edge>
void RunChosen(TriodeStage& t, const double* in, double* out, int n, Edge& edge)
{
  gRun<Edge>(t, in, out, n, edge);
}

} // namespace

void TriodeStage::ProcessRun(const double* in, double* out, int n)
{
  if (n <= 0)
    return;
  TriodeRunner::Unscaled edge;
  RunChosen(*this, in, out, n, edge);
}

void TriodeStage::ProcessRun(const double* in, double* out, int n, const RunGains& gains, double* peak)
{
  if (n <= 0)
    return;
  if (peak)
  {
    TriodeRunner::Scaled<true> edge{gains, *peak};
    RunChosen(*this, in, out, n, edge);
    *peak = edge.peak;
  }
  else
  {
    TriodeRunner::Scaled<false> edge{gains, 0.0};
    RunChosen(*this, in, out, n, edge);
  }
}

} // namespace plugkit
