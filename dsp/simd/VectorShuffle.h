#pragma once
// Picks four lanes out of two four-lane vectors (indices 0-3 the first, 4-7 the second).
// g++ and clang name this builtin differently; the fuzz build compiles with clang.
#if defined(__clang__)
#define DSP_SHUFFLE4(a, b, i0, i1, i2, i3) __builtin_shufflevector((a), (b), i0, i1, i2, i3)
#else
#define DSP_SHUFFLE4(a, b, i0, i1, i2, i3) __builtin_shuffle((a), (b), v4i{i0, i1, i2, i3})
#endif
