/*
 * Fills the VST2 record a host holds and carries the plug-in's requests back to the host. The
 * constructor sets the record's callbacks, counts, flags and a pointer back to this object, which
 * FromEffect recovers inside each static callback. Every outgoing request passes through HostCall,
 * which uses the embedded record and returns 0 when no host callback was given. The speaker
 * arrangements mirror the record's channel counts and are re-synced after those counts change.
 */
#include "plugkit/VST2/IPluginVST2.h"

#include <cstring>

namespace plugkit {

namespace {

// Turns a packed 16/8/8-bit major, minor and bugfix version into a decimal number: 0x00010203
// gives 1*10000 + 2*100 + 3 = 10203.
constexpr vst2::VstInt32 kVendorVersionWithin(int packed)
{
  return ((packed >> 16) & 0xFFFF) * 10000 + ((packed >> 8) & 0xFF) * 100 + (packed & 0xFF);
}

// Zero or negative counts give an empty arrangement, and three or more channels are user-defined:
// 6 channels give kSpeakerArrUserDefined.
vst2::VstInt32 SpeakerArrangementType(int nChannels)
{
  if (nChannels <= 0)
    return vst2::kSpeakerArrEmpty;
  if (nChannels == 1)
    return vst2::kSpeakerArrMono;
  if (nChannels == 2)
    return vst2::kSpeakerArrStereo;
  return vst2::kSpeakerArrUserDefined;
}

} // namespace

IPluginVST2::IPluginVST2(const InstanceInfo& info, const PluginConfig& config, EPluginApi /*api*/)
    : IPluginAPIBase(config, kAPIVST2),
      IPluginProcessor(config, kAPIVST2),
      mHostCallback(reinterpret_cast<vst2::audioMasterCallback>(info.mHostCallback))
{
  mAEffect.magic = vst2::kEffectMagic;
  mAEffect.dispatcher = &IPluginVST2::VSTDispatcher;
  mAEffect.process = &IPluginVST2::VSTProcess;
  mAEffect.setParameter = &IPluginVST2::VSTSetParameter;
  mAEffect.getParameter = &IPluginVST2::VSTGetParameter;
  mAEffect.numPrograms = config.nPresets;
  mAEffect.numParams = config.nParams;
  mAEffect.numInputs = MaxNChannels(kInput);
  mAEffect.numOutputs = MaxNChannels(kOutput);
  mAEffect.flags = vst2::effFlagsCanReplacing | vst2::effFlagsCanDoubleReplacing;
  if (config.hasStateChunks)
    mAEffect.flags |= vst2::effFlagsProgramChunks;
  if (LegalIO(1, -1))
    mAEffect.flags |= vst2::effFlagsCanMono;
  if (IsInstrument())
    mAEffect.flags |= vst2::effFlagsIsSynth;
  mAEffect.initialDelay = config.latency;
  mAEffect.ioRatio = 1.f;
  // FromEffect reads this pointer back, so the static callbacks reach this object.
  mAEffect.object = this;
  mAEffect.uniqueID = config.uniqueId;
  mAEffect.version = kVendorVersionWithin(config.vendorVersion);
  mAEffect.processReplacing = &IPluginVST2::VSTProcessReplacing;
  mAEffect.processDoubleReplacing = &IPluginVST2::VSTProcessDoubleReplacing;

  // The arrangements copy numInputs and numOutputs, so this runs only after those two are set.
  SyncSpeakerArrangements();

  SetChannelsConnected(kInput, 0, NChannels(kInput), true);
  SetChannelsConnected(kOutput, 0, NChannels(kOutput), true);
  SetBlockSize(512);

  if (HasUI())
  {
    mAEffect.flags |= vst2::effFlagsHasEditor;
    // ERect is top, left, bottom, right: bottom takes the height and right the width, each
    // narrowed to 16 bits.
    mEditRect = {0, 0, static_cast<vst2::VstInt16>(GetEditorHeight()), static_cast<vst2::VstInt16>(GetEditorWidth())};
  }
  // The idle timer starts when the entry has the finished object (FinishVST2Creation).
}

IPluginVST2::~IPluginVST2()
{
  // The timer may tick on another thread; it goes before any part of this object does.
  StopIdleTimer();
}

IPluginVST2* IPluginVST2::FromEffect(vst2::AEffect* effect)
{
  return effect ? static_cast<IPluginVST2*>(effect->object) : nullptr;
}

vst2::VstIntPtr IPluginVST2::HostCall(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                                      float opt)
{
  return mHostCallback ? mHostCallback(&mAEffect, opcode, index, value, ptr, opt) : 0;
}

void IPluginVST2::SyncSpeakerArrangements()
{
  mInputSpeakers.numChannels = mAEffect.numInputs;
  mInputSpeakers.type = SpeakerArrangementType(mAEffect.numInputs);
  mOutputSpeakers.numChannels = mAEffect.numOutputs;
  mOutputSpeakers.type = SpeakerArrangementType(mAEffect.numOutputs);
}

// --- Requests that go to the host

bool IPluginVST2::SendMidiMsg(const IMidiMsg& msg)
{
  vst2::VstMidiEvent event = {};
  event.type = vst2::kVstMidiType;
  event.byteSize = sizeof(vst2::VstMidiEvent);
  event.deltaFrames = msg.mOffset;
  event.midiData[0] = static_cast<char>(msg.mStatus);
  event.midiData[1] = static_cast<char>(msg.mData1);
  event.midiData[2] = static_cast<char>(msg.mData2);
  vst2::VstEvents events = {};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<vst2::VstEvent*>(&event);
  // True only when the host answers exactly 1. The event and the list live on this stack frame and
  // last only for the call.
  return HostCall(vst2::audioMasterProcessEvents, 0, 0, &events) == 1;
}

bool IPluginVST2::SendSysExMsg(const ISysExMsg& msg)
{
  vst2::VstMidiSysexEvent event = {};
  event.type = vst2::kVstSysExType;
  event.byteSize = sizeof(vst2::VstMidiSysexEvent);
  event.deltaFrames = msg.mOffset;
  event.dumpBytes = msg.mSize;
  // The host receives a non-const pointer to the message's own bytes; they are not copied here.
  event.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(msg.mData));
  vst2::VstEvents events = {};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<vst2::VstEvent*>(&event);
  return HostCall(vst2::audioMasterProcessEvents, 0, 0, &events) == 1;
}

void IPluginVST2::SetLatency(int samples)
{
  // initialDelay is updated before audioMasterIOChanged, so the host reads the new latency when it
  // is told of the change.
  mAEffect.initialDelay = samples;
  IPluginProcessor::SetLatency(samples);
  HostCall(vst2::audioMasterIOChanged);
}

void IPluginVST2::BeginHostParamEdit(int paramIdx) { HostCall(vst2::audioMasterBeginEdit, paramIdx); }

void IPluginVST2::EndHostParamEdit(int paramIdx) { HostCall(vst2::audioMasterEndEdit, paramIdx); }

void IPluginVST2::SendParamChangeToHost(int paramIdx, double normalizedValue)
{
  HostCall(vst2::audioMasterAutomate, paramIdx, 0, nullptr, static_cast<float>(normalizedValue));
}

void IPluginVST2::NotifyHostPresetsChanged() { HostCall(vst2::audioMasterUpdateDisplay); }

bool IPluginVST2::ResizeEditor(int viewWidth, int viewHeight)
{
  // Returns false without asking the host when there is no editor or the size is unchanged.
  // Otherwise the result is true only when the host answers nonzero.
  if (!HasUI() || (viewWidth == GetEditorWidth() && viewHeight == GetEditorHeight()))
    return false;
  SetEditorSize(viewWidth, viewHeight);
  // The stored rect is updated before the host is asked and keeps the new size even when the host
  // refuses.
  mEditRect = {0, 0, static_cast<vst2::VstInt16>(viewHeight), static_cast<vst2::VstInt16>(viewWidth)};
  return HostCall(vst2::audioMasterSizeWindow, viewWidth, viewHeight) != 0;
}

void IPluginVST2::ApplyHostSpecificSetup()
{
  const int host = GetHost();
  // These hosts get their I/O cut to stereo. The record's counts and speaker arrangements then
  // follow the resulting channel counts.
  if (host == kHostForte || host == kHostAudition || host == kHostOrion || host == kHostSAWStudio)
    LimitToStereoIO();
  mAEffect.numInputs = NChannels(kInput);
  mAEffect.numOutputs = NChannels(kOutput);
  SyncSpeakerArrangements();
}

} // namespace plugkit
