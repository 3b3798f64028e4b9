#pragma once
// One choice among a kernel's twins (dsp/simd/Target.h). The twin runs through a pointer picked
// when the kernel is registered (at start-up) and again whenever ForceBaseVectors or
// HoldWideVectors change the width, never at the call.

#include <atomic>
#include <utility>

namespace plugkit {
namespace simd {

enum class Width
{
  kBase,
  kWide,
  kWidest
};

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

} // namespace simd
} // namespace plugkit
