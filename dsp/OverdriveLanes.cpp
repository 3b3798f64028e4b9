#include "dsp/OverdriveLanes.h"

#include <cmath>
#include <cstdint>

#include "dsp/simd/FusedMultiplyAdd.h"
#include "dsp/simd/Hidden.h"
#include "dsp/OverdriveStage.h"
#include "dsp/simd/Lanes.h"

namespace plugkit {

namespace {

using simd::v4;
using simd::v4i;

// Filters A, B, C and D are each one first-order step per sample, one after the other: as the
// four lanes of one vector they take one vector step per pass. Lane k works kLag samples behind
// lane k - 1 and takes what that lane handed on kLag passes before (kept in a small ring), so a
// pass never waits on the pass just before it except through each filter's own recursion. The
// tone shelf and the output mix work as plain scalars kTail passes behind lane D, on the
// values it left in the ring, and the pedal's output for sample s comes out in pass
// s + kSpan + kTail. Every filter still sees its samples in order with its own step; fused
// multiply-adds, the gains taken into the coefficients and the level into the branch weights
// are the only differences from the plain run: rounding level.
// Every call fills and drains that pipeline (about three lags of extra passes), and the
// oversampler calls the pedal four times per host block: a lag of 8 costs less there than 16
// (four calls of 256 samples 3.2 -> 2.85 us), with calls of 1024 samples unchanged.
constexpr int kLag = 8;
constexpr int kRing = 2 * kLag; // a power of two, two groups of passes
constexpr int kSpan = 3 * kLag;
constexpr int kTail = 6; // how many passes the shelf and the mix work behind lane D
static_assert(kTail < kLag, "the tail reads slots not yet overwritten");

struct LaneState
{
  // Lanes: filters A, B, C, D. Filter D's lane runs negated (its b coefficients and output history
  // negated, exactly), so that adding its input gives the dull branch, input minus output.
  // The gain on each lane's input (drive, 1, 1, 0.822172) is taken into its b coefficients,
  // and the input histories are kept before it.
  v4 b0, b1, a1;
  v4 bound; // filter A's lane is hard-clipped at +-0.7; the others pass
  v4 y1, y2, x1, x2;
  v4 first, end; // the passes in which each lane works: first <= pass < end
};

// The tone shelf and the output weights, one value each.
struct ShelfScalars
{
  double k0, k1, k2, na1, na2; // the coefficients, feedback negated
  double sx1, sx2, sy1, sy2;
  double tone, dullWeight; // the branch weights with the level
};

// Every step is fused (the kernel runs as its wide and widest twins only).
template <class V>
DSP_INLINE V Fma(V a, V b, V c)
{
  return MulAdd<true>(a, b, c);
}

template <bool kChecked, bool kNoise, bool kShelf>
DSP_INLINE void Pass(LaneState& s, ShelfScalars& t, const double* from, double* slot, const double* dullAt,
                     const double* filteredAt, double* bp, int m, int p, Random& rng)
{
  // Lane k takes what lane k - 1 handed on kLag passes ago (from), lane A the input (bp, the
  // block at sample p); what the lanes hand on now goes to slot. The shelf and the mix work
  // kTail passes behind, on what lane D took and handed on then (filteredAt and dullAt, the
  // slots of passes p - kTail - kLag and p - kTail).
  const v4 handed = simd::LoadAligned<v4>(from);
  const double in = !kChecked || p < m ? bp[0] : 0.0;
  const v4 xu = simd::Shuffle<4, 0, 1, 2>(handed, simd::Splat<v4>(in));
  const v4 y = Fma(s.a1, s.y1, Fma(s.b1, s.x1, s.b0 * xu));
  if (kChecked)
  {
    // Lanes outside their samples keep their histories.
    const v4 at = simd::Splat<v4>(static_cast<double>(p));
    const v4i on = (at >= s.first) & (at < s.end);
    s.y2 = simd::Select(on, s.y1, s.y2);
    s.x2 = simd::Select(on, s.x1, s.x2);
    s.y1 = simd::Select(on, y, s.y1);
    s.x1 = simd::Select(on, xu, s.x1);
  }
  else
  {
    s.y1 = y;
    s.x1 = xu;
  }
  // What the lanes hand on: zero added to A and C (a negative zero turns positive), the clean
  // input of its sample to B, lane D's own input to D.
  // Unchecked, the clean input comes in lane B of the four samples around it: a blend from
  // memory, where a lone value put into lane B takes two shuffles.
  v4 clean;
  if constexpr (kChecked)
  {
    const int cleanAt = p - kLag;
    clean = simd::Splat<v4>(cleanAt >= 0 && cleanAt < m ? bp[-kLag] : 0.0);
  }
  else
    clean = simd::Load<v4>(bp - kLag - 1);
  const v4 add = (v4)((v4i)simd::Shuffle<0, 5, 2, 3>(xu, clean) & v4i{0, -1, 0, -1});
  // Lane A clipped at +-0.7 (the others' bound is infinite), NaN passing: the magnitude held
  // at the bound (the minimum gives its second operand for NaN), the sign put back.
  const v4 sum = y + add;
  const v4 magnitude = simd::Abs(sum);
  const v4 held = simd::MinOr2nd(s.bound, magnitude);
  const v4i sign = v4i{} + static_cast<long long>(0x8000000000000000ull);
  simd::StoreAligned(slot, (v4)((v4i)held | ((v4i)sum & sign)));

  const int at = p - kSpan - kTail; // the sample lane D finished kTail passes ago
  if (kChecked && !(at >= 0 && at < m))
    return;
  const double dull = dullAt[3];
  const double filtered = filteredAt[2];
  double bright = filtered;
  if (kShelf)
  {
    // The last output enters last, as the fused product.
    const double feed = Fma(t.k2, t.sx2, Fma(t.k1, t.sx1, t.k0 * filtered));
    const double rest = Fma(t.na2, t.sy2, feed);
    bright = Fma(t.na1, t.sy1, rest);
    t.sx2 = t.sx1;
    t.sx1 = filtered;
    t.sy2 = t.sy1;
    t.sy1 = bright;
  }
  double out = Fma(t.tone, bright, t.dullWeight * dull);
  if (kNoise)
  {
    const float q = static_cast<float>(rng.Next()) / 16383.5f;
    const float d = q - 1.0f;
    out += static_cast<double>(d) * 0.00001;
  }
  bp[-kSpan - kTail] = out;
}

// The lanes' and the tone shelf's coefficients and histories from the pedal, for a block of m
// samples.
DSP_INLINE void Load(LaneState& s, ShelfScalars& t, OverdriveStage& od, int m, bool shelf)
{
  const FirstOrderFilter& fa = od.mFilterA;
  const FirstOrderFilter& fb = od.mFilterB;
  const FirstOrderFilter& fc = od.mFilterC;
  const FirstOrderFilter& fd = od.mFilterD;
  const double drive = od.mDriveGain * 0.8;
  const double gainD = 0.822172;
  s.b0 = v4{fa.b0 * drive, fb.b0, fc.b0, -fd.b0 * gainD};
  s.b1 = v4{fa.b1 * drive, fb.b1, fc.b1, -fd.b1 * gainD};
  s.a1 = v4{fa.a1, fb.a1, fc.a1, fd.a1};
  const double inf = HUGE_VAL;
  s.bound = v4{0.7, inf, inf, inf};
  s.y1 = v4{fa.y1, fb.y1, fc.y1, -fd.y1};
  s.y2 = v4{fa.y2, fb.y2, fc.y2, -fd.y2};
  // The histories hold the gains' products; before them, they are the inputs again (to
  // rounding, exactly so where the gain is 1).
  auto before = [](double x, double gain) { return gain != 0.0 ? x / gain : 0.0; };
  s.x1 = v4{before(fa.x1, drive), fb.x1, fc.x1, before(fd.x1, gainD)};
  s.x2 = v4{before(fa.x2, drive), fb.x2, fc.x2, before(fd.x2, gainD)};
  s.first = v4{0.0, kLag, 2.0 * kLag, 3.0 * kLag};
  s.end = s.first + static_cast<double>(m);

  t = ShelfScalars{};
  if (shelf)
  {
    const filters::BiquadCoeffs& k = od.mToneShelf.GetStage(0);
    const filters::BiquadState& st = od.mToneShelf.GetState(0, 0);
    t.k0 = k.b0, t.k1 = k.b1, t.k2 = k.b2;
    t.na1 = -k.a1, t.na2 = -k.a2;
    t.sx1 = st.x1, t.sx2 = st.x2, t.sy1 = st.y1, t.sy2 = st.y2;
  }
  // The level and its taper scale both branch weights (one product less per sample).
  const double gain = od.mLevel * (od.mLevelTaper ? (1.0 - 0.7 * od.mDriveCurve) : 1.0);
  t.tone = od.mTone * gain;
  t.dullWeight = (1.0 - od.mTone) * gain;
}

// The histories back into the pedal's filters.
DSP_INLINE void Store(const LaneState& s, const ShelfScalars& t, OverdriveStage& od, bool shelf)
{
  FirstOrderFilter& fa = od.mFilterA;
  FirstOrderFilter& fb = od.mFilterB;
  FirstOrderFilter& fc = od.mFilterC;
  FirstOrderFilter& fd = od.mFilterD;
  const double drive = od.mDriveGain * 0.8;
  const double gainD = 0.822172;
  fa.y1 = s.y1[0], fb.y1 = s.y1[1], fc.y1 = s.y1[2], fd.y1 = -s.y1[3];
  fa.y2 = s.y2[0], fb.y2 = s.y2[1], fc.y2 = s.y2[2], fd.y2 = -s.y2[3];
  // The same products the plain steps keep.
  fa.x1 = s.x1[0] * drive, fb.x1 = s.x1[1], fc.x1 = s.x1[2], fd.x1 = gainD * s.x1[3];
  fa.x2 = s.x2[0] * drive, fb.x2 = s.x2[1], fc.x2 = s.x2[2], fd.x2 = gainD * s.x2[3];
  if (shelf)
  {
    filters::BiquadState& st = od.mToneShelf.GetState(0, 0);
    st.x1 = t.sx1;
    st.x2 = t.sx2;
    st.y1 = t.sy1;
    st.y2 = t.sy2;
  }
}

// The guarded input: non-finite samples as silence.
DSP_INLINE void ClearNonFinite(double* b, int m)
{
  for (int j = 0; j < m; ++j)
    b[j] = std::isfinite(b[j]) ? b[j] : 0.0;
}

// What each pass handed on, each vector on a 32-byte boundary: a vector split across two cache
// lines costs twice, and a load from it cannot take its data from the store before it.
template <int kSlots>
struct Ring
{
  double storage[kSlots * 4 + 4];
  double* at;

  DSP_INLINE Ring()
  {
    at = storage + ((32 - reinterpret_cast<uintptr_t>(storage) % 32) % 32) / sizeof(double);
    for (int i = 0; i < kSlots * 4; ++i)
      at[i] = 0.0;
  }
};

template <bool kNoise, bool kShelf>
DSP_INLINE void RunLanes(OverdriveStage& od, Random& rng, double* b, int m)
{
  ClearNonFinite(b, m);
  LaneState s;
  ShelfScalars t;
  Load(s, t, od, m, kShelf);
  Ring<kRing> r;
  double* ring = r.at;
  auto slot = [ring](int p) { return ring + (p & (kRing - 1)) * 4; };

  int p = 0;
#define OD_LANES_PASS(kChecked)                                                                                        \
  Pass<kChecked, kNoise, kShelf>(s, t, slot(p - kLag), slot(p), simd::Hidden(slot(p - kTail)),                         \
                                 simd::Hidden(slot(p - kTail - kLag)), b + p, m, p, rng)
  const int passes = m + kSpan + kTail;
  if (m > kSpan + kLag + 1)
  {
    for (; p < kSpan + kLag; ++p)
      OD_LANES_PASS(true);
    // In groups of kLag passes, from the first on a multiple of kLag, the slots are fixed
    // places in the two halves of the ring, which take turns: no index arithmetic per pass, and
    // the shelf's histories move by renaming. The block pointer is hidden from the compiler
    // for each group, which would otherwise keep each input in a register for the pass that
    // takes it again as the clean signal, and broadcast it from there with a shuffle (where a
    // broadcast straight from memory is a plain load).
    static_assert(kRing == 2 * kLag && kSpan % kLag == 0, "the ring is two groups of passes");
    for (; p + kLag <= m - 1; p += kLag)
    {
      double* now = ring + (p & kLag) * 4;
      const double* before = ring + ((p & kLag) ^ kLag) * 4;
      double* group = b + p;
      const double* readNow = now;
      const double* readBefore = before;
      __asm__("" : "+r"(group), "+r"(now), "+r"(before), "+r"(readNow), "+r"(readBefore));
#pragma GCC unroll 8
      for (int j = 0; j < kLag; ++j)
      {
        // The tail's slots, kTail passes back: in this group's half or the one before.
        const double* dullAt = j >= kTail ? readNow + 4 * (j - kTail) : readBefore + 4 * (kLag + j - kTail);
        const double* filteredAt = j >= kTail ? readBefore + 4 * (j - kTail) : readNow + 4 * (kLag + j - kTail);
        Pass<false, kNoise, kShelf>(s, t, before + 4 * j, now + 4 * j, dullAt, filteredAt, group + j, m, p + j, rng);
      }
    }
    for (; p < m - 1; ++p)
      OD_LANES_PASS(false);
  }
  for (; p < passes; ++p)
    OD_LANES_PASS(true);
#undef OD_LANES_PASS
  Store(s, t, od, kShelf);
}

// The pedal's switches: noise, tone shelf.
template <void (*kRun)(OverdriveStage&, Random&, double*, int),
          void (*kRunShelf)(OverdriveStage&, Random&, double*, int)>
void RunSwitches(OverdriveStage& od, Random& rng, double* buf, int n)
{
  (od.mToneShelf.GetNumStages() > 0 ? kRunShelf : kRun)(od, rng, buf, n);
}

template <bool kNoise, bool kShelf>
DSP_WIDE void RunLanesWide(OverdriveStage& od, Random& rng, double* b, int m)
{
  RunLanes<kNoise, kShelf>(od, rng, b, m);
}

// The widest twin: the same lanes with the instructions AVX-512 adds to four-lane vectors
// (two-source lane shifts, masks, the clip as one logic step).
template <bool kNoise, bool kShelf>
DSP_WIDEST void RunLanesWidest(OverdriveStage& od, Random& rng, double* b, int m)
{
  RunLanes<kNoise, kShelf>(od, rng, b, m);
}

} // namespace

void OverdriveLanes::Run(OverdriveStage& od, double* buf, int n)
{
  od.mNoise ? RunSwitches<RunLanesWide<true, false>, RunLanesWide<true, true>>(od, od.mRandom, buf, n)
            : RunSwitches<RunLanesWide<false, false>, RunLanesWide<false, true>>(od, od.mRandom, buf, n);
}

void OverdriveLanes::RunWidest(OverdriveStage& od, double* buf, int n)
{
  od.mNoise ? RunSwitches<RunLanesWidest<true, false>, RunLanesWidest<true, true>>(od, od.mRandom, buf, n)
            : RunSwitches<RunLanesWidest<false, false>, RunLanesWidest<false, true>>(od, od.mRandom, buf, n);
}

} // namespace plugkit
