#pragma once
// The lane types of the kernels and the helpers every kernel needs, for two lanes of doubles
// (SSE2), four (AVX2) or eight (AVX-512). A kernel is a template on the lane type and compiles
// to the instructions of the twin it is inlined into (dsp/simd/Target.h). Include only from
// .cpp files, or headers only .cpp files include: the lane types never cross a function
// boundary that is not inlined.

#pragma GCC diagnostic ignored "-Wpsabi"

#include <cstdint>

#include "dsp/simd/Target.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if DSP_X86 && !defined(__clang__)
#include <immintrin.h> // declares the wider builtins the helpers below expand in the twins built for them
#endif

namespace plugkit {
namespace simd {

typedef double v2 __attribute__((vector_size(16)));
typedef long long v2i __attribute__((vector_size(16)));
typedef int32_t v2w __attribute__((vector_size(8)));
typedef float v4f __attribute__((vector_size(16)));

typedef double v4 __attribute__((vector_size(32)));
typedef long long v4i __attribute__((vector_size(32)));
typedef int32_t v4w __attribute__((vector_size(16)));
typedef float v8f __attribute__((vector_size(32)));

typedef double v8 __attribute__((vector_size(64)));
typedef long long v8i __attribute__((vector_size(64)));
typedef int32_t v8w __attribute__((vector_size(32)));
typedef float v16f __attribute__((vector_size(64)));

// The integer and narrower types that go with a lane type.
template <class V>
struct Kinds;
template <>
struct Kinds<v2>
{
  static constexpr int kWidth = 2;
  typedef v2i Bits;
  typedef v2w Index;
  typedef v4f Floats2;
};
template <>
struct Kinds<v4>
{
  static constexpr int kWidth = 4;
  typedef v4i Bits;    // same-size integers (masks, bit patterns)
  typedef v4w Index;   // 32-bit integers, one per lane
  typedef v8f Floats2; // two floats per lane
};
template <>
struct Kinds<v8>
{
  static constexpr int kWidth = 8;
  typedef v8i Bits;
  typedef v8w Index;
  typedef v16f Floats2;
};

// The lane type of W doubles.
template <int W>
struct DoublesOf;
template <>
struct DoublesOf<2>
{
  typedef v2 type;
};
template <>
struct DoublesOf<4>
{
  typedef v4 type;
};
template <>
struct DoublesOf<8>
{
  typedef v8 type;
};
template <int W>
using Doubles = typename DoublesOf<W>::type;

// v in every lane, exactly (V{} + v would turn -0 into +0). As a shuffle of the first lane: g++
// builds a vector listed element by element one element at a time where only some of its lanes
// are used later (eight masked loads for a lane-0 input under AVX-512), and a shuffle is one
// broadcast.
template <class V>
DSP_INLINE V Splat(double v)
{
  const V first = {v};
  if constexpr (Kinds<V>::kWidth == 2)
    return __builtin_shufflevector(first, first, 0, 0);
  else if constexpr (Kinds<V>::kWidth == 4)
    return __builtin_shufflevector(first, first, 0, 0, 0, 0);
  else
    return __builtin_shufflevector(first, first, 0, 0, 0, 0, 0, 0, 0, 0);
}

// The lanes of a and b (indices 0..W - 1 the first's, W..2W - 1 the second's) in the order
// listed, as many as listed (fewer or more than W make a narrower or wider vector).
template <int... kIndex, class V>
DSP_INLINE auto Shuffle(V a, V b)
{
  return __builtin_shufflevector(a, b, kIndex...);
}

// Loads and stores at any address, through any type of the same elements (doubles, or the
// integers and pointers of a lane list).
template <class V, class T>
DSP_INLINE V Load(const T* p)
{
  V v;
  __builtin_memcpy(&v, p, sizeof(v));
  return v;
}

template <class T, class V>
DSP_INLINE void Store(T* p, V v)
{
  __builtin_memcpy(p, &v, sizeof(v));
}

// The same where p is on a boundary of the vector's size.
template <class V>
DSP_INLINE V LoadAligned(const double* p)
{
  return Load<V>(static_cast<const double*>(__builtin_assume_aligned(p, sizeof(V))));
}

template <class V>
DSP_INLINE void StoreAligned(double* p, V v)
{
  Store(static_cast<double*>(__builtin_assume_aligned(p, sizeof(V))), v);
}

// An eight-lane vector as two halves of four: rows of four read into either half, written
// from either half, or read into both. g++ builds each of these from plain shuffles as a
// full-width lane shuffle beside a plain load or store; with its builtins they are the insert,
// extract and broadcast instructions that take a half straight from or to memory. For the
// widest twins only (the builtins need AVX-512 where they are expanded).
DSP_INLINE v4 LowHalf(v8 v) { return __builtin_shufflevector(v, v, 0, 1, 2, 3); }

DSP_INLINE v4 HighHalf(v8 v)
{
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_extractf64x4_mask(v, 1, v4{}, static_cast<unsigned char>(-1));
#else
  return __builtin_shufflevector(v, v, 4, 5, 6, 7);
#endif
}

DSP_INLINE v8 LoadHalves(const double* lo, const double* hi)
{
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_insertf64x4_mask(__builtin_ia32_pd512_256pd(Load<v4>(lo)), Load<v4>(hi), 1, v8{},
                                         static_cast<unsigned char>(-1));
#else
  return __builtin_shufflevector(Load<v4>(lo), Load<v4>(hi), 0, 1, 2, 3, 4, 5, 6, 7);
#endif
}

DSP_INLINE void StoreHalves(double* lo, double* hi, v8 v)
{
  Store(lo, LowHalf(v));
  Store(hi, HighHalf(v));
}

// The four doubles at p (on a boundary of 32 bytes) in both halves.
DSP_INLINE v8 LoadTwice(const double* p)
{
  const v4 half = LoadAligned<v4>(p);
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_broadcastf64x4_512(half, v8{}, static_cast<unsigned char>(-1));
#else
  return __builtin_shufflevector(half, half, 0, 1, 2, 3, 0, 1, 2, 3);
#endif
}

// The lanes of `values` whose `keep` lane is set (all bits), in order, written to out[0..8)
// (what follows them there is unspecified); returns how many. One compress instruction in the
// widest twins with g++ (its builtins need AVX-512 where they are expanded); elsewhere lane
// by lane.
DSP_INLINE int StoreKept(int32_t* out, v8w values, v8w keep)
{
#if DSP_X86 && !defined(__clang__)
  const unsigned char mask = __builtin_ia32_cvtd2mask256(keep);
  Store(out, __builtin_ia32_compresssi256_mask(values, v8w{}, mask));
  return __builtin_popcount(mask);
#else
  int count = 0;
  for (int i = 0; i < 8; ++i)
    if (keep[i])
      out[count++] = values[i];
  return count;
#endif
}

// Four lanes' conversions and the table read of a curve's neighbouring samples, for the wide
// twins. g++ splits the plain conversions of four lanes into halves; its builtins are the one
// instruction each (they need AVX2 where they are expanded). Elsewhere plain code.
DSP_INLINE v4w TruncateToInt32(v4 x) { return __builtin_convertvector(x, v4w); }

DSP_INLINE v4 ToDoubles(v4w x)
{
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_cvtdq2pd256(x);
#else
  return __builtin_convertvector(x, v4);
#endif
}

DSP_INLINE v4 ToDoubles(v4f x)
{
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_cvtps2pd256(x);
#else
  return __builtin_convertvector(x, v4);
#endif
}

// For every lane i that `keep` marks (all bits set) the floats table[index[i]] and
// table[index[i] + 1]: firsts and seconds; the other lanes read nothing and give zeros. One
// gather of eight-byte pairs and one lane permutation with g++ on x86.
DSP_INLINE void GatherNeighbours(const float* table, v4w index, v4i keep, v4f& firsts, v4f& seconds)
{
#if DSP_X86 && !defined(__clang__)
  // The gather merges into its destination. A mask that is not a constant makes g++ clear the
  // destination first, which ties the gather to nothing; with one known to be whole it takes
  // any register, often one the previous gather's result went through, and every gather then
  // waits for the one before.
  const v4i pairs = __builtin_ia32_gathersiv4di(v4i{}, reinterpret_cast<const long long*>(table), index, keep, 4);
  const v8f split = __builtin_ia32_permvarsf256((v8f)pairs, v8w{0, 2, 4, 6, 1, 3, 5, 7});
  firsts = __builtin_shufflevector(split, split, 0, 1, 2, 3);
  seconds = __builtin_ia32_vextractf128_ps256(split, 1);
#else
  for (int i = 0; i < 4; ++i)
  {
    firsts[i] = keep[i] ? table[index[i]] : 0.0f;
    seconds[i] = keep[i] ? table[index[i] + 1] : 0.0f;
  }
#endif
}

// The lanes of `yes` where the mask is set, of `no` elsewhere.
template <class V, class M>
DSP_INLINE V Select(M mask, V yes, V no)
{
  typedef typename Kinds<V>::Bits B;
  return (V)(((B)mask & (B)yes) | (~(B)mask & (B)no));
}

// Select for four lanes as the floating-point blend, the mask from a comparison (each lane's
// bits all set or all clear): Select's bit operations run in the integer domain, which costs
// a crossing each way on some processors. For the wide twins with g++ (the builtin needs AVX
// where it is expanded).
DSP_INLINE v4 Blend(v4i mask, v4 yes, v4 no)
{
#if DSP_X86 && !defined(__clang__)
  return __builtin_ia32_blendvpd256(no, yes, (v4)mask);
#else
  return Select(mask, yes, no);
#endif
}

template <class V>
DSP_INLINE V Abs(V x)
{
  typedef typename Kinds<V>::Bits B;
  return (V)((B)x & (B{} + 0x7fffffffffffffffLL));
}

// a < b ? a : b lane by lane, which is b where either is NaN: the processor's minimum, one
// instruction (g++ does not find it in the select) for two or four lanes.
template <class V>
DSP_INLINE V MinOr2nd(V a, V b)
{
#if DSP_X86 && !defined(__clang__)
  if constexpr (sizeof(V) == 16)
    return __builtin_ia32_minpd(a, b);
  else if constexpr (sizeof(V) == 32)
    return __builtin_ia32_minpd256(a, b);
#endif
  return Select(a < b, a, b);
}

// a > b ? a : b lane by lane, which is b where either is NaN: the processor's maximum.
template <class V>
DSP_INLINE V MaxOr2nd(V a, V b)
{
#if DSP_X86 && !defined(__clang__)
  if constexpr (sizeof(V) == 16)
    return __builtin_ia32_maxpd(a, b);
  else if constexpr (sizeof(V) == 32)
    return __builtin_ia32_maxpd256(a, b);
#endif
  return Select(a > b, a, b);
}

// Lanes 0 of a and b, and lanes 1 of a and b: SSE2's unpacks. The instructions themselves,
// where the processor has them: g++ folds the plain shuffles into the vectors built from them,
// element by element, through memory.
DSP_INLINE v2 Firsts(v2 a, v2 b)
{
#if defined(__SSE2__)
  return (v2)_mm_unpacklo_pd((__m128d)a, (__m128d)b);
#else
  return Shuffle<0, 2>(a, b);
#endif
}

DSP_INLINE v2 Seconds(v2 a, v2 b)
{
#if defined(__SSE2__)
  return (v2)_mm_unpackhi_pd((__m128d)a, (__m128d)b);
#else
  return Shuffle<1, 3>(a, b);
#endif
}

// x > bound ? bound : (x < -bound ? -bound : x), NaN passing through. Without branches where
// the processor has the scalar minimum and maximum (they give their second operand for NaN):
// a branch here is mispredicted at nearly every crossing of the bound, and the compiler keeps
// one for the plain expression.
DSP_INLINE double HoldWithin(double x, double bound)
{
#if defined(__SSE2__)
  const __m128d lo = _mm_max_sd(_mm_set_sd(-bound), _mm_set_sd(x));
  return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(bound), lo));
#else
  return x > bound ? bound : (x < -bound ? -bound : x);
#endif
}

// Finite lanes kept, infinities and NaN replaced by 0.
template <class V>
DSP_INLINE V ZeroNonFinite(V x)
{
  typedef typename Kinds<V>::Bits B;
  return (V)((B)x & (B)(Abs(x) <= 1.7976931348623157e308));
}

} // namespace simd
} // namespace plugkit
