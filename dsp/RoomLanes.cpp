#include "dsp/RoomLanes.h"

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace room {

namespace {

// Four lanes; the compiler maps it on two SSE2 registers or one AVX2 register.
using simd::v4;
using simd::v8;

DSP_INLINE v4 Load(const double* p) { return simd::LoadAligned<v4>(p); }
DSP_INLINE void Store(double* p, v4 v) { simd::StoreAligned(p, v); }

// Rows point anywhere into line storage: no alignment to rely on.
DSP_INLINE v4 LoadU(const double* p) { return simd::Load<v4>(p); }
DSP_INLINE void StoreU(double* p, v4 v) { simd::Store(p, v); }

// The base kernels transpose on halves of the vectors: g++ builds shuffles of a vector wider
// than its registers element by element through memory, which stalls every load after them.
using simd::v2;

DSP_INLINE v2 LoadU2(const double* p) { return simd::Load<v2>(p); }
DSP_INLINE void StoreU2(double* p, v2 v) { simd::Store(p, v); }
DSP_INLINE v2 Lo(v4 a) { return simd::Shuffle<0, 1>(a, a); }
DSP_INLINE v2 Hi(v4 a) { return simd::Shuffle<2, 3>(a, a); }
using simd::Firsts;
using simd::Seconds;
// (Both g++ and clang take this builtin with a result longer than its inputs.)
DSP_INLINE v4 Join(v2 lo, v2 hi) { return simd::Shuffle<0, 1, 2, 3>(lo, hi); }

// Four frames of four rows, each plus its shared terms, become one vector per frame: the sums
// are formed on whole rows (one addition per row), then transposed.
template <bool Wide>
DSP_INLINE void LoadFrames(const double* r0, const double* r1, const double* r2, const double* r3, const double* c0,
                           const double* c1, const double* c2, const double* c3, v4& a, v4& b, v4& c, v4& d)
{
  if (!Wide)
  {
    const v2 l0 = LoadU2(r0) + LoadU2(c0), l1 = LoadU2(r1) + LoadU2(c1);
    const v2 l2 = LoadU2(r2) + LoadU2(c2), l3 = LoadU2(r3) + LoadU2(c3);
    const v2 h0 = LoadU2(r0 + 2) + LoadU2(c0 + 2), h1 = LoadU2(r1 + 2) + LoadU2(c1 + 2);
    const v2 h2 = LoadU2(r2 + 2) + LoadU2(c2 + 2), h3 = LoadU2(r3 + 2) + LoadU2(c3 + 2);
    a = Join(Firsts(l0, l1), Firsts(l2, l3));
    b = Join(Seconds(l0, l1), Seconds(l2, l3));
    c = Join(Firsts(h0, h1), Firsts(h2, h3));
    d = Join(Seconds(h0, h1), Seconds(h2, h3));
    return;
  }
  const v4 x0 = LoadU(r0) + LoadU(c0), x1 = LoadU(r1) + LoadU(c1);
  const v4 x2 = LoadU(r2) + LoadU(c2), x3 = LoadU(r3) + LoadU(c3);
  const v4 p = simd::Shuffle<0, 4, 2, 6>(x0, x1), q = simd::Shuffle<1, 5, 3, 7>(x0, x1);
  const v4 u = simd::Shuffle<0, 4, 2, 6>(x2, x3), w = simd::Shuffle<1, 5, 3, 7>(x2, x3);
  a = simd::Shuffle<0, 1, 4, 5>(p, u);
  b = simd::Shuffle<0, 1, 4, 5>(q, w);
  c = simd::Shuffle<2, 3, 6, 7>(p, u);
  d = simd::Shuffle<2, 3, 6, 7>(q, w);
}

// And back: one vector per frame to four frames of four rows.
template <bool Wide>
DSP_INLINE void StoreFrames(double* r0, double* r1, double* r2, double* r3, v4 a, v4 b, v4 c, v4 d)
{
  if (!Wide)
  {
    StoreU2(r0, Firsts(Lo(a), Lo(b)));
    StoreU2(r0 + 2, Firsts(Lo(c), Lo(d)));
    StoreU2(r1, Seconds(Lo(a), Lo(b)));
    StoreU2(r1 + 2, Seconds(Lo(c), Lo(d)));
    StoreU2(r2, Firsts(Hi(a), Hi(b)));
    StoreU2(r2 + 2, Firsts(Hi(c), Hi(d)));
    StoreU2(r3, Seconds(Hi(a), Hi(b)));
    StoreU2(r3 + 2, Seconds(Hi(c), Hi(d)));
    return;
  }
  const v4 p = simd::Shuffle<0, 4, 2, 6>(a, b), q = simd::Shuffle<1, 5, 3, 7>(a, b);
  const v4 u = simd::Shuffle<0, 4, 2, 6>(c, d), w = simd::Shuffle<1, 5, 3, 7>(c, d);
  // Whole rows of four: half as many stores as storing the halves.
  StoreU(r0, simd::Shuffle<0, 1, 4, 5>(p, u));
  StoreU(r1, simd::Shuffle<0, 1, 4, 5>(q, w));
  StoreU(r2, simd::Shuffle<2, 3, 6, 7>(p, u));
  StoreU(r3, simd::Shuffle<2, 3, 6, 7>(q, w));
}

// Rows of four at lo and hi as one eight-lane vector.
DSP_INLINE v8 LoadPair(const double* lo, const double* hi) { return simd::LoadHalves(lo, hi); }
DSP_INLINE void StorePair(double* lo, double* hi, v8 v) { simd::StoreHalves(lo, hi, v); }

// Four lanes' filters, their previous outputs and their rows, held in registers for a run; in
// eight-lane vectors (V = v8, the widest kernels) positions 0-3 are lanes lo..lo+3 and 4-7
// lanes hi..hi+3. A block of sixteen lanes l..l+15 then runs as two vectors, one with lanes
// l..l+3 and l+8..l+11, the other with l+4..l+7 and l+12..l+15: adding the two gives, in its
// halves, exactly the sums the four-lane vectors form for the blocks at l and at l + 8, which
// then join the frame's sums in the same order, so every width gives the same sums.
template <class V, bool Wide>
struct LaneGroup
{
  static constexpr int W = simd::Kinds<V>::kWidth;
  V lb0, lb1, la1, lx1, ly1, hb0, hb1, ha1, hx1, hy1, prev;
  double* r[W];
  const double* c[W];

  static DSP_INLINE V LoadLanes(const double* p, int lo, int hi)
  {
    if constexpr (W == 8)
      return LoadPair(p + lo, p + hi);
    else
      return room::Load(p + lo);
  }
  static DSP_INLINE void StoreLanes(double* p, int lo, int hi, V v)
  {
    if constexpr (W == 8)
      StorePair(p + lo, p + hi, v);
    else
      room::Store(p + lo, v);
  }

  DSP_INLINE void Load(const LaneFilters& f, Run& run, int lo, int hi)
  {
    lb0 = LoadLanes(f.lb0, lo, hi);
    lb1 = LoadLanes(f.lb1, lo, hi);
    la1 = LoadLanes(f.la1, lo, hi);
    lx1 = LoadLanes(f.lx1, lo, hi);
    ly1 = LoadLanes(f.ly1, lo, hi);
    hb0 = LoadLanes(f.hb0, lo, hi);
    hb1 = LoadLanes(f.hb1, lo, hi);
    ha1 = LoadLanes(f.ha1, lo, hi);
    hx1 = LoadLanes(f.hx1, lo, hi);
    hy1 = LoadLanes(f.hy1, lo, hi);
    prev = LoadLanes(run.mem, lo, hi);
    for (int i = 0; i < W; ++i)
    {
      const int l = i < 4 ? lo + i : hi + i - 4;
      r[i] = run.row[l];
      c[i] = run.shared[l];
    }
  }
  DSP_INLINE void Store(LaneFilters& f, Run& run, int lo, int hi) const
  {
    StoreLanes(f.lx1, lo, hi, lx1);
    StoreLanes(f.ly1, lo, hi, ly1);
    StoreLanes(f.hx1, lo, hi, hx1);
    StoreLanes(f.hy1, lo, hi, hy1);
    StoreLanes(run.mem, lo, hi, prev);
  }
  // Plain: the coefficients as the reverb designs them, the low-pass without a zero (b1 = 0)
  // and the high-pass with b1 = -b0, which saves two operations of the general section
  // (b0 x + b1 x1) + a1 y1.
  template <bool Plain>
  DSP_INLINE V Step(V x)
  {
    // The recursive term is added last, so each recursion waits on one fused step only.
    if (Plain)
    {
      const V y = MulAdd<Wide>(la1, ly1, lb0 * x);
      lx1 = x;
      ly1 = y;
      const V z = MulAdd<Wide>(ha1, hy1, hb0 * (y - hx1));
      hx1 = y;
      hy1 = z;
      return z;
    }
    const V y = MulAdd<Wide>(la1, ly1, MulAdd<Wide>(lb1, lx1, lb0 * x));
    lx1 = x;
    ly1 = y;
    const V z = MulAdd<Wide>(ha1, hy1, MulAdd<Wide>(hb1, hx1, hb0 * y));
    hx1 = y;
    hy1 = z;
    return z;
  }
  // The lane input without the shared term: channel input - g * previous output (the
  // product negated exactly).
  DSP_INLINE V Feed(const Run& run, int k, V y, V negG)
  {
    V t;
    if constexpr (W == 8)
      t = MulAdd<Wide>(prev, negG, simd::LoadTwice(run.inLR[k]));
    else
      t = MulAdd<Wide>(prev, negG, room::Load(run.inLR[k]));
    prev = y;
    return t;
  }

  // Four frames from k on: the filtered outputs, one vector per frame. In eight lanes each
  // row of four frames is added to its shared terms whole, two rows to a vector, then
  // transposed within each half.
  template <bool Plain>
  DSP_INLINE void FilterQuad(int k, V& a, V& b, V& cc, V& d)
  {
    if constexpr (W == 8)
    {
      const v8 z0 = LoadPair(r[0] + k, r[2] + k) + LoadPair(c[0] + k, c[2] + k);
      const v8 z1 = LoadPair(r[1] + k, r[3] + k) + LoadPair(c[1] + k, c[3] + k);
      const v8 z2 = LoadPair(r[4] + k, r[6] + k) + LoadPair(c[4] + k, c[6] + k);
      const v8 z3 = LoadPair(r[5] + k, r[7] + k) + LoadPair(c[5] + k, c[7] + k);
      const v8 p = simd::Shuffle<0, 8, 2, 10, 4, 12, 6, 14>(z0, z1);
      const v8 q = simd::Shuffle<1, 9, 3, 11, 5, 13, 7, 15>(z0, z1);
      const v8 u = simd::Shuffle<0, 8, 2, 10, 4, 12, 6, 14>(z2, z3);
      const v8 w = simd::Shuffle<1, 9, 3, 11, 5, 13, 7, 15>(z2, z3);
      a = simd::Shuffle<0, 1, 4, 5, 8, 9, 12, 13>(p, u);
      b = simd::Shuffle<0, 1, 4, 5, 8, 9, 12, 13>(q, w);
      cc = simd::Shuffle<2, 3, 6, 7, 10, 11, 14, 15>(p, u);
      d = simd::Shuffle<2, 3, 6, 7, 10, 11, 14, 15>(q, w);
    }
    else
      LoadFrames<Wide>(r[0] + k, r[1] + k, r[2] + k, r[3] + k, c[0] + k, c[1] + k, c[2] + k, c[3] + k, a, b, cc, d);
    a = Step<Plain>(a);
    b = Step<Plain>(b);
    cc = Step<Plain>(cc);
    d = Step<Plain>(d);
  }
  // And the lane inputs for them, back into the rows.
  DSP_INLINE void FeedQuad(const Run& run, int k, V a, V b, V cc, V d, V negG)
  {
    a = Feed(run, k, a, negG);
    b = Feed(run, k + 1, b, negG);
    cc = Feed(run, k + 2, cc, negG);
    d = Feed(run, k + 3, d, negG);
    if constexpr (W == 8)
    {
      const v8 t0 = simd::Shuffle<0, 8, 2, 10, 4, 12, 6, 14>(a, b);
      const v8 t1 = simd::Shuffle<1, 9, 3, 11, 5, 13, 7, 15>(a, b);
      const v8 t2 = simd::Shuffle<0, 8, 2, 10, 4, 12, 6, 14>(cc, d);
      const v8 t3 = simd::Shuffle<1, 9, 3, 11, 5, 13, 7, 15>(cc, d);
      StorePair(r[0] + k, r[2] + k, simd::Shuffle<0, 1, 8, 9, 2, 3, 10, 11>(t0, t2));
      StorePair(r[1] + k, r[3] + k, simd::Shuffle<0, 1, 8, 9, 2, 3, 10, 11>(t1, t3));
      StorePair(r[4] + k, r[6] + k, simd::Shuffle<4, 5, 12, 13, 6, 7, 14, 15>(t0, t2));
      StorePair(r[5] + k, r[7] + k, simd::Shuffle<4, 5, 12, 13, 6, 7, 14, 15>(t1, t3));
    }
    else
      StoreFrames<Wide>(r[0] + k, r[1] + k, r[2] + k, r[3] + k, a, b, cc, d);
  }

  template <bool Plain>
  DSP_INLINE V FilterSingle(int k)
  {
    V x;
    for (int i = 0; i < W; ++i)
      x[i] = r[i][k] + c[i][k];
    return Step<Plain>(x);
  }
  DSP_INLINE void FeedSingle(const Run& run, int k, V y, V negG)
  {
    const V t = Feed(run, k, y, negG);
    for (int i = 0; i < W; ++i)
      r[i][k] = t[i];
  }
};

// A frame's outputs of a block join its sums; in eight lanes the block at l, then at l + 8.
DSP_INLINE void Accumulate(Run& run, int k, v4 y) { Store(run.acc[k], Load(run.acc[k]) + y); }
DSP_INLINE void Accumulate(Run& run, int k, v8 y)
{
  Accumulate(run, k, simd::LowHalf(y));
  Accumulate(run, k, simd::HighHalf(y));
}

// Reads, filters, adds up and feeds a block of eight lanes (sixteen in eight-lane vectors):
// two groups, whose recursions are independent, so one fills the other's latency. Their
// outputs are added together before they join the sums, which then hold left, right, left,
// right.
template <bool Plain, bool Wide, class V = v4>
DSP_INLINE void FeedBlock(LaneFilters& f, Run& run, int l, int n, double gs)
{
  // -g exactly: the fused step then computes input - g * previous output as the others do.
  const V negG = simd::Splat<V>(-gs);
  LaneGroup<V, Wide> g, h;
  g.Load(f, run, l, l + 8);
  h.Load(f, run, l + 4, l + 12);
  int k = 0;
  for (; k + 4 <= n; k += 4)
  {
    V a, b, c, d, p, q, u, w;
    g.template FilterQuad<Plain>(k, a, b, c, d);
    h.template FilterQuad<Plain>(k, p, q, u, w);
    Accumulate(run, k, a + p);
    Accumulate(run, k + 1, b + q);
    Accumulate(run, k + 2, c + u);
    Accumulate(run, k + 3, d + w);
    g.FeedQuad(run, k, a, b, c, d, negG);
    h.FeedQuad(run, k, p, q, u, w, negG);
  }
  for (; k < n; ++k)
  {
    const V y = g.template FilterSingle<Plain>(k), z = h.template FilterSingle<Plain>(k);
    Accumulate(run, k, y + z);
    g.FeedSingle(run, k, y, negG);
    h.FeedSingle(run, k, z, negG);
  }
  g.Store(f, run, l, l + 8);
  h.Store(f, run, l + 4, l + 12);
}

template <bool Plain, bool Wide>
DSP_INLINE void FeedLanes(LaneFilters& f, Run& run, int lanes, int n, double g)
{
  for (int l = 0; l < lanes; l += kBlockLanes)
    FeedBlock<Plain, Wide>(f, run, l, n, g);
}

// Copies n values between rows at least n apart (or in different arrays). From four values on
// the last four are copied as one vector that overlaps the ones before: no loop over the rest,
// whose length changes from lane to lane and run to run.
DSP_INLINE void CopyRow(double* to, const double* from, int n)
{
  if (n < 4)
  {
    for (int k = 0; k < n; ++k)
      to[k] = from[k];
    return;
  }
  for (int k = 0; k + 4 < n; k += 4)
    StoreU(to + k, LoadU(from + k));
  StoreU(to + n - 4, LoadU(from + n - 4));
}

DSP_INLINE void ZeroRow(double* to, int n)
{
  const v4 zero = {0, 0, 0, 0};
  int k = 0;
  for (; k + 4 <= n; k += 4)
    StoreU(to + k, zero);
  for (; k < n; ++k)
    to[k] = 0.0;
}

// Points every lane's row at its next n samples, straight into the line's storage, and its
// shared terms at those of the frames a cycle back. Lanes whose run reaches the values held
// before the storage (or wraps at the end of the cycle, or that have no storage) are listed;
// the test is branch-free, since which lanes they are changes from run to run.
DSP_INLINE void ListLanes(Run& run, int lanes, int n, const double* history)
{
  int listed = 0;
  for (int l = 0; l < lanes; ++l)
  {
    const int p = run.pos[l];
    run.row[l] = run.base[l] + p;
    run.shared[l] = (history && run.base[l]) ? history - run.cycle[l] : run.zeros;
    run.copied[listed] = l;
    listed += (p + n > run.cycle[l] - run.held[l]) | (run.base[l] == nullptr);
  }
  run.listed = listed;
}

// The listed lanes' rows, and those of the lanes that pad the last block.
// A run that wraps reads the samples before the wrap from the spare values, where they join
// those after it in one row: of them, only the ones not held there yet are moved, and they
// stay there for the runs of the next cycles. A run that reaches held values without wrapping
// puts the ones it covers back in place. Per cycle a line moves only the difference between
// where two consecutive cycles' wraps fall.
DSP_INLINE void PrepareRows(Run& run, int lanes, int padded, int n)
{
  const int listed = run.listed;
  for (int i = 0; i < listed; ++i)
  {
    const int l = run.copied[i];
    double* const base = run.base[l];
    if (base == nullptr)
    {
      // A line without storage reads silence and keeps nothing.
      run.row[l] = run.stage[l];
      ZeroRow(run.stage[l], n);
      continue;
    }
    const int p = run.pos[l];
    const int cycle = run.cycle[l];
    const int heldFrom = cycle - run.held[l];
    if (p + n > cycle)
    {
      if (p < heldFrom)
      {
        CopyRow(base + p - cycle, base + p, heldFrom - p);
        run.held[l] = cycle - p;
      }
      run.row[l] = base + p - cycle;
    }
    else
    {
      CopyRow(base + heldFrom, base + heldFrom - cycle, p + n - heldFrom);
      run.held[l] = cycle - (p + n);
    }
  }
  for (int l = lanes; l < padded; ++l)
  {
    ZeroRow(run.stage[l], n);
    run.row[l] = run.stage[l];
    run.shared[l] = run.zeros;
  }
}

// Moves every walk n steps on.
DSP_INLINE void EndRun(Run& run, int lanes, int n)
{
  for (int l = 0; l < lanes; ++l)
  {
    const int p = run.pos[l] + n;
    run.pos[l] = p >= run.cycle[l] ? p - run.cycle[l] : p;
  }
}

// Left lanes sit at the even positions of the sums, right lanes at the odd ones.
DSP_INLINE double SumLeft(v4 a) { return a[0] + a[2]; }
DSP_INLINE double SumRight(v4 a) { return a[1] + a[3]; }

// Before the lanes run (their rows ready): the first frame's shared term, the sums cleared
// and the inputs laid out per frame.
DSP_INLINE void BeginBody(Run& run, int padded, int n, const double* L, const double* R, double g, double cScale,
                          double gain)
{
  const v4 zero = {0, 0, 0, 0};

  // The first frame's shared term comes from the memory, added up as the frames' sums are.
  v4 m = zero;
  for (int l = 0; l < padded; l += kBlockLanes)
    m += Load(run.mem + l) + Load(run.mem + l + 4);
  run.c[0] = cScale * (SumLeft(m) * g + SumRight(m) * g) * gain;
  for (int k = 0; k < n; ++k)
  {
    Store(run.acc[k], zero);
    Store(run.inLR[k], v4{L[k], R[k], L[k], R[k]});
  }
}

// Whether every lane's filters are plain (see LaneGroup::Step).
DSP_INLINE bool PlainFilters(const LaneFilters& f, int padded)
{
  bool plain = true;
  for (int l = 0; l < padded; ++l)
    plain = plain && f.lb1[l] == 0.0 && f.hb1[l] == -f.hb0[l];
  return plain;
}

// After them: the channels' outputs, the next frames' shared terms into the history, and
// every walk moved on.
DSP_INLINE void EndBody(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain,
                        double norm, double* history)
{
  for (int k = 0; k < n; ++k)
  {
    const v4 a = Load(run.acc[k]);
    const double sl = SumLeft(a);
    const double sr = SumRight(a);
    run.sumL[k] = sl;
    run.sumR[k] = sr;
    run.c[k + 1] = cScale * (sl * g + sr * g) * gain;
    L[k] = sl * norm;
    R[k] = sr * norm;
  }
  if (history)
    CopyRow(history, run.c, n);
  EndRun(run, lanes, n);
}

// `lanes` lines' lanes, padded to `padded` (whole blocks).
template <bool Wide>
DSP_INLINE void RunBody(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g,
                        double cScale, double gain, double norm, double* history)
{
  ListLanes(run, lanes, n, history);
  PrepareRows(run, lanes, padded, n);
  BeginBody(run, padded, n, L, R, g, cScale, gain);
  if (PlainFilters(f, padded))
    FeedLanes<true, Wide>(f, run, padded, n, g);
  else
    FeedLanes<false, Wide>(f, run, padded, n, g);
  EndBody(run, lanes, n, L, R, g, cScale, gain, norm, history);
}

void RunBase(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g, double cScale,
             double gain, double norm, double* history)
{
  RunBody<false>(f, run, lanes, padded, n, L, R, g, cScale, gain, norm, history);
}

DSP_WIDE void RunWide(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g,
                      double cScale, double gain, double norm, double* history)
{
  RunBody<true>(f, run, lanes, padded, n, L, R, g, cScale, gain, norm, history);
}

// The widest kernels: blocks of sixteen lanes in eight-lane vectors (see LaneGroup); a last
// block of eight runs as the wide kernel runs it.
template <bool Plain>
DSP_INLINE void FeedLanesWidest(LaneFilters& f, Run& run, int padded, int n, double g)
{
  int l = 0;
  for (; l + 2 * kBlockLanes <= padded; l += 2 * kBlockLanes)
    FeedBlock<Plain, true, v8>(f, run, l, n, g);
  if (l < padded)
    FeedBlock<Plain, true>(f, run, l, n, g);
}

// Whether every lane's filters are plain, eight lanes at a time (a NaN counts as general).
DSP_INLINE bool PlainFiltersWidest(const LaneFilters& f, int padded)
{
  simd::v8i general = {};
  for (int l = 0; l < padded; l += 8)
    general |= (simd::Load<v8>(f.lb1 + l) != 0.0) | (simd::Load<v8>(f.hb1 + l) != simd::Load<v8>(f.hb0 + l) * -1.0);
  bool plain = true;
  for (int i = 0; i < 8; ++i)
    plain = plain && general[i] == 0;
  return plain;
}

// ListLanes eight lanes at a time, the list of lanes by a compress. The lanes from `lanes` to
// the end of the last eight are padding: their rows and shared terms, written here too, are
// set again by PrepareRows, and they are never listed (the walks' arrays hold kMaxLanes, a
// multiple of eight).
DSP_INLINE void ListLanesByEight(Run& run, int lanes, int n, const double* history)
{
  static_assert(kMaxLanes % 8 == 0, "the last eight lanes stay inside the arrays");
  static_assert(sizeof(double*) == sizeof(long long), "eight row pointers fill one vector of 64-bit lanes");
  using simd::v8i;
  using simd::v8w;
  const v8i zeros = v8i{} + reinterpret_cast<long long>(run.zeros);
  const v8i from = v8i{} + reinterpret_cast<long long>(history);
  v8w index = {0, 1, 2, 3, 4, 5, 6, 7};
  int listed = 0;
  for (int l = 0; l < lanes; l += 8)
  {
    const v8w p = simd::Load<v8w>(run.pos + l);
    const v8w cycle = simd::Load<v8w>(run.cycle + l);
    const v8w held = simd::Load<v8w>(run.held + l);
    const v8i base = simd::Load<v8i>(run.base + l);
    const v8i bare = base == 0;
    simd::Store(run.row + l, base + (__builtin_convertvector(p, v8i) << 3));
    const v8i bytesBack = __builtin_convertvector(cycle, v8i) << 3;
    simd::Store(run.shared + l, history ? (bare & zeros) | (~bare & (from - bytesBack)) : zeros);
    const v8w list = ((p + n > cycle - held) | __builtin_convertvector(bare, v8w)) & (index < lanes);
    // (listed <= l: the eight stay within the list.)
    listed += simd::StoreKept(run.copied + listed, index, list);
    index += 8;
  }
  run.listed = listed;
}

DSP_WIDEST void RunWidest(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g,
                          double cScale, double gain, double norm, double* history)
{
  ListLanesByEight(run, lanes, n, history);
  PrepareRows(run, lanes, padded, n);
  BeginBody(run, padded, n, L, R, g, cScale, gain);
  if (PlainFiltersWidest(f, padded))
    FeedLanesWidest<true>(f, run, padded, n, g);
  else
    FeedLanesWidest<false>(f, run, padded, n, g);
  EndBody(run, lanes, n, L, R, g, cScale, gain, norm, history);
}

simd::Kernel<void(LaneFilters&, Run&, int, int, int, double*, double*, double, double, double, double, double*)>
    gRunLanes{RunBase, RunWide, RunWidest};

} // namespace

Run::Run()
{
  listed = 0;
  for (int l = 0; l < kMaxLanes; ++l)
  {
    base[l] = row[l] = nullptr;
    shared[l] = zeros;
    pos[l] = cycle[l] = copied[l] = held[l] = 0;
  }
  for (auto& r : stage)
    for (double& v : r)
      v = 0.0;
  for (double& v : mem)
    v = 0.0;
  for (int k = 0; k < kRow; ++k)
  {
    for (double& v : acc[k])
      v = 0.0;
    for (double& v : inLR[k])
      v = 0.0;
    c[k] = sumL[k] = sumR[k] = zeros[k] = 0.0;
  }
}

void ReturnHeldValues(Run& run, int lanes)
{
  for (int l = 0; l < lanes; ++l)
  {
    const int held = run.held[l];
    if (held > 0 && run.base[l] != nullptr)
      CopyRow(run.base[l] + run.cycle[l] - held, run.base[l] - held, held);
    run.held[l] = 0;
  }
}

void RunLanes(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g, double cScale,
              double gain, double norm, double* history)
{
  gRunLanes(f, run, lanes, padded, n, L, R, g, cScale, gain, norm, history);
}

} // namespace room
} // namespace plugkit
