#pragma once
// A pointer the compiler cannot follow: it then keeps no value read through it in a register
// in place of reading it again, and shares no computation on what it reads with code that read
// the same memory through another pointer.

#include "dsp/simd/Target.h"

namespace plugkit {
namespace simd {

template <class T>
DSP_INLINE T* Hidden(T* at)
{
  __asm__("" : "+r"(at));
  return at;
}

} // namespace simd
} // namespace plugkit
