#include "dsp/FractionalDelayLine.h"

#include <algorithm>
#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"
#include "dsp/SoftClip.h"

namespace plugkit {

namespace {
const double kNoiseLevel = std::exp(-10.1313744091736); // about -88 dB
constexpr double kLowPass1Hz = 9688.04323504;
constexpr double kLowPass1Q = 0.549063373606;
constexpr double kLowPass2Hz = 6354.69849804;
constexpr double kLowPass2Q = 0.790569415042;
} // namespace

FractionalDelayLine::FractionalDelayLine()
  : mRing(static_cast<size_t>(kDefaultLength), 0.0)
{
  SetSampleRate(44100);
  SetDelay(mBaseDelay, 0.0);
}

void FractionalDelayLine::SetSampleRate(int rate)
{
  if (rate < 1)
    return;
  mSampleRate = rate;
  mAnalogLowPass1.Setup(kLowPass1Hz / rate, kLowPass1Q);
  mAnalogLowPass2.Setup(kLowPass2Hz / rate, kLowPass2Q);
}

void FractionalDelayLine::SetDelay(double baseMs, double modulationMs)
{
  mBaseDelay = baseMs;
  mModulation = modulationMs;
  const double L = static_cast<double>(mLength);
  mDelay = (baseMs + modulationMs) * L / ((L / static_cast<double>(mSampleRate)) * 1000.0);
}

void FractionalDelayLine::Clear()
{
  std::fill(mRing.begin(), mRing.end(), 0.0);
  mLastOut = 0.0;
  mAnalogLowPass1.Reset();
  mAnalogLowPass2.Reset();
}

void FractionalDelayLine::KeepInsideRing()
{
  // The ring is allocated once; fields written from outside must still describe it.
  const int32_t size = static_cast<int32_t>(mRing.size());
  if (mLength != size)
    mLength = size;
  if (mWritePos < 0 || mWritePos >= mLength)
    mWritePos = 0;
}

double FractionalDelayLine::ClampedDelay() const
{
  // The ring is read g whole samples back; g must stay inside 1..length - 1.
  const double maxD = static_cast<double>(mLength - 1);
  double d = mDelay;
  if (!(d >= 1.0)) // also NaN
    d = 1.0;
  if (d > maxD)
    d = maxD;
  return d;
}

inline double FractionalDelayLine::Step(double x, double d, double feedback)
{
  double v = mLastOut * feedback + x + 1e-8;
  if (mAnalog)
    v = SoftClip(v * 0.251189) * 3.98107;

  double* ring = mRing.data();
  ring[mWritePos] = v;
  if (++mWritePos >= mLength)
    mWritePos = 0;

  const int g = static_cast<int>(d); // d >= 1, so truncation is floor
  const double h = 1.0 - (d - g);
  int i = mWritePos - g;
  if (i < 0)
    i += mLength;
  double y;
  if (h == 1.0)
  {
    // An integral delay: the interpolator's coefficient would be 1, a pole on the unit circle
    // that keeps any disturbance (the noise floor, a change of delay) ringing at half the rate
    // forever. Its settled output is the sample itself, which is read directly.
    y = ring[i];
  }
  else
  {
    const int prev = (i == 0) ? mLength - 1 : i - 1;
    y = h * ring[i] + ring[prev] - h * mLastOut;
  }

  if (mNoise)
  {
    const float n = static_cast<float>(static_cast<double>(mRandom.Next()) / 16383.5 - 1.0);
    y += kNoiseLevel * static_cast<double>(n);
  }
  mLastOut = y;
  return y;
}

double FractionalDelayLine::ProcessSample(double x)
{
  KeepInsideRing();
  x = FiniteOrZero(x);
  if (mAnalog)
  {
    x = mAnalogLowPass1.ProcessSample(0, x);
    x = mAnalogLowPass2.ProcessSample(0, x);
  }
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  const double y = Step(x, ClampedDelay(), fb);
  if (!std::isfinite(y))
    Clear();
  return mLastOut;
}

void FractionalDelayLine::ProcessBlock(double* buf, int n)
{
  if (n <= 0)
    return;
  ScopedFlushDenormals ftz;
  KeepInsideRing();
  ZeroNonFinite(buf, n);
  if (mAnalog)
  {
    mAnalogLowPass1.Process(n, buf);
    mAnalogLowPass2.Process(n, buf);
  }
  const double d = ClampedDelay();
  double fb = mFeedback;
  fb = (fb >= -1.0 && fb <= 1.0) ? fb : (fb > 1.0 ? 1.0 : (fb < -1.0 ? -1.0 : 0.0));
  for (int i = 0; i < n; ++i)
    buf[i] = Step(buf[i], d, fb);
  if (!std::isfinite(mLastOut))
  {
    // Only reachable through overflow; start again from silence rather than stay stuck.
    Clear();
    ZeroNonFinite(buf, n);
  }
}

} // namespace plugkit
