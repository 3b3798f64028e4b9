#include "dsp/filters/WaveChain.h"

#include "dsp/simd/Dispatch.h"
#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {
namespace filters {

namespace {

using simd::v4;
using simd::v4i;

// The loops over a wave's vectors are unrolled (pragma) at every optimisation level: only then
// do the vectors' histories live in registers (-O2 would keep them in memory, at half speed).

// A wave holds up to this many vectors of four sections. Longer chains run as several waves
// of about equal width: a wide wave keeps the arithmetic units busy (every step's vectors are
// independent), a narrow one wastes fewer steps filling and draining. The AVX-512 twin keeps
// the histories of five vectors in its 32 registers; the others do best with three.
constexpr int kMaxVectors = 5;
constexpr int kMaxVectorsFewRegisters = 3;
// Enough waves for the longest chain a loaded wave holds, in waves of the fewest vectors.
constexpr int kMaxWaves = (SectionWave::kMaxSections / 4 + kMaxVectorsFewRegisters - 1) / kMaxVectorsFewRegisters;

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

// Which vectors of a wave take the full five-term sum. The others hold sections whose x1 and
// y1 coefficients are equal (every all-pass and peak, and the pass-through lanes), where
// b1 x1 - a1 y1 is a1 (x1 - y1): one multiply fewer, and a multiply is what limits a step.
enum class Form
{
  kFactored, // every vector factored
  kEndsFull, // the first and last vectors full (a chain's odd sections sit at its ends)
  kFull,     // every vector full
};

template <int V, Form kForm>
constexpr bool IsFull(int v)
{
  return kForm == Form::kFull || (kForm == Form::kEndsFull && (v == 0 || v == V - 1));
}

// {in, y0, y1, y2}: every lane one up, the new input into lane 0. Without AVX the compiler
// keeps a four-lane vector as two halves and builds the two-vector shuffle through memory;
// the base kernel builds the vector from its elements instead, which it does better.
template <bool kBase>
DSP_INLINE v4 ShiftIn(v4 y, double in)
{
  if (!kBase)
    return simd::Shuffle<4, 0, 1, 2>(y, (v4{in, in, in, in}));
  return v4{in, y[0], y[1], y[2]};
}

// One step of a wave: section s runs sample tau - s. Masked steps (filling and draining the
// wave) move only sections whose sample lies in the block; the others keep their history.
//
// The histories are not shifted (x2 = x1, x1 = x): each step writes its new input and output
// over the older one, and the next step reads the two slots the other way round (kSwap). Two
// steps bring the slots back to their roles, so a pair of steps copies nothing.
// Which sections a masked step checks: whether their sample has started (the wave filling),
// whether it is still in the block (draining), or both (a block shorter than the wave).
enum Mask
{
  kAll = 0,
  kStarted = 1,
  kUnfinished = 2,
  kStartedAndUnfinished = 3,
};

template <int V, int kMask, bool kBase, bool kFused, Form kForm, bool kSwap>
DSP_INLINE void Step(Lanes<V>& w, double in, v4 tau, v4 tauLessN)
{
  v4(&X1)[V] = kSwap ? w.x2 : w.x1;
  v4(&X2)[V] = kSwap ? w.x1 : w.x2;
  v4(&Y1)[V] = kSwap ? w.y2 : w.y1;
  v4(&Y2)[V] = kSwap ? w.y1 : w.y2;
  v4 x[V];
  x[0] = ShiftIn<kBase>(Y1[V - 1], in);
#pragma GCC unroll 8
  for (int v = 1; v < V; ++v)
    x[v] = Y1[v - 1];
#pragma GCC unroll 8
  for (int v = 0; v < V; ++v)
  {
    // The terms known a step ahead are summed first; the new input then passes through one
    // multiply-add and the section's last output through one more (factored: a subtraction
    // and a multiply-add) before the next step needs them. a1 and a2 are held negated.
    v4 y;
    if (IsFull<V, kForm>(v))
    {
      const v4 early = MulAdd<kFused>(w.b1[v], X1[v], MulAdd<kFused>(w.b2[v], X2[v], w.a2[v] * Y2[v]));
      y = MulAdd<kFused>(w.a1[v], Y1[v], MulAdd<kFused>(w.b0[v], x[v], early));
    }
    else
    {
      // b1 == a1 here, so b1 x1 - a1 y1 == b1 (x1 - y1); the a1 slot is not read.
      const v4 early = MulAdd<kFused>(w.a2[v], Y2[v], w.b2[v] * X2[v]);
      y = MulAdd<kFused>(w.b1[v], X1[v] - Y1[v], MulAdd<kFused>(w.b0[v], x[v], early));
    }
    if (kMask != kAll)
    {
      // Section s runs sample tau - s: it has started when s <= tau and is still in the block
      // when s > tau - n. Compared as doubles (exact for any block length): SSE2 has double
      // compares but no 64-bit integer ones. A section outside the block keeps its history,
      // which the swap of roles means moving it to the other slot.
      const v4 section = v4{double(v), double(v + V), double(v + 2 * V), double(v + 3 * V)};
      v4i active = v4i{} - 1;
      if (kMask & kStarted)
        active &= section <= tau;
      if (kMask & kUnfinished)
        active &= section > tauLessN;
      const v4 newX = active ? x[v] : X1[v], oldX = active ? X1[v] : X2[v];
      const v4 newY = active ? y : Y1[v], oldY = active ? Y1[v] : Y2[v];
      X2[v] = newX;
      X1[v] = oldX;
      Y2[v] = newY;
      Y1[v] = oldY;
    }
    else
    {
      X2[v] = x[v];
      Y2[v] = y;
    }
  }
}

// The newest output of section s after a step taken with the given roles.
template <int V, bool kSwap>
DSP_INLINE double Newest(const Lanes<V>& w, int s)
{
  return (kSwap ? w.y1 : w.y2)[s % V][s / V];
}

template <int V, bool kBase, bool kFused, Form kForm>
struct Wave
{
  static constexpr int kLast = 4 * V - 1; // the last section, lane 3 of vector V - 1
  static constexpr int kTap = kLast - 2;  // the section two before it

  // Steps tau in [from, to) with the given masking; buf and tap as for Run.
  template <int kMask>
  static DSP_INLINE void Phase(Lanes<V>& w, double* buf, double* tap, int from, int to, int n)
  {
    int tau = from;
    for (; tau + 2 <= to; tau += 2)
    {
      One<kMask, false>(w, buf, tap, tau, n);
      One<kMask, true>(w, buf, tap, tau + 1, n);
    }
    if (tau < to)
    {
      One<kMask, false>(w, buf, tap, tau, n);
      // Back to the slots' own roles (register renaming, no work in the loop).
#pragma GCC unroll 8
      for (int v = 0; v < V; ++v)
      {
        const v4 x = w.x1[v], y = w.y1[v];
        w.x1[v] = w.x2[v];
        w.x2[v] = x;
        w.y1[v] = w.y2[v];
        w.y2[v] = y;
      }
    }
  }

  // One step; the masked ones check which outputs lie in the block, the others (every input
  // in the block, the last lane reached) need not.
  template <int kMask, bool kSwap>
  static DSP_INLINE void One(Lanes<V>& w, double* buf, double* tap, int tau, int n)
  {
    if (kMask == kAll)
    {
      Step<V, kAll, kBase, kFused, kForm, kSwap>(w, buf[tau], v4{}, v4{});
      buf[tau - kLast] = Newest<V, kSwap>(w, kLast);
      if (tap)
        tap[tau - kTap] = Newest<V, kSwap>(w, kTap);
      return;
    }
    const double t = tau, tn = tau - n;
    Step<V, kMask, kBase, kFused, kForm, kSwap>(w, tau < n ? buf[tau] : 0.0, v4{t, t, t, t}, v4{tn, tn, tn, tn});
    if (tau >= kLast && tau - kLast < n)
      buf[tau - kLast] = Newest<V, kSwap>(w, kLast);
    if (tap && tau >= kTap && tau - kTap < n)
      tap[tau - kTap] = Newest<V, kSwap>(w, kTap);
  }

  static DSP_INLINE void Run(WaveData& d, double* buf, double* tap, int n)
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
      w.a1[v] = -d.a1[v];
      w.a2[v] = -d.a2[v];
      w.x1[v] = d.x1[v];
      w.x2[v] = d.x2[v];
      w.y1[v] = d.y1[v];
      w.y2[v] = d.y2[v];
    }
    const int steps = n + kLast;
    // Filling: no section has reached the last lane yet. Draining: no new input.
    const int filled = kLast < steps ? kLast : steps;
    // A block at least as long as the wave has no section's sample leave it while filling;
    // every section's sample has started once the wave drains.
    if (n >= kLast)
      Phase<kStarted>(w, buf, tap, 0, filled, n);
    else
      Phase<kStartedAndUnfinished>(w, buf, tap, 0, filled, n);
    Phase<kAll>(w, buf, tap, filled, n > filled ? n : filled, n);
    Phase<kUnfinished>(w, buf, tap, n > filled ? n : filled, steps, n);
#pragma GCC unroll 8
    for (int v = 0; v < V; ++v)
    {
      d.x1[v] = w.x1[v];
      d.x2[v] = w.x2[v];
      d.y1[v] = w.y1[v];
      d.y2[v] = w.y2[v];
    }
  }
};

template <int V>
void RunWaveBase(WaveData& d, double* buf, double* tap, int n, Form)
{
  // The base kernel is the fallback, not the fast path: one form keeps its code small.
  Wave<V, true, false, Form::kFull>::Run(d, buf, tap, n);
}

template <int V, Form kForm>
DSP_WIDE void RunWaveWide(WaveData& d, double* buf, double* tap, int n)
{
  Wave<V, false, true, kForm>::Run(d, buf, tap, n);
}
// The same code with AVX-512's 32 vector registers: a wave's histories then stay in registers
// instead of going through the stack every step.
template <int V, Form kForm>
DSP_WIDEST void RunWaveWidest(WaveData& d, double* buf, double* tap, int n)
{
  Wave<V, false, true, kForm>::Run(d, buf, tap, n);
}

template <int V, bool kWidest>
void RunWaveForms(WaveData& d, double* buf, double* tap, int n, Form form)
{
  switch (form)
  {
    case Form::kFactored:
      return kWidest ? RunWaveWidest<V, Form::kFactored>(d, buf, tap, n)
                     : RunWaveWide<V, Form::kFactored>(d, buf, tap, n);
    case Form::kEndsFull:
      return kWidest ? RunWaveWidest<V, Form::kEndsFull>(d, buf, tap, n)
                     : RunWaveWide<V, Form::kEndsFull>(d, buf, tap, n);
    case Form::kFull:
      return kWidest ? RunWaveWidest<V, Form::kFull>(d, buf, tap, n) : RunWaveWide<V, Form::kFull>(d, buf, tap, n);
  }
}

template <int V>
simd::Kernel<void(WaveData&, double*, double*, int, Form)> gWave{RunWaveBase<V>, RunWaveForms<V, false>,
                                                                 RunWaveForms<V, true>};

template <int V>
void RunWaveOf(WaveData& d, double* buf, double* tap, int n, Form form)
{
  gWave<V>(d, buf, tap, n, form);
}

template <int V>
void RunWaveUpTo(int vectors, WaveData& d, double* buf, double* tap, int n, Form form)
{
  if (vectors >= V)
    RunWaveOf<V>(d, buf, tap, n, form);
  else
    RunWaveUpTo<V - 1>(vectors, d, buf, tap, n, form);
}

template <>
void RunWaveUpTo<1>(int, WaveData& d, double* buf, double* tap, int n, Form form)
{
  RunWaveOf<1>(d, buf, tap, n, form);
}

// The cheapest form that computes every lane of the wave, given which vectors hold a lane
// with b1 != a1 (the others may be factored).
Form FormFor(const bool* full, int V)
{
  bool inner = false;
  for (int v = 1; v < V - 1; ++v)
    inner = inner || full[v];
  if (inner)
    return Form::kFull;
  return full[0] || full[V - 1] ? Form::kEndsFull : Form::kFactored;
}

// How count sections are laid out as waves: the vectors of each wave and the section at each
// of its lane positions (-1 for a pass-through). Returns the number of waves.
//
// Lanes beyond the sections are pass-throughs in the first wave, so that every wave's output
// leaves from its last lane. They follow the first section rather than lead it: a chain's odd
// sections (a different filter in front, two behind) then sit in the first and last vectors,
// and the vectors between can take the factored sum. Padding sits in the first wave only, so
// the last two lanes of the last wave are the last two sections, and the one before them the
// section before those or a pass-through of it.
int LayOut(int count, bool widest, int* vectorsOf, int (*sectionAt)[4 * kMaxVectors])
{
  const int vectors = (count + 3) / 4;
  const int most = widest ? kMaxVectors : kMaxVectorsFewRegisters;
  const int waves = (vectors + most - 1) / most;
  int pad = 4 * vectors - count;
  int next = 0;
  for (int wave = 0; wave < waves; ++wave)
  {
    const int V = vectors / waves + (wave < vectors % waves ? 1 : 0);
    vectorsOf[wave] = V;
    for (int s = 0; s < 4 * V; ++s)
      sectionAt[wave][s] = s >= 1 && s <= pad ? -1 : next++;
    pad = 0;
  }
  return waves;
}

// Fills one wave's vectors from its sections. coeffs(j) gives section j's coefficients or null
// for a section that passes its input through untouched (its history stays as it is);
// state(j) its history. Each vector is built whole from its four lanes (lane l of vector v is
// position l V + v): written lane by lane, the vectors would be read back before the stores
// could forward. Returns the form the wave runs in.
template <class Coeffs, class State>
Form PackWave(WaveData& d, int V, const int* sectionAt, Coeffs coeffs, State state)
{
  static constexpr BiquadState kNoHistory{};
  bool full[kMaxVectors] = {};
  for (int v = 0; v < V; ++v)
  {
    const BiquadCoeffs* k[4];
    const BiquadState* st[4];
    for (int l = 0; l < 4; ++l)
    {
      const int j = sectionAt[l * V + v];
      k[l] = j < 0 ? nullptr : coeffs(j);
      st[l] = k[l] ? &state(j) : &kNoHistory;
      if (!k[l])
        k[l] = &kIdentityBiquad; // 1 x + 0 x1 + 0 x2 - 0 y1 - 0 y2
      full[v] = full[v] || !(k[l]->b1 == k[l]->a1);
    }
    d.b0[v] = v4{k[0]->b0, k[1]->b0, k[2]->b0, k[3]->b0};
    d.b1[v] = v4{k[0]->b1, k[1]->b1, k[2]->b1, k[3]->b1};
    d.b2[v] = v4{k[0]->b2, k[1]->b2, k[2]->b2, k[3]->b2};
    d.a1[v] = v4{k[0]->a1, k[1]->a1, k[2]->a1, k[3]->a1};
    d.a2[v] = v4{k[0]->a2, k[1]->a2, k[2]->a2, k[3]->a2};
    d.x1[v] = v4{st[0]->x1, st[1]->x1, st[2]->x1, st[3]->x1};
    d.x2[v] = v4{st[0]->x2, st[1]->x2, st[2]->x2, st[3]->x2};
    d.y1[v] = v4{st[0]->y1, st[1]->y1, st[2]->y1, st[3]->y1};
    d.y2[v] = v4{st[0]->y2, st[1]->y2, st[2]->y2, st[3]->y2};
  }
  return FormFor(full, V);
}

// Gives the wave's histories back to its sections (not to pass-throughs or undesigned ones).
template <class Coeffs, class State>
void UnpackWave(const WaveData& d, int V, const int* sectionAt, Coeffs coeffs, State state)
{
  for (int v = 0; v < V; ++v)
    for (int l = 0; l < 4; ++l)
    {
      const int j = sectionAt[l * V + v];
      if (j < 0 || !coeffs(j))
        continue;
      BiquadState& st = state(j);
      st.x1 = d.x1[v][l];
      st.x2 = d.x2[v][l];
      st.y1 = d.y1[v][l];
      st.y2 = d.y2[v][l];
    }
}

// Runs count sections as waves, their histories taken from and given back to state(j). tap,
// when given, receives the output of section count - 3.
template <class Coeffs, class State>
void RunWaves(int count, Coeffs coeffs, State state, double* buf, double* tap, int n)
{
  if (n <= 0 || count <= 0)
    return;
  // Longer chains run as several in series, the last holding at least three sections.
  for (int offset = 0; offset < count;)
  {
    int chunk = count - offset;
    if (chunk > SectionWave::kMaxSections)
      chunk = count - offset - SectionWave::kMaxSections < 3 ? count - offset - 3 : SectionWave::kMaxSections;
    const bool last = offset + chunk == count;
    auto k = [&coeffs, offset](int j) { return coeffs(j + offset); };
    auto st = [&state, offset](int j) -> decltype(state(0)) { return state(j + offset); };
    int vectorsOf[kMaxWaves];
    int sectionAt[kMaxWaves][4 * kMaxVectors];
    const int waves = LayOut(chunk, UseWidestVectors(), vectorsOf, sectionAt);
    for (int wave = 0; wave < waves; ++wave)
    {
      const int V = vectorsOf[wave];
      WaveData d;
      const Form form = PackWave(d, V, sectionAt[wave], k, st);
      RunWaveUpTo<kMaxVectors>(V, d, buf, last && wave == waves - 1 ? tap : nullptr, n, form);
      UnpackWave(d, V, sectionAt[wave], k, st);
    }
    offset += chunk;
  }
}

} // namespace

void ProcessAllPassChain(RbjAllPass<1>* sections, int count, double* buf, int n)
{
  // A section without a design is the identity in its own Process too.
  RunWaves(
      count, [sections](int j) { return sections[j].GetNumStages() == 1 ? &sections[j].GetStage(0) : nullptr; },
      [sections](int j) -> BiquadState& { return sections[j].GetState(0, 0); }, buf, nullptr, n);
}

void ProcessSectionWave(const BiquadCoeffs* k, BiquadState* s, int count, double* buf, int n, double* tap)
{
  RunWaves(
      count, [k](int j) { return &k[j]; }, [s](int j) -> BiquadState& { return s[j]; }, buf, count >= 3 ? tap : nullptr,
      n);
}

static_assert(sizeof(WaveData) == sizeof(double) * SectionWave::kWaveDoubles,
              "a loaded wave's storage holds one WaveData");
static_assert(kMaxWaves <= SectionWave::kMaxWaves, "a loaded wave has room for the longest chain");

namespace {
WaveData& WaveAt(double* storage) { return *reinterpret_cast<WaveData*>(storage); }
const WaveData& WaveAt(const double* storage) { return *reinterpret_cast<const WaveData*>(storage); }
} // namespace

void SectionWave::Load(const BiquadCoeffs* k, const BiquadState* s, int count)
{
  mCount = count < 0 ? 0 : count > kMaxSections ? kMaxSections : count;
  for (int j = 0; j < mCount; ++j)
    mCoeffs[j] = k[j];
  mWidest = UseWidestVectors();
  mWaves = mCount > 0 ? LayOut(mCount, mWidest, mVectors, mSection) : 0;
  for (int wave = 0; wave < mWaves; ++wave)
    mForm[wave] = static_cast<int>(PackWave(
        WaveAt(mData[wave]), mVectors[wave], mSection[wave], [this](int j) { return &mCoeffs[j]; },
        [s](int j) -> const BiquadState& { return s[j]; }));
}

void SectionWave::Store(BiquadState* s) const
{
  for (int wave = 0; wave < mWaves; ++wave)
    UnpackWave(
        WaveAt(mData[wave]), mVectors[wave], mSection[wave], [this](int j) { return &mCoeffs[j]; },
        [s](int j) -> BiquadState& { return s[j]; });
}

void SectionWave::Process(double* buf, int n, double* tap)
{
  if (n <= 0 || mCount <= 0)
    return;
  if (UseWidestVectors() != mWidest)
  {
    // The kernel width changed (tests switch it): lay the sections out for the new one.
    BiquadState s[kMaxSections];
    Store(s);
    Load(mCoeffs, s, mCount);
  }
  for (int wave = 0; wave < mWaves; ++wave)
    RunWaveUpTo<kMaxVectors>(mVectors[wave], WaveAt(mData[wave]), buf,
                             wave == mWaves - 1 && mCount >= 3 ? tap : nullptr, n, static_cast<Form>(mForm[wave]));
}

} // namespace filters
} // namespace plugkit
