#pragma once
// What the processor offers the kernels: the widest of their instruction sets it runs.
// Detection only; which twins run (the processor's choice less what tests hold back) is
// dsp/simd/Dispatch.h's.

namespace plugkit {
namespace simd {

enum class Width
{
  kBase,  // SSE2: every x86-64 processor, and plain code elsewhere
  kWide,  // AVX2 with FMA
  kWidest // AVX-512 (F, DQ, VL) as well
};

// Asked of the processor once; the same answer on every call.
Width DetectedWidth();

} // namespace simd
} // namespace plugkit
