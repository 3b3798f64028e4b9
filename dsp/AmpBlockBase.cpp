// The amplifier's block loop on the base kernels: two lanes, unfused, the per-sample chain to the last bit.
#include "dsp/AmpBlockRunner.h"

namespace plugkit {

void AmpBlockBase(AmpModel& m, double* buf, int n) { AmpBlockRunner::RunAnyLayout<lanes::v2, false>(m, buf, n); }

} // namespace plugkit
