#include "dsp/RoomDiffusers.h"

#include "dsp/CpuFeatures.h"

namespace plugkit {
namespace room {

namespace {

// The vector types never cross a function boundary that is not inlined; the ABI note does
// not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

typedef double v2 __attribute__((vector_size(16)));
typedef double v4 __attribute__((vector_size(32)));

#define DIFFUSER_INLINE inline __attribute__((always_inline))

DIFFUSER_INLINE v2 LoadU2(const double* p)
{
  v2 v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}
DIFFUSER_INLINE void StoreU2(double* p, v2 v) { __builtin_memcpy(p, &v, sizeof(v)); }
// (Both g++ and clang take this builtin with a result longer or shorter than its inputs.)
DIFFUSER_INLINE v4 Join(v2 lo, v2 hi) { return __builtin_shufflevector(lo, hi, 0, 1, 2, 3); }
DIFFUSER_INLINE v2 Low(v4 v) { return __builtin_shufflevector(v, v, 0, 1); }
DIFFUSER_INLINE v2 High(v4 v) { return __builtin_shufflevector(v, v, 2, 3); }

// One section's step on vectors of any width (each lane its own channel and section).
template <class V>
struct Section
{
  V b0, b1, b2, a1, a2, x1, x2, y1, y2;

  DIFFUSER_INLINE V Step(V x)
  {
    const V early = (b1 * x1 + b2 * x2) - a2 * y2;
    const V y = b0 * x + (early - a1 * y1);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

DIFFUSER_INLINE Section<v2> Unpack(const DiffuserSection& s)
{
  return Section<v2>{v2{s.b0, s.b0}, v2{s.b1, s.b1}, v2{s.b2, s.b2}, v2{s.a1, s.a1}, v2{s.a2, s.a2},
                     LoadU2(s.x1),  LoadU2(s.x2),  LoadU2(s.y1),  LoadU2(s.y2)};
}

DIFFUSER_INLINE void Pack(const Section<v2>& q, DiffuserSection& s)
{
  StoreU2(s.x1, q.x1);
  StoreU2(s.x2, q.x2);
  StoreU2(s.y1, q.y1);
  StoreU2(s.y2, q.y2);
}

// Two sections side by side: left and right of the first, then of the second.
DIFFUSER_INLINE Section<v4> Pair(const Section<v2>& a, const Section<v2>& b)
{
  return Section<v4>{Join(a.b0, b.b0), Join(a.b1, b.b1), Join(a.b2, b.b2), Join(a.a1, b.a1), Join(a.a2, b.a2),
                     Join(a.x1, b.x1), Join(a.x2, b.x2), Join(a.y1, b.y1), Join(a.y2, b.y2)};
}

DIFFUSER_INLINE void Split(const Section<v4>& p, Section<v2>& a, Section<v2>& b)
{
  a.x1 = Low(p.x1);
  a.x2 = Low(p.x2);
  a.y1 = Low(p.y1);
  a.y2 = Low(p.y2);
  b.x1 = High(p.x1);
  b.x2 = High(p.x2);
  b.y1 = High(p.y1);
  b.y2 = High(p.y2);
}

// Every section per frame, one frame after the other: any count, any length.
DIFFUSER_INLINE void RunByFrame(DiffuserSection* sections, int count, double* buf, int n)
{
  Section<v2> sec[8];
  for (int s = 0; s < count; ++s)
    sec[s] = Unpack(sections[s]);
  for (int i = 0; i < n; ++i)
  {
    v2 x = LoadU2(buf + 2 * i);
    for (int s = 0; s < count; ++s)
      x = sec[s].Step(x);
    StoreU2(buf + 2 * i, x);
  }
  for (int s = 0; s < count; ++s)
    Pack(sec[s], sections[s]);
}

// Five sections as a wavefront: in step i section s works on frame i - s, so every section's
// input was made one step before and the five recursions run side by side instead of one
// after the other within a frame. Sections 0 and 1, and 2 and 3, share a vector. The first
// and last four frames fill and drain the wavefront one section at a time. n >= 4.
DIFFUSER_INLINE void RunWavefront(DiffuserSection* sections, double* buf, int n)
{
  Section<v2> s0 = Unpack(sections[0]), s1 = Unpack(sections[1]), s2 = Unpack(sections[2]),
              s3 = Unpack(sections[3]), s4 = Unpack(sections[4]);

  // Fill: section s takes frames 0 .. 3 - s.
  v2 t[4];
  for (int i = 0; i < 4; ++i)
    t[i] = s0.Step(LoadU2(buf + 2 * i));
  for (int i = 0; i < 3; ++i)
    t[i] = s1.Step(t[i]);
  for (int i = 0; i < 2; ++i)
    t[i] = s2.Step(t[i]);
  t[0] = s3.Step(t[0]);

  // Each section's last output, waiting to be the next section's input.
  v4 outA = Join(t[3], t[2]); // sections 0 and 1
  v4 outB = Join(t[1], t[0]); // sections 2 and 3
  Section<v4> A = Pair(s0, s1), B = Pair(s2, s3);
  for (int i = 4; i < n; ++i)
  {
    const v4 inA = Join(LoadU2(buf + 2 * i), Low(outA));
    const v4 inB = Join(High(outA), Low(outB));
    const v2 in4 = High(outB);
    outA = A.Step(inA);
    outB = B.Step(inB);
    StoreU2(buf + 2 * (i - 4), s4.Step(in4));
  }
  Split(A, s0, s1);
  Split(B, s2, s3);

  // Drain: section s takes the frames up to n - 1 that it has not had.
  v2 e[4] = {High(outB), Low(outB), High(outA), Low(outA)}; // frames n-4 .. n-1
  e[3] = s1.Step(e[3]);
  for (int i = 2; i < 4; ++i)
    e[i] = s2.Step(e[i]);
  for (int i = 1; i < 4; ++i)
    e[i] = s3.Step(e[i]);
  for (int i = 0; i < 4; ++i)
    StoreU2(buf + 2 * (n - 4 + i), s4.Step(e[i]));

  Pack(s0, sections[0]);
  Pack(s1, sections[1]);
  Pack(s2, sections[2]);
  Pack(s3, sections[3]);
  Pack(s4, sections[4]);
}

DIFFUSER_INLINE void RunBody(DiffuserSection* sections, int count, double* buf, int n)
{
  if (count == 5 && n >= 4)
    RunWavefront(sections, buf, n);
  else
    RunByFrame(sections, count, buf, n);
}

void RunBase(DiffuserSection* sections, int count, double* buf, int n) { RunBody(sections, count, buf, n); }

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define DIFFUSER_HAS_WIDE 1
__attribute__((target("avx2"))) void RunWide(DiffuserSection* sections, int count, double* buf, int n)
{
  RunBody(sections, count, buf, n);
}
#else
#define DIFFUSER_HAS_WIDE 0
#endif

} // namespace

void RunDiffuserChain(DiffuserSection* sections, int count, double* buf, int n)
{
  if (count > 8)
    count = 8;
#if DIFFUSER_HAS_WIDE
  if (UseWideVectors())
    return RunWide(sections, count, buf, n);
#endif
  RunBase(sections, count, buf, n);
}

} // namespace room
} // namespace plugkit
