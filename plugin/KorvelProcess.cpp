// Reset and block processing: pedal (oversampled), amplifier, spring reverb, DC blocker,
// cabinet, mixer gain into the oversampled triode, stereo delay and room reverb.

#include <cmath>
#include <cstring>

#include "dsp/FiniteGuard.h"
#include "dsp/Denormals.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/HostIds.h"

namespace korvel {

using namespace plugkit;

namespace {

constexpr double kLn10Over20 = 0.1151292546497;

// Oversampler stages, factor and latency for k = floor(192000 / rate).
struct OversamplingChoice
{
  int stages;
  int factor;
  int latency;
};

OversamplingChoice ChooseOversampling(int rate)
{
  switch (static_cast<int>(std::floor(192000.0 / rate)))
  {
    case 2: return {1, 2, 8};
    case 4: return {2, 4, 10};
    case 8: return {3, 8, 10};
    default: return {0, 1, 0};
  }
}

// Host input that is not a finite number would otherwise stay in the chain's filter states.
void CopyFinite(double* dest, const double* src, int n)
{
  for (int i = 0; i < n; ++i)
    dest[i] = FiniteOrZero(src[i]);
}

} // namespace

void KorvelGravelstomp::OnReset()
{
  const double rate = GetSampleRate();
  const int blockSize = GetBlockSize();
  // A rate that is not a usable whole number of hertz keeps the set-up there is: below 1 Hz
  // every design divides by zero, and beyond int's range the conversion is undefined.
  if (!(rate >= 1.0 && rate < 2147483648.0))
    return;
  if (rate == static_cast<double>(mPrevSampleRate) && blockSize == mPrevBlockSize)
    return;

  OwnDspWaiting();

  mOversamplerPedal = std::make_unique<HalfBandOversampler>(HalfBandOversampler::kNone, true, 1, 1);
  mOversamplerAmp = std::make_unique<HalfBandOversampler>(HalfBandOversampler::kNone, true, 1, 1);
  ++mRebuildCount;

  mPrevSampleRate = static_cast<int>(rate);
  mPrevBlockSize = blockSize;

  const OversamplingChoice os = ChooseOversampling(mPrevSampleRate);
  mOversampling = os.factor;
  for (HalfBandOversampler* o : {mOversamplerPedal.get(), mOversamplerAmp.get()})
  {
    o->SetFactor(os.stages);
    o->Reset(mPrevBlockSize);
  }

  const int fs = mPrevSampleRate;
  const int osRate = mOversampling * fs;

  mOverdrive.SetSampleRate(osRate);
  mOverdrive.mNoise = false;
  mOverdrive.mSoftSaturation = false;
  mOverdrive.mLevelTaper = true;

  ResetTriode();

  mAmp.SetSampleRate(fs);

  for (int side = 0; side < 2; ++side)
  {
    FractionalDelayLine& line = side == 0 ? mDelayL : mDelayR;
    line.SetSampleRate(fs);
    line.mAnalog = true;
    line.mNoise = false;
    SetDelayMs(side, mDelayMs[side]);
  }

  mDCBlocker.SetHighPass(10.0, fs);
  mCabinet.SetSampleRate(fs);

  mSpring.SetSampleRate(fs);
  mSpring.SetTime(52.0);
  mSpring.SetFrequency(180.0);
  mSpring.SetCutoff(4200.0);
  mSpring.SetDecay(0.7);

  ConfigureEffectRoom(mRoomReverb, fs);

  // Written once here, so that no block is the first to touch their pages.
  for (double* scratch : {mWork, mSpringScratch, mDelayScratch})
    std::memset(scratch, 0, sizeof(double) * kScratchSize);
  std::memset(mRoomScratch, 0, sizeof(mRoomScratch));

  // Settings changed while the set-up was replaced apply to the new set-up.
  ApplyPending();
  ReleaseDsp();

  SetLatency(os.latency);
  // The delay (feedback up to 100%) and both reverbs ring on for tens of seconds: every host
  // is told so, or it cuts the echoes off once the input has been silent for a while.
  SetTailSize(kLongTailSize);
}

void KorvelGravelstomp::ResetTriode()
{
  mTriode.SetCurve(mTriodeCurve); // takes the curve's corner as the input corner
  mTriode.SetCathodeResistance(1500.0);
  mTriode.SetAnodeResistance(mTriodeAnodeResistance > 0.0 ? mTriodeAnodeResistance : 1.0);
  mTriode.SetBias(mTriodeBias);
  mTriode.SetOffset(static_cast<double>(mTriodeOutputDivisor));
  mTriode.SetOutputCorner(10);
  mTriode.SetSampleRate(mOversampling * mPrevSampleRate); // designs both filters, states cleared
}

void KorvelGravelstomp::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  if (CountConnectedChannels(kInput) == 0 || nFrames <= 0)
    return;
  if (GetBlockSize() != mPrevBlockSize)
    mPrevBlockSize = GetBlockSize();

  if (!OwnDspForBlock())
  {
    // Another thread has been applying settings for longer than a block may wait; rather
    // than block the audio thread, this block is silent and the settings apply at the next.
    for (int c = 0; c < 2; ++c)
      std::memset(outputs[c], 0, sizeof(double) * static_cast<size_t>(nFrames));
    return;
  }
  if (mPending.load(std::memory_order_acquire) != 0)
    ApplyPending();

  ScopedFlushDenormals ftz;
  const bool stereoOut = CountConnectedChannels(kOutput) >= 2;
  // Slices no longer than the scratch blocks hold at the oversampled rate, nor than announced.
  int maxSlice = kScratchSize / mOversampling;
  if (mPrevBlockSize > 0 && mPrevBlockSize < maxSlice)
    maxSlice = mPrevBlockSize;

  double peak = 0.0;
  for (int done = 0; done < nFrames; done += maxSlice)
  {
    const int n = nFrames - done < maxSlice ? nFrames - done : maxSlice;
    double* in[1] = {inputs[0] + done};
    double* out[2] = {outputs[0] + done, outputs[1] + done};
    ProcessSlice(in, out, n, stereoOut);
    if (mBlockPeak > peak)
      peak = mBlockPeak;
  }
  mPeak.store(peak, std::memory_order_relaxed);

  mDspOwner.store(kDspFree, std::memory_order_release);
}

bool KorvelGravelstomp::OwnDspForBlock()
{
  // Another thread holds the DSP objects only while it applies a few settings (microseconds,
  // no allocation), so a short bounded spin almost always ends with the block running.
  for (int attempt = 0; attempt < kBlockOwnAttempts; ++attempt)
  {
    int expected = kDspFree;
    if (mDspOwner.compare_exchange_weak(expected, kDspAudio, std::memory_order_acquire))
      return true;
  }
  return false;
}

void KorvelGravelstomp::ProcessSlice(double** inputs, double** outputs, int n, bool stereoOut)
{
  // The chain works on a copy: the host's input buffer stays as the host gave it, also when
  // the host passes the same buffer as input and output.
  CopyFinite(mWork, inputs[0], n);
  double* work[1] = {mWork};

  mOversamplerPedal->ProcessBlock(work, work, n, 1, 1, [this](double** i, double** o, int m) { PedalStage(i, o, m); });

  mAmp.ProcessBlock(mWork, n);

  // Read once: the block mixes with one amount even if the parameter moves meanwhile.
  const double springAmount = mParamNormalized[kParamAmpReverb].load(std::memory_order_relaxed);
  if (springAmount > 0.0)
  {
    std::memcpy(mSpringScratch, mWork, sizeof(double) * static_cast<size_t>(n));
    mSpring.ProcessBlock(mSpringScratch, n);
    for (int i = 0; i < n; ++i)
      mWork[i] += mSpringScratch[i] * 0.3 * springAmount;
  }

  mDCBlocker.Process(mWork, n); // clears a history that is not finite, as each block must

  mCabinet.ProcessBlock(mWork, n);

  const double g = mParamValue[kParamMixerGain].load(std::memory_order_relaxed);
  mGainUp = std::exp(g * 15.0 / 100.0 * kLn10Over20);
  mGainDown = std::exp(g * -15.0 / 100.0 * kLn10Over20);

  mBlockPeak = 0.0;
  double* out0[1] = {outputs[0]};
  mOversamplerAmp->ProcessBlock(work, out0, n, 1, 1, [this](double** i, double** o, int m) { TriodeChain(i, o, m); });

  const double delayAmount = mParamNormalized[kParamDelayAmount].load(std::memory_order_relaxed);
  const bool room = mParamNormalized[kParamReverbAmount].load(std::memory_order_relaxed) > 0.0;
  if (stereoOut && outputs[1] != outputs[0])
    MixStereo(outputs, n, delayAmount, room);
  else
    MixShared(outputs, n, stereoOut, delayAmount, room);
}

void KorvelGravelstomp::MixStereo(double** outputs, int n, double delayAmount, bool room)
{
  // Both lines hear the dry mono signal in outputs[0]. Each echo has a scratch block of its
  // own (the spring's is free by now), so the sums go straight to where they are read next:
  // the room's interleaved block, or the outputs.
  double* dry = outputs[0];
  double* echoL = mSpringScratch;
  double* echoR = mDelayScratch;
  const size_t bytes = sizeof(double) * static_cast<size_t>(n);
  if (delayAmount > 0.0)
  {
    std::memcpy(echoL, dry, bytes);
    mDelayL.ProcessBlock(echoL, n);
    std::memcpy(echoR, dry, bytes);
    mDelayR.ProcessBlock(echoR, n);
    if (room)
      for (int i = 0; i < n; ++i)
      {
        mRoomScratch[2 * i] = dry[i] + echoL[i] * delayAmount;
        mRoomScratch[2 * i + 1] = dry[i] + echoR[i] * delayAmount;
      }
    else
      for (int i = 0; i < n; ++i)
      {
        outputs[1][i] = dry[i] + echoR[i] * delayAmount;
        outputs[0][i] = dry[i] + echoL[i] * delayAmount;
      }
  }
  else if (room)
    for (int i = 0; i < n; ++i)
      mRoomScratch[2 * i] = mRoomScratch[2 * i + 1] = dry[i];
  else
    std::memcpy(outputs[1], dry, bytes);

  if (room)
  {
    mRoomReverb.ProcessBlock(mRoomScratch, n);
    for (int i = 0; i < n; ++i)
    {
      outputs[0][i] = mRoomScratch[2 * i];
      outputs[1][i] = mRoomScratch[2 * i + 1];
    }
  }
}

void KorvelGravelstomp::MixShared(double** outputs, int n, bool stereoOut, double delayAmount, bool room)
{
  // One output buffer shared by both channels, or a mono output: both echoes land in
  // outputs[0], the right line fed from outputs[1] as it stands after the left echo.
  if (outputs[1] != outputs[0])
    std::memcpy(outputs[1], outputs[0], sizeof(double) * static_cast<size_t>(n));

  if (delayAmount > 0.0)
  {
    std::memcpy(mDelayScratch, outputs[0], sizeof(double) * static_cast<size_t>(n));
    mDelayL.ProcessBlock(mDelayScratch, n);
    for (int i = 0; i < n; ++i)
      outputs[0][i] += mDelayScratch[i] * delayAmount;
    std::memcpy(mDelayScratch, outputs[1], sizeof(double) * static_cast<size_t>(n));
    mDelayR.ProcessBlock(mDelayScratch, n);
    double* dest = stereoOut ? outputs[1] : outputs[0];
    for (int i = 0; i < n; ++i)
      dest[i] += mDelayScratch[i] * delayAmount;
  }

  if (room)
  {
    for (int i = 0; i < n; ++i)
    {
      mRoomScratch[2 * i] = outputs[0][i];
      mRoomScratch[2 * i + 1] = outputs[1][i];
    }
    mRoomReverb.ProcessBlock(mRoomScratch, n);
    for (int i = 0; i < n; ++i)
    {
      outputs[0][i] = mRoomScratch[2 * i];
      outputs[1][i] = mRoomScratch[2 * i + 1];
    }
  }
}

void KorvelGravelstomp::PedalStage(double** inputs, double** outputs, int nFrames)
{
  if (mParamNormalized[kParamPedalEnabled].load(std::memory_order_relaxed) == 1.0)
    mOverdrive.ProcessBlock(inputs[0], nFrames);
  if (inputs[0] != outputs[0])
    std::memcpy(outputs[0], inputs[0], sizeof(double) * static_cast<size_t>(nFrames));
}

void KorvelGravelstomp::TriodeChain(double** inputs, double** outputs, int nFrames)
{
  // The mixer gain, the input gain, the output divisor and the gain back down are applied
  // inside the triode's run, which also tracks the highest gained sample for the meter.
  const TriodeStage::RunGains gains{mGainUp, static_cast<double>(mTriodeInputGain),
                                    static_cast<double>(mTriodeOutputDivisor), mGainDown};
  mTriode.ProcessRun(inputs[0], outputs[0], nFrames, gains, &mBlockPeak);
}

} // namespace korvel
