#include "dsp/TriodeStage.h"

#include "dsp/AmpLanes.h"
#include "dsp/CpuFeatures.h"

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

// The run goes in pieces. Both filters wait a multiply and an add per sample for their own
// previous output, so one loop runs the input low-pass on piece k and the DC blocker on piece
// k - 1 together, and their waits overlap; the curve is read between them, four samples at a
// time. The filter histories live in locals while the run goes: written through `this`,
// stores into out could alias them and force a reload every sample.
struct TriodeRunner
{
  static constexpr int kPiece = 16;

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

    // FirstOrderFilter::Process, same expressions in the same order; a result that is not
    // finite clears the history and gives 0, as ProcessSample does.
    LANES_INLINE double Step(double x)
    {
      const double y = b0 * x + b1 * x1 + a1 * y1;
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

    // The same output and newest history, leaving the older history behind: it is never read
    // while processing, and the last two samples of a run go through Step, which sets it.
    LANES_INLINE double StepNewest(double x)
    {
      const double y = b0 * x + b1 * x1 + a1 * y1;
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
  template <class V>
  struct Curve
  {
    lanes::CurveLookup<V> curve;
    double bias, lift, offset;
    LANES_INLINE V operator()(V u) const { return curve(u - bias) + lift - offset; }
  };

  template <class V>
  static LANES_INLINE void Run(TriodeStage& t, const double* in, double* out, int n)
  {
    Filter low(t.mInputLowPass), dc(t.mDCBlocker);
    const Curve<V> curve{lanes::CurveLookup<V>(GetTubeCurve(t.mCurveIndex)), t.mBias,
                         (t.mGainResistor / t.mBiasResistor) * t.mBias, t.mOffset};

    // Whole pieces, leaving at least two samples for the end.
    const int pieces = n > 2 ? (n - 2) / kPiece : 0;
    for (int k = 0; k < pieces; ++k)
    {
      double* piece = out + k * kPiece;
      const double* source = in + k * kPiece;
      if (k == 0)
        for (int i = 0; i < kPiece; ++i)
          piece[i] = low.StepNewest(source[i]);
      else
      {
        double* before = piece - kPiece;
        for (int i = 0; i < kPiece; ++i)
        {
          const double x = source[i]; // read before the writes: in may be out
          before[i] = dc.StepNewest(before[i]);
          piece[i] = low.StepNewest(x);
        }
      }
      lanes::MapBlock<V>(piece, kPiece, curve);
    }
    if (pieces > 0)
    {
      double* last = out + (pieces - 1) * kPiece;
      for (int i = 0; i < kPiece; ++i)
        last[i] = dc.StepNewest(last[i]);
    }

    // The rest, stage after stage.
    const int done = pieces * kPiece;
    const int rest = n - done;
    for (int i = 0; i < rest; ++i)
      out[done + i] = low.Step(in[done + i]);
    lanes::MapBlock<V>(out + done, rest, curve);
    for (int i = 0; i < rest; ++i)
      out[done + i] = dc.Step(out[done + i]);

    low.Store(t.mInputLowPass);
    dc.Store(t.mDCBlocker);
  }
};

namespace {

void RunBase(TriodeStage& t, const double* in, double* out, int n) { TriodeRunner::Run<lanes::v2>(t, in, out, n); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TRIODE_HAS_WIDE 1
__attribute__((target("avx2"))) void RunWide(TriodeStage& t, const double* in, double* out, int n)
{
  TriodeRunner::Run<lanes::v4>(t, in, out, n);
}
#else
#define TRIODE_HAS_WIDE 0
#endif

} // namespace

void TriodeStage::ProcessRun(const double* in, double* out, int n)
{
  if (n <= 0)
    return;
#if TRIODE_HAS_WIDE
  if (UseWideVectors())
    return RunWide(*this, in, out, n);
#endif
  RunBase(*this, in, out, n);
}

} // namespace plugkit
