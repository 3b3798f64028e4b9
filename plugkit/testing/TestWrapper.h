#pragma once
// A format wrapper for tests: it stands where a VST3, VST2, AAX or standalone wrapper stands,
// plays the host's role on request (sample rate and block size, connections, blocks of audio,
// automation, the host's name) and records everything a real wrapper would pass on to a host:
// parameter changes, gesture begin and end, latency, MIDI and SysEx sent, resize requests and
// preset notifications. It also records what reaches the editor through the idle tick.
//
// Like a format wrapper it creates the bypass latency delay line when the plug-in has inputs.
// The idle timer is a manual one, so ticks happen exactly when a test asks for them.
// Everything runs on the calling thread; the recordings are not meant for real-time use.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugkit/IPluginAPIBase.h"
#include "plugkit/IPluginProcessor.h"
#include "plugkit/ManualTimer.h"
#include "plugkit/PluginConfig.h"

namespace plugkit {
namespace test {

/** One thing the wrapper passed on to the host. */
struct HostEvent
{
  enum EKind
  {
    kBeginEdit,   // index
    kParamChange, // index, normalised value
    kEndEdit,     // index
    kLatency,     // value = samples
    kResize,      // index = width, value = height
    kPresetsChanged,
    kParamInfoChanged,
  };

  EKind kind;
  int index = -1;
  double value = 0.0;
};

/** What reached the editor side. */
struct UIValue
{
  int paramIdx;
  double value;
  bool normalized;
};

class TestWrapper : public IPluginAPIBase, public IPluginProcessor
{
public:
  TestWrapper(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIAPP);
  ~TestWrapper() override;

  // --- Playing the host

  /** Sample rate and block size as a host announces them, then OnReset. */
  void HostReset(double sampleRate, int blockSize);
  /** The host connects the first nIn inputs and nOut outputs, the rest not. */
  void HostConnect(int nIn, int nOut);
  /** One block: editor MIDI and SysEx are handed to the processor, the buffers attached, and
   * the block processed, or passed through while bypassed. Connections as HostConnect. */
  void HostProcess(double** inputs, int nIn, double** outputs, int nOut, int nFrames);
  void HostProcess(float** inputs, int nIn, float** outputs, int nOut, int nFrames);
  /** The same for hosts that expect the plug-in to add to their 32-bit output buffers. */
  void HostProcessAccumulating(float** inputs, int nIn, float** outputs, int nOut, int nFrames);
  /** Host automation: the parameter takes the normalised value, the plug-in hears of it with
   * the host as source, and the editor will see it at the next idle tick. */
  void HostSetParameter(int paramIdx, double normalizedValue);
  /** Fires the idle timer count times. */
  void IdleTick(int count = 1);
  ManualTimer* GetManualTimer() const { return dynamic_cast<ManualTimer*>(GetIdleTimer()); }

  // --- Recordings

  std::vector<HostEvent> mHostEvents;
  std::vector<IMidiMsg> mMidiSent;
  std::vector<std::vector<uint8_t>> mSysExSent;
  std::vector<UIValue> mUIValues;
  std::vector<IMidiMsg> mUIMidi;
  std::vector<std::vector<uint8_t>> mUISysEx;
  /** What SendMidiMsg and ResizeEditor answer, as a host would. */
  bool mHostAcceptsMidi = true;
  bool mHostAcceptsResize = true;

  int CountHostEvents(HostEvent::EKind kind) const;
  /** The parameter changes sent to the host, in order. */
  std::vector<HostEvent> ParamChangesSent() const;
  void ClearRecordings();

  // Queue levels, to see what is waiting.
  size_t NParamChangesQueued() const { return mParamChangeFromProcessor.ElementsAvailable(); }
  size_t NMidiQueuedForProcessor() const { return mMidiMsgsFromEditor.ElementsAvailable(); }
  size_t NMidiQueuedForUI() const { return mMidiMsgsFromProcessor.ElementsAvailable(); }
  size_t NSysExQueuedForProcessor() const { return mSysExDataFromEditor.ElementsAvailable(); }
  size_t NSysExQueuedForUI() const { return mSysExDataFromProcessor.ElementsAvailable(); }

  using IPluginAPIBase::DrainQueuesToUI;

  // --- The host-facing operations of a wrapper

  void BeginHostParamEdit(int paramIdx) override;
  void EndHostParamEdit(int paramIdx) override;
  void SendParamChangeToHost(int paramIdx, double normalizedValue) override;
  bool ResizeEditor(int viewWidth, int viewHeight) override;
  void NotifyHostPresetsChanged() override;
  void NotifyHostParamInfoChanged() override;
  void SetLatency(int samples) override;
  bool SendMidiMsg(const IMidiMsg& msg) override;
  bool SendSysExMsg(const ISysExMsg& msg) override;

  // --- Editor side, recorded and then passed to the delegate below

  void SendParameterValueToUI(int paramIdx, double value, bool normalized) override;
  void SendMidiMsgToUI(const IMidiMsg& msg) override;
  void SendSysExMsgToUI(const ISysExMsg& msg) override;

private:
  void HandEditorMessagesToProcessor();
};

/** A configuration for tests: the product's shape (1-1 1-2 2-2, effect, editor 800 x 400). */
PluginConfig MakeTestConfig(int nParams = 3, int nPresets = 1, const char* ioConfig = "1-1 1-2 2-2");

/** Deletes a plug-in as a host's last release does: the framework's teardown first (the idle
    timer stops before any part of the plug-in is destroyed), then the object. */
struct TeardownDelete
{
  void operator()(TestWrapper* plug) const
  {
    if (plug)
    {
      plug->BeginTeardown();
      delete plug;
    }
  }
};

/** A plug-in on the test wrapper, owned as a host owns it. */
template <class Plug>
using TestPlugPtr = std::unique_ptr<Plug, TeardownDelete>;

} // namespace test
} // namespace plugkit
