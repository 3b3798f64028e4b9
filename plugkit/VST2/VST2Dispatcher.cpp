// The record's dispatcher: the one entry through which a VST2 host opens, identifies itself,
// prepares processing, switches programs, moves chunks and events, asks for texts, properties
// and capabilities, and drives the editor.

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "plugkit/HostGuard.h"
#include "plugkit/IKeyPress.h"
#include "plugkit/VST2/IPluginVST2.h"
#include "plugkit/VST2/VST2Chunk.h"
#include "plugkit/VST2/VST2KeyCodes.h"
#include "plugkit/VST2/VST2Text.h"

namespace plugkit {

using namespace vst2;

namespace {

constexpr VstIntPtr kVendorAnswer = 0xbeef;
constexpr VstIntPtr kCockosAnswer = 0xbeef0000;
constexpr VstIntPtr kIdentifyAnswer = 0x4E764566; // 'NvEf'
constexpr VstIntPtr kVstVersion = 2400;
/** What a host gives for its product string and for the vendor-specific display and parsing
 * texts: the published label length. */
constexpr int kHostTextLength = kVstMaxLabelLen;

int PackHostVersion(VstIntPtr decimal)
{
  const long long v = decimal;
  return static_cast<int>(((v / 10000) << 16) | (((v % 10000) / 100) << 8) | (v % 100));
}

} // namespace

VstIntPtr IPluginVST2::VSTDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt)
{
  // 0 is every opcode's answer of failure.
  return Guarded<VstIntPtr>(0, [&]() -> VstIntPtr {
    IPluginVST2* plug = FromEffect(effect);
    if (!plug)
      return 0;
    if (opcode == effClose)
    {
      // The idle timer stops before any derived part of the plug-in is destroyed.
      plug->BeginTeardown();
      delete plug;
      return 0;
    }
    return plug->Dispatch(opcode, index, value, ptr, opt);
  });
}

VstIntPtr IPluginVST2::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  bool handled = false;
  const VstIntPtr textResult = DispatchTexts(opcode, index, value, ptr, handled);
  if (handled)
    return textResult;
  const VstIntPtr editorResult = DispatchEditor(opcode, index, value, ptr, opt, handled);
  if (handled)
    return editorResult;

  switch (opcode)
  {
    case effOpen:
      IdentifyHost();
      OnAllParamsChanged(kReset);
      return 0;
    case effSetProgram:
      // The program left keeps the edits made in it. A state that cannot be serialized leaves
      // it as it was, and the change the host asked for still happens.
      if (!DoesStateChunks())
        ModifyCurrentPreset();
      LoadPreset(static_cast<int>(value));
      return 0;
    case effGetProgram: return GetCurrentPresetIdx();
    case effSetSampleRate:
      // A rate that is no rate would reach every filter design and delay length.
      if (!(std::isfinite(opt) && opt > 0.f))
        return 0;
      SetSampleRate(opt);
      OnReset();
      return 0;
    case effSetBlockSize:
      if (value <= 0 || value > INT_MAX)
        return 0;
      SetBlockSize(static_cast<int>(value));
      OnReset();
      return 0;
    case effMainsChanged:
      OnActivate(value != 0);
      if (value == 0)
        OnReset();
      return 0;
    case effIdentify: return kIdentifyAnswer;
    case effGetChunk: return GetChunk(index != 0, ptr);
    case effSetChunk: return SetChunk(index != 0, value, ptr);
    case effProcessEvents: return ProcessEvents(static_cast<const VstEvents*>(ptr));
    case effCanBeAutomated: return ValidParamIdx(index) && GetParam(index)->GetCanAutomate() ? 1 : 0;
    case effString2Parameter: return String2Parameter(index, static_cast<const char*>(ptr));
    case effGetInputProperties: return GetPinProperties(kInput, index, static_cast<VstPinProperties*>(ptr));
    case effGetOutputProperties: return GetPinProperties(kOutput, index, static_cast<VstPinProperties*>(ptr));
    case effGetPlugCategory: return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
    case effSetSpeakerArrangement:
      return SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                                   static_cast<const VstSpeakerArrangement*>(ptr));
    case effGetVendorVersion: return GetPluginVersion(true);
    case effVendorSpecific: return VendorSpecific(index, value, ptr, opt);
    case effCanDo: return CanDo(static_cast<const char*>(ptr));
    case effGetTailSize: return GetTailSize();
    case effGetParameterProperties: return GetParameterProperties(index, static_cast<VstParameterProperties*>(ptr));
    case effGetVstVersion: return kVstVersion;
    case effGetMidiKeyName:
    {
      auto* key = static_cast<MidiKeyName*>(ptr);
      if (!key)
        return 0;
      key->keyName[0] = '\0';
      return GetMidiNoteName(key->thisKeyNumber, key->keyName, static_cast<int>(value)) ? 1 : 0;
    }
    case effGetSpeakerArrangement:
      if (value)
        *reinterpret_cast<VstSpeakerArrangement**>(value) = &mInputSpeakers;
      if (ptr)
        *static_cast<VstSpeakerArrangement**>(ptr) = &mOutputSpeakers;
      return 1;
    default: return 0;
  }
}

// --- Names and texts

VstIntPtr IPluginVST2::DispatchTexts(VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/, void* ptr, bool& handled)
{
  handled = true;
  char* text = static_cast<char*>(ptr);
  switch (opcode)
  {
    case effSetProgramName:
      // The program takes the current state with its name; when the state cannot be serialized
      // the program keeps both as they were, and the list has not changed.
      if (text && ModifyCurrentPreset(text))
        OnPresetListChanged();
      return 0;
    case effGetProgramName: CopyTextToHost(text, GetPresetName(GetCurrentPresetIdx()), kVstMaxProgNameLen); return 0;
    case effGetProgramNameIndexed:
      if (!text)
        return 0;
      CopyTextToHost(text, GetPresetName(index), kVstMaxProgNameLen);
      return text[0] ? 1 : 0;
    case effGetParamLabel:
      if (ValidParamIdx(index))
        CopyTextToHost(text, GetParam(index)->GetLabel(), kVstMaxParamStrLen);
      return 0;
    case effGetParamDisplay:
      if (ValidParamIdx(index) && text)
      {
        StringBuf display;
        GetParam(index)->GetDisplay(display);
        CopyTextToHost(text, display.Get(), kVstMaxParamStrLen);
      }
      return 0;
    case effGetParamName:
      if (ValidParamIdx(index))
        CopyTextToHost(text, GetParam(index)->GetName(), kVstMaxNameLen);
      return 0;
    case effGetEffectName:
      if (!text)
        return 0;
      CopyTextToHost(text, GetPluginName(), kVstMaxEffectNameLen);
      return 1;
    case effGetVendorString:
      if (!text)
        return 0;
      CopyTextToHost(text, GetMfrName(), kVstMaxVendorStrLen);
      return 1;
    case effGetProductString:
      if (!text)
        return 0;
      CopyTextToHost(text, GetProductName(), kVstMaxProductStrLen);
      return 1;
    default: handled = false; return 0;
  }
}

// --- Editor

VstIntPtr IPluginVST2::DispatchEditor(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt,
                                      bool& handled)
{
  handled = true;
  switch (opcode)
  {
    case effEditGetRect:
      if (!ptr || !HasUI())
        return 0;
      mEditRect = {0, 0, static_cast<VstInt16>(GetEditorHeight()), static_cast<VstInt16>(GetEditorWidth())};
      *static_cast<ERect**>(ptr) = &mEditRect;
      return 1;
    case effEditOpen: return OpenWindow(ptr) ? 1 : 0;
    case effEditClose:
      if (!GetView())
        return 0;
      CloseWindow();
      return 1;
    case effEditKeyDown:
    case effEditKeyUp:
    {
      const char chars[2] = {static_cast<char>(index), '\0'};
      // The modifier bits come as a float: one that is no small whole number carries none.
      const int modifiers = std::isfinite(opt) && std::fabs(opt) < 65536.f ? static_cast<int>(opt) : 0;
      const IKeyPress key(chars, TranslateVstKeyCode(static_cast<int32_t>(value), index), (modifiers & 1) != 0,
                          (modifiers & 8) != 0, (modifiers & 2) != 0);
      const bool used = opcode == effEditKeyDown ? OnKeyDown(key) : OnKeyUp(key);
      return used ? 1 : 0;
    }
    default: handled = false; return 0;
  }
}

// --- Host, chunks, events

void IPluginVST2::IdentifyHost()
{
  if (GetHost() != kHostUninit)
    return;
  // Hosts write at most the published product-string length; the rest is room to spare.
  char product[256] = {};
  HostCall(audioMasterGetProductString, 0, 0, product);
  product[sizeof(product) - 1] = '\0';
  int version = 0;
  if (product[0])
    version = PackHostVersion(HostCall(audioMasterGetVendorVersion));
  SetHost(product, version);
}

VstIntPtr IPluginVST2::GetChunk(bool program, void* ptr)
{
  if (!ptr)
    return 0;
  IStateChunk& chunk = program ? mProgramChunk : mBankChunk;
  InitChunkWithPluginVersion(chunk);
  bool ok;
  if (program)
    ok = SerializeState(chunk);
  else
  {
    // The current program takes the current state first: when it cannot, there is no bank that
    // holds what the host hears.
    ok = ModifyCurrentPreset() && SerializePresets(chunk);
  }
  if (!ok || chunk.Size() <= 0)
    return 0;
  *static_cast<void**>(ptr) = chunk.GetData();
  return chunk.Size();
}

VstIntPtr IPluginVST2::SetChunk(bool program, VstIntPtr size, const void* data)
{
  if (!data || size <= 0 || size > INT_MAX)
    return 0;
  // Read from a copy of our own: the host may hand back the very buffer effGetChunk lent it,
  // and the chunks lent to the host stay as they are until it asks again.
  IStateChunk chunk;
  if (chunk.Resize(static_cast<int>(size)) != size)
    return 0;
  std::memcpy(chunk.GetData(), data, static_cast<size_t>(size));

  int32_t version = 0;
  const int start = ReadChunkHeader(chunk, version);
  if (start < 0)
    return 0;
  int pos;
  if (program || version < kVST2ChunkVersion)
  {
    // Every reader applies all or nothing; only a state that was read becomes the preset's. The
    // state read is in effect even when the preset cannot take it (the preset then stays as it
    // was), so the chunk still counts as set.
    pos = UnserializeState(chunk, start);
    if (pos >= 0)
      ModifyCurrentPreset();
  }
  else
    pos = UnserializePresets(chunk, start);
  if (pos < 0)
    return 0;
  OnStateRestored();
  return 1;
}

VstIntPtr IPluginVST2::ProcessEvents(const VstEvents* events)
{
  if (!events)
    return 1;
  for (int i = 0; i < events->numEvents; ++i)
  {
    const VstEvent* event = events->events[i];
    if (!event)
      continue;
    if (event->type == kVstMidiType)
    {
      const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
      const IMidiMsg msg(midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
                         static_cast<uint8_t>(midi->midiData[1]), static_cast<uint8_t>(midi->midiData[2]));
      ProcessMidiMsg(msg);
      QueueMidiMsgForUI(msg);
    }
    else if (event->type == kVstSysExType)
    {
      const auto* sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
      const ISysExMsg msg(sysex->deltaFrames, reinterpret_cast<const uint8_t*>(sysex->sysexDump), sysex->dumpBytes);
      ProcessSysExMsg(msg);
    }
  }
  return 1;
}

// --- Parameters, pins, speakers

VstIntPtr IPluginVST2::String2Parameter(int paramIdx, const char* text)
{
  if (!ValidParamIdx(paramIdx))
    return 0;
  if (!text)
    return 1;
  IParam* param = GetParam(paramIdx);
  const double fromText = param->StringToValue(text);
  if (!std::isfinite(fromText))
    return 1;
  double v = fromText;
  if (param->GetStepped() && param->GetStep() > 0.0)
    v = std::round(v / param->GetStep()) * param->GetStep();
  v = std::min(std::max(v, param->GetMin()), param->GetMax());
  SetParameterFromHost(paramIdx, v, false);
  return 1;
}

VstIntPtr IPluginVST2::GetPinProperties(EIODirection dir, int index, VstPinProperties* props)
{
  if (!props || index < 0 || index >= NChannels(dir))
    return 0;
  props->flags = kVstPinIsActive;
  if (index % 2 == 0 && index < NChannels(dir) - 1)
    props->flags |= kVstPinIsStereo;
  // Every field the host reads is written: hosts need not clear the record first.
  props->arrangementType = (props->flags & kVstPinIsStereo) ? kSpeakerArrStereo : kSpeakerArrMono;
  const char* label = GetChannelLabel(dir, index);
  if (label[0])
    CopyTextToHost(props->label, label, sizeof(props->label));
  else
    std::snprintf(props->label, sizeof(props->label), dir == kInput ? "Input %d" : "Output %d", index + 1);
  CopyTextToHost(props->shortLabel, props->label, sizeof(props->shortLabel));
  return 1;
}

VstIntPtr IPluginVST2::SetSpeakerArrangement(const VstSpeakerArrangement* inputs, const VstSpeakerArrangement* outputs)
{
  // Both sides are checked before either is applied: a refused arrangement changes nothing.
  if (inputs && (inputs->numChannels < 0 || inputs->numChannels > mAEffect.numInputs))
    return 0;
  if (outputs && (outputs->numChannels < 0 || outputs->numChannels > mAEffect.numOutputs))
    return 0;
  if (inputs)
  {
    SetChannelsConnected(kInput, 0, inputs->numChannels, true);
    SetChannelsConnected(kInput, inputs->numChannels, NChannels(kInput) - inputs->numChannels, false);
  }
  if (outputs)
  {
    SetChannelsConnected(kOutput, 0, outputs->numChannels, true);
    SetChannelsConnected(kOutput, outputs->numChannels, NChannels(kOutput) - outputs->numChannels, false);
  }
  return 1;
}

VstIntPtr IPluginVST2::GetParameterProperties(int paramIdx, VstParameterProperties* props)
{
  if (!ValidParamIdx(paramIdx) || !props)
    return 0;
  const IParam* param = GetParam(paramIdx);
  switch (param->Type())
  {
    case kTypeBool: props->flags = kVstParameterIsSwitch; break;
    case kTypeInt:
    case kTypeEnum:
      props->flags = kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
      props->minInteger = static_cast<VstInt32>(param->GetMin());
      props->maxInteger = static_cast<VstInt32>(param->GetMax());
      props->stepInteger = 1;
      props->largeStepInteger = 1;
      break;
    default:
      props->flags = kVstParameterUsesFloatStep;
      props->stepFloat = props->smallStepFloat = props->largeStepFloat = static_cast<float>(param->GetStep());
      break;
  }
  CopyTextToHost(props->label, param->GetLabel(), sizeof(props->label));
  return 1;
}

// --- Vendor extensions and capabilities

VstIntPtr IPluginVST2::VendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
  const int paramIdx = (value >= 0 && value <= INT_MAX) ? static_cast<int>(value) : -1;
  char* text = static_cast<char*>(ptr);
  if (index == 7 && text)
  {
    // The display of any normalised value, not only the current one.
    if (ValidParamIdx(paramIdx))
    {
      StringBuf display;
      GetParam(paramIdx)->GetDisplay(opt, true, display);
      CopyTextToHost(text, display.Get(), kHostTextLength);
    }
    return kVendorAnswer;
  }
  if (index == 8 && ValidParamIdx(paramIdx))
  {
    const IParam* param = GetParam(paramIdx);
    const bool twoState = param->Type() == kTypeBool ||
        ((param->Type() == kTypeInt || param->Type() == kTypeEnum) && param->GetRange() < 1.5);
    if (twoState)
      return kVendorAnswer;
  }
  if (index == 27 && text && ValidParamIdx(paramIdx))
  {
    // A display text in, its normalised value out, in the same buffer.
    if (text[0])
    {
      const IParam* param = GetParam(paramIdx);
      const double normalized = param->ToNormalized(param->StringToValue(text));
      char out[kHostTextLength];
      std::snprintf(out, sizeof(out), "%.17f", normalized);
      CopyTextToHost(text, out, kHostTextLength);
    }
    return kVendorAnswer;
  }
  return VSTVendorSpecific(index, value, ptr, opt);
}

VstIntPtr IPluginVST2::CanDo(const char* text)
{
  if (!text)
    return 0;
  if (!std::strcmp(text, "receiveVstTimeInfo") || !std::strcmp(text, "wantsChannelCountNotifications"))
    return 1;
  if (DoesMidiIn() && (!std::strcmp(text, "receiveVstEvents") || !std::strcmp(text, "receiveVstMidiEvent")))
    return 1;
  if (DoesMidiOut() && (!std::strcmp(text, "sendVstEvents") || !std::strcmp(text, "sendVstMidiEvent")))
    return 1;
  if (!std::strcmp(text, "hasCockosExtensions") || !std::strcmp(text, "hasCockosViewAsConfig"))
    return kCockosAnswer;
  if (!std::strcmp(text, "MPE"))
    return DoesMPE() ? 1 : 0;
  return VSTCanDo(text);
}

} // namespace plugkit
