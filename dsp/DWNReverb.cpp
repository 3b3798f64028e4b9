#include "dsp/DWNReverb.h"

#include <algorithm>
#include <cmath>

#include "dsp/Denormals.h"
#include "dsp/FiniteGuard.h"

namespace plugkit {

namespace {

constexpr double kDiffuserHz[DWNReverb::kDiffusers] = {2100.0, 3400.0, 5500.0, 8900.0, 14400.0};
constexpr double kDiffuserQ = 0.5;
constexpr double kHalfSpeedOfSound = 171.0;
constexpr double kMaxDelayMs = 2000.0;

// Period of a mode in seconds; a mode that does not exist (a dimension not set yet) gives 0.
double ModePeriod(double f)
{
  const double t = 1.0 / f;
  return (std::isfinite(t) && t > 0.0) ? t : 0.0;
}

} // namespace

DWNReverb::DWNReverb() { mLeft.assign(static_cast<size_t>(kChunkFrames), 0.0); mRight = mLeft; }

void DWNReverb::SetSampleRate(double rate)
{
  const int32_t before = mSampleRate;
  AudioProcessor::SetSampleRate(rate);
  if (mSampleRate != before || mAxial[0].GetSize() == 0)
    Update();
}

void DWNReverb::Update()
{
  const int rate = GetWorkingRate();
  auto configure = [rate](SimpleDelay& line) { line.Configure(rate, kMaxDelayMs); };
  std::for_each(std::begin(mAxial), std::end(mAxial), configure);
  std::for_each(std::begin(mTangential), std::end(mTangential), configure);
  std::for_each(std::begin(mOblique), std::end(mOblique), configure);

  for (int i = 0; i < kDiffusers; ++i)
  {
    mOutputDiffusers[i].Setup(kDiffuserHz[i] / rate, kDiffuserQ);
    mInputDiffusers[i].Setup(kDiffuserHz[i] / rate, kDiffuserQ);
  }
  mLineIndex = 0;

  // Every corner and period below is a number of samples or a fraction of the rate, so all of
  // them follow the new rate.
  DesignDamping();
  DesignLowCut();
  if (mModesSet)
    UpdateRoomModes();

  const size_t piece = static_cast<size_t>(kChunkFrames) * static_cast<size_t>(mOversampling);
  if (mLeft.size() != piece)
  {
    mLeft.assign(piece, 0.0);
    mRight.assign(piece, 0.0);
  }
}

void DWNReverb::UpdateRoomModes()
{
  mModesSet = true;
  const double X = mX, Y = mY, Z = mZ;
  for (int k = 0; k < kLinesPerGroup; ++k)
  {
    const double i = k + 1;
    const double axial[3] = {kHalfSpeedOfSound * i / X, kHalfSpeedOfSound * i / Y, kHalfSpeedOfSound * i / Z};
    const double tangential[3] = {
      kHalfSpeedOfSound * std::sqrt((i / Y) * (i / Y) + (i / Z) * (i / Z)),
      kHalfSpeedOfSound * std::sqrt((i / X) * (i / X) + (i / Z) * (i / Z)),
      kHalfSpeedOfSound * std::sqrt((i / X) * (i / X) + (i / Y) * (i / Y)),
    };
    for (int d = 0; d < 3; ++d)
    {
      const int left = d * kLinesPerGroup + k;
      const int right = left + 3 * kLinesPerGroup;
      const double ta = ModePeriod(axial[d]);
      mAxial[left].SetDelay(ta * 1008.0);
      mAxial[right].SetDelay(ta * 1000.0);
      const double tt = ModePeriod(tangential[d]);
      mTangential[left].SetDelay(tt * 1000.0);
      mTangential[right].SetDelay(tt * 1008.0);
    }
    const double oblique =
      kHalfSpeedOfSound * std::sqrt((i / Z) * (i / Z) + (i / Y) * (i / Y) + (i / X) * (i / X));
    const double to = ModePeriod(oblique);
    mOblique[k].SetDelay(to * 1001.0);
    mOblique[k + kLinesPerGroup].SetDelay(to * 1003.0);
  }
  std::fill(std::begin(mMemL), std::end(mMemL), 0.0);
  std::fill(std::begin(mMemR), std::end(mMemR), 0.0);
  mSumL = mSumR = 0.0;
}

void DWNReverb::SetDamping(double x)
{
  if (!std::isfinite(x))
    return;
  mDampingSetting = x;
  DesignDamping();
}

void DWNReverb::SetLowCut(double x)
{
  if (!std::isfinite(x))
    return;
  mLowCutSetting = x;
  DesignLowCut();
}

void DWNReverb::DesignDamping()
{
  const double f = FirstOrderFilter::ToFloat(15000.0 - mDampingSetting * 14000.0);
  auto design = [f](SimpleDelay& line) { line.mDamping.SetLowPass(f, line.mSampleRate); };
  std::for_each(std::begin(mAxial), std::end(mAxial), design);
  std::for_each(std::begin(mTangential), std::end(mTangential), design);
  std::for_each(std::begin(mOblique), std::end(mOblique), design);
}

void DWNReverb::DesignLowCut()
{
  const double x = mLowCutSetting;
  const double f = FirstOrderFilter::ToFloat(x * x * 380.0 + 20.0);
  auto design = [f](SimpleDelay& line) { line.mLowCut.SetHighPass(f, line.mSampleRate); };
  std::for_each(std::begin(mAxial), std::end(mAxial), design);
  std::for_each(std::begin(mTangential), std::end(mTangential), design);
  std::for_each(std::begin(mOblique), std::end(mOblique), design);
}

void DWNReverb::ClearNetwork()
{
  auto clear = [](SimpleDelay& line) {
    line.ClearStorage();
    line.ResetFilters();
  };
  std::for_each(std::begin(mAxial), std::end(mAxial), clear);
  std::for_each(std::begin(mTangential), std::end(mTangential), clear);
  std::for_each(std::begin(mOblique), std::end(mOblique), clear);
  for (int i = 0; i < kDiffusers; ++i)
  {
    mInputDiffusers[i].Reset();
    mOutputDiffusers[i].Reset();
  }
  std::fill(std::begin(mMemL), std::end(mMemL), 0.0);
  std::fill(std::begin(mMemR), std::end(mMemR), 0.0);
  mSumL = mSumR = 0.0;
}

void DWNReverb::ProcessSamples(double* interleaved, int nFrames)
{
  if (nFrames <= 0 || mLeft.empty())
    return;
  ScopedFlushDenormals ftz;
  const int piece = static_cast<int>(mLeft.size());
  for (int done = 0; done < nFrames; done += piece)
  {
    const int len = (nFrames - done) < piece ? (nFrames - done) : piece;
    ProcessPiece(interleaved + static_cast<size_t>(done) * 2, len);
  }
}

void DWNReverb::ProcessPiece(double* buf, int nFrames)
{
  ZeroNonFinite(buf, nFrames * 2);
  for (int d = 0; d < kDiffusers; ++d)
    mInputDiffusers[d].ProcessInterleaved(nFrames, buf);

  double* L = mLeft.data();
  double* R = mRight.data();
  for (int i = 0; i < nFrames; ++i)
  {
    L[i] = buf[2 * i];
    R[i] = buf[2 * i + 1];
  }

  const int N = std::clamp<int32_t>(mLinesPerGroup, 1, kLinesPerGroup);
  const int lines = 7 * N;
  // Settings are plain fields; a non-finite one must not reach the network.
  const double g = std::isfinite(mDecay) ? mDecay : 0.0;
  const double gain = std::isfinite(mGain) ? mGain : 0.0;
  const double norm = 1.0 / lines;

  for (int i = 0; i < nFrames; ++i)
  {
    double s = 0.0;
    for (int j = 0; j < lines; ++j)
    {
      mMemL[j] *= g;
      mMemR[j] *= g;
      s += mMemL[j] + mMemR[j];
    }
    const double c = 2.0 / (lines * 2.0) * s * gain;

    mSumL = mSumR = 0.0;
    mLineIndex = 0;
    const double inL = L[i];
    const double inR = R[i];
    auto runPair = [&](SimpleDelay& left, SimpleDelay& right) {
      const int idx = mLineIndex++;
      const double outL = left.Process(inL - mMemL[idx] + c);
      const double outR = right.Process(inR - mMemR[idx] + c);
      mMemL[idx] = outL;
      mMemR[idx] = outR;
      mSumL += outL;
      mSumR += outR;
    };
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < N; ++k)
        runPair(mAxial[d * kLinesPerGroup + k], mAxial[d * kLinesPerGroup + k + 3 * kLinesPerGroup]);
    for (int d = 0; d < 3; ++d)
      for (int k = 0; k < N; ++k)
        runPair(mTangential[d * kLinesPerGroup + k],
                mTangential[d * kLinesPerGroup + k + 3 * kLinesPerGroup]);
    for (int k = 0; k < N; ++k)
      runPair(mOblique[k], mOblique[k + kLinesPerGroup]);

    L[i] = mSumL * norm;
    R[i] = mSumR * norm;
  }

  for (int i = 0; i < nFrames; ++i)
  {
    buf[2 * i] = L[i];
    buf[2 * i + 1] = R[i];
  }
  for (int d = 0; d < kDiffusers; ++d)
    mOutputDiffusers[d].ProcessInterleaved(nFrames, buf);

  const double w = std::isfinite(mWidth) ? mWidth : 1.0;
  for (int i = 0; i < nFrames; ++i)
  {
    double mid = (buf[2 * i] + buf[2 * i + 1]) * 0.5;
    double side = (buf[2 * i] - buf[2 * i + 1]) * 0.5;
    if (!(w > 1.0))
      side *= w;
    else
    {
      mid *= 1.0 / w;
      side *= w;
    }
    buf[2 * i] = mid + side;
    buf[2 * i + 1] = mid - side;
  }

  if (!std::isfinite(mSumL) || !std::isfinite(mSumR) || !std::isfinite(buf[2 * nFrames - 1]) ||
      !std::isfinite(buf[2 * nFrames - 2]))
  {
    // Only reachable through overflow or non-finite settings: start again from silence.
    ClearNetwork();
    ZeroNonFinite(buf, nFrames * 2);
  }
}

} // namespace plugkit
