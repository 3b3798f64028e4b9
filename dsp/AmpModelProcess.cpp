// The amplifier's block entry: the block loop (dsp/AmpBlockRunner.h) at the widest vector
// width the processor allows, with denormals flushed.
#include <cstring>

#include "dsp/AmpBlockRunner.h"
#include "dsp/AmpModel.h"
#include "dsp/Denormals.h"
#include "dsp/simd/Dispatch.h"

namespace plugkit {

namespace {

simd::Kernel<void(AmpModel&, double*, int)> gRun{AmpBlockBase, AmpBlockWide, AmpBlockWidest};

} // namespace

void AmpModel::ProcessBlock(const double* input, double* output, int n)
{
  if (n <= 0)
    return;
  if (input != output)
    std::memmove(output, input, sizeof(double) * static_cast<size_t>(n));
  ProcessBlock(output, n);
}

void AmpModel::ProcessBlock(double* buf, int n)
{
  if (n <= 0)
    return;
  ScopedFlushDenormals ftz;
  gRun(*this, buf, n);
}

} // namespace plugkit
