#pragma once
// One choice among a kernel's twins (dsp/simd/Target.h). The twin runs through a pointer picked
// when the kernel is registered (at start-up) and again whenever ForceBaseVectors or
// HoldWideVectors change the width, never at the call.

#include <atomic>
#include <utility>

#include "dsp/simd/CpuFeatures.h"
#include "dsp/simd/Target.h"

namespace plugkit {

// The switches tests and benchmarks turn to run the narrower twins on a processor that has
// wider ones. Wide and widest twins compute the same operations in the same order and agree
// to the last bit; the base ones do not fuse multiply-adds and agree at rounding level.

// True when the wide (AVX2 with FMA) twins run: the processor has them and the base ones are
// not forced.
bool UseWideVectors();

// Forces the base (SSE2) twins (true) or lets the processor choose again (false). Not for the
// audio thread.
void ForceBaseVectors(bool force);

// True when the widest (AVX-512) twins run, for kernels that have them: the processor has
// them, and neither the base twins are forced nor the width is held at the wide ones.
bool UseWidestVectors();

// Holds the width at the wide twins (true) or lets the widest run again (false). Not for the
// audio thread.
void HoldWideVectors(bool hold);

namespace simd {

// The widest twins allowed now: what the processor has, less what the switches hold back.
Width ActiveWidth();

// Picks every registered kernel's twin again for the active width. Not for the audio thread.
void RepickKernels();

// A registered kernel, whatever its signature.
class KernelChoice
{
protected:
  using Any = void (*)();
  KernelChoice(Any base, Any wide, Any widest);
  Any Picked() const { return mRun.load(std::memory_order_relaxed); }

private:
  friend void RepickKernels();
  void Pick(Width w);

  Any mTwins[3];
  std::atomic<Any> mRun;
  KernelChoice* mNext;
};

// A kernel of signature Fn. A missing twin falls back to the next narrower one.
template <class Fn>
class Kernel : KernelChoice
{
public:
  explicit Kernel(Fn* base, Fn* wide = nullptr, Fn* widest = nullptr)
      : KernelChoice(reinterpret_cast<Any>(base), reinterpret_cast<Any>(wide), reinterpret_cast<Any>(widest))
  {}

  template <class... Args>
  inline __attribute__((always_inline)) decltype(auto) operator()(Args&&... args) const
  {
    return reinterpret_cast<Fn*>(Picked())(std::forward<Args>(args)...);
  }
};

// The twins of a kernel written once as a body K with `template <bool Fused> static R
// Run(A...)` (always inlined): the base twin unfused, the wide and widest fused, each built
// for its instruction set.
template <class K, class Fn>
struct Twins;
template <class K, class R, class... A>
struct Twins<K, R(A...)>
{
  static R Base(A... a) { return K::template Run<false>(a...); }
  DSP_WIDE static R Wide(A... a) { return K::template Run<true>(a...); }
  DSP_WIDEST static R Widest(A... a) { return K::template Run<true>(a...); }
};

// A kernel whose twins are those of the body K; kWidest false leaves the widest twin out
// (the wide one runs there).
template <class K, class Fn, bool kWidest = true>
class TwinKernel : public Kernel<Fn>
{
public:
  TwinKernel() : Kernel<Fn>(Twins<K, Fn>::Base, Twins<K, Fn>::Wide, Widest()) {}

private:
  static Fn* Widest()
  {
    if constexpr (kWidest)
      return Twins<K, Fn>::Widest;
    else
      return nullptr;
  }
};

} // namespace simd
} // namespace plugkit
