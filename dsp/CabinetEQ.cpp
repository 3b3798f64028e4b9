#include "dsp/CabinetEQ.h"

#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"

namespace plugkit {

void CabinetEQ::SetSampleRate(double rate)
{
  if (!(rate > 0.0))
    return; // keep the last design rather than divide by zero
  mLowCut.Setup(3, 80.0 / rate);
  mLowMidBoost.Setup(300.0 / rate, 8.0, 2.0);
  mUpperMidCut.Setup(1500.0 / rate, -9.0, 1.5);
  mTrebleShelf.Setup(4000.0 / rate, 10.0, 0.7);
  mHighCut.Setup(4, 7000.0 / rate);
}

void CabinetEQ::ProcessBlock(double* buffer, int n)
{
  if (n <= 0)
    return;
  ScopedFlushDenormals ftz;
  // A NaN or infinity inside a section's history would silence the cabinet for good.
  ZeroNonFinite(buffer, n);
  mLowCut.Process(n, buffer);
  mLowMidBoost.Process(n, buffer);
  mUpperMidCut.Process(n, buffer);
  mTrebleShelf.Process(n, buffer);
  mHighCut.Process(n, buffer);
  if (!std::isfinite(buffer[n - 1]))
  {
    // Only reachable through overflow: start again from silence.
    mLowCut.Reset();
    mLowMidBoost.Reset();
    mUpperMidCut.Reset();
    mTrebleShelf.Reset();
    mHighCut.Reset();
    ZeroNonFinite(buffer, n);
  }
}

} // namespace plugkit
