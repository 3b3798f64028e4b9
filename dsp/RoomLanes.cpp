#include "dsp/RoomLanes.h"

#include "dsp/CpuFeatures.h"

namespace plugkit {
namespace room {

namespace {

// The four-lane type never crosses a function boundary that is not inlined; the ABI note does
// not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Four lanes; the compiler maps it on two SSE2 registers or one AVX2 register.
typedef double v4 __attribute__((vector_size(32), __may_alias__));

#define ROOM_INLINE inline __attribute__((always_inline))

ROOM_INLINE v4 Load(const double* p) { return *reinterpret_cast<const v4*>(p); }
ROOM_INLINE void Store(double* p, v4 v) { *reinterpret_cast<v4*>(p) = v; }

// Same expression order as FirstOrderFilter::Process: (b0 x + b1 x1) + a1 y1.
ROOM_INLINE void FilterBody(LaneFilters& f, Run& run, int lanes, int n)
{
  for (int l = 0; l < lanes; l += 8)
  {
    v4 lx1a = Load(f.lx1 + l), lx1b = Load(f.lx1 + l + 4);
    v4 ly1a = Load(f.ly1 + l), ly1b = Load(f.ly1 + l + 4);
    v4 hx1a = Load(f.hx1 + l), hx1b = Load(f.hx1 + l + 4);
    v4 hy1a = Load(f.hy1 + l), hy1b = Load(f.hy1 + l + 4);
    const v4 lb0a = Load(f.lb0 + l), lb0b = Load(f.lb0 + l + 4);
    const v4 lb1a = Load(f.lb1 + l), lb1b = Load(f.lb1 + l + 4);
    const v4 la1a = Load(f.la1 + l), la1b = Load(f.la1 + l + 4);
    const v4 hb0a = Load(f.hb0 + l), hb0b = Load(f.hb0 + l + 4);
    const v4 hb1a = Load(f.hb1 + l), hb1b = Load(f.hb1 + l + 4);
    const v4 ha1a = Load(f.ha1 + l), ha1b = Load(f.ha1 + l + 4);
    for (int k = 0; k < n; ++k)
    {
      double* w = run.work[k] + l;
      const v4 xa = Load(w), xb = Load(w + 4);
      const v4 ya = lb0a * xa + lb1a * lx1a + la1a * ly1a;
      const v4 yb = lb0b * xb + lb1b * lx1b + la1b * ly1b;
      lx1a = xa;
      lx1b = xb;
      ly1a = ya;
      ly1b = yb;
      const v4 za = hb0a * ya + hb1a * hx1a + ha1a * hy1a;
      const v4 zb = hb0b * yb + hb1b * hx1b + ha1b * hy1b;
      hx1a = ya;
      hx1b = yb;
      hy1a = za;
      hy1b = zb;
      Store(w, za);
      Store(w + 4, zb);
    }
    Store(f.lx1 + l, lx1a);
    Store(f.lx1 + l + 4, lx1b);
    Store(f.ly1 + l, ly1a);
    Store(f.ly1 + l + 4, ly1b);
    Store(f.hx1 + l, hx1a);
    Store(f.hx1 + l + 4, hx1b);
    Store(f.hy1 + l, hy1a);
    Store(f.hy1 + l + 4, hy1b);
  }
}

ROOM_INLINE void MixBody(Run& run, int lanes, int n, double* L, double* R, double g, double cScale, double gain,
                         double norm)
{
  const v4 gv = {g, g, g, g};
  // Pass 1: per frame, the decayed memory sum and the channel sums of the outputs.
  for (int k = 0; k < n; ++k)
  {
    const double* prev = k ? run.work[k - 1] : run.mem;
    const double* cur = run.work[k];
    v4 s0 = {0, 0, 0, 0}, s1 = s0, o0 = s0, o1 = s0;
    for (int l = 0; l < lanes; l += 8)
    {
      s0 += Load(prev + l) * gv;
      s1 += Load(prev + l + 4) * gv;
      o0 += Load(cur + l);
      o1 += Load(cur + l + 4);
    }
    const v4 s = s0 + s1;
    const v4 o = o0 + o1;
    run.sumS[k] = (s[0] + s[1]) + (s[2] + s[3]);
    run.sumL[k] = o[0] + o[2];
    run.sumR[k] = o[1] + o[3];
  }
  // The outputs of the last frame become the memory; pass 2 overwrites them.
  double last[kMaxLanes] __attribute__((aligned(32)));
  for (int l = 0; l < lanes; l += 4)
    Store(last + l, Load(run.work[n - 1] + l));
  // Pass 2, last frame first so that each frame still finds its predecessor's outputs.
  for (int k = n - 1; k >= 0; --k)
  {
    const double c = cScale * run.sumS[k] * gain;
    const v4 cv = {c, c, c, c};
    const v4 in = {L[k], R[k], L[k], R[k]};
    const double* prev = k ? run.work[k - 1] : run.mem;
    double* cur = run.work[k];
    for (int l = 0; l < lanes; l += 4)
      Store(cur + l, (in - Load(prev + l) * gv) + cv);
  }
  for (int l = 0; l < lanes; l += 4)
    Store(run.mem + l, Load(last + l));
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
