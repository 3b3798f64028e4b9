#pragma once
// Fake audio and MIDI devices for the program's windows under Windows: two audio devices whose
// channel counts and rates the Preferences dialog shows, streams that open and never call back,
// and one MIDI port each way. Counts what the host asked of them.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "plugkit/APP/AppHost.h"

namespace apptest {

struct FakeDevices
{
  std::vector<plugkit::AudioDeviceInfo> devices;
  std::atomic<int> opens{0};
  std::atomic<int> apis{0};
  std::atomic<bool> failOpen{false}; // every stream refuses to open
  uint32_t lastRate = 0;

  FakeDevices()
  {
    plugkit::AudioDeviceInfo in;
    in.mProbed = true;
    in.mName = "Line In";
    in.mInputChannels = 4;
    in.mIsDefaultInput = true;
    in.mSampleRates = {44100, 48000};
    plugkit::AudioDeviceInfo out;
    out.mProbed = true;
    out.mName = "Speakers";
    out.mOutputChannels = 2;
    out.mIsDefaultOutput = true;
    out.mSampleRates = {48000, 96000};
    devices = {in, out};
  }
};

class FakeAudio : public plugkit::IAudioBackend
{
public:
  explicit FakeAudio(FakeDevices& d) : mDevices(d) { ++mDevices.apis; }
  unsigned int GetDeviceCount() override { return static_cast<unsigned int>(mDevices.devices.size()); }
  plugkit::AudioDeviceInfo GetDeviceInfo(unsigned int device) override
  {
    return device < mDevices.devices.size() ? mDevices.devices[device] : plugkit::AudioDeviceInfo();
  }
  bool OpenStream(const plugkit::AudioStreamSide&, const plugkit::AudioStreamSide&, uint32_t sampleRate, uint32_t&,
                  plugkit::AudioCallback, void*) override
  {
    ++mDevices.opens;
    mDevices.lastRate = sampleRate;
    mOpen = !mDevices.failOpen;
    return mOpen;
  }
  bool StartStream() override
  {
    mRunning = mOpen;
    return mOpen;
  }
  void StopStream() override { mRunning = false; }
  void CloseStream() override { mOpen = mRunning = false; }
  bool IsStreamOpen() const override { return mOpen; }
  bool IsStreamRunning() const override { return mRunning; }

private:
  FakeDevices& mDevices;
  bool mOpen = false;
  bool mRunning = false;
};

template <class Base>
class FakePorts : public Base
{
public:
  explicit FakePorts(const char* name) : mName(name) {}
  unsigned int GetPortCount() override { return 1; }
  std::string GetPortName(unsigned int) override { return mName; }
  bool OpenPort(unsigned int, const char*) override { return true; }
  void ClosePort() override {}

protected:
  std::string mName;
};

class FakeMidiIn : public FakePorts<plugkit::IMidiInBackend>
{
public:
  FakeMidiIn() : FakePorts("Fake MIDI In") {}
  void SetCallback(plugkit::MidiInputCallback, void*) override {}
  void CancelCallback() override {}
  void IgnoreTypes(bool, bool, bool) override {}
};

class FakeMidiOut : public FakePorts<plugkit::IMidiOutBackend>
{
public:
  FakeMidiOut() : FakePorts("Fake MIDI Out") {}
  // (windows.h names this SendMessageW here; the slot is the same.)
  void SendMessage(const uint8_t*, size_t) override {}
};

// The fake devices for every driver but ASIO, as in a build without it.
inline plugkit::AppBackends FakeBackends(FakeDevices& devices)
{
  plugkit::AppBackends b;
  b.mMakeAudio = [&devices](uint32_t driver) -> std::unique_ptr<plugkit::IAudioBackend> {
    if (driver == plugkit::AppHost::kDriverASIO)
      return nullptr;
    return std::make_unique<FakeAudio>(devices);
  };
  b.mMakeMidiIn = [] { return std::make_unique<FakeMidiIn>(); };
  b.mMakeMidiOut = [] { return std::make_unique<FakeMidiOut>(); };
  return b;
}

} // namespace apptest
