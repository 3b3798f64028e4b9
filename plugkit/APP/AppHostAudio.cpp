// AppHost's audio side: the device object and its lists, opening and closing the stream, and
// the stream callback that runs the plug-in in 64-frame blocks.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/FadeRamp.h"
#include "plugkit/APP/IPluginAPP.h"

namespace plugkit {

bool AppHost::CreateAudioApi()
{
  CloseStream();
  mAudio.reset();
  if (mBackends.mMakeAudio)
    mAudio = mBackends.mMakeAudio(mSettings.mDriverType);
  return mAudio != nullptr;
}

void AppHost::ScanAudioDevices()
{
  mInputDevices.clear();
  mOutputDevices.clear();
  mDeviceNames.clear();
  mDefaultInputDevice = -1;
  mDefaultOutputDevice = -1;
  if (!mBackends.mAudioLibraryVersion.empty())
    std::printf("\nRtAudio Version %s\n", mBackends.mAudioLibraryVersion.c_str());
  if (!mAudio)
    return;
  const unsigned int count = mAudio->GetDeviceCount();
  for (unsigned int i = 0; i < count; ++i)
  {
    const AudioDeviceInfo info = mAudio->GetDeviceInfo(i);
    // Listed as the settings store it, so a stored name finds its device again.
    mDeviceNames.push_back(AppSettings::FittedName(info.mName));
    if (info.mProbed && info.mName != kSkippedDevice)
    {
      const int idx = static_cast<int>(i);
      if (info.mInputChannels > 0)
        mInputDevices.push_back(idx);
      if (info.mOutputChannels > 0)
        mOutputDevices.push_back(idx);
      if (info.mIsDefaultInput)
        mDefaultInputDevice = idx;
      if (info.mIsDefaultOutput)
        mDefaultOutputDevice = idx;
    }
    else
      std::printf("%s: Probe Status = Unsuccessful\n", info.mName.c_str());
  }
}

int AppHost::FindDeviceIndex(const char* name) const
{
  if (!name)
    return -1;
  for (size_t i = 0; i < mDeviceNames.size(); ++i)
    if (mDeviceNames[i] == name)
      return static_cast<int>(i);
  return -1;
}

bool AppHost::SwitchAudioDevices()
{
  // ASIO opens one device for both directions: the output's.
  const char* inputName =
      mSettings.mDriverType == kDriverASIO ? mSettings.mAudioOutputDevice.Get() : mSettings.mAudioInputDevice.Get();
  int input = FindDeviceIndex(inputName);
  int output = FindDeviceIndex(mSettings.mAudioOutputDevice.Get());
  bool error = false;
  bool save = false;

  if (input < 0)
  {
    input = mDefaultInputDevice;
    if (input < 0)
      error = true;
    else
    {
      save = true;
      if (!mInputDevices.empty())
        mSettings.mAudioInputDevice.Set(mDeviceNames[static_cast<size_t>(input)].c_str());
    }
  }
  if (output < 0)
  {
    output = mDefaultOutputDevice;
    if (output < 0)
    {
      if (save)
        SaveSettings();
      error = true;
    }
    else
    {
      if (!mOutputDevices.empty())
        mSettings.mAudioOutputDevice.Set(mDeviceNames[static_cast<size_t>(output)].c_str());
      SaveSettings();
    }
  }
  else if (save)
    SaveSettings();

  if (error)
    ShowError(kSoundcardError);
  if (input < 0 || output < 0)
    return false;
  // A device that is listed but does not open (a driver that fails to initialise or has been
  // removed since the scan) leaves the program silent: the user is told as for a missing one.
  if (!OpenStream(input, output, mSettings.mSampleRate, mSettings.mBufferSize))
  {
    ShowError(kSoundcardError);
    return false;
  }
  return true;
}

bool AppHost::StreamOpen() const { return mAudio && mAudio->IsStreamOpen(); }

bool AppHost::IsStreamRunning() const { return mAudio && mAudio->IsStreamRunning(); }

std::string AppHost::DeviceName(int index) const
{
  return index >= 0 && static_cast<size_t>(index) < mDeviceNames.size() ? mDeviceNames[static_cast<size_t>(index)]
                                                                        : std::string();
}

bool AppHost::OpenStream(int inputDevice, int outputDevice, uint32_t sampleRate, uint32_t bufferFrames)
{
  if (!OpenDeviceStream(inputDevice, outputDevice, sampleRate, bufferFrames))
    return false;
  mActiveSettings = mSettings;
  return true;
}

bool AppHost::ServiceDeviceRequests()
{
  // Inside the driver's settings window (its message loop dispatches this timer) the driver's
  // object is on the stack: the request waits, untaken, until the window has returned.
  if (mInDriverControlPanel || !mAudio || !mAudio->TakeRestartRequest() || !StreamOpen())
    return false;
  // The stream comes back as it ran: the working settings may hold Preferences' edits that
  // were not applied.
  const uint32_t size = mActiveSettings.mBufferSize;
  // The music goes on at its tempo (a new stream starts the transport stopped at 0).
  const double tempo = mTransport.GetTempo();
  CloseStreamWithin(DeviceAskedWaitMs());
  if (!OpenDeviceStream(mStreamInputDevice, mStreamOutputDevice, mActiveSettings.mSampleRate, size))
  {
    ShowError(kSoundcardError);
    return true;
  }
  mTransport.RequestTempo(tempo);
  const auto& sizes = AppSettings::kBufferSizes;
  if (mBufferFrames != size && std::find(std::begin(sizes), std::end(sizes), mBufferFrames) != std::end(sizes))
  {
    // Preferences shows the size in use (and its OK writes it to the file).
    for (AppSettings* settings : {&mSettings, &mBackupSettings, &mActiveSettings})
      if (settings->mBufferSize == size)
        settings->mBufferSize = mBufferFrames;
  }
  return true;
}

bool AppHost::OpenDeviceStream(int inputDevice, int outputDevice, uint32_t sampleRate, uint32_t bufferFrames)
{
  CloseStream();
  if (!mPlug || sampleRate == 0 || bufferFrames == 0)
    return false;
  const int nIn = mPlug->NChannels(kInput);
  const int nOut = mPlug->NChannels(kOutput);
  AudioStreamSide outputSide{outputDevice, static_cast<uint32_t>(nOut), 0, DeviceName(outputDevice)};
  AudioStreamSide inputSide{nIn > 0 ? inputDevice : -1, static_cast<uint32_t>(nIn), 0, DeviceName(inputDevice)};
  mBufferFrames = bufferFrames;
  mStreamInputDevice = inputDevice;
  mStreamOutputDevice = outputDevice;

  mStreamSampleRate = static_cast<double>(sampleRate);
  mFirstBufferDone.store(0, std::memory_order_relaxed);
  mFadeOutRequested.store(false, std::memory_order_relaxed);
  mFadeOutDone.store(false, std::memory_order_relaxed);
  mSilentBuffers.store(0, std::memory_order_relaxed);

  mPlug->SetBlockSize(kBlockSize);
  mPlug->SetSampleRate(mStreamSampleRate);
  mPlug->OnReset();

  TransportState transport;
  transport.mTempo = 120.0;
  transport.mNumerator = 4;
  transport.mDenominator = 4;
  transport.mIsPlaying = false;
  transport.mIsLooping = false;
  transport.mSamplePos = 0.0;
  transport.mPPQPos = 0.0;
  mAudioTransport = transport;
  mTransport.ResetTo(transport);
  mPlug->SetTransportInfo(transport);
  mMidiClockCount.store(0, std::memory_order_relaxed);

  if (!mAudio)
    return false;
  uint32_t frames = bufferFrames;
  if (!mAudio->OpenStream(outputSide, inputSide, sampleRate, frames, &AppHost::OnAudioBuffer, this))
    return false;
  mBufferFrames = frames;
  // Everything the callback uses is sized here, before the stream starts.
  mFeeder.Prepare(nIn, nOut, frames);
  if (!mAudio->StartStream())
  {
    mAudio->CloseStream();
    return false;
  }
  return true;
}

bool AppHost::OpenDriverControlPanel()
{
  if (mInDriverControlPanel || mSettings.mDriverType != kDriverASIO || !IsStreamRunning())
    return false;
  mInDriverControlPanel = true;
  const bool opened = mAudio->OpenControlPanel();
  mInDriverControlPanel = false;
  return opened;
}

void AppHost::CloseStream() { CloseStreamWithin(kFadeOutWaitMs); }

int AppHost::DeviceAskedWaitMs() const
{
  const double periodsMs = kDeviceAskedFadeOutPeriods * 1000.0 * mBufferFrames / mStreamSampleRate;
  if (!(periodsMs < kFadeOutWaitMs))
    return kFadeOutWaitMs;
  return std::max(kDeviceAskedMinWaitMs, static_cast<int>(std::ceil(periodsMs)));
}

void AppHost::CloseStreamWithin(int waitLimitMs)
{
  if (!StreamOpen())
    return;
  if (mAudio->IsStreamRunning())
  {
    RequestFadeOut();
    // A device that has stopped calling back must not hang the program: after the limit the
    // stream is stopped without the fade.
    for (int waited = 0; !IsSilentAfterFadeOut() && waited < waitLimitMs;)
    {
      const int step = std::min(10, waitLimitMs - waited);
      if (mBackends.mWait)
        mBackends.mWait(step);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
      waited += step;
    }
    mAudio->StopStream();
  }
  mAudio->CloseStream();
}

int AppHost::OnAudioBuffer(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double, unsigned int,
                           void* userData)
{
  auto* host = static_cast<AppHost*>(userData);
  if (host && outputBuffer && nFrames > 0 && nFrames <= 0x7FFFFFFFu)
    host->ProcessDeviceBuffer(static_cast<double*>(outputBuffer), static_cast<double*>(inputBuffer),
                              static_cast<int>(nFrames));
  if (host)
    host->mFirstBufferDone.store(1, std::memory_order_release);
  return 0;
}

void AppHost::ProcessDeviceBuffer(double* output, double* input, int nFrames)
{
  const int nIn = mPlug->NChannels(kInput);
  const int nOut = mPlug->NChannels(kOutput);
  if (mFadeOutDone.load(std::memory_order_acquire))
  {
    std::memset(output, 0, sizeof(double) * static_cast<size_t>(nOut) * static_cast<size_t>(nFrames));
    // Only this thread writes it; it stops counting where the UI thread stops waiting.
    if (const int silent = mSilentBuffers.load(std::memory_order_relaxed); silent < kSilentBuffersBeforeStop)
      mSilentBuffers.store(silent + 1, std::memory_order_release);
    return;
  }
  const bool fadeOut = mFadeOutRequested.load(std::memory_order_acquire);
  const bool fade = mFirstBufferDone.load(std::memory_order_acquire) == 0 || fadeOut;
  if (fade && input)
    ApplyFadeRamp(input, nIn, nFrames, fadeOut);
  mFeeder.Feed(*this, output, input, nFrames);
  if (fade)
    ApplyFadeRamp(output, nOut, nFrames, fadeOut);
  if (fadeOut)
    mFadeOutDone.store(true, std::memory_order_release);
}

void AppHost::RunBlock(double** inputs, double** outputs)
{
  TransportState& t = mAudioTransport;
  mTransport.TakeRequests(t);
  // A tempo that is not a positive finite number moves no musical position and sends no clock.
  const bool tempoUsable = std::isfinite(t.mTempo) && t.mTempo > 0.0;
  const double samplesPerBeat = tempoUsable ? mStreamSampleRate * 60.0 / t.mTempo : 0.0;
  if (t.mIsPlaying && mMidiOut && IsClockMaster())
    SendClocks(samplesPerBeat);
  mPlug->SetTransportInfo(t);
  mPlug->ProcessAppBlock(mPlug->NChannels(kInput) > 0 ? inputs : nullptr, outputs);
  if (t.mIsPlaying)
  {
    t.mSamplePos += kBlockSize;
    if (samplesPerBeat > 0.0 && std::isfinite(samplesPerBeat))
      t.mPPQPos += kBlockSize / samplesPerBeat;
  }
  mTransport.Publish(t);
}

void AppHost::SendClocks(double samplesPerBeat)
{
  // Under one sample per clock there is no whole-sample clock interval: no clock is sent.
  const double interval = std::floor(samplesPerBeat / kMidiClocksPerQuarter);
  const double pos = mAudioTransport.mSamplePos;
  if (!(interval >= 1.0) || !std::isfinite(interval) || !(pos >= 0.0) || pos > 9.0e15)
    return;
  const int64_t step = static_cast<int64_t>(interval);
  for (int j = 0; j < kBlockSize; ++j)
    if (static_cast<int64_t>(std::floor(j + pos)) % step == 0)
      mPlug->SendMidiMsg(IMidiMsg(j, 0xF8, 0, 0));
}

} // namespace plugkit
