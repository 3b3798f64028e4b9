/*
 * Holds the width switches and the list of registered kernels, and picks every kernel's twin again
 * whenever a switch changes. ActiveWidth combines what the processor has with the switches; each
 * kernel picks once when it registers and again on RepickKernels, both under the list lock.
 */
#include "dsp/simd/Dispatch.h"

#include <mutex>

namespace plugkit {

namespace {

// Constant-initialised: kernels registering during static initialisation read them.
std::atomic<bool> gForceBase{false};
std::atomic<bool> gHoldWide{false};

} // namespace

bool UseWideVectors()
{
  return simd::DetectedWidth() >= simd::Width::kWide && !gForceBase.load(std::memory_order_relaxed);
}

void ForceBaseVectors(bool force)
{
  gForceBase.store(force, std::memory_order_relaxed);
  simd::RepickKernels();
}

bool UseWidestVectors()
{
  return simd::DetectedWidth() == simd::Width::kWidest && !gForceBase.load(std::memory_order_relaxed) &&
      !gHoldWide.load(std::memory_order_relaxed);
}

void HoldWideVectors(bool hold)
{
  gHoldWide.store(hold, std::memory_order_relaxed);
  simd::RepickKernels();
}

namespace simd {

namespace {

// Kernels register during static initialisation; the list only grows.
std::mutex gListLock;
KernelChoice* gKernels = nullptr;

} // namespace

// Forcing the base twins wins over holding the width, since UseWidestVectors checks gForceBase
// too.
Width ActiveWidth() { return UseWidestVectors() ? Width::kWidest : UseWideVectors() ? Width::kWide : Width::kBase; }

KernelChoice::KernelChoice(Any base, Any wide, Any widest) : mTwins{base, wide, widest}, mRun{base}, mNext(nullptr)
{
  std::lock_guard<std::mutex> lock(gListLock);
  Pick(ActiveWidth());
  mNext = gKernels;
  gKernels = this;
}

void KernelChoice::Pick(Width w)
{
  Any run = mTwins[0];
  // Walks down from the active width to the first twin present, so a widest width with no widest
  // twin picks the wide one; with none present, or at the base width, the base twin runs.
  for (int i = static_cast<int>(w); i > 0; --i)
    if (mTwins[i])
    {
      run = mTwins[i];
      break;
    }
  mRun.store(run, std::memory_order_relaxed);
}

void RepickKernels()
{
  std::lock_guard<std::mutex> lock(gListLock);
  const Width w = ActiveWidth();
  for (KernelChoice* k = gKernels; k; k = k->mNext)
    k->Pick(w);
}

} // namespace simd
} // namespace plugkit
