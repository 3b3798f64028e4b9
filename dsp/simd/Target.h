#pragma once
// How the kernels of each vector width are built. A kernel is written once, on the lane types
// of dsp/simd/Lanes.h, and compiled as up to three twins: the base one for the instruction set
// every x86-64 processor has, the wide one (AVX2 with FMA) and the widest (AVX-512); the
// dispatch in dsp/simd/Dispatch.h runs the widest twin the processor allows. Away from GCC or
// clang on x86 the wider twins compile as plain code and never run; only code written with
// the processor's own intrinsics needs DSP_X86 around it.

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define DSP_X86 1
#define DSP_WIDE __attribute__((target("avx2,fma")))
#define DSP_WIDEST __attribute__((target("avx2,fma,avx512f,avx512dq,avx512vl")))
#define DSP_WIDE_INLINE inline __attribute__((target("avx2,fma"), always_inline))
#define DSP_WIDEST_INLINE inline __attribute__((target("avx2,fma,avx512f,avx512dq,avx512vl"), always_inline))
#else
#define DSP_X86 0
#define DSP_WIDE
#define DSP_WIDEST
#define DSP_WIDE_INLINE inline __attribute__((always_inline))
#define DSP_WIDEST_INLINE inline __attribute__((always_inline))
#endif

// The kernels' helpers are always inlined: they take on the instruction set of the twin they
// are inlined into, and their lane-typed arguments never cross a call (Windows x64 does not
// align 32-byte arguments on the stack).
#define DSP_INLINE inline __attribute__((always_inline))
