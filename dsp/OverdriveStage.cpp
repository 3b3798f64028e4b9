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
  // Every step of the pedal for one sample before the next, with all filter histories in
  // locals: the same operations in the same order as running each step over the whole block.
  FirstOrderFilter fa = mFilterA, fb = mFilterB, fc = mFilterC, fd = mFilterD;
  const bool shelf = mToneShelf.GetNumStages() > 0;
  const filters::BiquadCoeffs k = mToneShelf.GetStage(0);
  filters::BiquadState st = mToneShelf.GetState(0, 0);
  const double drive = mDriveGain * 0.8;
  const bool soft = mSoftSaturation;
  const bool noise = mNoise;
  const double tone = mTone;
  const double level = mLevel;
  const double taper = mLevelTaper ? (1.0 - 0.7 * mDriveCurve) : 1.0;
  for (int i = 0; i < n; ++i)
  {
    const double clean = std::isfinite(buf[i]) ? buf[i] : 0.0;
    double x = fa.Process(clean * drive);
    if (soft)
      x = x > 0.0 ? 1.0 - std::exp(-x) : -(1.0 - std::exp(-std::fabs(x)));
    else
      x = x > 0.7 ? 0.7 : (x < -0.7 ? -0.7 : x);
    x = fb.Process(x);
    x += clean;
    if (soft)
      x = Saturate(x);
    x = fc.Process(x);

    const double dull = x - fd.Process(0.822172 * x);
    const double bright = shelf ? st.Step(k, x) : x;
    double out = (1.0 - tone) * dull + tone * bright;
    out = out * level * taper;
    if (soft)
      out = Saturate(kOutputPreGain * out);
    if (noise)
    {
      const float q = static_cast<float>(mRandom.Next()) / 16383.5f;
      const float d = q - 1.0f;
      out += static_cast<double>(d) * 0.00001;
    }
    buf[i] = out;
  }
  mFilterA = fa;
  mFilterB = fb;
  mFilterC = fc;
  mFilterD = fd;
  if (shelf)
    mToneShelf.GetState(0, 0) = st;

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
