/*
 * Detects on first query whether the processor has AVX2 with FMA, and also the AVX-512 subsets. It
 * combines that with two relaxed atomic switches. Each change of a switch has simd::RepickKernels
 * choose the kernels again.
 */
#include "dsp/CpuFeatures.h"

#include <atomic>

#include "dsp/simd/Dispatch.h"
#include "dsp/simd/Target.h"

namespace plugkit {

namespace {

bool DetectWide()
{
#if DSP_X86
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  // Non-x86 builds never use the wide kernels.
  return false;
#endif
}

bool DetectWidest()
{
#if DSP_X86
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx512f") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
#else
  return false;
#endif
}

std::atomic<bool> gForceBase{false};
std::atomic<bool> gHoldWide{false};

} // namespace

bool UseWideVectors()
{
  // As a function-local static, detection runs once, on the first call.
  static const bool wide = DetectWide();
  return wide && !gForceBase.load(std::memory_order_relaxed);
}

void ForceBaseVectors(bool force)
{
  gForceBase.store(force, std::memory_order_relaxed);
  simd::RepickKernels();
}

bool UseWidestVectors()
{
  static const bool widest = DetectWidest();
  return widest && !gForceBase.load(std::memory_order_relaxed) && !gHoldWide.load(std::memory_order_relaxed);
}

void HoldWideVectors(bool hold)
{
  gHoldWide.store(hold, std::memory_order_relaxed);
  simd::RepickKernels();
}

} // namespace plugkit
