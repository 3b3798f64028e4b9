#include "dsp/TriodeStage.h"

namespace plugkit {

void TriodeStage::SetCurve(int index)
{
  if (index < 0)
    index = 0;
  if (index >= kTubeCurveCount)
    index = kTubeCurveCount - 1;
  mCurveIndex = index;
  mInputCorner = static_cast<double>(GetTubeCurve(index).corner);
  mInputLowPass.SetLowPass(mInputCorner, mSampleRate);
}

void TriodeStage::SetDCCorner(int hz)
{
  mDCCorner = hz;
  mDCBlocker.SetHighPass(mDCCorner, mSampleRate);
}

void TriodeStage::SetSampleRate(int rate)
{
  mSampleRate = rate;
  mInputLowPass.SetLowPass(mInputCorner, mSampleRate);
  mDCBlocker.SetHighPass(mDCCorner, mSampleRate);
}

} // namespace plugkit
