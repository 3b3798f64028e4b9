#pragma once
// The processor's floating-point control word, for the audio thread's flush-to-zero scope
// (dsp/Denormals.h). Only x86's MXCSR is known here; elsewhere the word reads as 0 and
// setting it does nothing.

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define PLUGKIT_HAS_MXCSR 1
#else
#define PLUGKIT_HAS_MXCSR 0
#endif

namespace plugkit {
namespace simd {

// The control word as it is now.
inline unsigned int FloatControl()
{
#if PLUGKIT_HAS_MXCSR
  return _mm_getcsr();
#else
  return 0;
#endif
}

inline void SetFloatControl(unsigned int word)
{
#if PLUGKIT_HAS_MXCSR
  _mm_setcsr(word);
#else
  (void)word;
#endif
}

// `word` with subnormal results flushed to zero and subnormal inputs read as zero (MXCSR's
// FTZ, bit 15, and DAZ, bit 6).
inline unsigned int WithDenormalsFlushed(unsigned int word) { return word | 0x8000u | 0x0040u; }

} // namespace simd
} // namespace plugkit
