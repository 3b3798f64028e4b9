// The amplifier's block loop with AVX2: four lanes, multiply-adds fused.
#include "dsp/AmpBlockRunner.h"

namespace plugkit {

DSP_WIDE void AmpBlockWide(AmpModel& m, double* buf, int n)
{
  AmpBlockRunner::RunAnyLayout<lanes::v4, true>(m, buf, n);
}

} // namespace plugkit
