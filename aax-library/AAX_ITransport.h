#pragma once

// The transport interface: the library's wrapper implements it, and the host's
// render-call transport object has the same shape, so its table follows the
// host compiler's layout (see AAX_AbiDestructor.h).

#include <cstdint>

#include "aax-library/AAX_AbiDestructor.h"
#include "aax-library/AAX_Result.h"

class AAX_ITransport
{
public:
  AAX_DECLARE_BOUNDARY_DESTRUCTOR(AAX_ITransport)
  virtual AAX_Result GetTempo(double* tempo) const = 0;
  virtual AAX_Result GetMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual AAX_Result GetIsPlaying(bool* playing) const = 0;
  virtual AAX_Result GetTickPosition(int64_t* ticks) const = 0;
  virtual AAX_Result GetLoopRange(bool* looping, int64_t* loopStart, int64_t* loopEnd) const = 0;
  virtual AAX_Result GetSamplePosition(int64_t* sampleLocation) const = 0;
  // Further queries, passed on unchanged.
  virtual AAX_Result Operation7(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation8(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation9(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation10(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation11(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation12(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation13(void* a, void* b, void* c) const = 0;
  virtual AAX_Result Operation14(void* a, void* b, void* c) const = 0;
};
