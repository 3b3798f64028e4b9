#pragma once
// a * b + c for the vector kernels. The wide and widest kernels (compiled for AVX2 or AVX-512,
// both of which come with FMA here) fuse it into one instruction with one rounding; the base
// kernels round the product and the sum apart. The two differ at rounding level only, far
// below anything audible. A fused step is also one instruction in a filter's recursion
// instead of two, which is where most kernels wait: write the recursive term as `a * b` so
// the rest is computed off the recursion.
//
// V is double or a vector of 2, 4 or 8 doubles (vector_size 16, 32 or 64). Fused code only
// compiles to FMA inside a function built for it (target("avx2,fma") or wider); it is
// expanded there, after inlining, so this helper itself needs no target.

#include "dsp/simd/Target.h"

#if defined(__clang__)
// clang fuses a * b + c where contraction is allowed, inside the function it is compiled in.
#define PLUGKIT_FMA_BY_BUILTINS 0
#elif DSP_X86
#include <immintrin.h> // declares the builtins below for the functions built for them
#define PLUGKIT_FMA_BY_BUILTINS 1
#else
#define PLUGKIT_FMA_BY_BUILTINS 0
#endif

namespace plugkit {

// The vector arguments never cross a call: the helper is always inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <bool Fused, class V>
DSP_INLINE V MulAdd(V a, V b, V c)
{
  if constexpr (Fused)
  {
#if PLUGKIT_FMA_BY_BUILTINS
    if constexpr (sizeof(V) == 8)
      return __builtin_fma(a, b, c);
    else if constexpr (sizeof(V) == 16)
      return __builtin_ia32_vfmaddpd(a, b, c);
    else if constexpr (sizeof(V) == 32)
      return __builtin_ia32_vfmaddpd256(a, b, c);
    else
      return __builtin_ia32_vfmaddpd512_mask(a, b, c, static_cast<__mmask8>(-1), _MM_FROUND_CUR_DIRECTION);
#elif defined(__clang__)
#pragma clang fp contract(fast)
    return a * b + c;
#endif
  }
  return a * b + c;
}

#pragma GCC diagnostic pop

} // namespace plugkit
