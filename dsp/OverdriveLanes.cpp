#include "dsp/OverdriveLanes.h"

// The vector types never cross a function boundary that is not inlined (the multiply-add
// helper included below among them); the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <cmath>
#include <cstdint>

#include "dsp/OverdriveStage.h"

#if DSP_X86
#include <immintrin.h>
#endif

namespace plugkit {

#if DSP_X86

namespace {

// Filters A, B, C and D are each one first-order step per sample, one after the other: as the
// four lanes of one vector they take one vector step per pass. Lane k works kLag samples behind
// lane k - 1 and takes what that lane handed on kLag passes before (kept in a small ring), so a
// pass never waits on the pass just before it except through each filter's own recursion. The
// tone shelf and the output mix work behind lane D on the values it leaves, and the pedal's
// output for sample s comes out in pass s + kSpan. Every filter still sees its samples in order
// with its own step; fused multiply-adds, the gains taken into the coefficients and the level
// into the branch weights are the only differences from the plain run: rounding level.
constexpr int kLag = 8;
constexpr int kRing = 16; // a power of two, above kLag
constexpr int kSpan = 3 * kLag;

struct LaneState
{
  // Lanes: filters A, B, C, D. Filter D's lane runs negated (its b coefficients and output history
  // negated, exactly), so that adding its input gives the dull branch, input minus output.
  // The gain on each lane's input (drive, 1, 1, 0.822172) is taken into its b coefficients,
  // and the input histories are kept before it.
  __m256d b0, b1, a1;
  __m256d lo, hi; // filter A's lane is hard-clipped at +-0.7; the others pass
  __m256d y1, y2, x1, x2;
  __m256d first, end; // the passes in which each lane works: first <= pass < end
  // The tone shelf, each value in both halves: coefficients (-a1, -a2), history.
  __m128d k0, k1, k2, na1, na2;
  __m128d sx1, sx2, sy1, sy2;
  __m128d dullWeight, tone; // the branch weights with the level
};

// Every function here is built for AVX2 and FMA, so the fused steps are the instructions
// themselves (a * b + c, one rounding).
DSP_WIDE_INLINE __m256d MulAdd(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
DSP_WIDE_INLINE __m128d MulAdd(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }

DSP_WIDE_INLINE __m256d Lanes(double a, double b, double c, double d) { return _mm256_setr_pd(a, b, c, d); }

template <bool kChecked, bool kNoise, bool kShelf>
DSP_WIDE_INLINE void Pass(LaneState& s, double* ring, double* b, int m, int p, Random& rng)
{
  // Lane k takes what lane k - 1 handed on kLag passes ago; lane A takes the input.
  const __m256d handed = _mm256_loadu_pd(ring + ((p - kLag) & (kRing - 1)) * 4);
  const double in = !kChecked || p < m ? b[p] : 0.0;
  const __m256d xu = _mm256_blend_pd(_mm256_permute4x64_pd(handed, _MM_SHUFFLE(2, 1, 0, 0)), _mm256_set1_pd(in), 0x1);
  const __m256d y = MulAdd(s.a1, s.y1, MulAdd(s.b1, s.x1, _mm256_mul_pd(s.b0, xu)));
  if (kChecked)
  {
    // Lanes outside their samples keep their histories.
    const __m256d at = _mm256_set1_pd(static_cast<double>(p));
    const __m256d on = _mm256_and_pd(_mm256_cmp_pd(at, s.first, _CMP_GE_OQ), _mm256_cmp_pd(at, s.end, _CMP_LT_OQ));
    s.y2 = _mm256_blendv_pd(s.y2, s.y1, on);
    s.x2 = _mm256_blendv_pd(s.x2, s.x1, on);
    s.y1 = _mm256_blendv_pd(s.y1, y, on);
    s.x1 = _mm256_blendv_pd(s.x1, xu, on);
  }
  else
  {
    s.y1 = y;
    s.x1 = xu;
  }
  // What the lanes hand on: A clipped; B plus the clean input of its sample; C as it is
  // (filtered); D plus its own input, the dull branch.
  const int cleanAt = p - kLag;
  const double clean = !kChecked || (cleanAt >= 0 && cleanAt < m) ? b[cleanAt] : 0.0;
  const __m256d add = _mm256_blend_pd(_mm256_blend_pd(_mm256_setzero_pd(), xu, 0x8), _mm256_set1_pd(clean), 0x2);
  // MAXPD and MINPD return their second operand when either is NaN: NaN passes the clip.
  const __m256d handOn = _mm256_min_pd(s.hi, _mm256_max_pd(s.lo, _mm256_add_pd(y, add)));
  double* slot = ring + (p & (kRing - 1)) * 4;
  _mm256_storeu_pd(slot, handOn);

  const int at = p - kSpan; // the sample lane D finished in this pass
  if (kChecked && !(at >= 0 && at < m))
    return;
  // Lane D's input and what it hands on, in both halves, read back from the ring (loads leave
  // the shuffle units to the lane shift).
  const __m128d dull = _mm_loaddup_pd(slot + 3);
  const __m128d filtered = _mm_loaddup_pd(ring + ((p - kLag) & (kRing - 1)) * 4 + 2);
  __m128d bright = filtered;
  if (kShelf)
  {
    // The last output enters last, as the fused product.
    const __m128d feed = MulAdd(s.k2, s.sx2, MulAdd(s.k1, s.sx1, _mm_mul_pd(s.k0, filtered)));
    const __m128d rest = MulAdd(s.na2, s.sy2, feed);
    bright = MulAdd(s.na1, s.sy1, rest);
    s.sx2 = s.sx1;
    s.sx1 = filtered;
    s.sy2 = s.sy1;
    s.sy1 = bright;
  }
  double out = _mm_cvtsd_f64(MulAdd(s.tone, bright, _mm_mul_pd(s.dullWeight, dull)));
  if (kNoise)
  {
    const float q = static_cast<float>(rng.Next()) / 16383.5f;
    const float d = q - 1.0f;
    out += static_cast<double>(d) * 0.00001;
  }
  b[at] = out;
}

// The lanes' and the tone shelf's coefficients and histories from the pedal, for a block of m
// samples.
DSP_WIDE_INLINE void Load(LaneState& s, OverdriveStage& od, int m, bool shelf, int lag)
{
  const FirstOrderFilter& fa = od.mFilterA;
  const FirstOrderFilter& fb = od.mFilterB;
  const FirstOrderFilter& fc = od.mFilterC;
  const FirstOrderFilter& fd = od.mFilterD;
  const double drive = od.mDriveGain * 0.8;
  const double gainD = 0.822172;
  s.b0 = Lanes(fa.b0 * drive, fb.b0, fc.b0, -fd.b0 * gainD);
  s.b1 = Lanes(fa.b1 * drive, fb.b1, fc.b1, -fd.b1 * gainD);
  s.a1 = Lanes(fa.a1, fb.a1, fc.a1, fd.a1);
  const double inf = HUGE_VAL;
  s.lo = Lanes(-0.7, -inf, -inf, -inf);
  s.hi = Lanes(0.7, inf, inf, inf);
  s.y1 = Lanes(fa.y1, fb.y1, fc.y1, -fd.y1);
  s.y2 = Lanes(fa.y2, fb.y2, fc.y2, -fd.y2);
  // The histories hold the gains' products; before them, they are the inputs again (to
  // rounding, exactly so where the gain is 1).
  auto before = [](double x, double gain) { return gain != 0.0 ? x / gain : 0.0; };
  s.x1 = Lanes(before(fa.x1, drive), fb.x1, fc.x1, before(fd.x1, gainD));
  s.x2 = Lanes(before(fa.x2, drive), fb.x2, fc.x2, before(fd.x2, gainD));
  s.first = Lanes(0.0, lag, 2.0 * lag, 3.0 * lag);
  s.end = _mm256_add_pd(s.first, _mm256_set1_pd(m));

  if (shelf)
  {
    const filters::BiquadCoeffs& k = od.mToneShelf.GetStage(0);
    const filters::BiquadState& st = od.mToneShelf.GetState(0, 0);
    s.k0 = _mm_set1_pd(k.b0);
    s.k1 = _mm_set1_pd(k.b1);
    s.k2 = _mm_set1_pd(k.b2);
    s.na1 = _mm_set1_pd(-k.a1);
    s.na2 = _mm_set1_pd(-k.a2);
    s.sx1 = _mm_set1_pd(st.x1);
    s.sx2 = _mm_set1_pd(st.x2);
    s.sy1 = _mm_set1_pd(st.y1);
    s.sy2 = _mm_set1_pd(st.y2);
  }
  // The level and its taper scale both branch weights (one product less per sample).
  const double gain = od.mLevel * (od.mLevelTaper ? (1.0 - 0.7 * od.mDriveCurve) : 1.0);
  s.tone = _mm_set1_pd(od.mTone * gain);
  s.dullWeight = _mm_set1_pd((1.0 - od.mTone) * gain);
}

// The histories back into the pedal's filters.
DSP_WIDE_INLINE void Store(const LaneState& s, OverdriveStage& od, bool shelf)
{
  FirstOrderFilter& fa = od.mFilterA;
  FirstOrderFilter& fb = od.mFilterB;
  FirstOrderFilter& fc = od.mFilterC;
  FirstOrderFilter& fd = od.mFilterD;
  const double drive = od.mDriveGain * 0.8;
  const double gainD = 0.822172;
  double v[4];
  _mm256_storeu_pd(v, s.y1);
  fa.y1 = v[0], fb.y1 = v[1], fc.y1 = v[2], fd.y1 = -v[3];
  _mm256_storeu_pd(v, s.y2);
  fa.y2 = v[0], fb.y2 = v[1], fc.y2 = v[2], fd.y2 = -v[3];
  // The same products the plain steps keep.
  _mm256_storeu_pd(v, s.x1);
  fa.x1 = v[0] * drive, fb.x1 = v[1], fc.x1 = v[2], fd.x1 = gainD * v[3];
  _mm256_storeu_pd(v, s.x2);
  fa.x2 = v[0] * drive, fb.x2 = v[1], fc.x2 = v[2], fd.x2 = gainD * v[3];
  if (shelf)
  {
    filters::BiquadState& st = od.mToneShelf.GetState(0, 0);
    st.x1 = _mm_cvtsd_f64(s.sx1);
    st.x2 = _mm_cvtsd_f64(s.sx2);
    st.y1 = _mm_cvtsd_f64(s.sy1);
    st.y2 = _mm_cvtsd_f64(s.sy2);
  }
}

// The guarded input: non-finite samples as silence.
DSP_WIDE_INLINE void ClearNonFinite(double* b, int m)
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

  DSP_WIDE_INLINE Ring()
  {
    at = storage + ((32 - reinterpret_cast<uintptr_t>(storage) % 32) % 32) / sizeof(double);
    for (int i = 0; i < kSlots * 4; ++i)
      at[i] = 0.0;
  }
};

template <bool kNoise, bool kShelf>
DSP_WIDE void RunLanes(OverdriveStage& od, Random& rng, double* b, int m)
{
  ClearNonFinite(b, m);
  LaneState s;
  Load(s, od, m, kShelf, kLag);
  Ring<kRing> r;
  double* ring = r.at;

  const int passes = m + kSpan;
  int p = 0;
  if (m > kSpan + 1)
  {
    for (; p < kSpan; ++p)
      Pass<true, kNoise, kShelf>(s, ring, b, m, p, rng);
    for (; p < m - 1; ++p)
      Pass<false, kNoise, kShelf>(s, ring, b, m, p, rng);
  }
  for (; p < passes; ++p)
    Pass<true, kNoise, kShelf>(s, ring, b, m, p, rng);
  Store(s, od, kShelf);
}

// The widest kernel: the same four lanes with the instructions that AVX-512 adds to four-lane
// vectors (two-source lane shifts, zeroing masks, a masked clip), the tone shelf and the
// output mix as plain scalars working some passes behind the lanes, and the passes in
// unrolled groups. Each filter still sees its samples in order with the wide kernel's
// products and sums, fused the same way: every value is the wide kernel's, bit for bit.
// Lanes lag each other by kLagW passes, the length of a group. Every call fills and drains
// that pipeline (about three lags of extra passes), and the oversampler calls the pedal four
// times per host block: a lag of 8 costs less there than 16 (four calls of 256 samples 3.2 ->
// 2.85 us), with calls of 1024 samples unchanged.
constexpr int kLagW = 8;
constexpr int kRingW = 2 * kLagW;
constexpr int kSpanW = 3 * kLagW;
constexpr int kTail = 6; // how many passes the shelf and the mix work behind lane D
static_assert(kTail < kLagW, "the tail reads slots not yet overwritten");

// The tone shelf and the output weights, one value each.
struct ShelfScalars
{
  double k0, k1, k2, na1, na2;
  double sx1, sx2, sy1, sy2;
  double tone, dullWeight;
};

// The built-in rather than the intrinsic: the intrinsic's zeroed upper halves would cost an
// instruction per operand, and the built-in is the one instruction in a function built for FMA.
DSP_WIDEST_INLINE double MulAddScalar(double a, double b, double c) { return __builtin_fma(a, b, c); }

template <bool kChecked, bool kNoise, bool kShelf>
DSP_WIDEST_INLINE void PassWidest(LaneState& s, ShelfScalars& t, const double* from, double* slot, const double* dullAt,
                              const double* filteredAt, double* bp, int m, int p, Random& rng)
{
  // Lane k takes what lane k - 1 handed on kLagW passes ago (from), lane A the input (bp, the
  // block at sample p); what the lanes hand on now goes to slot. The shelf and the mix work
  // kTail passes behind, on what lane D took and handed on then (filteredAt and dullAt, the
  // slots of passes p - kTail - kLagW and p - kTail).
  const __m256d handed = _mm256_load_pd(from);
  const double in = !kChecked || p < m ? bp[0] : 0.0;
  const __m256d xu = _mm256_permutex2var_pd(handed, _mm256_setr_epi64x(4, 0, 1, 2), _mm256_set1_pd(in));
  const __m256d y = MulAdd(s.a1, s.y1, MulAdd(s.b1, s.x1, _mm256_mul_pd(s.b0, xu)));
  if (kChecked)
  {
    // Lanes outside their samples keep their histories.
    const __m256d at = _mm256_set1_pd(static_cast<double>(p));
    const __mmask8 on = _mm256_cmp_pd_mask(at, s.first, _CMP_GE_OQ) & _mm256_cmp_pd_mask(at, s.end, _CMP_LT_OQ);
    s.y2 = _mm256_mask_mov_pd(s.y2, on, s.y1);
    s.x2 = _mm256_mask_mov_pd(s.x2, on, s.x1);
    s.y1 = _mm256_mask_mov_pd(s.y1, on, y);
    s.x1 = _mm256_mask_mov_pd(s.x1, on, xu);
  }
  else
  {
    s.y1 = y;
    s.x1 = xu;
  }
  // What the lanes hand on: zero added to A and C (as in the wide kernel, where a negative zero
  // turns positive), the clean input of its sample to B, lane D's own input to D.
  const int cleanAt = p - kLagW;
  const double clean = !kChecked || (cleanAt >= 0 && cleanAt < m) ? bp[-kLagW] : 0.0;
  const __m256d add = _mm256_maskz_permutex2var_pd(0xA, xu, _mm256_setr_epi64x(0, 4, 0, 3), _mm256_set1_pd(clean));
  // Lane A clipped at +-0.7 with the result of the wide kernel's MAXPD and MINPD, NaN passing
  // (it is never beyond the bound; the histories it reaches are cleared after the block), but
  // with logic and a compare, which need not wait for the units busy with the products and
  // sums of the pass (measured a little faster than the two). The range instruction would be
  // one step, but it turns NaN into the bound.
  const __m256d sum = _mm256_add_pd(y, add);
  const __m256i signBit = _mm256_set1_epi64x(static_cast<long long>(0x8000000000000000ull));
  const __m256d magnitude = _mm256_andnot_pd(_mm256_castsi256_pd(signBit), sum);
  const __m256d bound = _mm256_set1_pd(0.7);
  const __mmask8 beyond = _mm256_mask_cmp_pd_mask(0x1, magnitude, bound, _CMP_GT_OQ);
  // (sum & sign bit) | bound: the bound with the sum's sign.
  const __m256d handOn = _mm256_castsi256_pd(_mm256_mask_ternarylogic_epi64(
      _mm256_castpd_si256(sum), beyond, signBit, _mm256_castpd_si256(bound), 0xEA));
  _mm256_store_pd(slot, handOn);

  const int at = p - kSpanW - kTail; // the sample lane D finished kTail passes ago
  if (kChecked && !(at >= 0 && at < m))
    return;
  const double dull = dullAt[3];
  const double filtered = filteredAt[2];
  double bright = filtered;
  if (kShelf)
  {
    // The last output enters last, as the fused product.
    const double feed = MulAddScalar(t.k2, t.sx2, MulAddScalar(t.k1, t.sx1, t.k0 * filtered));
    const double rest = MulAddScalar(t.na2, t.sy2, feed);
    bright = MulAddScalar(t.na1, t.sy1, rest);
    t.sx2 = t.sx1;
    t.sx1 = filtered;
    t.sy2 = t.sy1;
    t.sy1 = bright;
  }
  double out = MulAddScalar(t.tone, bright, t.dullWeight * dull);
  if (kNoise)
  {
    const float q = static_cast<float>(rng.Next()) / 16383.5f;
    const float d = q - 1.0f;
    out += static_cast<double>(d) * 0.00001;
  }
  bp[-kSpanW - kTail] = out;
}

template <bool kNoise, bool kShelf>
DSP_WIDEST void RunLanesWidest(OverdriveStage& od, Random& rng, double* b, int m)
{
  ClearNonFinite(b, m);
  LaneState s;
  Load(s, od, m, kShelf, kLagW);
  ShelfScalars t;
  t.k0 = _mm_cvtsd_f64(s.k0), t.k1 = _mm_cvtsd_f64(s.k1), t.k2 = _mm_cvtsd_f64(s.k2);
  t.na1 = _mm_cvtsd_f64(s.na1), t.na2 = _mm_cvtsd_f64(s.na2);
  t.sx1 = _mm_cvtsd_f64(s.sx1), t.sx2 = _mm_cvtsd_f64(s.sx2);
  t.sy1 = _mm_cvtsd_f64(s.sy1), t.sy2 = _mm_cvtsd_f64(s.sy2);
  t.tone = _mm_cvtsd_f64(s.tone), t.dullWeight = _mm_cvtsd_f64(s.dullWeight);
  Ring<kRingW> r;
  double* ring = r.at;
  auto slot = [ring](int p) { return ring + (p & (kRingW - 1)) * 4; };
  auto hidden = [](double* at) {
    __asm__("" : "+r"(at));
    return at;
  };

  int p = 0;
#define OD_WIDEST_PASS(kChecked)                                                                                      \
  PassWidest<kChecked, kNoise, kShelf>(s, t, slot(p - kLagW), slot(p), hidden(slot(p - kTail)),                       \
                                       hidden(slot(p - kTail - kLagW)), b + p, m, p, rng)
  const int passes = m + kSpanW + kTail;
  if (m > kSpanW + kLagW + 1)
  {
    for (; p < kSpanW + kLagW; ++p)
      OD_WIDEST_PASS(true);
    // In groups of kLagW passes, from the first on a multiple of kLagW, the slots are fixed
    // places in the two halves of the ring, which take turns: no index arithmetic per pass, and
    // the shelf's histories move by renaming. The block pointer is hidden from the compiler
    // for each group, which would otherwise keep each input in a register for the pass that
    // takes it again as the clean signal, and broadcast it from there with a shuffle (where a
    // broadcast straight from memory is a plain load).
    static_assert(kRingW == 2 * kLagW && kSpanW % kLagW == 0, "the ring is two groups of passes");
    for (; p + kLagW <= m - 1; p += kLagW)
    {
      double* now = ring + (p & kLagW) * 4;
      const double* before = ring + ((p & kLagW) ^ kLagW) * 4;
      double* group = b + p;
      const double* readNow = now;
      const double* readBefore = before;
      __asm__("" : "+r"(group), "+r"(now), "+r"(before), "+r"(readNow), "+r"(readBefore));
#pragma GCC unroll 8
      for (int j = 0; j < kLagW; ++j)
      {
        // The tail's slots, kTail passes back: in this group's half or the one before.
        const double* dullAt = j >= kTail ? readNow + 4 * (j - kTail) : readBefore + 4 * (kLagW + j - kTail);
        const double* filteredAt = j >= kTail ? readBefore + 4 * (j - kTail) : readNow + 4 * (kLagW + j - kTail);
        PassWidest<false, kNoise, kShelf>(s, t, before + 4 * j, now + 4 * j, dullAt, filteredAt, group + j, m, p + j,
                                          rng);
      }
    }
    for (; p < m - 1; ++p)
      OD_WIDEST_PASS(false);
  }
  for (; p < passes; ++p)
    OD_WIDEST_PASS(true);
#undef OD_WIDEST_PASS
  s.sx1 = _mm_set_sd(t.sx1), s.sx2 = _mm_set_sd(t.sx2), s.sy1 = _mm_set_sd(t.sy1), s.sy2 = _mm_set_sd(t.sy2);
  Store(s, od, kShelf);
}

} // namespace

void OverdriveLanes::RunWidest(OverdriveStage& od, double* buf, int n)
{
  const bool shelf = od.mToneShelf.GetNumStages() > 0;
  if (od.mNoise)
    shelf ? RunLanesWidest<true, true>(od, od.mRandom, buf, n) : RunLanesWidest<true, false>(od, od.mRandom, buf, n);
  else
    shelf ? RunLanesWidest<false, true>(od, od.mRandom, buf, n) : RunLanesWidest<false, false>(od, od.mRandom, buf, n);
}

void OverdriveLanes::Run(OverdriveStage& od, double* buf, int n)
{
  const bool shelf = od.mToneShelf.GetNumStages() > 0;
  if (od.mNoise)
    shelf ? RunLanes<true, true>(od, od.mRandom, buf, n) : RunLanes<true, false>(od, od.mRandom, buf, n);
  else
    shelf ? RunLanes<false, true>(od, od.mRandom, buf, n) : RunLanes<false, false>(od, od.mRandom, buf, n);
}

#else

void OverdriveLanes::Run(OverdriveStage&, double*, int) {}
void OverdriveLanes::RunWidest(OverdriveStage&, double*, int) {}

#endif

} // namespace plugkit
