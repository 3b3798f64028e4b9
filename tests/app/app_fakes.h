#pragma once
// Fake devices behind AppHost's seams, a small recording plug-in on the standalone wrapper with
// its editor side, and the helpers every app test uses: a fresh settings folder per test and a
// host made from them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "plugkit/APP/AppHost.h"
#include "graphics/controls/IControl.h"
#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/APP/ui/IPluginAPPEditor.h"
#include "plugkit/APP/ITransportBar.h"

namespace apptest {

using namespace plugkit;

/** A device list and one stream; callbacks come from the test (Pump) or, in threaded mode,
 * from a thread of the fake's own, as a device would call them. */
class FakeAudio : public IAudioBackend
{
public:
  struct State
  {
    std::vector<AudioDeviceInfo> devices;
    std::atomic<bool> open{false};
    std::atomic<bool> running{false};
    std::atomic<int> stops{0};
    std::atomic<int> opens{0};
    AudioStreamSide lastOutput;
    AudioStreamSide lastInput;
    uint32_t lastRate = 0;
    uint32_t lastFrames = 0;
    AudioCallback callback = nullptr;
    void* user = nullptr;
    bool threaded = false;                     // a device thread calls back while running
    bool dead = false;                         // running, but never calls back
    uint32_t forceFrames = 0;                  // the size the device gives instead of the one asked for
    bool failOpen = false;                     // listed, but the stream does not open (a driver that fails)
    std::atomic<bool> restartRequested{false}; // the device asks for its stream to be made again
    std::atomic<long> callbacks{0};
    std::atomic<long> trailingSilent{0}; // silent buffers the host wrote since its last sound
    std::atomic<long> silentAtStop{-1};  // trailingSilent when the stream was last stopped
    std::thread::id deviceThread;        // set before the device thread's first callback
    // Paced (threaded) mode: the device calls back once per period of its own clock, which only
    // AdvanceClock moves; a device at its rate, however fast or slow this machine runs.
    // A device that polls wakes every buffersPerWake periods and makes that many callbacks back
    // to back; lateMs is how late its thread is scheduled at each wake from now on.
    bool paced = false;
    int buffersPerWake = 1;
    std::atomic<double> lateMs{0.0};
    std::atomic<double> clockMs{0.0};
    std::atomic<double> nextDueMs{0.0}; // when the running stream's next wake is due, on time
  };

  explicit FakeAudio(std::shared_ptr<State> state) : mState(std::move(state)) {}
  ~FakeAudio() override { StopThread(); }

  static AudioDeviceInfo Device(const char* name, uint32_t in, uint32_t out, bool defIn, bool defOut)
  {
    AudioDeviceInfo d;
    d.mProbed = true;
    d.mName = name;
    d.mInputChannels = in;
    d.mOutputChannels = out;
    d.mIsDefaultInput = defIn;
    d.mIsDefaultOutput = defOut;
    d.mSampleRates = {44100, 48000};
    return d;
  }

  unsigned int GetDeviceCount() override { return static_cast<unsigned int>(mState->devices.size()); }
  AudioDeviceInfo GetDeviceInfo(unsigned int device) override { return mState->devices.at(device); }
  bool OpenStream(const AudioStreamSide& output, const AudioStreamSide& input, uint32_t sampleRate,
                  uint32_t& bufferFrames, AudioCallback callback, void* userData) override
  {
    if (mState->failOpen)
      return false;
    if (mState->forceFrames)
      bufferFrames = mState->forceFrames;
    mState->lastOutput = output;
    mState->lastInput = input;
    mState->lastRate = sampleRate;
    mState->lastFrames = bufferFrames;
    mState->callback = callback;
    mState->user = userData;
    mState->open = true;
    ++mState->opens;
    return true;
  }
  bool StartStream() override
  {
    mState->running = true;
    // Set before the thread starts, so a clock moved on right after this call already counts.
    mState->nextDueMs = mState->clockMs + mState->buffersPerWake * 1000.0 * mState->lastFrames / mState->lastRate;
    if (mState->threaded && !mState->dead)
      mThread = std::thread([this] { DeviceThread(); });
    return true;
  }
  void StopStream() override
  {
    // A device's stop lets the callback in flight finish; what its buffer halves then hold plays
    // again until the stop takes effect. Read only once the device thread has ended, or a
    // callback the host has already seen might not be counted yet.
    mState->running = false;
    StopThread();
    mState->silentAtStop = mState->trailingSilent.load();
    ++mState->stops;
  }
  void CloseStream() override
  {
    if (mState->running)
      StopStream();
    mState->open = false;
  }
  bool IsStreamOpen() const override { return mState->open; }
  bool IsStreamRunning() const override { return mState->running; }
  bool TakeRestartRequest() override { return mState->restartRequested.exchange(false); }

private:
  void DeviceThread()
  {
    const uint32_t n = mState->lastFrames;
    std::vector<double> in(static_cast<size_t>(n) * mState->lastInput.mChannels, 0.25);
    std::vector<double> out(static_cast<size_t>(n) * mState->lastOutput.mChannels, 0.0);
    mState->deviceThread = std::this_thread::get_id();
    const double periodMs = 1000.0 * n / mState->lastRate;
    while (mState->running)
    {
      if (mState->paced)
      {
        while (mState->running && mState->clockMs < mState->nextDueMs + mState->lateMs)
          std::this_thread::yield();
        if (!mState->running)
          break;
      }
      const int buffers = mState->paced ? mState->buffersPerWake : 1;
      for (int b = 0; b < buffers && mState->running; ++b)
      {
        mState->callback(out.data(), in.empty() ? nullptr : in.data(), n, 0.0, 0, mState->user);
        const bool silent = std::all_of(out.begin(), out.end(), [](double v) { return v == 0.0; });
        mState->trailingSilent = silent ? mState->trailingSilent + 1 : 0;
        ++mState->callbacks;
      }
      mState->nextDueMs = mState->nextDueMs + buffers * periodMs;
      std::this_thread::yield();
    }
  }
  void StopThread()
  {
    if (mThread.joinable())
      mThread.join();
  }

  std::shared_ptr<State> mState;
  std::thread mThread;
};

struct FakeMidiState
{
  std::vector<std::string> inPorts;
  std::vector<std::string> outPorts;
  int openedIn = -1;
  int openedOut = -1;
  std::string inClient;
  std::string outClient;
  std::mutex sentLock; // taken only to record: the port itself must never be called at once
  std::vector<std::vector<uint8_t>> sent;
  std::vector<std::thread::id> senders; // the thread of each send
  std::atomic<int> sending{0};
  std::atomic<bool> overlapped{false}; // two sends were under way at once
  MidiInputCallback callback = nullptr;
  bool callbackCancelled = false;
  // The system timer as the output's sending thread holds it: raises and restores so far.
  std::atomic<int> timerRaises{0};
  std::atomic<int> timerRestores{0};
};

class FakeMidiIn : public IMidiInBackend
{
public:
  explicit FakeMidiIn(std::shared_ptr<FakeMidiState> s) : m(std::move(s)) {}
  unsigned int GetPortCount() override { return static_cast<unsigned int>(m->inPorts.size()); }
  std::string GetPortName(unsigned int port) override { return m->inPorts.at(port); }
  bool OpenPort(unsigned int port, const char* client) override
  {
    m->openedIn = static_cast<int>(port);
    m->inClient = client;
    return true;
  }
  void ClosePort() override { m->openedIn = -1; }
  void SetCallback(MidiInputCallback cb, void*) override { m->callback = cb; }
  void CancelCallback() override { m->callbackCancelled = true; }
  void IgnoreTypes(bool, bool, bool) override {}

private:
  std::shared_ptr<FakeMidiState> m;
};

class FakeMidiOut : public IMidiOutBackend
{
public:
  explicit FakeMidiOut(std::shared_ptr<FakeMidiState> s) : m(std::move(s)) {}
  unsigned int GetPortCount() override { return static_cast<unsigned int>(m->outPorts.size()); }
  std::string GetPortName(unsigned int port) override { return m->outPorts.at(port); }
  bool OpenPort(unsigned int port, const char* client) override
  {
    m->openedOut = static_cast<int>(port);
    m->outClient = client;
    return true;
  }
  void ClosePort() override { m->openedOut = -1; }
  void SendMessage(const uint8_t* bytes, size_t size) override
  {
    if (m->sending.fetch_add(1) != 0)
      m->overlapped = true;
    {
      std::lock_guard<std::mutex> lock(m->sentLock);
      m->sent.emplace_back(bytes, bytes + size);
      m->senders.push_back(std::this_thread::get_id());
    }
    m->sending.fetch_sub(1);
  }

private:
  std::shared_ptr<FakeMidiState> m;
};

/** A plug-in on the standalone wrapper that records the MIDI and SysEx it processes and passes
 * its input through; one input, two outputs, MIDI in and out declared. */
class RecordingPlug : public IPluginAPPEditor
{
public:
  static PluginConfig Config()
  {
    PluginConfig c;
    c.ioConfigString = "1-2";
    c.pluginName = "RecordingPlug";
    c.productName = "RecordingPlug";
    c.mfrName = "Test";
    c.vendorVersion = PackVersion(1, 0, 0);
    c.hasMidiIn = true;
    c.hasMidiOut = true;
    return c;
  }
  explicit RecordingPlug(const InstanceInfo& info) : IPluginAPPEditor(info, Config()) {}

  void ProcessMidiMsg(const IMidiMsg& msg) override { mMidi.push_back(msg); }
  void ProcessSysExMsg(const ISysExMsg& msg) override { mSysExSizes.push_back(msg.mSize); }
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mTransports.push_back(GetTransportInfo());
    if (mSendFromBlock)
      SendMidiMsg(IMidiMsg(0, 0xB0, 1, static_cast<uint8_t>(mTransports.size() & 0x7F)));
    IPluginAPP::ProcessBlock(inputs, outputs, nFrames);
  }

  std::vector<IMidiMsg> mMidi;
  std::vector<int> mSysExSizes;
  std::vector<ITransportInfo> mTransports;
  bool mSendFromBlock = false; // a controller message from every block (the audio thread)
};

/** The transport bar's stand-in: what it shows. */
class FakeBar : public plugkit::gui::IControl, public ITransportBar
{
public:
  explicit FakeBar(const plugkit::gui::IRECT& r) : plugkit::gui::IControl(r, nullptr) {}
  void Draw(plugkit::gui::IGui&) override {}
  double GetBarTempo() const override { return mTempo; }
  void SetBarTempo(double bpm) override { mTempo = bpm; }
  bool GetBarPlaying() const override { return mPlaying; }
  void SetBarPlaying(bool playing) override { mPlaying = playing; }
  double mTempo = 0.0;
  bool mPlaying = false;
};

/** A fresh, empty folder under the build tree for one test's settings. */
std::string FreshFolder(const char* name);
std::string ReadText(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

/** Devices and ports of one test. */
struct Rig
{
  std::shared_ptr<FakeAudio::State> audio = std::make_shared<FakeAudio::State>();
  std::shared_ptr<FakeMidiState> midi = std::make_shared<FakeMidiState>();
  std::vector<std::string> errors;

  /** One duplex device named "Default Device", the default of both directions. */
  Rig() { audio->devices.push_back(FakeAudio::Device("Default Device", 2, 2, true, true)); }

  AppBackends Backends()
  {
    AppBackends b;
    auto a = audio;
    b.mMakeAudio = [a](uint32_t driver) -> std::unique_ptr<IAudioBackend> {
      if (driver != 0)
        return nullptr; // no ASIO in this build
      return std::make_unique<FakeAudio>(a);
    };
    auto m = midi;
    b.mMakeMidiIn = [m] { return std::make_unique<FakeMidiIn>(m); };
    b.mMakeMidiOut = [m] { return std::make_unique<FakeMidiOut>(m); };
    b.mMidiTimer.mRaise = [m] { ++m->timerRaises; };
    b.mMidiTimer.mRestore = [m] { ++m->timerRestores; };
    return b;
  }

  /** A host on these devices with the settings folder, its error boxes recorded. */
  std::unique_ptr<AppHost> MakeHost(const std::string& folder, const AppHost::PluginFactory& factory)
  {
    auto host = std::make_unique<AppHost>(factory, Backends());
    host->SetSettingsFolder(folder.c_str());
    host->SetErrorBox([this](void*, const char* text, const char*) { errors.emplace_back(text); });
    return host;
  }
};

/** Moves a paced device's clock on by ms and returns once it has made every callback due by
 * then (or its stream has stopped); the bound only keeps a broken device from hanging a test. */
inline bool AdvanceClock(FakeAudio::State& audio, double ms)
{
  audio.clockMs = audio.clockMs + ms;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (audio.running && audio.nextDueMs + audio.lateMs <= audio.clockMs)
  {
    if (std::chrono::steady_clock::now() >= limit)
      return false;
    std::this_thread::yield();
  }
  return true;
}

inline AppHost::PluginFactory RecordingFactory()
{
  return [](const InstanceInfo& info) { return new RecordingPlug(info); };
}

/** Calls the host's callback with device buffers of n frames per channel. */
inline void Pump(AppHost& host, std::vector<double>& out, std::vector<double>& in, unsigned int n)
{
  AppHost::OnAudioBuffer(out.data(), in.empty() ? nullptr : in.data(), n, 0.0, 0, &host);
}

} // namespace apptest
