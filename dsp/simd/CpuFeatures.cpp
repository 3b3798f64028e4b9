/*
 * Asks the processor once for the widest kernel instruction set it runs; off x86, or without both
 * AVX2 and FMA, the answer is the base width.
 */
#include "dsp/simd/CpuFeatures.h"

#include "dsp/simd/Target.h"

namespace plugkit {
namespace simd {

namespace {

Width Detect()
{
#if DSP_X86
  __builtin_cpu_init();
  if (!(__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")))
    return Width::kBase;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
    return Width::kWidest;
  return Width::kWide;
#else
  return Width::kBase;
#endif
}

} // namespace

Width DetectedWidth()
{
  // Detected on the first call only.
  static const Width detected = Detect();
  return detected;
}

} // namespace simd
} // namespace plugkit
