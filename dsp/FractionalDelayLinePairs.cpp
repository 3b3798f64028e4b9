// Two delay lines stepped in one loop. Each line's all-pass interpolator is a recursion through
// its last output; run one line after the other, each waits on its own recursion, while in one
// loop the two overlap. Every step is the one the single-line functions take; the wide and
// widest loops (built for AVX2 with FMA, and AVX-512) fuse the multiply-adds, with the
// recursive term last, and agree with them at rounding level (and with each other exactly).
#include "dsp/FractionalDelayLine.h"

#include <cmath>

#include "dsp/FiniteGuard.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {

namespace {

// A plain line's stepping state in locals (stores into the caller's buffers could alias the
// members, which would make the compiler reload them every sample).
struct Cursor
{
  double* ring;
  int mask;
  int pos;
  double last;
};

DSP_INLINE double Clamped(double d, double maxD)
{
  if (!(d >= 1.0))
    d = 1.0;
  return d > maxD ? maxD : d;
}

// The steps are split in two passes over pieces of up to kPiece steps. The first works out,
// for every step, what depends only on the step's delay: the interpolator's weight h (1 - the
// delay's fraction) and the two ring indices it reads, several steps to an instruction. The
// second runs the recursions, which are then little more than their multiply-adds. Both
// compute each step exactly as one pass would.
constexpr int kPiece = 128;

struct Taps
{
  double h[kPiece];
  int at[kPiece];     // the newer sample read
  int before[kPiece]; // the one before it
};

template <int W>
struct Lanes
{
  typedef simd::Doubles<W> D;
  typedef typename simd::Kinds<D>::Bits M;
  typedef typename simd::Kinds<D>::Index I;
};

using simd::Select;

// The taps of steps 0..n - 1 of a line whose first step reads after its write position has
// moved to first (unmasked): each delay clamped to 1..maxD, its whole part g, h = 1 - (d - g)
// and the indices first + k - g and the one before, in the ring. Returns whether any step
// has h == 1 (an integral delay, read without the interpolator).
template <int W>
DSP_INLINE bool Plan(const double* d, double maxD, int first, int mask, Taps& t, int n)
{
  typedef typename Lanes<W>::D D;
  typedef typename Lanes<W>::M M;
  typedef typename Lanes<W>::I I;
  D one, top;
  I lane, wrap;
  for (int q = 0; q < W; ++q)
  {
    one[q] = 1.0;
    top[q] = maxD;
    lane[q] = q;
    wrap[q] = mask;
  }
  M whole = {};
  int k = 0;
  for (; k + W <= n; k += W)
  {
    D v;
    __builtin_memcpy(&v, d + k, sizeof(v));
    v = Select(v >= one, v, one); // also NaN to 1
    v = Select(v > top, top, v);
    const I g = __builtin_convertvector(v, I); // v >= 1, so truncation is floor
    const D h = one - (v - __builtin_convertvector(g, D));
    const I at = ((first + k) + lane - g) & wrap;
    const I before = (at - 1) & wrap;
    whole |= h == one;
    __builtin_memcpy(t.h + k, &h, sizeof(h));
    __builtin_memcpy(t.at + k, &at, sizeof(at));
    __builtin_memcpy(t.before + k, &before, sizeof(before));
  }
  bool any = false;
  for (int q = 0; q < W; ++q)
    any |= whole[q] != 0;
  for (; k < n; ++k)
  {
    const double v = Clamped(d[k], maxD);
    const int g = static_cast<int>(v);
    t.h[k] = 1.0 - (v - g);
    t.at[k] = (first + k - g) & mask;
    t.before[k] = (t.at[k] - 1) & mask;
    any |= t.h[k] == 1.0;
  }
  return any;
}

// The all-pass interpolated read of step k, through the line's last output: ReadInterpolated,
// unfused to the last bit (the negated product added is the product subtracted). Only where
// kWhole may h be 1, which reads the sample itself.
template <bool Fused, bool kWhole>
DSP_INLINE double Read(const double* ring, const Taps& t, int k, double last)
{
  const double h = t.h[k];
  if (kWhole && h == 1.0)
    return ring[t.at[k]];
  return MulAdd<Fused>(-h, last, MulAdd<Fused>(h, ring[t.at[k]], ring[t.before[k]]));
}

template <bool Fused, bool kWhole>
DSP_INLINE void ReadPairSteps(const double* ringA, const Taps& ta, double& lastA, double* outA, const double* ringB,
                              const Taps& tb, double& lastB, double* outB, int n)
{
  double la = lastA, lb = lastB;
  for (int k = 0; k < n; ++k)
  {
    la = Read<Fused, kWhole>(ringA, ta, k, la);
    outA[k] = la;
    lb = Read<Fused, kWhole>(ringB, tb, k, lb);
    outB[k] = lb;
  }
  lastA = la;
  lastB = lb;
}

template <int W, bool Fused>
DSP_INLINE void ReadPair(Cursor& ca, const double* da, double* outA, double maxA, Cursor& cb, const double* db,
                         double* outB, double maxB, int n)
{
  Taps ta, tb;
  for (int done = 0; done < n; done += kPiece)
  {
    const int len = n - done < kPiece ? n - done : kPiece;
    // Every step's write comes first: step k reads after the position has moved k + 1 times.
    const bool wholeA = Plan<W>(da + done, maxA, ca.pos + 1, ca.mask, ta, len);
    const bool wholeB = Plan<W>(db + done, maxB, cb.pos + 1, cb.mask, tb, len);
    if (wholeA || wholeB)
      ReadPairSteps<Fused, true>(ca.ring, ta, ca.last, outA + done, cb.ring, tb, cb.last, outB + done, len);
    else
      ReadPairSteps<Fused, false>(ca.ring, ta, ca.last, outA + done, cb.ring, tb, cb.last, outB + done, len);
    ca.pos = (ca.pos + len) & ca.mask;
    cb.pos = (cb.pos + len) & cb.mask;
  }
}

// In place, each input sample already finite or 0; no write position wraps around its ring
// within the n steps (each writes the next sample on).
template <bool Fused, bool kWhole>
DSP_INLINE void SeriesSteps(Cursor& c1, const Taps& t1, double fb1, Cursor& c2, const Taps& t2, double fb2, double* buf,
                            int n)
{
  const double* const ring1 = c1.ring;
  const double* const ring2 = c2.ring;
  double* const write1 = c1.ring + c1.pos;
  double* const write2 = c2.ring + c2.pos;
  double last1 = c1.last, last2 = c2.last;
  for (int k = 0; k < n; ++k)
  {
    write1[k] = MulAdd<Fused>(last1, fb1, buf[k]) + 1e-8;
    last1 = Read<Fused, kWhole>(ring1, t1, k, last1);
    // What the first line gives; a non-finite value reaches the second line as silence, as it
    // would through the first line's block guard.
    write2[k] = MulAdd<Fused>(last2, fb2, FiniteOr0(last1)) + 1e-8;
    last2 = Read<Fused, kWhole>(ring2, t2, k, last2);
    buf[k] = last2;
  }
  c1.pos = (c1.pos + n) & c1.mask;
  c1.last = last1;
  c2.pos = (c2.pos + n) & c2.mask;
  c2.last = last2;
}

// Non-finite input samples to 0, in place.
template <int W>
DSP_INLINE void FiniteInput(double* buf, int n)
{
  typedef typename Lanes<W>::D D;
  typedef typename Lanes<W>::M M;
  int k = 0;
  for (; k + W <= n; k += W)
  {
    D v;
    __builtin_memcpy(&v, buf + k, sizeof(v));
    const M keep = (v - v) == D{};
    v = reinterpret_cast<D>(reinterpret_cast<M>(v) & keep);
    __builtin_memcpy(buf + k, &v, sizeof(v));
  }
  for (; k < n; ++k)
    buf[k] = FiniteOr0(buf[k]);
}

template <int W, bool Fused>
DSP_INLINE void Series(Cursor& c1, const double* d1, double fb1, double max1, Cursor& c2, const double* d2, double fb2,
                       double max2, double* buf, int n)
{
  Taps t1, t2;
  for (int done = 0; done < n;)
  {
    // Pieces end where a write position wraps around its ring.
    int len = n - done < kPiece ? n - done : kPiece;
    len = c1.mask + 1 - c1.pos < len ? c1.mask + 1 - c1.pos : len;
    len = c2.mask + 1 - c2.pos < len ? c2.mask + 1 - c2.pos : len;
    const bool whole1 = Plan<W>(d1 + done, max1, c1.pos + 1, c1.mask, t1, len);
    const bool whole2 = Plan<W>(d2 + done, max2, c2.pos + 1, c2.mask, t2, len);
    FiniteInput<W>(buf + done, len);
    if (whole1 || whole2)
      SeriesSteps<Fused, true>(c1, t1, fb1, c2, t2, fb2, buf + done, len);
    else
      SeriesSteps<Fused, false>(c1, t1, fb1, c2, t2, fb2, buf + done, len);
    done += len;
  }
}

void ReadPairBase(Cursor& ca, const double* da, double* outA, double maxA, Cursor& cb, const double* db, double* outB,
                  double maxB, int n)
{
  ReadPair<2, false>(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

void SeriesBase(Cursor& c1, const double* d1, double fb1, double max1, Cursor& c2, const double* d2, double fb2,
                double max2, double* buf, int n)
{
  Series<2, false>(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
}

DSP_WIDE void ReadPairWide(Cursor& ca, const double* da, double* outA, double maxA, Cursor& cb, const double* db,
                           double* outB, double maxB, int n)
{
  ReadPair<4, true>(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

DSP_WIDE void SeriesWide(Cursor& c1, const double* d1, double fb1, double max1, Cursor& c2, const double* d2,
                         double fb2, double max2, double* buf, int n)
{
  Series<4, true>(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
}

// The same steps with the taps worked out eight at a time.
DSP_WIDEST void ReadPairWidest(Cursor& ca, const double* da, double* outA, double maxA, Cursor& cb, const double* db,
                               double* outB, double maxB, int n)
{
  ReadPair<8, true>(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

DSP_WIDEST void SeriesWidest(Cursor& c1, const double* d1, double fb1, double max1, Cursor& c2, const double* d2,
                             double fb2, double max2, double* buf, int n)
{
  Series<8, true>(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
}

simd::Kernel<void(Cursor&, const double*, double*, double, Cursor&, const double*, double*, double, int)> gReadPair{
    ReadPairBase, ReadPairWide, ReadPairWidest};
simd::Kernel<void(Cursor&, const double*, double, double, Cursor&, const double*, double, double, double*, int)>
    gSeries{SeriesBase, SeriesWide, SeriesWidest};

double HeldFeedback(double fb) { return (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0)); }

} // namespace

void FractionalDelayLine::CoverDelays(const double* delays, int n)
{
  // The longest clamped delay: clamping below (also NaN) gives 1, where the search starts, and
  // clamping above commutes with the maximum. Four running maxima keep the compares apart.
  double most[4] = {1.0, 1.0, 1.0, 1.0};
  int k = 0;
  for (; k + 4 <= n; k += 4)
    for (int q = 0; q < 4; ++q)
      most[q] = delays[k + q] > most[q] ? delays[k + q] : most[q];
  for (; k < n; ++k)
    most[0] = delays[k] > most[0] ? delays[k] : most[0];
  double longest = most[0];
  for (int q = 1; q < 4; ++q)
    longest = most[q] > longest ? most[q] : longest;
  // Growing once for the longest keeps every stored sample at its age, as growing on the way
  // would.
  CoverDelay(static_cast<int>(ClampDelay(longest)));
}

void FractionalDelayLine::ReadAheadPair(FractionalDelayLine& a, const double* da, double* outA, FractionalDelayLine& b,
                                        const double* db, double* outB, int n)
{
  if (n <= 0)
    return;
  if (!a.mRing.Data() || !b.mRing.Data())
  {
    a.ReadAhead(da, outA, n);
    b.ReadAhead(db, outB, n);
    return;
  }
  a.KeepInsideRing();
  b.KeepInsideRing();
  a.CoverDelays(da, n);
  b.CoverDelays(db, n);
  Cursor ca{a.mRing.Data(), a.mMask, a.mWritePos, a.mLastOut};
  Cursor cb{b.mRing.Data(), b.mMask, b.mWritePos, b.mLastOut};
  const double maxA = static_cast<double>(a.mLength - 1), maxB = static_cast<double>(b.mLength - 1);
  gReadPair(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

void FractionalDelayLine::ProcessSeriesWithDelays(FractionalDelayLine& first, const double* d1,
                                                  FractionalDelayLine& second, const double* d2, double* buf,
                                                  double* clamped, int n)
{
  if (n <= 0)
    return;
  const bool plain = !first.mAnalog && !first.mNoise && !second.mAnalog && !second.mNoise;
  if (!plain || !first.mRing.Data() || !second.mRing.Data())
  {
    first.ProcessBlockWithDelays(buf, d1, clamped, n);
    second.ProcessBlockWithDelays(buf, d2, clamped, n);
    return;
  }
  FractionalDelayLine* lines[2] = {&first, &second};
  const double* delays[2] = {d1, d2};
  for (int l = 0; l < 2; ++l)
  {
    lines[l]->KeepInsideRing();
    lines[l]->CoverDelays(delays[l], n);
    if (lines[l]->mWalked < lines[l]->mMask + 1)
      lines[l]->mWalked = lines[l]->mMask + 1;
  }
  const double fb1 = HeldFeedback(first.mFeedback), fb2 = HeldFeedback(second.mFeedback);
  const double max1 = static_cast<double>(first.mLength - 1), max2 = static_cast<double>(second.mLength - 1);
  Cursor c1{first.mRing.Data(), first.mMask, first.mWritePos, first.mLastOut};
  Cursor c2{second.mRing.Data(), second.mMask, second.mWritePos, second.mLastOut};
  gSeries(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
  first.mWritePos = c1.pos;
  first.mLastOut = c1.last;
  second.mWritePos = c2.pos;
  second.mLastOut = c2.last;
  if (!std::isfinite(first.mLastOut))
    first.Clear();
  if (!std::isfinite(second.mLastOut))
  {
    second.Clear();
    ZeroNonFinite(buf, n);
  }
}

} // namespace plugkit
