#pragma once
// Scoped flush-to-zero / denormals-are-zero for the audio thread. Recursive filters decaying
// towards silence otherwise spend most of their time on denormal numbers. The previous
// control word is restored when the scope ends.

#include "dsp/simd/FloatControl.h"

namespace plugkit {

class ScopedFlushDenormals
{
public:
  ScopedFlushDenormals() : mSaved(simd::FloatControl()) { simd::SetFloatControl(simd::WithDenormalsFlushed(mSaved)); }

  ~ScopedFlushDenormals() { simd::SetFloatControl(mSaved); }

  ScopedFlushDenormals(const ScopedFlushDenormals&) = delete;
  ScopedFlushDenormals& operator=(const ScopedFlushDenormals&) = delete;

private:
  unsigned int mSaved;
};

} // namespace plugkit
