#include "dsp/OpAmpStage.h"

#include <cmath>

namespace plugkit {

namespace {
constexpr double kTwoPi = 6.283185307179586476925;

// A resistor scaled by the tolerance, truncated to whole ohms and kept in int32 range.
int32_t ScaleOhms(int32_t r, double f)
{
  const double v = static_cast<double>(r) * f;
  if (v >= 2147483647.0)
    return 2147483647;
  if (v <= -2147483647.0)
    return -2147483647;
  return static_cast<int32_t>(v);
}
} // namespace

OpAmpStage::OpAmpStage()
{
  Random rng;
  DrawTolerance(rng);
}

void OpAmpStage::DrawTolerance(Random& rng)
{
  const int r = rng.Next();
  mToleranceFactor = (static_cast<double>(r) / 32767.0 * 2.0 - 1.0) * 0.05 + 1.0;
}

void OpAmpStage::SetToleranceFactor(double f)
{
  if (!std::isfinite(f))
    f = 1.0;
  f = f < 0.95 ? 0.95 : (f > 1.05 ? 1.05 : f);
  mToleranceFactor = f;
}

void OpAmpStage::Update()
{
  if (mTolerance)
  {
    const double f = mToleranceFactor;
    mAppliedR2 = ScaleOhms(mR2, f);
    mAppliedC = mC * f;
    mAppliedR1 = ScaleOhms(mR1, f);
    mAppliedPostGain = mPostGain * f;
    mPreGain = (mAppliedPostGain != 0.0) ? 1.0 / mAppliedPostGain : 0.0;
  }
  else
  {
    mAppliedR2 = mR2;
    mAppliedC = mC;
    mAppliedR1 = mR1;
    mAppliedPostGain = mPostGain;
  }

  // A zero resistor would divide by zero; 1 ohm is the smallest part there is.
  const double r1 = mAppliedR1 > 0 ? static_cast<double>(mAppliedR1) : 1.0;
  const double r2 = static_cast<double>(mAppliedR2);
  mGain = mInverting ? -r2 / r1 : r2 / r1 + 1.0;

  if (mAppliedC <= 0.0)
    return; // no capacitor: the band-limit filter is left as it was
  const double fc = 1.0 / (kTwoPi * r2 * mAppliedC);
  mFilterActive = static_cast<double>(mSampleRate / 2) > fc;
  mBandLimitHz = mFilterActive ? fc : 0.0;
  if (mFilterActive)
  {
    if (mHighPass)
      mFilter.SetHighPass(fc, mSampleRate);
    else
      mFilter.SetLowPass(fc, mSampleRate);
  }
}

void OpAmpStage::ProcessBlock(double* buffer, int n)
{
  // Same steps as ProcessSample, with the filter history in locals for the block.
  if (n <= 0)
    return;
  const bool filter = mFilterActive;
  const double pre = mPreGain, gain = mGain, post = mAppliedPostGain;
  const bool clip = mTolerance;
  const double b0 = mFilter.b0, b1 = mFilter.b1, a1 = mFilter.a1;
  double x1 = mFilter.x1, x2 = mFilter.x2, y1 = mFilter.y1, y2 = mFilter.y2;
  for (int i = 0; i < n; ++i)
  {
    double x = buffer[i];
    if (filter)
    {
      const double y = b0 * x + b1 * x1 + a1 * y1;
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      x = y;
    }
    x = x * pre * gain;
    if (clip)
      x = SoftClip(x);
    buffer[i] = x * post;
  }
  if (filter)
  {
    mFilter.x1 = x1;
    mFilter.x2 = x2;
    mFilter.y1 = y1;
    mFilter.y2 = y2;
  }
}

} // namespace plugkit
