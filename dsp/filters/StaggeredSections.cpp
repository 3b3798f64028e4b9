#include "dsp/filters/StaggeredSections.h"

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace filters {

namespace {

using simd::v4;
using simd::v8;

// Each lane kept when finite, else 0 (v - v is 0 exactly for every finite v, NaN otherwise).
template <class V>
DSP_INLINE V FiniteOr0(const V& v)
{
  typedef typename simd::Kinds<V>::Bits M;
  const M finite = (v - v) == V{};
  return reinterpret_cast<V>(reinterpret_cast<M>(v) & finite);
}

// Eight lanes in vectors of V: lanes 0-3 and 4-7 in two four-lane vectors, or all eight in
// one. The eight-lane vector does each step's sums, hand-over and store in one instruction
// where four-lane ones take two.
template <class V>
struct Lanes
{
  static constexpr int kWidth = simd::Kinds<V>::kWidth;
  static constexpr int kParts = 8 / kWidth;
  V part[kParts];
};

template <class V>
struct Pipeline
{
  typedef typename simd::Kinds<V>::Bits M;
  typedef Lanes<V> L;
  static constexpr int W = L::kWidth;
  static constexpr int kParts = L::kParts;

  L b0, b1, b2, na1, na2; // the feedback coefficients negated, so every term is a sum
  L x1, x2, y1, y2;
  L in; // each lane's input for the next step

  // Sections beyond count pass their input through (b0 = 1) and are never stored back.
  DSP_INLINE void Load(const BiquadCoeffs* k, const BiquadState* s, int count)
  {
    double c[5][8], st[4][8];
    for (int i = 0; i < 8; ++i)
    {
      const BiquadCoeffs ki = i < count ? k[i] : kIdentityBiquad;
      const BiquadState si = i < count ? s[i] : BiquadState{};
      c[0][i] = ki.b0;
      c[1][i] = ki.b1;
      c[2][i] = ki.b2;
      c[3][i] = -ki.a1;
      c[4][i] = -ki.a2;
      st[0][i] = si.x1;
      st[1][i] = si.x2;
      st[2][i] = si.y1;
      st[3][i] = si.y2;
    }
    auto lanes = [](const double* p) {
      L l;
      for (int q = 0; q < kParts; ++q)
        l.part[q] = simd::Load<V>(p + W * q);
      return l;
    };
    b0 = lanes(c[0]);
    b1 = lanes(c[1]);
    b2 = lanes(c[2]);
    na1 = lanes(c[3]);
    na2 = lanes(c[4]);
    x1 = lanes(st[0]);
    x2 = lanes(st[1]);
    y1 = lanes(st[2]);
    y2 = lanes(st[3]);
    in = L{};
  }

  DSP_INLINE void Store(BiquadState* s, int count) const
  {
    // Through aligned local arrays (value stores): no lane is addressed inside the record,
    // which keeps the whole pipeline in registers.
    alignas(64) double st[4][8];
    for (int q = 0; q < kParts; ++q)
    {
      simd::StoreAligned(st[0] + W * q, x1.part[q]);
      simd::StoreAligned(st[1] + W * q, x2.part[q]);
      simd::StoreAligned(st[2] + W * q, y1.part[q]);
      simd::StoreAligned(st[3] + W * q, y2.part[q]);
    }
    for (int i = 0; i < count; ++i)
    {
      s[i].x1 = st[0][i];
      s[i].x2 = st[1][i];
      s[i].y1 = st[2][i];
      s[i].y2 = st[3][i];
    }
  }

  // The base kernels keep the order ((b1 x1 + b2 x2) - a2 y2 - a1 y1) + b0 x (the sum of the
  // negated products is the difference of the products to the last bit). The fused kernels
  // take the own recursion (through y1) last, so it waits on one fused step; before it the
  // input from the section before (x), then y2 (kOutputsLate: y2, then x).
  template <bool Fused, bool kOutputsLate>
  DSP_INLINE V Section(int q) const
  {
    const V inputs = MulAdd<Fused>(b2.part[q], x2.part[q], b1.part[q] * x1.part[q]);
    if (Fused && kOutputsLate)
      return MulAdd<Fused>(na1.part[q], y1.part[q],
                           MulAdd<Fused>(na2.part[q], y2.part[q], MulAdd<Fused>(b0.part[q], in.part[q], inputs)));
    const V older = MulAdd<Fused>(na2.part[q], y2.part[q], inputs);
    if (Fused)
      return MulAdd<Fused>(na1.part[q], y1.part[q], MulAdd<Fused>(b0.part[q], in.part[q], older));
    return MulAdd<Fused>(b0.part[q], in.part[q], MulAdd<Fused>(na1.part[q], y1.part[q], older));
  }

  // One step: every lane advances its section on its input; with kMasked only the lanes whose
  // sample lies inside the block (mask set) take the new state. With kHalf (four sections at
  // most, in four-lane vectors) lanes 4-7 stand still.
  template <bool Fused, bool kMasked, bool kHalf, bool kOutputsLate>
  DSP_INLINE L Step(const M* mask)
  {
    static_assert(!kHalf || kParts == 2, "only four-lane vectors have a half to leave");
    L y;
    for (int q = 0; q < kParts; ++q)
      y.part[q] = Section<Fused, kOutputsLate>(kHalf ? 0 : q);
    for (int q = 0; q < (kHalf ? 1 : kParts); ++q)
    {
      if (kMasked || kHalf)
      {
        const M keep = kMasked ? mask[q] : M{} - 1;
        x2.part[q] = simd::Select(keep, x1.part[q], x2.part[q]);
        x1.part[q] = simd::Select(keep, in.part[q], x1.part[q]);
        y2.part[q] = simd::Select(keep, y1.part[q], y2.part[q]);
        y1.part[q] = simd::Select(keep, y.part[q], y1.part[q]);
      }
      else
      {
        x2.part[q] = x1.part[q];
        x1.part[q] = in.part[q];
        y2.part[q] = y1.part[q];
        y1.part[q] = y.part[q];
      }
    }
    return y;
  }

  // Next inputs: lane i takes lane i - 1's output y (of kSpacing - 1 steps before), lane 0 the
  // next sample, which enters as silence when it is not finite (a NaN or infinity inside a
  // section's history would stay there for good).
  template <bool kHalf>
  DSP_INLINE void Shift(const L& y, double next)
  {
    const V fresh = FiniteOr0(simd::Splat<V>(next));
    if constexpr (W == 8)
      in.part[0] = simd::Shuffle<0, 8, 9, 10, 11, 12, 13, 14>(fresh, y.part[0]);
    else
    {
      in.part[0] = simd::Shuffle<0, 4, 5, 6>(fresh, y.part[0]);
      if (!kHalf)
        in.part[1] = simd::Shuffle<3, 4, 5, 6>(y.part[0], y.part[1]);
    }
  }
};

// Lane i works on sample t - kSpacing i at step t: a section takes the sample its predecessor
// finished kSpacing steps before, so handing a sample on (a shuffle across lanes and the
// input's product) has kSpacing steps to complete instead of one, and only each section's own
// recursion has to close every step.
// Lanes 0..m - 1 set (m in 0..8): eight of these sixteen, from 8 - m on.
alignas(64) constexpr long long kLeading[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};

// Lane j is valid while its sample t - kSpacing j lies inside 0..n - 1: from lane lo (whose
// sample is the last of the block or earlier) to lane hi - 1 (whose sample has arrived).
template <int kSpacing>
DSP_INLINE void ValidLanes(int t, int n, int& lo, int& hi)
{
  hi = t / kSpacing + 1;
  lo = t < n ? 0 : (t - n) / kSpacing + 1;
}

// Lanes base..base + W - 1 of the lanes 0..m - 1.
template <class M>
DSP_INLINE M Leading(int m, int base)
{
  constexpr int W = static_cast<int>(sizeof(M) / sizeof(long long));
  m -= base;
  m = m < 0 ? 0 : (m > W ? W : m);
  M v;
  __builtin_memcpy(&v, kLeading + 8 - m, sizeof(v));
  return v;
}

template <int kSpacing, class M>
DSP_INLINE M LaneMask(int t, int base, int n)
{
  int lo, hi;
  ValidLanes<kSpacing>(t, n, lo, hi);
  return Leading<M>(hi, base) & ~Leading<M>(lo, base);
}

template <int kLane, class V>
DSP_INLINE double Lane(const Lanes<V>& y)
{
  return y.part[kLane / Lanes<V>::kWidth][kLane % Lanes<V>::kWidth];
}

// The outputs of the last kSpacing - 1 steps, the oldest handed on next.
template <int kSpacing, class V>
struct History
{
  Lanes<V> y[kSpacing > 1 ? kSpacing - 1 : 1];

  // Takes step t's outputs and gives those of step t + 1 - kSpacing.
  DSP_INLINE Lanes<V> Push(const Lanes<V>& newest)
  {
    if (kSpacing == 1)
      return newest;
    const Lanes<V> oldest = y[0];
    for (int i = 0; i + 1 < kSpacing - 1; ++i)
      y[i] = y[i + 1];
    y[kSpacing - 2] = newest;
    return oldest;
  }
};

// How a chain is laid over the steps: the spacing of the lanes, the order of the fused sums
// and the vectors the lanes sit in.
template <int kSpacingSteps, bool kOutputsLateOrder, class Vector>
struct Schedule
{
  static constexpr int kSpacing = kSpacingSteps;
  static constexpr bool kOutputsLate = kOutputsLateOrder;
  typedef Vector V;
};

template <bool Fused, int kLast, class S>
DSP_INLINE void MaskedStep(Pipeline<typename S::V>& p, History<S::kSpacing, typename S::V>& h, int t, double* buf,
                           int n)
{
  typedef Pipeline<typename S::V> P;
  constexpr bool kHalf = P::kParts == 2 && kLast < 4;
  typename P::M mask[P::kParts];
  for (int q = 0; q < P::kParts; ++q)
    mask[q] = LaneMask<S::kSpacing, typename P::M>(t, P::W * q, n);
  const Lanes<typename S::V> y = p.template Step<Fused, true, kHalf, S::kOutputsLate>(mask);
  const int out = t - S::kSpacing * kLast;
  if (out >= 0 && out < n)
    buf[out] = Lane<kLast>(y);
  p.template Shift<kHalf>(h.Push(y), t + 1 < n ? buf[t + 1] : 0.0);
}

template <bool Fused, int kCount, class S>
DSP_INLINE void Run(const BiquadCoeffs* k, BiquadState* s, double* buf, int n)
{
  typedef Pipeline<typename S::V> P;
  constexpr int kLast = kCount - 1; // the output lane
  constexpr int kDepth = S::kSpacing * kLast;
  constexpr bool kHalf = P::kParts == 2 && kLast < 4;
  P p;
  p.Load(k, s, kCount);
  History<S::kSpacing, typename S::V> h{};
  const int steps = n + kDepth;
  // Lane 0 starts on sample 0; every write (sample t - kDepth) lies behind the next read (t + 1).
  p.in = Lanes<typename S::V>{};
  p.template Shift<false>(p.in, buf[0]);
  int t = 0;
  const int fill = n > kDepth ? kDepth : steps;
  for (; t < fill; ++t)
    MaskedStep<Fused, kLast, S>(p, h, t, buf, n);
  if (n > kDepth)
  {
    // Every lane's sample lies inside the block: no masks.
    for (; t < n - 1; ++t)
    {
      const Lanes<typename S::V> y = p.template Step<Fused, false, kHalf, S::kOutputsLate>(nullptr);
      buf[t - kDepth] = Lane<kLast>(y);
      p.template Shift<kHalf>(h.Push(y), buf[t + 1]);
    }
  }
  for (; t < steps; ++t)
    MaskedStep<Fused, kLast, S>(p, h, t, buf, n);
  p.Store(s, kCount);
}

// Long chains (both vectors of lanes) are held up by the work per step: two steps per
// hand-over, the input's term before y2's. Short chains (one vector) have work to spare: four
// steps per hand-over, y2's term after the input's, so that both y1 and y2 close within one
// fused step per step. (Chosen by measurement.) In eight-lane vectors, long chains take three
// steps per hand-over.
using kLong = Schedule<2, false, v4>;
using kShort = Schedule<4, true, v4>;
using kWidestLong = Schedule<3, false, v8>;

template <bool Fused, class Long = kLong>
DSP_INLINE void RunCount(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  switch (count)
  {
    case 1: Run<Fused, 1, kShort>(k, s, buf, n); break;
    case 2: Run<Fused, 2, kShort>(k, s, buf, n); break;
    case 3: Run<Fused, 3, kShort>(k, s, buf, n); break;
    case 4: Run<Fused, 4, kShort>(k, s, buf, n); break;
    case 5: Run<Fused, 5, Long>(k, s, buf, n); break;
    case 6: Run<Fused, 6, Long>(k, s, buf, n); break;
    case 7: Run<Fused, 7, Long>(k, s, buf, n); break;
    default: Run<Fused, 8, Long>(k, s, buf, n); break;
  }
}

void RunBase(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  RunCount<false>(k, s, count, buf, n);
}

DSP_WIDE void RunWide(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  RunCount<true>(k, s, count, buf, n);
}

// The widest kernels hold all eight lanes in one vector; every lane computes what it does in
// the wide kernels (fused, the input's term before the own recursion's), so the two give the
// same samples. Chains of four sections or fewer fill one wide vector and stay there.
DSP_WIDEST void RunWidest(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  RunCount<true, kWidestLong>(k, s, count, buf, n);
}

simd::Kernel<void(const BiquadCoeffs*, BiquadState*, int, double*, int)> gRun{RunBase, RunWide, RunWidest};

} // namespace

void ProcessSectionsStaggered(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  if (count < 1 || count > kMaxStaggeredSections || n <= 0)
    return;
  gRun(k, s, count, buf, n);
}

} // namespace filters
} // namespace plugkit
