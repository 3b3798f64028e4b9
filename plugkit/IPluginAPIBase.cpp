/*
 * Implements the host-facing base shared by the format wrappers. The constructor copies identity
 * and editor limits from the configuration, and the idle timer calls OnTimerTick, which moves
 * queued parameter changes, MIDI and SysEx from the audio side into the editor and then calls
 * OnIdle. Host values go through SetParameterFromHost, which applies them, queues the value the
 * parameter now holds for the editor where the tick shows host changes, and notifies the plug-in.
 * Editor requests become host notifications or entries in the processor queues.
 * QueueParamChangeForUI and DrainQueuesToUI share the mParamChangesDropped flag, so a lost change
 * leads to a full resend.
 */
#include "plugkit/IPluginAPIBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugkit/HostIds.h"
#include "plugkit/Trace.h"

namespace plugkit {

IPluginAPIBase::IPluginAPIBase(const PluginConfig& config, EPluginApi api)
    : IPluginBase(config.nParams, config.nPresets)
{
  Trace("plugkit::IPluginAPIBase::IPluginAPIBase", __LINE__, "");

  SetUniqueID(config.uniqueId);
  SetMfrID(config.mfrId);
  SetPluginVersion(config.vendorVersion);
  SetPluginName(config.pluginName);
  SetProductName(config.productName);
  SetMfrName(config.mfrName);

  SetHasUI(config.hasEditor);
  SetHostResize(config.hostResizesEditor);
  SetEditorSize(config.editorWidth, config.editorHeight);
  // A configuration that swaps a minimum and a maximum still yields min <= max.
  SetSizeConstraints(std::min(config.editorMinWidth, config.editorMaxWidth),
                     std::max(config.editorMinWidth, config.editorMaxWidth),
                     std::min(config.editorMinHeight, config.editorMaxHeight),
                     std::max(config.editorMinHeight, config.editorMaxHeight));

  SetStateChunks(config.hasStateChunks);
  SetAPI(api);
  SetBundleID(config.bundleId);
}

IPluginAPIBase::~IPluginAPIBase() { StopIdleTimer(); }

void IPluginAPIBase::StartIdleTimer() { StartIdleTimerWith(nullptr); }

void IPluginAPIBase::StartIdleTimerWith(Timer::Factory factory)
{
  // Stopping first means an earlier timer never ticks alongside the new one, and it is stopped
  // before reset deletes it.
  StopIdleTimer();
  auto tick = [this](Timer& timer) { OnTimerTick(timer); };
  // The tick lambda captures this, so the timer must stop before the object goes; the destructor
  // and BeginTeardown both call StopIdleTimer.
  mTimer.reset(factory ? factory(tick, kIdleTimerIntervalMs) : Timer::Create(tick, kIdleTimerIntervalMs));
}

void IPluginAPIBase::StopIdleTimer()
{
  if (mTimer)
  {
    mTimer->Stop();
    mTimer.reset();
  }
}

void IPluginAPIBase::BeginTeardown() { StopIdleTimer(); }

void IPluginAPIBase::OnTimerTick(Timer& /*timer*/)
{
  if (HasUI())
    DrainQueuesToUI(TickDrainsParamChanges());
  OnIdle();
}

void IPluginAPIBase::DrainQueuesToUI(bool includeParamChanges)
{
  if (includeParamChanges)
  {
    // Read before draining: a change dropped after this is caught by the next tick.
    const bool overflowed = mParamChangesDropped.exchange(false, std::memory_order_acq_rel);
    QueuedParamChange change;
    // Values arrive as real values, so each is passed on unchanged with normalized false.
    while (mParamChangeFromProcessor.Pop(change))
      SendParameterValueToUI(change.paramIdx, change.value, false);
    // A full queue dropped the newest changes, the ones the controls must end on: every
    // control is brought up to what its parameter holds now.
    if (overflowed)
    {
      for (int i = 0; i < NParams(); ++i)
        SendParameterValueToUI(i, GetParam(i)->Value(), false);
    }
  }

  IMidiMsg msg;
  while (mMidiMsgsFromProcessor.Pop(msg))
    SendMidiMsgToUI(msg);

  // Each pop overwrites mSysExBuf, which the previous message pointed into, so a sent message is
  // valid only during its own send call.
  while (mSysExDataFromProcessor.Pop(mSysExBuf))
    SendSysExMsgToUI(mSysExBuf.AsMsg());
}

void IPluginAPIBase::SetHost(const char* name, int version)
{
  const int host = HostIdFromName(name);
  SetHostId(host);
  SetHostVersion(version);

  StringBuf versionText;
  GetHostVersionText(versionText);
  // The tag reads "host_known" or "host_unknown", followed by the name (empty when null) and the
  // version text.
  Trace("plugkit::IPluginAPIBase::SetHost", __LINE__, "host_%sknown:%s:%s", host == kHostUnknown ? "un" : "",
        name ? name : "", versionText.Get());

  ApplyHostSpecificSetup();
  OnHostKnown();
}

void IPluginAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  // Rejected input returns before the parameter, the host or the plug-in sees anything.
  if (!param || !std::isfinite(normalizedValue))
    return;
  param->SetNormalized(normalizedValue);
  // The host gets normalizedValue as passed, not a value read back from the parameter.
  SendParamChangeToHost(paramIdx, normalizedValue);
  OnParamChange(paramIdx, kUI, -1);
}

bool IPluginAPIBase::SetParameterFromHost(int paramIdx, double value, bool normalized, int sampleOffset)
{
  IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(value))
    return false;
  if (normalized)
    param->SetNormalized(value);
  else
    param->Set(value);
  // What the parameter holds now (constrained, snapped), not what the host asked for.
  if (TickDrainsParamChanges())
    QueueParamChangeForUI(paramIdx, param->Value(), false);
  // sampleOffset is passed through unchanged; it defaults to -1 when the caller gives none.
  OnParamChange(paramIdx, kHost, sampleOffset);
  return true;
}

// --- Editor-delegate operations

void IPluginAPIBase::SendAllParamValuesToHost()
{
  for (int i = 0; i < NParams(); ++i)
  {
    // The clamp keeps the host's value within 0..1 whatever GetNormalized returns.
    const double normalized = std::clamp(GetParam(i)->GetNormalized(), 0.0, 1.0);
    SendParamChangeToHost(i, normalized);
  }
}

void IPluginAPIBase::BeginParamEditFromUI(int paramIdx) { BeginHostParamEdit(paramIdx); }

void IPluginAPIBase::SetParamValueFromUI(int paramIdx, double normalizedValue)
{
  // The same check as in SetParameterValue, repeated so that OnParamChangeUI is not called for
  // rejected input.
  if (!GetParam(paramIdx) || !std::isfinite(normalizedValue))
    return;
  SetParameterValue(paramIdx, normalizedValue);
  OnParamChangeUI(paramIdx, kUI);
}

void IPluginAPIBase::EndParamEditFromUI(int paramIdx) { EndHostParamEdit(paramIdx); }

bool IPluginAPIBase::ResizeEditorFromUI(int viewWidth, int viewHeight, bool needsPlatformResize)
{
  // Without a platform resize the call reports success and ResizeEditor is not called.
  return needsPlatformResize ? ResizeEditor(viewWidth, viewHeight) : true;
}

void IPluginAPIBase::SendMidiMsgFromUI(const IMidiMsg& msg) { QueueMidiMsgForProcessor(msg); }

void IPluginAPIBase::SendSysExMsgFromUI(const ISysExMsg& msg) { QueueSysExMsgForProcessor(msg); }

void IPluginAPIBase::SendArbitraryMsgFromUI(int msgTag, int ctrlTag, int dataSize, const void* data)
{
  OnMessage(msgTag, ctrlTag, dataSize, data);
}

void IPluginAPIBase::QueueMidiMsgForProcessor(const IMidiMsg& msg) { mMidiMsgsFromEditor.Push(msg); }

void IPluginAPIBase::QueueSysExMsgForProcessor(const ISysExMsg& msg) { mSysExDataFromEditor.Push(SysExRecord(msg)); }

// --- Virtual operations added here

bool IPluginAPIBase::StateMatches(const uint8_t* data, int dataSize, int startIdx) const
{
  const int n = NParams();
  // This comes before the data checks, so null data matches when there are no parameters.
  if (n == 0)
    return true;
  if (!data || startIdx < 0 || dataSize < 0)
    return false;
  // Computed in 64 bits so a large startIdx cannot overflow; for example startIdx 2 with 3
  // parameters needs 40 bytes.
  const int64_t needed = (static_cast<int64_t>(startIdx) + n) * static_cast<int64_t>(sizeof(double));
  if (needed > dataSize)
    return false;

  bool allMatch = true;
  for (int i = 0; i < n; ++i)
  {
    // memcpy reads each double without relying on the byte pointer's alignment.
    double stored;
    std::memcpy(&stored, data + (static_cast<size_t>(startIdx) + static_cast<size_t>(i)) * sizeof(double),
                sizeof(double));
    // Both sides are rounded to float before subtracting, so tiny double-precision differences
    // count as equal.
    const float difference = static_cast<float>(GetParam(i)->Value()) - static_cast<float>(stored);
    // Every parameter is compared (no early exit); a NaN never matches.
    if (!(std::fabs(static_cast<double>(difference)) < 1e-5))
      allMatch = false;
  }
  return allMatch;
}

void IPluginAPIBase::AppendLeadingParamIndices(int count, TypedBuf<int>& indices) const
{
  // With 4 parameters, count 2 appends 0 and 1, while count 4 appends nothing.
  if (count >= NParams())
    return;
  for (int i = 0; i < count; ++i)
    indices.Add(i);
}

bool IPluginAPIBase::GetMidiNoteName(int /*noteNumber*/, char* name, int /*channel*/)
{
  if (name)
    name[0] = '\0';
  return false;
}

void IPluginAPIBase::GetChannelColor(int& red, int& green, int& blue) const { red = green = blue = 0; }

void IPluginAPIBase::QueueParamChangeForUI(int paramIdx, double value, bool normalized)
{
  const IParam* param = GetParam(paramIdx);
  if (!param)
    return;
  QueuedParamChange change;
  change.paramIdx = paramIdx;
  // A normalised value is turned into a real value here, so the queue only ever holds real values.
  change.value = normalized ? param->FromNormalized(value) : value;
  // A value that is not a number has nothing to show.
  if (std::isfinite(change.value) && !mParamChangeFromProcessor.Push(change))
    mParamChangesDropped.store(true, std::memory_order_release);
}

} // namespace plugkit
