/*
 * Plays the host by calling the framework's own entry points in the order a host drives them.
 * Plays the wrapper by appending to public vectors that tests read and clear. Each HostProcess
 * call reconnects channels, hands queued editor messages to the processor, attaches the buffers,
 * then processes or bypasses one block. The idle timer is a ManualTimer started in the constructor
 * and fired only through IdleTick. The UI overrides record each item before handing it on to
 * IPluginAPIBase.
 */
#include "plugkit/testing/TestWrapper.h"

namespace plugkit {
namespace test {

PluginConfig MakeTestConfig(int nParams, int nPresets, const char* ioConfig)
{
  PluginConfig config;
  config.nParams = nParams;
  config.nPresets = nPresets;
  config.ioConfigString = ioConfig;
  config.pluginName = "Test Plug";
  config.productName = "Test Product";
  config.mfrName = "Test Maker";
  config.vendorVersion = PackVersion(1, 0, 2);
  config.uniqueId = MakeFourCC("Tst1");
  config.mfrId = MakeFourCC("Mkr1");
  config.latency = 0;
  config.hasStateChunks = true;
  config.pluginType = kEffect;
  config.hasEditor = true;
  config.editorWidth = 800;
  config.editorHeight = 400;
  config.editorMinWidth = 400;
  config.editorMaxWidth = 1600;
  config.editorMinHeight = 200;
  config.editorMaxHeight = 800;
  config.bundleId = "com.test.plug";
  return config;
}

TestWrapper::TestWrapper(const InstanceInfo& /*info*/, const PluginConfig& config, EPluginApi api)
    : IPluginAPIBase(config, api), IPluginProcessor(config, api)
{
  // As a format wrapper does: the bypass delay for the channel records, when there are inputs.
  CreateLatencyDelayLine();
  // GetManualTimer casts the idle timer back to ManualTimer, so IdleTick can fire only a timer
  // made here.
  StartIdleTimerWith(&ManualTimer::Make);
}

// The timer stops before the members are destroyed. TeardownDelete also calls BeginTeardown before
// delete.
TestWrapper::~TestWrapper() { StopIdleTimer(); }

// --- Playing the host

void TestWrapper::HostReset(double sampleRate, int blockSize)
{
  SetSampleRate(sampleRate);
  SetBlockSize(blockSize);
  OnReset();
}

void TestWrapper::HostConnect(int nIn, int nOut)
{
  // All channels are disconnected first, so a call with fewer channels than the last one leaves
  // the extras off. For example, after a 2-2 block, HostConnect(1, 1) leaves channel 1
  // disconnected on both sides.
  SetChannelsConnected(kInput, 0, NChannels(kInput), false);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), false);
  SetChannelsConnected(kInput, 0, nIn, true);
  SetChannelsConnected(kOutput, 0, nOut, true);
}

void TestWrapper::HandEditorMessagesToProcessor()
{
  IMidiMsg msg;
  // Every queued MIDI message goes before any SysEx. So within one block the processor sees
  // messages grouped by kind, not in the order the editor queued them.
  while (PopMidiMsgForProcessor(msg))
    ProcessMidiMsg(msg);
  SysExRecord record;
  while (PopSysExMsgForProcessor(record))
    ProcessSysExMsg(record.AsMsg());
}

void TestWrapper::HostProcess(double** inputs, int nIn, double** outputs, int nOut, int nFrames)
{
  HostConnect(nIn, nOut);
  // Editor messages are handed over before the block, so the processor hears them in this same
  // block.
  HandEditorMessagesToProcessor();
  AttachChannelBuffers(kInput, 0, nIn, inputs);
  AttachChannelBuffers(kOutput, 0, nOut, outputs);
  if (GetBypassed())
    BypassChannelBuffers(0.0, nFrames);
  else
    ProcessChannelBuffers(0.0, nFrames);
}

void TestWrapper::HostProcess(float** inputs, int nIn, float** outputs, int nOut, int nFrames)
{
  HostConnect(nIn, nOut);
  HandEditorMessagesToProcessor();
  AttachChannelBuffers(kInput, 0, nIn, inputs, nFrames);
  AttachChannelBuffers(kOutput, 0, nOut, outputs, nFrames);
  if (GetBypassed())
    BypassChannelBuffers(0.0f, nFrames);
  else
    ProcessChannelBuffers(0.0f, nFrames);
}

void TestWrapper::HostProcessAccumulating(float** inputs, int nIn, float** outputs, int nOut, int nFrames)
{
  HostConnect(nIn, nOut);
  HandEditorMessagesToProcessor();
  AttachChannelBuffers(kInput, 0, nIn, inputs, nFrames);
  AttachChannelBuffers(kOutput, 0, nOut, outputs, nFrames);
  ProcessChannelBuffersAccumulating(nFrames);
}

void TestWrapper::HostSetParameter(int paramIdx, double normalizedValue)
{
  SetParameterFromHost(paramIdx, normalizedValue, true);
}

void TestWrapper::IdleTick(int count)
{
  ManualTimer* timer = GetManualTimer();
  // A missing timer, or a count of zero or less, fires nothing.
  for (int i = 0; timer && i < count; ++i)
    timer->Fire();
}

// --- Recordings

int TestWrapper::CountHostEvents(HostEvent::EKind kind) const
{
  int n = 0;
  // For example, begin, change, change, end gives 2 for kParamChange.
  for (const HostEvent& event : mHostEvents)
    n += event.kind == kind ? 1 : 0;
  return n;
}

std::vector<HostEvent> TestWrapper::ParamChangesSent() const
{
  std::vector<HostEvent> changes;
  for (const HostEvent& event : mHostEvents)
  {
    // The changes keep their recorded order, and other kinds are skipped.
    if (event.kind == HostEvent::kParamChange)
      changes.push_back(event);
  }
  return changes;
}

void TestWrapper::ClearRecordings()
{
  // Only the six recordings are emptied. The queues and the mHostAccepts flags keep their state.
  mHostEvents.clear();
  mMidiSent.clear();
  mSysExSent.clear();
  mUIValues.clear();
  mUIMidi.clear();
  mUISysEx.clear();
}

// --- Host-facing operations

void TestWrapper::BeginHostParamEdit(int paramIdx) { mHostEvents.push_back({HostEvent::kBeginEdit, paramIdx, 0.0}); }

void TestWrapper::EndHostParamEdit(int paramIdx) { mHostEvents.push_back({HostEvent::kEndEdit, paramIdx, 0.0}); }

void TestWrapper::SendParamChangeToHost(int paramIdx, double normalizedValue)
{
  mHostEvents.push_back({HostEvent::kParamChange, paramIdx, normalizedValue});
}

bool TestWrapper::ResizeEditor(int viewWidth, int viewHeight)
{
  // The width goes in index and the height in value. The answer is mHostAcceptsResize whatever the
  // size.
  mHostEvents.push_back({HostEvent::kResize, viewWidth, static_cast<double>(viewHeight)});
  return mHostAcceptsResize;
}

// Notifications carry index -1 because they concern no single parameter.
void TestWrapper::NotifyHostPresetsChanged() { mHostEvents.push_back({HostEvent::kPresetsChanged, -1, 0.0}); }

void TestWrapper::NotifyHostParamInfoChanged() { mHostEvents.push_back({HostEvent::kParamInfoChanged, -1, 0.0}); }

void TestWrapper::SetLatency(int samples)
{
  // The base takes the latency first, then the event is logged with the sample count in value.
  IPluginProcessor::SetLatency(samples);
  mHostEvents.push_back({HostEvent::kLatency, -1, static_cast<double>(samples)});
}

bool TestWrapper::SendMidiMsg(const IMidiMsg& msg)
{
  mMidiSent.push_back(msg);
  // The message is recorded even when mHostAcceptsMidi makes the call report refusal.
  return mHostAcceptsMidi;
}

bool TestWrapper::SendSysExMsg(const ISysExMsg& msg)
{
  // A null buffer or a non-positive size records an empty vector, so the copy never reads through
  // null. SysEx is always reported as accepted.
  const int size = msg.mData && msg.mSize > 0 ? msg.mSize : 0;
  mSysExSent.emplace_back(msg.mData, msg.mData + size);
  return true;
}

// --- Editor side

void TestWrapper::SendParameterValueToUI(int paramIdx, double value, bool normalized)
{
  // The value is recorded first, then passed on to IPluginAPIBase unchanged.
  mUIValues.push_back({paramIdx, value, normalized});
  IPluginAPIBase::SendParameterValueToUI(paramIdx, value, normalized);
}

void TestWrapper::SendMidiMsgToUI(const IMidiMsg& msg)
{
  mUIMidi.push_back(msg);
  IPluginAPIBase::SendMidiMsgToUI(msg);
}

void TestWrapper::SendSysExMsgToUI(const ISysExMsg& msg)
{
  // The same empty-record rule applies as in SendSysExMsg.
  const int size = msg.mData && msg.mSize > 0 ? msg.mSize : 0;
  mUISysEx.emplace_back(msg.mData, msg.mData + size);
  IPluginAPIBase::SendSysExMsgToUI(msg);
}

} // namespace test
} // namespace plugkit
