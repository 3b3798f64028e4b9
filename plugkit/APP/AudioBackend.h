#pragma once
// The seam between AppHost and the audio-device library. The program's build puts RtAudio
// behind it (RtAudioBackend); tests put fake devices behind it, so the device-free logic runs
// natively. The calls mirror the library's: a device list with probe results, and one duplex
// stream of non-interleaved 64-bit samples.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plugkit {

struct AudioDeviceInfo
{
  bool mProbed = false;
  std::string mName;
  uint32_t mOutputChannels = 0;
  uint32_t mInputChannels = 0;
  uint32_t mDuplexChannels = 0;
  bool mIsDefaultOutput = false;
  bool mIsDefaultInput = false;
  std::vector<uint32_t> mSampleRates;
  uint32_t mPreferredSampleRate = 0;
};

/** One side of a stream: device index, channel count, first device channel, and the device's
 * name as the scan saw it (a backend whose list can change under it checks the index still
 * names that device). nChannels 0: the side is not opened. */
struct AudioStreamSide
{
  int32_t mDevice = -1;
  uint32_t mChannels = 0;
  uint32_t mFirstChannel = 0;
  std::string mName;
};

/** The stream callback as the library calls it: non-interleaved doubles, channel c at frame
 * c x nFrames of each buffer (either buffer may be null when its side is not opened). Returns
 * 0 to continue. */
using AudioCallback = int (*)(void* outputBuffer, void* inputBuffer, unsigned int nFrames, double streamTime,
                              unsigned int status, void* userData);

class IAudioBackend
{
public:
  virtual ~IAudioBackend() = default;

  virtual unsigned int GetDeviceCount() = 0;
  virtual AudioDeviceInfo GetDeviceInfo(unsigned int device) = 0;
  /** Opens (not starts) the stream; bufferFrames is what was asked for and becomes what the
   * device gives. False on a library error (which the backend prints). */
  virtual bool OpenStream(const AudioStreamSide& output, const AudioStreamSide& input, uint32_t sampleRate,
                          uint32_t& bufferFrames, AudioCallback callback, void* userData) = 0;
  virtual bool StartStream() = 0;
  /** Stops a running stream: no callback runs after it returns. Errors are printed. */
  virtual void StopStream() = 0;
  virtual void CloseStream() = 0;
  virtual bool IsStreamOpen() const = 0;
  virtual bool IsStreamRunning() const = 0;
  /** Opens the driver's own settings window, where the driver type has one (ASIO) and its
   * stream runs; false otherwise. */
  virtual bool OpenControlPanel() { return false; }
  /** Whether the device has asked, since the last call, for its stream to be closed and opened
   * again (its buffer size, latency or rate changed, or it lost its place). The device asks
   * from its own thread; the UI thread takes the request. */
  virtual bool TakeRestartRequest() { return false; }
};

/** Makes the audio object for a driver type (0 DirectSound, 1 ASIO); null when this build has
 * no such driver (the program then treats every device list as empty). */
using AudioBackendFactory = std::function<std::unique_ptr<IAudioBackend>(uint32_t driverType)>;

} // namespace plugkit
