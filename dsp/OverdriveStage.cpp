#include "dsp/OverdriveStage.h"

#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"

namespace plugkit {

namespace {

// Rational saturator of the soft-saturation mode.
inline double Saturate(double v)
{
  const double w = 3.0 * v;
  double s = w / (0.37011709966 * w * w + 1.1605589854) + 0.1071000671 * w;
  s = s > 1.0 ? 1.0 : (s < -1.0 ? -1.0 : s);
  return s * 0.33;
}

const double kDriveGainScale = std::exp(4.7202994406377); // about 112.2018 (41 dB)
const double kDriveGainFloor = std::exp(2.4177143476437); // about 11.2202 (21 dB)
const double kOutputPreGain = std::exp(2.40620142217873); // about 11.09

} // namespace

OverdriveStage::OverdriveStage()
  : mScratch{}
{
  mFilterB.SetLowPass(20000.0, 44100.0);
  SetSampleRate(44100);
}

void OverdriveStage::SetSampleRate(int rate)
{
  if (rate < 1)
    return;
  const double fs = rate;
  mFilterA.SetHighPass(720.0, fs);
  mFilterB.SetLowPass(mCutoff, fs);
  mFilterC.SetLowPass(723.4, fs);
  mFilterD.SetHighPass(3170.0, fs);
  mToneShelf.Setup(1600.0 / fs, 15.0, 0.707);
  mSampleRate = rate;
}

void OverdriveStage::SetDrive(double n)
{
  if (!std::isfinite(n))
    return;
  n = n < 0.0 ? 0.0 : (n > 1.0 ? 1.0 : n);
  const double g = n * n * n * n;
  mDriveCurve = g;
  mDriveGain = kDriveGainScale * g + kDriveGainFloor;
  mCutoff = 20000.0 - 12000.0 * g;
  mFilterB.SetLowPass(mCutoff, mSampleRate);
}

void OverdriveStage::ProcessBlock(double* buffer, int n)
{
  if (mBypass || n <= 0)
    return;
  ScopedFlushDenormals ftz;
  for (int done = 0; done < n; done += kMaxBlock)
  {
    const int len = (n - done) < kMaxBlock ? (n - done) : kMaxBlock;
    ProcessChunk(buffer + done, len);
  }
}

void OverdriveStage::ProcessChunk(double* buf, int n)
{
  ZeroNonFinite(buf, n);
  double* clean = mScratch;
  for (int i = 0; i < n; ++i)
    clean[i] = buf[i];

  const double drive = mDriveGain * 0.8;
  for (int i = 0; i < n; ++i)
    buf[i] *= drive;
  mFilterA.Process(buf, n);

  if (mSoftSaturation)
  {
    for (int i = 0; i < n; ++i)
    {
      const double x = buf[i];
      buf[i] = x > 0.0 ? 1.0 - std::exp(-x) : -(1.0 - std::exp(-std::fabs(x)));
    }
  }
  else
  {
    for (int i = 0; i < n; ++i)
      buf[i] = buf[i] > 0.7 ? 0.7 : (buf[i] < -0.7 ? -0.7 : buf[i]);
  }

  mFilterB.Process(buf, n);
  for (int i = 0; i < n; ++i)
    buf[i] += clean[i];

  if (mSoftSaturation)
    for (int i = 0; i < n; ++i)
      buf[i] = Saturate(buf[i]);
  mFilterC.Process(buf, n);

  // Dull branch into the scratch (the clean copy is no longer needed), bright branch in place.
  double* dull = mScratch;
  for (int i = 0; i < n; ++i)
    dull[i] = buf[i] - mFilterD.Process(0.822172 * buf[i]);
  mToneShelf.Process(n, buf);

  const double tone = mTone;
  const double level = mLevel;
  const double taper = mLevelTaper ? (1.0 - 0.7 * mDriveCurve) : 1.0;
  for (int i = 0; i < n; ++i)
  {
    double out = (1.0 - tone) * dull[i] + tone * buf[i];
    out = out * level * taper;
    if (mSoftSaturation)
      out = Saturate(kOutputPreGain * out);
    if (mNoise)
    {
      const float q = static_cast<float>(mRandom.Next()) / 16383.5f;
      const float d = q - 1.0f;
      out += static_cast<double>(d) * 0.00001;
    }
    buf[i] = out;
  }

  ResetStateIfNotFinite(buf[n - 1]);
}

void OverdriveStage::ResetStateIfNotFinite(double lastOut)
{
  mFilterA.ClearIfNotFinite();
  mFilterB.ClearIfNotFinite();
  mFilterC.ClearIfNotFinite();
  mFilterD.ClearIfNotFinite();
  if (!std::isfinite(lastOut))
    mToneShelf.Reset();
}

} // namespace plugkit
