// The record's processing and parameter callbacks, with the per-block preparation: host buffers,
// host time, the offline state and MIDI from the editor. Nothing here allocates or locks, and
// no exception reaches the host: a callback that meets one does nothing more for that call.

#include "plugkit/HostGuard.h"
#include "plugkit/VST2/IPluginVST2.h"

namespace plugkit {

using namespace vst2;

namespace {

/** Time request: musical position, tempo, bars, cycle and time signature. */
constexpr VstIntPtr kTimeRequest =
    kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;

ITransportInfo TransportFrom(const VstTimeInfo* info)
{
  ITransportInfo t; // the defaults: 120 BPM, 4/4, positions -1, stopped
  if (!info)
    return t;
  t.mSamplePos = info->samplePos;
  if ((info->flags & kVstPpqPosValid) && info->ppqPos >= 0.0)
    t.mPPQPos = info->ppqPos;
  if ((info->flags & kVstTempoValid) && info->tempo > 0.0)
    t.mTempo = info->tempo;
  if ((info->flags & kVstBarsValid) && info->barStartPos >= 0.0)
    t.mLastBar = info->barStartPos;
  if ((info->flags & kVstCyclePosValid) && info->cycleStartPos >= 0.0 && info->cycleEndPos >= 0.0)
  {
    t.mCycleStart = info->cycleStartPos;
    t.mCycleEnd = info->cycleEndPos;
  }
  if ((info->flags & kVstTimeSigValid) && info->timeSigNumerator > 0 && info->timeSigDenominator > 0)
  {
    t.mNumerator = info->timeSigNumerator;
    t.mDenominator = info->timeSigDenominator;
  }
  t.mIsPlaying = (info->flags & kVstTransportPlaying) != 0;
  t.mIsLooping = (info->flags & kVstTransportCycleActive) != 0;
  return t;
}

} // namespace

void IPluginVST2::PrepProcess(float** inputs, float** outputs, int frames)
{
  if (DoesMidiIn())
    HostCall(audioMasterWantMidi);
  AttachChannelBuffers(kInput, 0, NChannels(kInput), inputs, frames);
  AttachChannelBuffers(kOutput, 0, NChannels(kOutput), outputs, frames);
  PrepTransportAndMidi();
}

void IPluginVST2::PrepProcess(double** inputs, double** outputs, int /*frames*/)
{
  if (DoesMidiIn())
    HostCall(audioMasterWantMidi);
  // In place: the product's chain reads its input into a buffer of its own and never writes the
  // host's inputs (the host tests hold it to that).
  AttachChannelBuffers(kInput, 0, NChannels(kInput), inputs);
  AttachChannelBuffers(kOutput, 0, NChannels(kOutput), outputs);
  PrepTransportAndMidi();
}

void IPluginVST2::PrepTransportAndMidi()
{
  const auto* info = reinterpret_cast<const VstTimeInfo*>(HostCall(audioMasterGetTime, 0, kTimeRequest));
  SetTransportInfo(TransportFrom(info));
  SetRenderingOffline(HostCall(audioMasterGetCurrentProcessLevel) == kVstProcessLevelOffline);
  IMidiMsg msg;
  while (PopMidiMsgForProcessor(msg))
    ProcessMidiMsg(msg);
}

void IPluginVST2::SendEditorSysExToHost()
{
  SysExRecord record;
  while (PopSysExMsgForProcessor(record))
    SendSysExMsg(ISysExMsg(record.mOffset, record.mData, record.mSize));
}

template <typename Sample>
void IPluginVST2::ProcessHostBlock(Sample** inputs, Sample** outputs, int frames, bool accumulate)
{
  // Inputs the host does not give (a null array, or a null channel of an unconnected input)
  // are read as silence, and a null output channel is processed into scratch: every output the
  // host does give is written, else it would keep the host's stale memory. Only a null output
  // array leaves nothing to write; no earlier block's buffers are written in its place.
  if (frames <= 0 || (!outputs && CountConnectedChannels(kOutput) > 0))
    return;
  PrepProcess(inputs, outputs, frames);
  // Sliced by the frame: a block longer than effSetBlockSize never overruns a buffer.
  if (accumulate)
    ProcessChannelBuffersAccumulating(frames);
  else
    ProcessChannelBuffers(frames);
  SendEditorSysExToHost();
}

void IPluginVST2::VSTProcess(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
  Guarded([&] {
    if (IPluginVST2* plug = FromEffect(effect))
      plug->ProcessHostBlock(inputs, outputs, frames, true);
  });
}

void IPluginVST2::VSTProcessReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames)
{
  Guarded([&] {
    if (IPluginVST2* plug = FromEffect(effect))
      plug->ProcessHostBlock(inputs, outputs, frames, false);
  });
}

void IPluginVST2::VSTProcessDoubleReplacing(AEffect* effect, double** inputs, double** outputs, VstInt32 frames)
{
  Guarded([&] {
    if (IPluginVST2* plug = FromEffect(effect))
      plug->ProcessHostBlock(inputs, outputs, frames, false);
  });
}

float IPluginVST2::VSTGetParameter(AEffect* effect, VstInt32 index)
{
  return Guarded(0.f, [&] {
    IPluginVST2* plug = FromEffect(effect);
    if (!plug || !plug->ValidParamIdx(index))
      return 0.f;
    return static_cast<float>(plug->GetParam(index)->GetNormalized());
  });
}

void IPluginVST2::VSTSetParameter(AEffect* effect, VstInt32 index, float value)
{
  Guarded([&] {
    IPluginVST2* plug = FromEffect(effect);
    if (plug && plug->ValidParamIdx(index))
      plug->SetParameterFromHost(index, value, true);
  });
}

} // namespace plugkit
