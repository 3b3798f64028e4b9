#include "dsp/RoomLanes.h"

#include <initializer_list>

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

#define ROOM_INLINE inline __attribute__((always_inline))

} // namespace

// Aligned four-lane load and store (namespace-level so the helpers below can name them).
ROOM_INLINE v4 Load(const double* p) { return *reinterpret_cast<const v4*>(p); }
ROOM_INLINE void Store(double* p, v4 v) { *reinterpret_cast<v4*>(p) = v; }

namespace {

typedef long long v4i __attribute__((vector_size(32)));

ROOM_INLINE v4 LoadU(const double* p)
{
  v4 v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}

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

struct LaneGroup
{
  v4 lb0, lb1, la1, lx1, ly1, hb0, hb1, ha1, hx1, hy1;

  ROOM_INLINE void Load(const LaneFilters& f, int l)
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
  }
  ROOM_INLINE void Store(LaneFilters& f, int l) const
  {
    room::Store(f.lx1 + l, lx1);
    room::Store(f.ly1 + l, ly1);
    room::Store(f.hx1 + l, hx1);
    room::Store(f.hy1 + l, hy1);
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
};

// Four frames of four lanes through the group's filters, rows in place.
ROOM_INLINE void FilterQuad(LaneGroup& g, double* r0, double* r1, double* r2, double* r3, int k)
{
  v4 a = room::Load(r0 + k), b = room::Load(r1 + k), c = room::Load(r2 + k), d = room::Load(r3 + k);
  Transpose(a, b, c, d);
  a = g.Step(a);
  b = g.Step(b);
  c = g.Step(c);
  d = g.Step(d);
  Transpose(a, b, c, d);
  room::Store(r0 + k, a);
  room::Store(r1 + k, b);
  room::Store(r2 + k, c);
  room::Store(r3 + k, d);
}

ROOM_INLINE void FilterTail(LaneGroup& g, double* r0, double* r1, double* r2, double* r3, int k)
{
  const v4 z = g.Step(v4{r0[k], r1[k], r2[k], r3[k]});
  r0[k] = z[0];
  r1[k] = z[1];
  r2[k] = z[2];
  r3[k] = z[3];
}

ROOM_INLINE void FilterBody(LaneFilters& f, Run& run, int lanes, int n)
{
  // Two groups of four lanes at a time: their recursions are independent, so one fills the
  // other's latency.
  for (int l = 0; l < lanes; l += 8)
  {
    LaneGroup g, h;
    g.Load(f, l);
    h.Load(f, l + 4);
    double* a0 = run.work[l];
    double* a1 = run.work[l + 1];
    double* a2 = run.work[l + 2];
    double* a3 = run.work[l + 3];
    double* b0 = run.work[l + 4];
    double* b1 = run.work[l + 5];
    double* b2 = run.work[l + 6];
    double* b3 = run.work[l + 7];
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
      FilterQuad(g, a0, a1, a2, a3, k);
      FilterQuad(h, b0, b1, b2, b3, k);
    }
    for (; k < n; ++k)
    {
      FilterTail(g, a0, a1, a2, a3, k);
      FilterTail(h, b0, b1, b2, b3, k);
    }
    g.Store(f, l);
    h.Store(f, l + 4);
  }
}

ROOM_INLINE void MixBody(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain,
                         double norm)
{
  const v4 gv = {g, g, g, g};
  const v4 zero = {0, 0, 0, 0};
  const int chunks = (n + 3) / 4;
  for (int k = 0; k < 4 * chunks; k += 4)
  {
    room::Store(run.sumG + k, zero);
    room::Store(run.sumL + k, zero);
    room::Store(run.sumR + k, zero);
  }
  // Pass 1: per frame, the sum of the decayed outputs (the next frame's feedback) and the sum
  // of each channel's outputs; frames side by side in the vectors.
  double memG = 0.0;
  for (int l = 0; l < lanes; l += 2)
  {
    const double* a = run.work[l];
    const double* b = run.work[l + 1];
    memG += run.mem[l] * g + run.mem[l + 1] * g;
    for (int k = 0; k < 4 * chunks; k += 4)
    {
      const v4 x = room::Load(a + k), y = room::Load(b + k);
      room::Store(run.sumL + k, room::Load(run.sumL + k) + x);
      room::Store(run.sumR + k, room::Load(run.sumR + k) + y);
      room::Store(run.sumG + k, room::Load(run.sumG + k) + (x * gv + y * gv));
    }
  }
  for (int k = 0; k < n; ++k)
  {
    run.c[k] = cScale * (k ? run.sumG[k - 1] : memG) * gain;
    run.inL[k] = L[k];
    run.inR[k] = R[k];
  }
  // Pass 2: each lane's input, (channel input - decayed previous output) + c, last frames
  // first so that every frame still finds its predecessor's output.
  for (int l = 0; l < lanes; ++l)
  {
    double* w = run.work[l];
    const double* in = (l & 1) ? run.inR : run.inL;
    const double last = w[n - 1];
    for (int k = 4 * (chunks - 1); k > 0; k -= 4)
    {
      const v4 prev = LoadU(w + k - 1);
      room::Store(w + k, (room::Load(in + k) - prev * gv) + room::Load(run.c + k));
    }
    const v4 first = {run.mem[l], w[0], w[1], w[2]};
    room::Store(w, (room::Load(in) - first * gv) + room::Load(run.c));
    run.mem[l] = last;
  }
  for (int k = 0; k < n; ++k)
  {
    L[k] = run.sumL[k] * norm;
    R[k] = run.sumR[k] * norm;
  }
}

void FilterBase(LaneFilters& f, Run& run, int lanes, int n) { FilterBody(f, run, lanes, n); }
void MixBase(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain, double norm)
{
  MixBody(run, lanes, n, L, R, g, cScale, gain, norm);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ROOM_HAS_WIDE 1
__attribute__((target("avx2"))) void FilterWide(LaneFilters& f, Run& run, int lanes, int n)
{
  FilterBody(f, run, lanes, n);
}
__attribute__((target("avx2"))) void MixWide(Run& run, int lanes, int n, double* L, double* R, double g,
                                              double cScale, double gain, double norm)
{
  MixBody(run, lanes, n, L, R, g, cScale, gain, norm);
}
#else
#define ROOM_HAS_WIDE 0
#endif

} // namespace

Run::Run()
{
  for (auto& row : work)
    for (double& v : row)
      v = 0.0;
  for (double& v : mem)
    v = 0.0;
  for (double* a : {sumG, sumL, sumR, c, inL, inR})
    for (int k = 0; k < kRow; ++k)
      a[k] = 0.0;
}

void FilterLanes(LaneFilters& f, Run& run, int lanes, int n)
{
#if ROOM_HAS_WIDE
  if (UseWideVectors())
    return FilterWide(f, run, lanes, n);
#endif
  FilterBase(f, run, lanes, n);
}

void MixLanes(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain, double norm)
{
#if ROOM_HAS_WIDE
  if (UseWideVectors())
    return MixWide(run, lanes, n, L, R, g, cScale, gain, norm);
#endif
  MixBase(run, lanes, n, L, R, g, cScale, gain, norm);
}

} // namespace room
} // namespace plugkit
