#pragma once
// Scoped flush-to-zero / denormals-are-zero for the audio thread. Recursive filters decaying
// towards silence otherwise spend most of their time on denormal numbers. The previous
// control word is restored when the scope ends.

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define PLUGKIT_HAS_MXCSR 1
#else
#define PLUGKIT_HAS_MXCSR 0
#endif

namespace plugkit {

class ScopedFlushDenormals
{
public:
  ScopedFlushDenormals()
  {
#if PLUGKIT_HAS_MXCSR
    mSaved = _mm_getcsr();
    // FTZ is bit 15, DAZ bit 6 of MXCSR.
    _mm_setcsr(mSaved | 0x8000u | 0x0040u);
#endif
  }

  ~ScopedFlushDenormals()
  {
#if PLUGKIT_HAS_MXCSR
    _mm_setcsr(mSaved);
#endif
  }

  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
  unsigned int mSaved = 0;
};

} // namespace plugkit
