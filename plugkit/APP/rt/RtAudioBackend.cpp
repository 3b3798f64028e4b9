#include "plugkit/APP/rt/RtAudioBackend.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <AsioDriverRequests.h>
#include <RtAudio.h>
#include <asiodrivers.h>

namespace plugkit {

namespace {

class RtAudioBackend final : public IAudioBackend
{
public:
  explicit RtAudioBackend(RtAudio::Api api) : mAudio(api), mApi(api) {}
  ~RtAudioBackend() override
  {
    if (mApi != RtAudio::WINDOWS_ASIO)
      return;
    // The library may leave a driver loaded (one that failed to initialise while probed); it
    // goes before the library leaves its COM apartment, which may unload the driver's DLL.
    if (mAudio.isStreamOpen())
      CloseStream();
    AsioDrivers().removeCurrentDriver();
  }

  unsigned int GetDeviceCount() override { return mAudio.getDeviceCount(); }

  AudioDeviceInfo GetDeviceInfo(unsigned int device) override
  {
    AudioDeviceInfo info;
    try
    {
      const RtAudio::DeviceInfo d = mAudio.getDeviceInfo(device);
      info.mProbed = d.probed;
      info.mName = d.name;
      info.mOutputChannels = d.outputChannels;
      info.mInputChannels = d.inputChannels;
      info.mDuplexChannels = d.duplexChannels;
      info.mIsDefaultOutput = d.isDefaultOutput;
      info.mIsDefaultInput = d.isDefaultInput;
      info.mSampleRates.assign(d.sampleRates.begin(), d.sampleRates.end());
      info.mPreferredSampleRate = d.preferredSampleRate;
    }
    catch (const RtAudioError& e)
    {
      e.printMessage();
    }
    return info;
  }

  bool OpenStream(const AudioStreamSide& output, const AudioStreamSide& input, uint32_t sampleRate,
                  uint32_t& bufferFrames, AudioCallback callback, void* userData) override
  {
    RtAudio::StreamParameters out;
    out.deviceId = static_cast<unsigned int>(std::max(output.mDevice, 0));
    out.nChannels = output.mChannels;
    out.firstChannel = output.mFirstChannel;
    RtAudio::StreamParameters in;
    in.deviceId = static_cast<unsigned int>(std::max(input.mDevice, 0));
    in.nChannels = input.mChannels;
    in.firstChannel = input.mFirstChannel;
    RtAudio::StreamOptions options;
    options.flags = RTAUDIO_NONINTERLEAVED | RTAUDIO_SCHEDULE_REALTIME;
    options.numberOfBuffers = 0;
    options.priority = 0;
    unsigned int frames = bufferFrames;
    if (!SameDevices(output, input))
      return false;
    try
    {
      mAudio.openStream(output.mChannels ? &out : nullptr, input.mChannels && input.mDevice >= 0 ? &in : nullptr,
                        RTAUDIO_FLOAT64, sampleRate, &frames, callback, userData, &options);
    }
    catch (const RtAudioError& e)
    {
      e.printMessage();
      return false;
    }
    bufferFrames = frames;
    return true;
  }

  bool StartStream() override
  {
    return Guarded([this] { mAudio.startStream(); });
  }
  void StopStream() override
  {
    // The library's ASIO stop waits, without a limit, for the driver to call back twice more:
    // a driver that has stopped calling back would hang the program. Closing stops the driver
    // at once; the host has already written silence into both of its buffer halves after the
    // fade-out (what they hold plays again until the driver's stop takes effect).
    if (mApi == RtAudio::WINDOWS_ASIO)
      CloseStream();
    else
      Guarded([this] { mAudio.stopStream(); });
  }
  void CloseStream() override
  {
    if (mAudio.isStreamOpen())
      Guarded([this] { mAudio.closeStream(); });
  }

  bool IsStreamOpen() const override { return mAudio.isStreamOpen(); }
  bool IsStreamRunning() const override { return mAudio.isStreamRunning(); }

  bool OpenControlPanel() override
  {
    return mApi == RtAudio::WINDOWS_ASIO && mAudio.isStreamRunning() && ASIOControlPanel() == ASE_OK;
  }

  bool TakeRestartRequest() override { return mApi == RtAudio::WINDOWS_ASIO && asio::TakeRestartRequest(); }

private:
  /** ASIO drivers are listed afresh on every count: one installed or removed since the scan
   * moves the indices, and an index would then open another driver than the one chosen. */
  bool SameDevices(const AudioStreamSide& output, const AudioStreamSide& input)
  {
    if (mApi != RtAudio::WINDOWS_ASIO)
      return true;
    for (const AudioStreamSide* side : {&output, &input})
    {
      // A duplex ASIO stream has one device for both sides: it is asked once.
      if (side->mChannels == 0 || side->mDevice < 0 ||
          (side == &input && output.mChannels > 0 && input.mDevice == output.mDevice))
        continue;
      std::string now;
      try
      {
        now = mAudio.getDeviceInfo(static_cast<unsigned int>(side->mDevice)).name;
      }
      catch (const RtAudioError& e)
      {
        e.printMessage();
      }
      if (now != side->mName)
      {
        std::fprintf(stderr, "The ASIO driver \"%s\" is no longer installed\n", side->mName.c_str());
        return false;
      }
    }
    return true;
  }

  /** Runs a library call; its error is printed, not raised further. */
  template <typename Call>
  static bool Guarded(Call call)
  {
    try
    {
      call();
    }
    catch (const RtAudioError& e)
    {
      e.printMessage();
      return false;
    }
    return true;
  }

  // The library's queries are not const.
  mutable RtAudio mAudio;
  const RtAudio::Api mApi;
};

} // namespace

std::string RtAudioVersion() { return RtAudio::getVersion(); }

std::unique_ptr<IAudioBackend> MakeRtAudioBackend(uint32_t driverType)
{
  const RtAudio::Api api = driverType == 1 ? RtAudio::WINDOWS_ASIO : RtAudio::WINDOWS_DS;
  // Asked for an API it was built without, RtAudio quietly makes another: ask first.
  std::vector<RtAudio::Api> compiled;
  RtAudio::getCompiledApi(compiled);
  if (std::find(compiled.begin(), compiled.end(), api) == compiled.end())
    return nullptr;
  try
  {
    return std::make_unique<RtAudioBackend>(api);
  }
  catch (const RtAudioError& e)
  {
    e.printMessage();
    return nullptr;
  }
}

} // namespace plugkit
