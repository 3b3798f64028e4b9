// Two delay lines stepped in one loop. Each line's all-pass interpolator is a recursion through
// its last output; run one line after the other, each waits on its own recursion, while in one
// loop the two overlap. Every step is the one the single-line functions take; the wide loops
// (built for AVX2 with FMA) fuse the multiply-adds, with the recursive term last, and agree
// with them at rounding level.
#include "dsp/FractionalDelayLine.h"

#include <cmath>

#include "dsp/CpuFeatures.h"
#include "dsp/FiniteGuard.h"
#include "dsp/FusedMultiplyAdd.h"

namespace plugkit {

namespace {

#define PAIRS_INLINE inline __attribute__((always_inline))

// v when finite, else 0 (v - v is 0 exactly for every finite v, NaN otherwise): FiniteOrZero
// without a round trip through the integer registers.
PAIRS_INLINE double FiniteOr0(double v)
{
  typedef double v2 __attribute__((vector_size(16)));
  typedef long long v2i __attribute__((vector_size(16)));
  const v2 w = {v, v};
  const v2i keep = (w - w) == v2{0.0, 0.0};
  return reinterpret_cast<v2>(reinterpret_cast<v2i>(w) & keep)[0];
}

// A plain line's stepping state in locals (stores into the caller's buffers could alias the
// members, which would make the compiler reload them every sample).
struct Cursor
{
  double* ring;
  int mask;
  int pos;
  double last;

  // The read of one step after its write position has moved on: ReadInterpolated, unfused to
  // the last bit (the negated product added is the product subtracted).
  template <bool Fused>
  PAIRS_INLINE double Read(double d)
  {
    const int g = static_cast<int>(d); // d >= 1, so truncation is floor
    const double h = 1.0 - (d - g);
    const int i = (pos - g) & mask;
    const double y = h == 1.0 ? ring[i] : MulAdd<Fused>(-h, last, MulAdd<Fused>(h, ring[i], ring[(i - 1) & mask]));
    last = y;
    return y;
  }
};

PAIRS_INLINE double Clamped(double d, double maxD)
{
  if (!(d >= 1.0))
    d = 1.0;
  return d > maxD ? maxD : d;
}

// The cursors are copied into locals, which no store into a ring or buffer can alias; through
// the references every step would store and reload them.
template <bool Fused>
PAIRS_INLINE void ReadPair(Cursor& cursorA, const double* da, double* outA, double maxA, Cursor& cursorB,
                           const double* db, double* outB, double maxB, int n)
{
  Cursor ca = cursorA, cb = cursorB;
  for (int k = 0; k < n; ++k)
  {
    ca.pos = (ca.pos + 1) & ca.mask; // the step's write comes first
    outA[k] = ca.Read<Fused>(Clamped(da[k], maxA));
    cb.pos = (cb.pos + 1) & cb.mask;
    outB[k] = cb.Read<Fused>(Clamped(db[k], maxB));
  }
  cursorA = ca;
  cursorB = cb;
}

template <bool Fused>
PAIRS_INLINE void Series(Cursor& cursor1, const double* d1, double fb1, double max1, Cursor& cursor2,
                         const double* d2, double fb2, double max2, double* buf, int n)
{
  Cursor c1 = cursor1, c2 = cursor2;
  for (int k = 0; k < n; ++k)
  {
    const double dA = Clamped(d1[k], max1);
    c1.ring[c1.pos] = MulAdd<Fused>(c1.last, fb1, FiniteOr0(buf[k])) + 1e-8;
    c1.pos = (c1.pos + 1) & c1.mask;
    // What the first line gives; a non-finite value reaches the second line as silence, as it
    // would through the first line's block guard.
    const double y = FiniteOr0(c1.Read<Fused>(dA));
    const double dB = Clamped(d2[k], max2);
    c2.ring[c2.pos] = MulAdd<Fused>(c2.last, fb2, y) + 1e-8;
    c2.pos = (c2.pos + 1) & c2.mask;
    buf[k] = c2.Read<Fused>(dB);
  }
  cursor1 = c1;
  cursor2 = c2;
}

void ReadPairBase(Cursor& ca, const double* da, double* outA, double maxA, Cursor& cb, const double* db,
                  double* outB, double maxB, int n)
{
  ReadPair<false>(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

void SeriesBase(Cursor& c1, const double* d1, double fb1, double max1, Cursor& c2, const double* d2, double fb2,
                double max2, double* buf, int n)
{
  Series<false>(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PAIRS_HAS_WIDE 1
__attribute__((target("avx2,fma"))) void ReadPairWide(Cursor& ca, const double* da, double* outA, double maxA,
                                                      Cursor& cb, const double* db, double* outB, double maxB, int n)
{
  ReadPair<true>(ca, da, outA, maxA, cb, db, outB, maxB, n);
}

__attribute__((target("avx2,fma"))) void SeriesWide(Cursor& c1, const double* d1, double fb1, double max1,
                                                    Cursor& c2, const double* d2, double fb2, double max2,
                                                    double* buf, int n)
{
  Series<true>(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
}
#else
#define PAIRS_HAS_WIDE 0
#endif

double HeldFeedback(double fb)
{
  return (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
}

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

void FractionalDelayLine::ReadAheadPair(FractionalDelayLine& a, const double* da, double* outA,
                                        FractionalDelayLine& b, const double* db, double* outB, int n)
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
#if PAIRS_HAS_WIDE
  if (UseWideVectors())
    return ReadPairWide(ca, da, outA, maxA, cb, db, outB, maxB, n);
#endif
  ReadPairBase(ca, da, outA, maxA, cb, db, outB, maxB, n);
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
#if PAIRS_HAS_WIDE
  if (UseWideVectors())
    SeriesWide(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
  else
#endif
    SeriesBase(c1, d1, fb1, max1, c2, d2, fb2, max2, buf, n);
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
