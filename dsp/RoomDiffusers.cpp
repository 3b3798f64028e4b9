#include "dsp/RoomDiffusers.h"

#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace room {

namespace {

using simd::v2;
using simd::v4;

DSP_INLINE v2 LoadU2(const double* p) { return simd::Load<v2>(p); }
DSP_INLINE void StoreU2(double* p, v2 v) { simd::Store(p, v); }
// (Both g++ and clang take this builtin with a result longer or shorter than its inputs.)
DSP_INLINE v4 Join(v2 lo, v2 hi) { return simd::Shuffle<0, 1, 2, 3>(lo, hi); }
DSP_INLINE v2 Low(v4 v) { return simd::Shuffle<0, 1>(v, v); }
DSP_INLINE v2 High(v4 v) { return simd::Shuffle<2, 3>(v, v); }

// One section's step on vectors of any width (each lane its own channel and section).
template <class V>
struct Section
{
  V b0, b1, b2, a1, a2, x1, x2, y1, y2;

  DSP_INLINE V Step(V x)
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

DSP_INLINE Section<v2> Unpack(const DiffuserSection& s)
{
  return Section<v2>{v2{s.b0, s.b0}, v2{s.b1, s.b1}, v2{s.b2, s.b2}, v2{s.a1, s.a1}, v2{s.a2, s.a2},
                     LoadU2(s.x1),   LoadU2(s.x2),   LoadU2(s.y1),   LoadU2(s.y2)};
}

DSP_INLINE void Pack(const Section<v2>& q, DiffuserSection& s)
{
  StoreU2(s.x1, q.x1);
  StoreU2(s.x2, q.x2);
  StoreU2(s.y1, q.y1);
  StoreU2(s.y2, q.y2);
}

// Two sections side by side: left and right of the first, then of the second.
DSP_INLINE Section<v4> Pair(const Section<v2>& a, const Section<v2>& b)
{
  return Section<v4>{Join(a.b0, b.b0), Join(a.b1, b.b1), Join(a.b2, b.b2), Join(a.a1, b.a1), Join(a.a2, b.a2),
                     Join(a.x1, b.x1), Join(a.x2, b.x2), Join(a.y1, b.y1), Join(a.y2, b.y2)};
}

DSP_INLINE void Split(const Section<v4>& p, Section<v2>& a, Section<v2>& b)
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
template <class Source, class Sink>
DSP_INLINE void RunByFrame(DiffuserSection* sections, int count, Source in, Sink out, int n)
{
  Section<v2> sec[8];
  for (int s = 0; s < count; ++s)
    sec[s] = Unpack(sections[s]);
  for (int i = 0; i < n; ++i)
  {
    v2 x = in(i);
    for (int s = 0; s < count; ++s)
      x = sec[s].Step(x);
    out(i, x);
  }
  for (int s = 0; s < count; ++s)
    Pack(sec[s], sections[s]);
}

// Five sections as a wavefront: in step i section s works on frame i - s, so every section's
// input was made one step before and the five recursions run side by side instead of one
// after the other within a frame. Sections 0 and 1, and 2 and 3, share a vector. The first
// and last four frames fill and drain the wavefront one section at a time. n >= 4.
template <class Source, class Sink>
DSP_INLINE void RunWavefront(DiffuserSection* sections, Source in, Sink out, int n)
{
  Section<v2> s0 = Unpack(sections[0]), s1 = Unpack(sections[1]), s2 = Unpack(sections[2]), s3 = Unpack(sections[3]),
              s4 = Unpack(sections[4]);

  // Fill: section s takes frames 0 .. 3 - s.
  v2 t[4];
  for (int i = 0; i < 4; ++i)
    t[i] = s0.Step(in(i));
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
    const v4 inA = Join(in(i), Low(outA));
    const v4 inB = Join(High(outA), Low(outB));
    const v2 in4 = High(outB);
    outA = A.Step(inA);
    outB = B.Step(inB);
    out(i - 4, s4.Step(in4));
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
    out(n - 4 + i, s4.Step(e[i]));

  Pack(s0, sections[0]);
  Pack(s1, sections[1]);
  Pack(s2, sections[2]);
  Pack(s3, sections[3]);
  Pack(s4, sections[4]);
}

template <class Source, class Sink>
DSP_INLINE void RunBody(DiffuserSection* sections, int count, Source in, Sink out, int n)
{
  if (count == 5 && n >= 4)
    RunWavefront(sections, in, out, n);
  else
    RunByFrame(sections, count, in, out, n);
}

using m2 = simd::v2i;

// Interleaved frames, a sample that is not finite read as silence: x - x is zero exactly for
// the finite ones, and the comparison's mask keeps them.
struct GuardedFrames
{
  const double* buf;
  DSP_INLINE v2 operator()(int i) const
  {
    const v2 x = LoadU2(buf + 2 * i);
    return (v2)((m2)x & (m2)((x - x) == v2{0.0, 0.0}));
  }
};

struct Frames
{
  const double* buf;
  DSP_INLINE v2 operator()(int i) const { return LoadU2(buf + 2 * i); }
};

struct SplitFrames
{
  double* L;
  double* R;
  DSP_INLINE void operator()(int i, v2 y) const
  {
    L[i] = y[0];
    R[i] = y[1];
  }
};

struct JoinedFrames
{
  const double* L;
  const double* R;
  DSP_INLINE v2 operator()(int i) const { return v2{L[i], R[i]}; }
};

struct InterleavedFrames
{
  double* buf;
  DSP_INLINE void operator()(int i, v2 y) const { StoreU2(buf + 2 * i, y); }
};

void InputBase(DiffuserSection* sections, int count, const double* in, double* L, double* R, int n, bool guard)
{
  if (guard)
    RunBody(sections, count, GuardedFrames{in}, SplitFrames{L, R}, n);
  else
    RunBody(sections, count, Frames{in}, SplitFrames{L, R}, n);
}
void OutputBase(DiffuserSection* sections, int count, const double* L, const double* R, double* out, int n)
{
  RunBody(sections, count, JoinedFrames{L, R}, InterleavedFrames{out}, n);
}

DSP_WIDE void InputWide(DiffuserSection* sections, int count, const double* in, double* L, double* R, int n, bool guard)
{
  if (guard)
    RunBody(sections, count, GuardedFrames{in}, SplitFrames{L, R}, n);
  else
    RunBody(sections, count, Frames{in}, SplitFrames{L, R}, n);
}
DSP_WIDE void OutputWide(DiffuserSection* sections, int count, const double* L, const double* R, double* out, int n)
{
  RunBody(sections, count, JoinedFrames{L, R}, InterleavedFrames{out}, n);
}

simd::Kernel<void(DiffuserSection*, int, const double*, double*, double*, int, bool)> gInput{InputBase, InputWide};
simd::Kernel<void(DiffuserSection*, int, const double*, const double*, double*, int)> gOutput{OutputBase, OutputWide};

} // namespace

void RunInputDiffusers(DiffuserSection* sections, int count, const double* in, double* L, double* R, int n, bool guard)
{
  if (count > 8)
    count = 8;
  gInput(sections, count, in, L, R, n, guard);
}

void RunOutputDiffusers(DiffuserSection* sections, int count, const double* L, const double* R, double* out, int n)
{
  if (count > 8)
    count = 8;
  gOutput(sections, count, L, R, out, n);
}

namespace {

// The mid and side scales of a width (finite).
v2 WidthScale(double width) { return v2{width > 1.0 ? 1.0 / width : 1.0, width}; }

// Where the widened frames go: in place of what they came from, or mixed into the dry frames.
struct Replace
{
  DSP_INLINE v4 operator()(v4 y, v4) const { return y; }
  DSP_INLINE v2 operator()(v2 y, v2) const { return y; }
};

struct MixInto
{
  double wet, dryGain;
  DSP_INLINE v4 operator()(v4 y, v4 dry) const
  {
    return y * v4{wet, wet, wet, wet} + dry * v4{dryGain, dryGain, dryGain, dryGain};
  }
  DSP_INLINE v2 operator()(v2 y, v2 dry) const { return y * v2{wet, wet} + dry * v2{dryGain, dryGain}; }
};

// The width stage on n interleaved frames from `from`, put into buf: mid = (l + r) 0.5 and
// side = (l - r) 0.5, each times its scale, then mid + side and mid - side (a difference is
// the sum with the negated term, to the last bit). Two frames per vector where the registers
// hold four (g++ builds the shuffles of wider vectors than the base registers element by
// element through memory).
template <bool Wide, class Put>
DSP_INLINE void Widen(const double* from, double* buf, int n, v2 scale, Put put)
{
  int i = 0;
  if (Wide)
  {
    const v4 half = {0.5, 0.5, 0.5, 0.5};
    const v4 scale4 = Join(scale, scale);
    for (; i + 2 <= n; i += 2)
    {
      v4 y, dry;
      __builtin_memcpy(&y, from + 2 * i, sizeof(y));
      __builtin_memcpy(&dry, buf + 2 * i, sizeof(dry));
      const v4 sums = simd::Shuffle<0, 0, 2, 2>(y, y) + simd::Shuffle<1, 5, 3, 7>(y, -y);
      const v4 ms = (sums * half) * scale4;
      const v4 out = put(simd::Shuffle<0, 0, 2, 2>(ms, ms) + simd::Shuffle<1, 5, 3, 7>(ms, -ms), dry);
      __builtin_memcpy(buf + 2 * i, &out, sizeof(out));
    }
  }
  const v2 half = {0.5, 0.5};
  for (; i < n; ++i)
  {
    const v2 y = LoadU2(from + 2 * i);
    const v2 sums = simd::Shuffle<0, 0>(y, y) + simd::Shuffle<1, 3>(y, -y);
    const v2 ms = (sums * half) * scale;
    StoreU2(buf + 2 * i, put(simd::Shuffle<0, 0>(ms, ms) + simd::Shuffle<1, 3>(ms, -ms), LoadU2(buf + 2 * i)));
  }
}

void WidenAndMixBase(const double* from, double* buf, int n, v2 scale, MixInto mix)
{
  Widen<false>(from, buf, n, scale, mix);
}

DSP_WIDE void WidenAndMixWide(const double* from, double* buf, int n, v2 scale, MixInto mix)
{
  Widen<true>(from, buf, n, scale, mix);
}

simd::Kernel<void(const double*, double*, int, v2, MixInto)> gWidenAndMix{WidenAndMixBase, WidenAndMixWide};

} // namespace

void WidenStereo(double* buf, int n, double width) { Widen<false>(buf, buf, n, WidthScale(width), Replace{}); }

void WidenAndMix(const double* from, double* buf, int n, double width, double wet, double dryGain)
{
  gWidenAndMix(from, buf, n, WidthScale(width), MixInto{wet, dryGain});
}

} // namespace room
} // namespace plugkit
