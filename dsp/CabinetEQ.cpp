#include "dsp/CabinetEQ.h"

#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"
#include "dsp/filters/SectionChain.h"
#include "dsp/filters/StaggeredSections.h"

namespace plugkit {

namespace {
// Sections of the five filters together (2 + 1 + 1 + 1 + 2 at most as designed).
constexpr int kMaxSections = 16;
} // namespace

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
  // Every section of the five filters in one chain, all advancing together in one pass (one
  // per vector lane): a section's recursion then overlaps with the others' instead of each
  // waiting alone.
  filters::BiquadCoeffs k[kMaxSections];
  filters::BiquadState* st[kMaxSections];
  int count = 0;
  auto gather = [&](auto& cascade) {
    for (int i = 0; i < cascade.GetNumStages() && count < kMaxSections; ++i)
    {
      k[count] = cascade.GetStage(i);
      st[count] = &cascade.GetState(0, i);
      ++count;
    }
  };
  gather(mLowCut);
  gather(mLowMidBoost);
  gather(mUpperMidCut);
  gather(mTrebleShelf);
  gather(mHighCut);
  filters::BiquadState s[kMaxSections];
  for (int i = 0; i < count; ++i)
    s[i] = *st[i];
  // A NaN or infinity inside a section's history would silence the cabinet for good: the
  // staggered run takes such input as silence as it reads it, the plain chain after a pass.
  if (count <= filters::kMaxStaggeredSections)
    filters::ProcessSectionsStaggered(k, s, count, buffer, n);
  else
  {
    ZeroNonFinite(buffer, n);
    filters::ProcessSections(k, s, count, buffer, n);
  }
  for (int i = 0; i < count; ++i)
    *st[i] = s[i];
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
