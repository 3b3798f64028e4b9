// The amplifier's block loop with AVX-512: eight lanes, multiply-adds fused.
#include "dsp/AmpBlockRunner.h"

namespace plugkit {

DSP_WIDEST void AmpBlockWidest(AmpModel& m, double* buf, int n)
{
  AmpBlockRunner::RunAnyLayout<lanes::v8, true>(m, buf, n);
}

} // namespace plugkit
