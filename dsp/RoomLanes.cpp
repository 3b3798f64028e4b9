#include "dsp/RoomLanes.h"

#include "dsp/CpuFeatures.h"
#include "dsp/VectorShuffle.h"

namespace plugkit {
namespace room {

namespace {

// The four-lane type never crosses a function boundary that is not inlined; the ABI note does
// not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Four lanes; the compiler maps it on two SSE2 registers or one AVX2 register.
typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32)));

#define ROOM_INLINE inline __attribute__((always_inline))

ROOM_INLINE v4 Load(const double* p) { return *reinterpret_cast<const v4*>(p); }
ROOM_INLINE void Store(double* p, v4 v) { *reinterpret_cast<v4*>(p) = v; }

// Rows point anywhere into line storage: no alignment to rely on.
ROOM_INLINE v4 LoadU(const double* p)
{
  v4 v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}
ROOM_INLINE void StoreU(double* p, v4 v) { __builtin_memcpy(p, &v, sizeof(v)); }

// 4 x 4 transpose: rows of four frames of four lanes become one vector per frame (and back).
ROOM_INLINE void Transpose(v4& a, v4& b, v4& c, v4& d)
{
  const v4 t0 = DSP_SHUFFLE4(a, b, 0, 4, 2, 6);
  const v4 t1 = DSP_SHUFFLE4(a, b, 1, 5, 3, 7);
  const v4 t2 = DSP_SHUFFLE4(c, d, 0, 4, 2, 6);
  const v4 t3 = DSP_SHUFFLE4(c, d, 1, 5, 3, 7);
  a = DSP_SHUFFLE4(t0, t2, 0, 1, 4, 5);
  b = DSP_SHUFFLE4(t1, t3, 0, 1, 4, 5);
  c = DSP_SHUFFLE4(t0, t2, 2, 3, 6, 7);
  d = DSP_SHUFFLE4(t1, t3, 2, 3, 6, 7);
}

// Four lanes' filters, their previous outputs and their rows, held in registers for a run.
struct LaneGroup
{
  v4 lb0, lb1, la1, lx1, ly1, hb0, hb1, ha1, hx1, hy1, prev;
  double *r0, *r1, *r2, *r3;
  double* acc; // this group's positions in the per-frame sums

  ROOM_INLINE void Load(const LaneFilters& f, Run& run, int l)
  {
    lb0 = room::Load(f.lb0 + l);
    lb1 = room::Load(f.lb1 + l);
    la1 = room::Load(f.la1 + l);
    lx1 = room::Load(f.lx1 + l);
    ly1 = room::Load(f.ly1 + l);
    hb0 = room::Load(f.hb0 + l);
    hb1 = room::Load(f.hb1 + l);
    ha1 = room::Load(f.ha1 + l);
    hx1 = room::Load(f.hx1 + l);
    hy1 = room::Load(f.hy1 + l);
    prev = room::Load(run.mem + l);
    r0 = run.row[l];
    r1 = run.row[l + 1];
    r2 = run.row[l + 2];
    r3 = run.row[l + 3];
    acc = &run.acc[0][l % kBlockLanes];
  }
  ROOM_INLINE void Store(LaneFilters& f, Run& run, int l) const
  {
    room::Store(f.lx1 + l, lx1);
    room::Store(f.ly1 + l, ly1);
    room::Store(f.hx1 + l, hx1);
    room::Store(f.hy1 + l, hy1);
    room::Store(run.mem + l, prev);
  }
  // Same expression order as FirstOrderFilter::Process: (b0 x + b1 x1) + a1 y1.
  ROOM_INLINE v4 Step(v4 x)
  {
    const v4 y = lb0 * x + lb1 * lx1 + la1 * ly1;
    lx1 = x;
    ly1 = y;
    const v4 z = hb0 * y + hb1 * hx1 + ha1 * hy1;
    hx1 = y;
    hy1 = z;
    return z;
  }
  ROOM_INLINE void Accumulate(int k, v4 y)
  {
    double* a = acc + k * kBlockLanes;
    room::Store(a, room::Load(a) + y);
  }
  // The lane input without the shared term: channel input - g * previous output.
  ROOM_INLINE v4 Feed(const Run& run, int k, v4 y, v4 gv)
  {
    const v4 t = room::Load(run.inLR[k]) - prev * gv;
    prev = y;
    return t;
  }

  // Four frames from k on, rows in place.
  ROOM_INLINE void Quad(const Run& run, int k, v4 gv)
  {
    v4 a = LoadU(r0 + k), b = LoadU(r1 + k), c = LoadU(r2 + k), d = LoadU(r3 + k);
    Transpose(a, b, c, d);
    a = Step(a);
    b = Step(b);
    c = Step(c);
    d = Step(d);
    Accumulate(k, a);
    Accumulate(k + 1, b);
    Accumulate(k + 2, c);
    Accumulate(k + 3, d);
    a = Feed(run, k, a, gv);
    b = Feed(run, k + 1, b, gv);
    c = Feed(run, k + 2, c, gv);
    d = Feed(run, k + 3, d, gv);
    Transpose(a, b, c, d);
    StoreU(r0 + k, a);
    StoreU(r1 + k, b);
    StoreU(r2 + k, c);
    StoreU(r3 + k, d);
  }

  ROOM_INLINE void Single(const Run& run, int k, v4 gv)
  {
    const v4 y = Step(v4{r0[k], r1[k], r2[k], r3[k]});
    Accumulate(k, y);
    const v4 t = Feed(run, k, y, gv);
    r0[k] = t[0];
    r1[k] = t[1];
    r2[k] = t[2];
    r3[k] = t[3];
  }
};

// Reads, filters, adds up and feeds every lane; two groups at a time, whose recursions are
// independent, so one fills the other's latency.
ROOM_INLINE void FeedLanes(LaneFilters& f, Run& run, int lanes, int n, v4 gv)
{
  for (int l = 0; l < lanes; l += kBlockLanes)
  {
    LaneGroup g, h;
    g.Load(f, run, l);
    h.Load(f, run, l + 4);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
      g.Quad(run, k, gv);
      h.Quad(run, k, gv);
    }
    for (; k < n; ++k)
    {
      g.Single(run, k, gv);
      h.Single(run, k, gv);
    }
    g.Store(f, run, l);
    h.Store(f, run, l + 4);
  }
}

ROOM_INLINE void CopyRow(double* to, const double* from, int n)
{
  int k = 0;
  for (; k + 4 <= n; k += 4)
    StoreU(to + k, LoadU(from + k));
  for (; k < n; ++k)
    to[k] = from[k];
}

ROOM_INLINE void ZeroRow(double* to, int n)
{
  const v4 zero = {0, 0, 0, 0};
  int k = 0;
  for (; k + 4 <= n; k += 4)
    StoreU(to + k, zero);
  for (; k < n; ++k)
    to[k] = 0.0;
}

// Points every lane's row at its next n samples: straight into the line's storage, or a copy
// in one piece when the run wraps at the end of the cycle.
ROOM_INLINE void BeginRun(Run& run, int lanes, int padded, int n)
{
  for (int l = 0; l < lanes; ++l)
  {
    double* const base = run.base[l];
    const int p = run.pos[l];
    const int left = run.cycle[l] - p;
    if (base == nullptr)
    {
      // A line without storage reads silence and keeps nothing.
      ZeroRow(run.stage[l], n);
      run.row[l] = run.stage[l];
    }
    else if (left >= n)
      run.row[l] = base + p;
    else
    {
      CopyRow(run.stage[l], base + p, left);
      CopyRow(run.stage[l] + left, base, n - left);
      run.row[l] = run.stage[l];
    }
  }
  for (int l = lanes; l < padded; ++l)
  {
    ZeroRow(run.stage[l], n);
    run.row[l] = run.stage[l];
  }
}

// Moves every walk n steps on, returning copied rows to their storage.
ROOM_INLINE void EndRun(Run& run, int lanes, int n)
{
  for (int l = 0; l < lanes; ++l)
  {
    double* const base = run.base[l];
    if (base == nullptr)
      continue;
    const int p = run.pos[l];
    const int left = run.cycle[l] - p;
    if (left > n)
      run.pos[l] = p + n;
    else if (left == n)
      run.pos[l] = 0;
    else
    {
      CopyRow(base + p, run.stage[l], left);
      CopyRow(base, run.stage[l] + left, n - left);
      run.pos[l] = n - left;
    }
  }
}

// Left lanes sit at the even positions of a block, right lanes at the odd ones.
ROOM_INLINE double SumLeft(const double* a) { return (a[0] + a[2]) + (a[4] + a[6]); }
ROOM_INLINE double SumRight(const double* a) { return (a[1] + a[3]) + (a[5] + a[7]); }

ROOM_INLINE void RunBody(LaneFilters& f, Run& run, int real, int lanes, int n, double* L, double* R, double g,
                         double cScale, double gain, double norm)
{
  BeginRun(run, real, lanes, n);
  const v4 gv = {g, g, g, g};
  const v4 zero = {0, 0, 0, 0};

  // The first frame's shared term comes from the memory, added up as the frames' sums are.
  v4 m0 = zero, m1 = zero;
  for (int l = 0; l < lanes; l += kBlockLanes)
  {
    m0 += Load(run.mem + l);
    m1 += Load(run.mem + l + 4);
  }
  {
    double m[kBlockLanes];
    Store(m, m0);
    Store(m + 4, m1);
    run.c[0] = cScale * (SumLeft(m) * g + SumRight(m) * g) * gain;
  }
  for (int k = 0; k < n; ++k)
  {
    Store(run.acc[k], zero);
    Store(run.acc[k] + 4, zero);
    Store(run.inLR[k], v4{L[k], R[k], L[k], R[k]});
  }

  FeedLanes(f, run, lanes, n, gv);

  for (int k = 0; k < n; ++k)
  {
    const double sl = SumLeft(run.acc[k]);
    const double sr = SumRight(run.acc[k]);
    run.sumL[k] = sl;
    run.sumR[k] = sr;
    run.c[k + 1] = cScale * (sl * g + sr * g) * gain;
    L[k] = sl * norm;
    R[k] = sr * norm;
  }

  // Every lane's input gets the shared term.
  for (int l = 0; l < lanes; ++l)
  {
    double* w = run.row[l];
    int k = 0;
    for (; k + 4 <= n; k += 4)
      StoreU(w + k, LoadU(w + k) + Load(run.c + k));
    for (; k < n; ++k)
      w[k] += run.c[k];
  }
  EndRun(run, real, n);
}

void RunBase(LaneFilters& f, Run& run, int real, int lanes, int n, double* L, double* R, double g, double cScale,
             double gain, double norm)
{
  RunBody(f, run, real, lanes, n, L, R, g, cScale, gain, norm);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ROOM_HAS_WIDE 1
__attribute__((target("avx2"))) void RunWide(LaneFilters& f, Run& run, int real, int lanes, int n, double* L,
                                             double* R, double g, double cScale, double gain, double norm)
{
  RunBody(f, run, real, lanes, n, L, R, g, cScale, gain, norm);
}
#else
#define ROOM_HAS_WIDE 0
#endif

} // namespace

Run::Run()
{
  for (int l = 0; l < kMaxLanes; ++l)
  {
    base[l] = row[l] = nullptr;
    pos[l] = cycle[l] = 0;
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
    c[k] = sumL[k] = sumR[k] = 0.0;
  }
}

void RunLanes(LaneFilters& f, Run& run, int lanes, int padded, int n, double* L, double* R, double g,
              double cScale, double gain, double norm)
{
#if ROOM_HAS_WIDE
  if (UseWideVectors())
    return RunWide(f, run, lanes, padded, n, L, R, g, cScale, gain, norm);
#endif
  RunBase(f, run, lanes, padded, n, L, R, g, cScale, gain, norm);
}

} // namespace room
} // namespace plugkit
