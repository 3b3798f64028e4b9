#include "dsp/filters/StaggeredSections.h"

#include "dsp/FusedMultiplyAdd.h"
#include "dsp/VectorShuffle.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace filters {

namespace {

using simd::v4;
using simd::v4i;
using simd::v8;
using simd::v8i;

DSP_INLINE v4 Select(const v4i& keepNew, const v4& fresh, const v4& old)
{
  return reinterpret_cast<v4>((reinterpret_cast<v4i>(fresh) & keepNew) | (reinterpret_cast<v4i>(old) & ~keepNew));
}

// Each lane kept when finite, else 0 (v - v is 0 exactly for every finite v, NaN otherwise).
DSP_INLINE v4 FiniteOr0(const v4& v)
{
  const v4i finite = (v - v) == v4{0.0, 0.0, 0.0, 0.0};
  return reinterpret_cast<v4>(reinterpret_cast<v4i>(v) & finite);
}

// Eight lanes in two vectors: lanes 0-3 in a, 4-7 in b.
struct Lanes
{
  v4 a, b;
};

struct Pipeline
{
  Lanes b0, b1, b2, na1, na2; // the feedback coefficients negated, so every term is a sum
  Lanes x1, x2, y1, y2;
  Lanes in; // each lane's input for the next step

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
    auto lanes = [](const double* p) { return Lanes{v4{p[0], p[1], p[2], p[3]}, v4{p[4], p[5], p[6], p[7]}}; };
    b0 = lanes(c[0]);
    b1 = lanes(c[1]);
    b2 = lanes(c[2]);
    na1 = lanes(c[3]);
    na2 = lanes(c[4]);
    x1 = lanes(st[0]);
    x2 = lanes(st[1]);
    y1 = lanes(st[2]);
    y2 = lanes(st[3]);
    in = Lanes{v4{0, 0, 0, 0}, v4{0, 0, 0, 0}};
  }

  DSP_INLINE void Store(BiquadState* s, int count) const
  {
    // Through aligned local arrays (value stores): no lane is addressed inside the record,
    // which keeps the whole pipeline in registers.
    alignas(32) double st[4][8];
    simd::StoreAligned(st[0], x1.a);
    simd::StoreAligned(st[0] + 4, x1.b);
    simd::StoreAligned(st[1], x2.a);
    simd::StoreAligned(st[1] + 4, x2.b);
    simd::StoreAligned(st[2], y1.a);
    simd::StoreAligned(st[2] + 4, y1.b);
    simd::StoreAligned(st[3], y2.a);
    simd::StoreAligned(st[3] + 4, y2.b);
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
  DSP_INLINE static v4 Section(const v4& x, const v4& b0, const v4& b1, const v4& b2, const v4& na1,
                                   const v4& na2, const v4& x1, const v4& x2, const v4& y1, const v4& y2)
  {
    const v4 inputs = MulAdd<Fused>(b2, x2, b1 * x1);
    if (Fused && kOutputsLate)
      return MulAdd<Fused>(na1, y1, MulAdd<Fused>(na2, y2, MulAdd<Fused>(b0, x, inputs)));
    const v4 older = MulAdd<Fused>(na2, y2, inputs);
    if (Fused)
      return MulAdd<Fused>(na1, y1, MulAdd<Fused>(b0, x, older));
    return MulAdd<Fused>(b0, x, MulAdd<Fused>(na1, y1, older));
  }

  // One step: every lane advances its section on its input; with kMasked only the lanes whose
  // sample lies inside the block (mask set) take the new state. With kHalf (four sections at
  // most) lanes 4-7 stand still.
  template <bool Fused, bool kMasked, bool kHalf, bool kOutputsLate>
  DSP_INLINE Lanes Step(const v4i& maskA, const v4i& maskB)
  {
    const v4 ya = Section<Fused, kOutputsLate>(in.a, b0.a, b1.a, b2.a, na1.a, na2.a, x1.a, x2.a, y1.a, y2.a);
    if (kHalf)
    {
      const v4i keep = kMasked ? maskA : v4i{-1, -1, -1, -1};
      x2.a = Select(keep, x1.a, x2.a);
      x1.a = Select(keep, in.a, x1.a);
      y2.a = Select(keep, y1.a, y2.a);
      y1.a = Select(keep, ya, y1.a);
      return Lanes{ya, ya};
    }
    const v4 yb = Section<Fused, kOutputsLate>(in.b, b0.b, b1.b, b2.b, na1.b, na2.b, x1.b, x2.b, y1.b, y2.b);
    if (kMasked)
    {
      x2.a = Select(maskA, x1.a, x2.a);
      x2.b = Select(maskB, x1.b, x2.b);
      x1.a = Select(maskA, in.a, x1.a);
      x1.b = Select(maskB, in.b, x1.b);
      y2.a = Select(maskA, y1.a, y2.a);
      y2.b = Select(maskB, y1.b, y2.b);
      y1.a = Select(maskA, ya, y1.a);
      y1.b = Select(maskB, yb, y1.b);
    }
    else
    {
      x2 = x1;
      x1 = in;
      y2 = y1;
      y1 = Lanes{ya, yb};
    }
    return Lanes{ya, yb};
  }

  // Next inputs: lane i takes lane i - 1's output y (of kSpacing - 1 steps before), lane 0 the
  // next sample, which enters as silence when it is not finite (a NaN or infinity inside a
  // section's history would stay there for good).
  template <bool kHalf>
  DSP_INLINE void Shift(const Lanes& y, double next)
  {
    in.a = DSP_SHUFFLE4(FiniteOr0(v4{next, next, next, next}), y.a, 0, 4, 5, 6);
    if (!kHalf)
      in.b = DSP_SHUFFLE4(y.a, y.b, 3, 4, 5, 6);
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

// Lanes base..base + 3 of the lanes lo..hi - 1.
DSP_INLINE v4i Leading4(int m, int base)
{
  m -= base;
  m = m < 0 ? 0 : (m > 4 ? 4 : m);
  v4i v;
  __builtin_memcpy(&v, kLeading + 8 - m, sizeof(v));
  return v;
}

template <int kSpacing>
DSP_INLINE v4i LaneMask(int t, int base, int n)
{
  int lo, hi;
  ValidLanes<kSpacing>(t, n, lo, hi);
  return Leading4(hi, base) & ~Leading4(lo, base);
}

template <int kLane>
DSP_INLINE double Lane(const Lanes& y)
{
  return kLane < 4 ? y.a[kLane & 3] : y.b[kLane & 3];
}

// The outputs of the last kSpacing - 1 steps, the oldest handed on next.
template <int kSpacing>
struct History
{
  Lanes y[kSpacing > 1 ? kSpacing - 1 : 1];

  // Takes step t's outputs and gives those of step t + 1 - kSpacing.
  DSP_INLINE Lanes Push(const Lanes& newest)
  {
    if (kSpacing == 1)
      return newest;
    const Lanes oldest = y[0];
    for (int i = 0; i + 1 < kSpacing - 1; ++i)
      y[i] = y[i + 1];
    y[kSpacing - 2] = newest;
    return oldest;
  }
};

// How a chain is laid over the steps: the spacing of the lanes and the order of the fused sums.
template <int kSpacingSteps, bool kOutputsLateOrder>
struct Schedule
{
  static constexpr int kSpacing = kSpacingSteps;
  static constexpr bool kOutputsLate = kOutputsLateOrder;
};

template <bool Fused, int kLast, class S>
DSP_INLINE void MaskedStep(Pipeline& p, History<S::kSpacing>& h, int t, double* buf, int n)
{
  constexpr bool kHalf = kLast < 4;
  const Lanes y = p.Step<Fused, true, kHalf, S::kOutputsLate>(LaneMask<S::kSpacing>(t, 0, n),
                                                               LaneMask<S::kSpacing>(t, 4, n));
  const int out = t - S::kSpacing * kLast;
  if (out >= 0 && out < n)
    buf[out] = Lane<kLast>(y);
  p.Shift<kHalf>(h.Push(y), t + 1 < n ? buf[t + 1] : 0.0);
}

template <bool Fused, int kCount, class S>
DSP_INLINE void Run(const BiquadCoeffs* k, BiquadState* s, double* buf, int n)
{
  constexpr int kLast = kCount - 1; // the output lane
  constexpr int kDepth = S::kSpacing * kLast;
  constexpr bool kHalf = kLast < 4;
  Pipeline p;
  p.Load(k, s, kCount);
  History<S::kSpacing> h{};
  const int steps = n + kDepth;
  // Lane 0 starts on sample 0; every write (sample t - kDepth) lies behind the next read (t + 1).
  p.in = Lanes{v4{0.0, 0.0, 0.0, 0.0}, v4{0.0, 0.0, 0.0, 0.0}};
  p.Shift<false>(p.in, buf[0]);
  int t = 0;
  const int fill = n > kDepth ? kDepth : steps;
  for (; t < fill; ++t)
    MaskedStep<Fused, kLast, S>(p, h, t, buf, n);
  if (n > kDepth)
  {
    // Every lane's sample lies inside the block: no masks.
    for (; t < n - 1; ++t)
    {
      const Lanes y = p.Step<Fused, false, kHalf, S::kOutputsLate>(v4i{}, v4i{});
      buf[t - kDepth] = Lane<kLast>(y);
      p.Shift<kHalf>(h.Push(y), buf[t + 1]);
    }
  }
  for (; t < steps; ++t)
    MaskedStep<Fused, kLast, S>(p, h, t, buf, n);
  p.Store(s, kCount);
}

// Long chains (both vectors of lanes) are held up by the work per step: two steps per
// hand-over, the input's term before y2's. Short chains (one vector) have work to spare: four
// steps per hand-over, y2's term after the input's, so that both y1 and y2 close within one
// fused step per step. (Chosen by measurement.)
using kLong = Schedule<2, false>;
using kShort = Schedule<4, true>;

template <bool Fused>
DSP_INLINE void RunCount(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  switch (count)
  {
  case 1: Run<Fused, 1, kShort>(k, s, buf, n); break;
  case 2: Run<Fused, 2, kShort>(k, s, buf, n); break;
  case 3: Run<Fused, 3, kShort>(k, s, buf, n); break;
  case 4: Run<Fused, 4, kShort>(k, s, buf, n); break;
  case 5: Run<Fused, 5, kLong>(k, s, buf, n); break;
  case 6: Run<Fused, 6, kLong>(k, s, buf, n); break;
  case 7: Run<Fused, 7, kLong>(k, s, buf, n); break;
  default: Run<Fused, 8, kLong>(k, s, buf, n); break;
  }
}

void RunBase(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  RunCount<false>(k, s, count, buf, n);
}

DSP_WIDE void RunWide(const BiquadCoeffs* k, BiquadState* s, int count, double* buf,
                                                 int n)
{
  RunCount<true>(k, s, count, buf, n);
}

// The widest kernels hold all eight lanes in one vector: each step's sums, hand-over and
// store are one instruction where the wide ones take two. Every lane computes what it does in
// the wide kernels (fused, the input's term before the own recursion's), so the two give the
// same samples; chains of four sections or fewer fill one wide vector and stay there.
#if defined(__clang__)
#define STAGGER_HAND_ON(next, y) __builtin_shufflevector((next), (y), 0, 8, 9, 10, 11, 12, 13, 14)
#else
#define STAGGER_HAND_ON(next, y) __builtin_shuffle((next), (y), v8i{0, 8, 9, 10, 11, 12, 13, 14})
#endif

struct Pipeline8
{
  v8 b0, b1, b2, na1, na2;
  v8 x1, x2, y1, y2;
  v8 in;

  DSP_INLINE void Load(const BiquadCoeffs* k, const BiquadState* s, int count)
  {
    for (int i = 0; i < 8; ++i)
    {
      const BiquadCoeffs ki = i < count ? k[i] : kIdentityBiquad;
      const BiquadState si = i < count ? s[i] : BiquadState{};
      b0[i] = ki.b0;
      b1[i] = ki.b1;
      b2[i] = ki.b2;
      na1[i] = -ki.a1;
      na2[i] = -ki.a2;
      x1[i] = si.x1;
      x2[i] = si.x2;
      y1[i] = si.y1;
      y2[i] = si.y2;
    }
    in = v8{};
  }

  DSP_INLINE void Store(BiquadState* s, int count) const
  {
    alignas(64) double st[4][8];
    simd::StoreAligned(st[0], x1);
    simd::StoreAligned(st[1], x2);
    simd::StoreAligned(st[2], y1);
    simd::StoreAligned(st[3], y2);
    for (int i = 0; i < count; ++i)
    {
      s[i].x1 = st[0][i];
      s[i].x2 = st[1][i];
      s[i].y1 = st[2][i];
      s[i].y2 = st[3][i];
    }
  }

  template <bool kMasked>
  DSP_INLINE v8 Step(const v8i& mask)
  {
    const v8 inputs = MulAdd<true>(b2, x2, b1 * x1);
    const v8 older = MulAdd<true>(na2, y2, inputs);
    const v8 y = MulAdd<true>(na1, y1, MulAdd<true>(b0, in, older));
    if (kMasked)
    {
      x2 = Select8(mask, x1, x2);
      x1 = Select8(mask, in, x1);
      y2 = Select8(mask, y1, y2);
      y1 = Select8(mask, y, y1);
    }
    else
    {
      x2 = x1;
      x1 = in;
      y2 = y1;
      y1 = y;
    }
    return y;
  }

  DSP_INLINE static v8 Select8(const v8i& keepNew, const v8& fresh, const v8& old)
  {
    return reinterpret_cast<v8>((reinterpret_cast<v8i>(fresh) & keepNew) | (reinterpret_cast<v8i>(old) & ~keepNew));
  }

  // Lane 0 takes the next sample (silence when it is not finite), lane i lane i - 1's output.
  DSP_INLINE void Shift(const v8& y, double next)
  {
    const v8 fresh = {next, next, next, next, next, next, next, next};
    const v8i finite = (fresh - fresh) == v8{};
    in = STAGGER_HAND_ON(reinterpret_cast<v8>(reinterpret_cast<v8i>(fresh) & finite), y);
  }
};

DSP_INLINE v8i Leading(int m)
{
  v8i v;
  __builtin_memcpy(&v, kLeading + 8 - m, sizeof(v));
  return v;
}

template <int kSpacing>
DSP_INLINE v8i LaneMask8(int t, int n)
{
  int lo, hi;
  ValidLanes<kSpacing>(t, n, lo, hi);
  return Leading(hi < 8 ? hi : 8) & ~Leading(lo < 8 ? lo : 8);
}

template <int kSpacing>
struct History8
{
  v8 y[kSpacing > 1 ? kSpacing - 1 : 1];

  DSP_INLINE v8 Push(const v8& newest)
  {
    if (kSpacing == 1)
      return newest;
    const v8 oldest = y[0];
    for (int i = 0; i + 1 < kSpacing - 1; ++i)
      y[i] = y[i + 1];
    y[kSpacing - 2] = newest;
    return oldest;
  }
};

template <int kLast, int kSpacing>
DSP_INLINE void MaskedStep8(Pipeline8& p, History8<kSpacing>& h, int t, double* buf, int n)
{
  const v8 y = p.Step<true>(LaneMask8<kSpacing>(t, n));
  const int out = t - kSpacing * kLast;
  if (out >= 0 && out < n)
    buf[out] = y[kLast];
  p.Shift(h.Push(y), t + 1 < n ? buf[t + 1] : 0.0);
}

template <int kCount, int kSpacing>
DSP_INLINE void Run8(const BiquadCoeffs* k, BiquadState* s, double* buf, int n)
{
  constexpr int kLast = kCount - 1;
  constexpr int kDepth = kSpacing * kLast;
  Pipeline8 p;
  p.Load(k, s, kCount);
  History8<kSpacing> h{};
  const int steps = n + kDepth;
  p.Shift(v8{}, buf[0]);
  int t = 0;
  const int fill = n > kDepth ? kDepth : steps;
  for (; t < fill; ++t)
    MaskedStep8<kLast, kSpacing>(p, h, t, buf, n);
  if (n > kDepth)
  {
    for (; t < n - 1; ++t)
    {
      const v8 y = p.Step<false>(v8i{});
      buf[t - kDepth] = y[kLast];
      p.Shift(h.Push(y), buf[t + 1]);
    }
  }
  for (; t < steps; ++t)
    MaskedStep8<kLast, kSpacing>(p, h, t, buf, n);
  p.Store(s, kCount);
}

constexpr int kWidestSpacing = 3;

DSP_WIDEST void RunWidestLong(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  switch (count)
  {
  case 5: Run8<5, kWidestSpacing>(k, s, buf, n); break;
  case 6: Run8<6, kWidestSpacing>(k, s, buf, n); break;
  case 7: Run8<7, kWidestSpacing>(k, s, buf, n); break;
  default: Run8<8, kWidestSpacing>(k, s, buf, n); break;
  }
}

// Chains of four sections or fewer fill one wide vector and stay there.
DSP_WIDEST void RunWidest(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n)
{
  if (count > 4)
    RunWidestLong(k, s, count, buf, n);
  else
    RunWide(k, s, count, buf, n);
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
