#include "dsp/filters/WaveChain.h"

#include "dsp/CpuFeatures.h"
#include "dsp/VectorShuffle.h"

namespace plugkit {
namespace filters {

namespace {

#pragma GCC diagnostic ignored "-Wpsabi" // the vector type never crosses a non-inlined call

typedef double v4 __attribute__((vector_size(32), __may_alias__));
typedef long long v4i __attribute__((vector_size(32)));

// The loops over a wave's vectors are unrolled (pragma) at every optimisation level: only then
// do the vectors' histories live in registers (-O2 would keep them in memory, at half speed).
#define WAVE_INLINE inline __attribute__((always_inline))

// A wave holds up to this many vectors of four sections. Longer chains run as several waves
// of about equal width: a wide wave keeps the arithmetic units busy (every step's vectors are
// independent), a narrow one wastes fewer steps filling and draining. The AVX-512 twin keeps
// the histories of five vectors in its 32 registers; the others do best with three.
constexpr int kMaxVectors = 5;
constexpr int kMaxVectorsFewRegisters = 3;

// Section s of a wave sits in vector s % V, lane s / V. Its input is then the output of
// vector v - 1 in the same lane, and only vector 0 needs a shuffle (one lane up, the new
// input into lane 0), so the step-to-step recursion of most vectors is plain arithmetic.
struct WaveData
{
  v4 b0[kMaxVectors], b1[kMaxVectors], b2[kMaxVectors], a1[kMaxVectors], a2[kMaxVectors];
  v4 x1[kMaxVectors], x2[kMaxVectors], y1[kMaxVectors], y2[kMaxVectors];
};

template <int V>
struct Lanes
{
  v4 b0[V], b1[V], b2[V], a1[V], a2[V];
  v4 x1[V], x2[V], y1[V], y2[V];
};

// {in, y0, y1, y2}: every lane one up, the new input into lane 0. Without AVX the compiler
// keeps a four-lane vector as two halves and builds the two-vector shuffle through memory;
// the base kernel builds the vector from its elements instead, which it does better.
template <bool kBase>
WAVE_INLINE v4 ShiftIn(v4 y, double in)
{
  if (!kBase)
    return DSP_SHUFFLE4(y, (v4{in, in, in, in}), 4, 0, 1, 2);
  return v4{in, y[0], y[1], y[2]};
}

// One step of a wave: section s runs sample tau - s. Masked steps (filling and draining the
// wave) move only sections whose sample lies in the block; the others keep their history.
template <int V, bool kMasked, bool kBase>
WAVE_INLINE void Step(Lanes<V>& w, double in, int tau, int n)
{
  v4 x[V];
  x[0] = ShiftIn<kBase>(w.y1[V - 1], in);
#pragma GCC unroll 8
  for (int v = 1; v < V; ++v)
    x[v] = w.y1[v - 1];
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v)
  {
    // The terms known a step ahead are summed first, so the new input and the section's last
    // output each pass through one multiply and at most two adds before the next step needs
    // them. The sum is that of BiquadState::Step in another order (rounding-level apart).
    const v4 early = (w.b1[v] * w.x1[v] + w.b2[v] * w.x2[v]) - w.a2[v] * w.y2[v];
    const v4 y = (early + w.b0[v] * x[v]) - w.a1[v] * w.y1[v];
    if (kMasked)
    {
      // Sample indices compared as doubles (exact for any block length): SSE2 has double
      // compares but no 64-bit integer ones.
      const double i0 = tau - v;
      const v4 i = v4{i0, i0 - V, i0 - 2 * V, i0 - 3 * V};
      const double end = n;
      const v4i active = (i >= 0.0) & (i < end);
      w.x2[v] = active ? w.x1[v] : w.x2[v];
      w.x1[v] = active ? x[v] : w.x1[v];
      w.y2[v] = active ? w.y1[v] : w.y2[v];
      w.y1[v] = active ? y : w.y1[v];
    }
    else
    {
      w.x2[v] = w.x1[v];
      w.x1[v] = x[v];
      w.y2[v] = w.y1[v];
      w.y1[v] = y;
    }
  }
}

template <int V, bool kBase>
WAVE_INLINE void RunWave(WaveData& d, double* buf, double* tap, int n)
{
  // The wave's state lives in locals: stores into buf could otherwise alias it and make the
  // compiler reload and store it every step.
  Lanes<V> w;
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v)
  {
    w.b0[v] = d.b0[v];
    w.b1[v] = d.b1[v];
    w.b2[v] = d.b2[v];
    w.a1[v] = d.a1[v];
    w.a2[v] = d.a2[v];
    w.x1[v] = d.x1[v];
    w.x2[v] = d.x2[v];
    w.y1[v] = d.y1[v];
    w.y2[v] = d.y2[v];
  }
  constexpr int kLast = 4 * V - 1; // the last section, lane 3 of vector V - 1
  constexpr int kTap = kLast - 2;  // the section two before it
  const int steps = n + kLast;
  int tau = 0;
  // Filling: no section has reached the last lane yet.
  for (; tau < kLast && tau < steps; ++tau)
  {
    Step<V, true, kBase>(w, tau < n ? buf[tau] : 0.0, tau, n);
    if (tap && tau >= kTap && tau - kTap < n)
      tap[tau - kTap] = w.y1[kTap % V][kTap / V];
  }
  for (; tau < n; ++tau)
  {
    Step<V, false, kBase>(w, buf[tau], tau, n);
    buf[tau - kLast] = w.y1[V - 1][3];
    if (tap)
      tap[tau - kTap] = w.y1[kTap % V][kTap / V];
  }
  for (; tau < steps; ++tau)
  {
    Step<V, true, kBase>(w, 0.0, tau, n);
    if (tau >= kLast)
      buf[tau - kLast] = w.y1[V - 1][3];
    if (tap && tau - kTap < n)
      tap[tau - kTap] = w.y1[kTap % V][kTap / V];
  }
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v)
  {
    d.x1[v] = w.x1[v];
    d.x2[v] = w.x2[v];
    d.y1[v] = w.y1[v];
    d.y2[v] = w.y2[v];
  }
}

template <int V>
void RunWaveBase(WaveData& d, double* buf, double* tap, int n)
{
  RunWave<V, true>(d, buf, tap, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define WAVE_HAS_WIDE 1
template <int V>
__attribute__((target("avx2"))) void RunWaveWide(WaveData& d, double* buf, double* tap, int n)
{
  RunWave<V, false>(d, buf, tap, n);
}
// The same code with AVX-512's 32 vector registers: a wave's histories then stay in registers
// instead of going through the stack every step.
template <int V>
__attribute__((target("avx2,avx512f,avx512vl"))) void RunWaveWidest(WaveData& d, double* buf, double* tap, int n)
{
  RunWave<V, false>(d, buf, tap, n);
}
#else
#define WAVE_HAS_WIDE 0
#endif

template <int V>
void RunWaveOf(WaveData& d, double* buf, double* tap, int n)
{
#if WAVE_HAS_WIDE
  if (UseWidestVectors())
  {
    RunWaveWidest<V>(d, buf, tap, n);
    return;
  }
  if (UseWideVectors())
  {
    RunWaveWide<V>(d, buf, tap, n);
    return;
  }
#endif
  RunWaveBase<V>(d, buf, tap, n);
}

template <int V>
void RunWaveUpTo(int vectors, WaveData& d, double* buf, double* tap, int n)
{
  if (vectors >= V)
    RunWaveOf<V>(d, buf, tap, n);
  else
    RunWaveUpTo<V - 1>(vectors, d, buf, tap, n);
}

template <>
void RunWaveUpTo<1>(int, WaveData& d, double* buf, double* tap, int n)
{
  RunWaveOf<1>(d, buf, tap, n);
}

// A lane that passes its input through unchanged: 1 x + 0 x1 + 0 x2 - 0 y1 - 0 y2.
void SetIdentityLane(WaveData& d, int v, int l)
{
  d.b0[v][l] = 1.0;
  d.b1[v][l] = d.b2[v][l] = d.a1[v][l] = d.a2[v][l] = 0.0;
  d.x1[v][l] = d.x2[v][l] = d.y1[v][l] = d.y2[v][l] = 0.0;
}

// Runs count sections as waves. coeffs(j) gives section j's coefficients or null for a
// section that passes its input through untouched (its history stays as it is); state(j) its
// history. tap, when given, receives the output of section count - 3.
template <class Coeffs, class State>
void RunWaves(int count, Coeffs coeffs, State state, double* buf, double* tap, int n)
{
  if (n <= 0 || count <= 0)
    return;
  const int vectors = (count + 3) / 4;
  const int widest = UseWidestVectors() ? kMaxVectors : kMaxVectorsFewRegisters;
  const int waves = (vectors + widest - 1) / widest;
  // Lanes beyond the sections are pass-throughs at the front of the first wave, so that every
  // wave's output leaves from its last lane.
  int pad = 4 * vectors - count;
  int next = 0;
  for (int wave = 0; wave < waves; ++wave)
  {
    const int V = vectors / waves + (wave < vectors % waves ? 1 : 0);
    const int lanes = 4 * V;
    WaveData d;
    for (int s = 0; s < lanes; ++s)
    {
      const int v = s % V, l = s / V;
      const int j = next + s - pad;
      const BiquadCoeffs* k = s < pad ? nullptr : coeffs(j);
      if (!k)
      {
        SetIdentityLane(d, v, l);
        continue;
      }
      const BiquadState& st = state(j);
      d.b0[v][l] = k->b0;
      d.b1[v][l] = k->b1;
      d.b2[v][l] = k->b2;
      d.a1[v][l] = k->a1;
      d.a2[v][l] = k->a2;
      d.x1[v][l] = st.x1;
      d.x2[v][l] = st.x2;
      d.y1[v][l] = st.y1;
      d.y2[v][l] = st.y2;
    }
    // Padding sits in the first wave only, so the last three lanes of the last wave are the
    // last three sections.
    RunWaveUpTo<kMaxVectors>(V, d, buf, wave == waves - 1 ? tap : nullptr, n);
    for (int s = pad; s < lanes; ++s)
    {
      const int v = s % V, l = s / V;
      const int j = next + s - pad;
      if (!coeffs(j))
        continue;
      BiquadState& st = state(j);
      st.x1 = d.x1[v][l];
      st.x2 = d.x2[v][l];
      st.y1 = d.y1[v][l];
      st.y2 = d.y2[v][l];
    }
    next += lanes - pad;
    pad = 0;
  }
}

} // namespace

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n)
{
  // A section without a design is the identity in its own Process too.
  RunWaves(
    count,
    [sections](int j) { return sections[j].GetNumStages() == 1 ? &sections[j].GetStage(0) : nullptr; },
    [sections](int j) -> BiquadState& { return sections[j].GetState(0, 0); }, buf, nullptr, n);
}

void ProcessSectionWave(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n, double* tap)
{
  RunWaves(
    count, [k](int j) { return &k[j]; }, [s](int j) -> BiquadState& { return s[j]; }, buf,
    count >= 3 ? tap : nullptr, n);
}

} // namespace filters
} // namespace plugkit
