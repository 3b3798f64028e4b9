/*
 * Maps the VST3 host's calls onto the plug-in framework: one object serves as the host's
 * component, processor and controller. Most interface methods run their body inside vst3::Guarded,
 * which is given a fallback result (kInternalError, 0.0 or nullptr). initialize builds buses and
 * parameters and identifies the host. process forwards transport, parameter changes, MIDI and
 * audio in a fixed order. The saved state is the serialized chunk followed by a 4-byte bypass
 * word. Controller parameter ids equal the plug-in's parameter indexes, and the host is told of
 * changes through IComponentHandler::restartComponent.
 */
#include "plugkit/VST3/IPluginVST3.h"

#include <cmath>
#include <cstring>

#include "base/source/fstring.h"
#include "plugkit/IStateChunk.h"
#include "plugkit/StateRollback.h"
#include "plugkit/VST3/IPluginVST3View.h"
#include "plugkit/VST3/VST3Guard.h"
#include "plugkit/VST3/VST3Text.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivsthostapplication.h"

using namespace Steinberg;
namespace sv = Steinberg::Vst;

namespace plugkit {

// info and api are unused: IPluginAPIBase is always built with kAPIVST3, and the controller base
// is given the parameters container that every lookup below reads.
IPluginVST3::IPluginVST3(const InstanceInfo& /*info*/, const PluginConfig& config, EPluginApi /*api*/)
    : IPluginAPIBase(config, kAPIVST3), IPluginVST3ProcessorBase(config, *this), IPluginVST3ControllerBase(parameters)
{
  // The idle timer starts at initialize, not here: where the timer ticks on a thread of its
  // own, a tick would otherwise reach the object while the product's constructor still runs.
}

IPluginVST3::~IPluginVST3()
{
  // Already stopped by the last release; an object deleted by other means stops it here.
  StopIdleTimer();
}

// atomicAdd returns the count after the decrement, so only the call that brings it to zero tears
// the object down.
uint32 PLUGIN_API IPluginVST3::release()
{
  // As the SDK's own release, with the teardown begun while the whole object still exists.
  if (FUnknownPrivate::atomicAdd(refCount, -1) == 0)
  {
    // With the count parked far below zero, an addRef and release pair made during the teardown or
    // the destructor cannot bring it back to zero, so delete cannot run a second time.
    refCount = -1000;
    BeginTeardown();
    delete this;
    return 0;
  }
  return static_cast<uint32>(refCount);
}

// --- Initialisation and buses

tresult PLUGIN_API IPluginVST3::initialize(FUnknown* context)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // A second initialize on an object that already has a host context is refused, so buses and
    // parameters are never set up twice.
    if (getHostContext())
      return kResultFalse;
    if (SingleComponentEffect::initialize(context) != kResultOk)
      return kResultFalse;

    // The timer is started only when none exists, so an initialize after terminate keeps the
    // running one.
    if (!GetIdleTimer())
      StartIdleTimer();
    SetupBuses(*this);
    // Parameters and groups are created afresh here; terminate emptied mParamGroups so this call
    // does not add to an old list.
    SetupParameters(*this, *this, mParamGroups, IsInstrument(), DoesMidiIn());

    sv::IHostApplication* app = nullptr;
    if (context && context->queryInterface(sv::IHostApplication::iid, reinterpret_cast<void**>(&app)) == kResultOk &&
        app)
    {
      // The name is asked for only while the host is still unknown, so a host identified earlier
      // is kept.
      if (GetHost() == kHostUninit)
      {
        sv::String128 name = {};
        if (app->getName(name) == kResultOk)
        {
          // Forces a terminator in case the host filled all 128 characters; NarrowToBytes then
          // copies at most 127 into text.
          name[127] = 0;
          char text[128];
          vst3::NarrowToBytes(text, name, 127);
          SetHost(text, 0);
        }
      }
      // queryInterface added a reference, which is returned here.
      app->release();
    }
    // Runs whether or not a host name was found, and is followed by a reset of every parameter.
    OnHostKnown();
    OnAllParamsChanged(kReset);
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3::terminate()
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    const tresult result = SingleComponentEffect::terminate();
    // The container owned the bypass parameter, and the group texts belong to the parameters:
    // both go with them.
    mBypassParameter = nullptr;
    mParamGroups.Empty(false);
    return result;
  });
}

tresult PLUGIN_API IPluginVST3::setBusArrangements(sv::SpeakerArrangement* inputs, int32 numIns,
                                                   sv::SpeakerArrangement* outputs, int32 numOuts)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    return SetBusArrangements(*this, inputs, numIns, outputs, numOuts) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API IPluginVST3::canProcessSampleSize(int32 size)
{
  // Both 32-bit and 64-bit processing are accepted.
  return (size == sv::kSample32 || size == sv::kSample64) ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API IPluginVST3::getLatencySamples() { return static_cast<uint32>(GetLatency()); }
uint32 PLUGIN_API IPluginVST3::getTailSamples() { return static_cast<uint32>(GetTailSize()); }

tresult PLUGIN_API IPluginVST3::setupProcessing(sv::ProcessSetup& setup)
{
  // processSetup is the stored setup that process later reads to find offline rendering.
  return vst3::Guarded<tresult>(
      kInternalError, [&]() -> tresult { return SetupProcessing(setup, processSetup) ? kResultTrue : kResultFalse; });
}

tresult PLUGIN_API IPluginVST3::setProcessing(TBool state)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Only switching processing off resets the plug-in; switching it on does nothing here.
    if (!state)
      OnReset();
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3::setActive(TBool state)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    OnActivate(state != 0);
    return kResultOk;
  });
}

// The new latency is stored first. The host is then asked to query it again through
// kLatencyChanged. With no component handler yet, it is only stored.
void IPluginVST3::SetLatency(int samples)
{
  IPluginProcessor::SetLatency(samples);
  if (componentHandler)
  {
    sv::IComponentHandler* handler = nullptr;
    if (componentHandler->queryInterface(sv::IComponentHandler::iid, reinterpret_cast<void**>(&handler)) == kResultOk &&
        handler)
    {
      handler->restartComponent(sv::kLatencyChanged);
      handler->release();
    }
  }
}

// --- Processing

tresult PLUGIN_API IPluginVST3::process(sv::ProcessData& data)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Transport, the offline flag, parameter changes and incoming MIDI come before the audio, so
    // this block renders with them. Outgoing MIDI comes after, so events the block produced are
    // sent.
    ProcessTransport(data.processContext);
    SetRenderingOffline(processSetup.processMode == sv::kOffline);
    ProcessParameterChanges(data);
    if (DoesMidiIn())
      ProcessMidiIn(data.inputEvents);
    ProcessAudio(data, processSetup, *this);
    if (DoesMidiOut())
      ProcessMidiOut(data.outputEvents, data.numSamples);
    else
    {
      // Nothing empties the queue towards the host without MIDI output: MIDI thru and controller
      // parameters would fill it for good.
      mMidiOutQueue.Clear();
    }
    return kResultOk;
  });
}

// --- State

tresult PLUGIN_API IPluginVST3::getState(IBStream* state)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!state)
      return kInvalidArgument;
    IStateChunk chunk;
    if (!SerializeState(chunk))
      return kResultFalse;
    // The host keeps what a successful save wrote: a write the stream refuses, or one it takes
    // only in part while answering kResultOk (a full disk), leaves a cut state, so the save fails.
    auto writeAll = [state](void* bytes, int32 size) {
      int32 written = 0;
      return state->write(bytes, size, &written) == kResultOk && written == size;
    };
    // Stream layout: chunk bytes, then an int32 bypass word in native byte order; a 200-byte chunk
    // gives 204 bytes.
    int32 bypass = GetBypassed() ? 1 : 0;
    if (!writeAll(chunk.GetData(), chunk.Size()) || !writeAll(&bypass, sizeof(bypass)))
      return kResultFalse;
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3::setState(IBStream* state)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    if (!state)
      return kInvalidArgument;

    IStateChunk chunk;
    // For this host, a read that reports an error still counts as long as it delivered bytes.
    const bool ignoreErrors = GetHost() == kHostWaveLab;
    // The state need not start at the stream's beginning; the bypass word is found from here.
    int64 start = 0;
    // If tell fails or is negative, offsets are counted from 0.
    if (state->tell(&start) != kResultOk || start < 0)
      start = 0;
    uint8_t block[128];
    // Reads 128-byte blocks to the stream's end. The chunk therefore also holds the bypass word
    // and anything after it.
    for (;;)
    {
      int32 got = 0;
      const tresult result = state->read(block, sizeof(block), &got);
      if (result != kResultOk && !ignoreErrors)
        break;
      if (got <= 0 || got > static_cast<int32>(sizeof(block)))
        break;
      const int sizeBefore = chunk.Size();
      // PutBytes returns the new size; an unchanged size means nothing was stored.
      if (chunk.PutBytes(block, got) == sizeBefore)
        break; // out of memory: what was read so far is all there is
    }

    // Kept so that a state refused after it was applied (without its bypass word) leaves the
    // plug-in as it was, even one whose state cannot be saved.
    StateRollback before(*this);

    // pos is where the plug-in's own state ended within the chunk; negative means it was refused.
    const int pos = UnserializeState(chunk, 0);
    if (pos < 0)
    {
      before.Restore();
      return kResultFalse;
    }

    int32 bypass = 0;
    int32 got = 0;
    bool haveBypass = false;
    // The bypass word is read from its absolute position: with start 16 and pos 200, the read
    // begins at byte 216 and must yield 4 bytes.
    if (state->seek(start + pos, IBStream::kIBSeekSet, nullptr) == kResultOk)
    {
      const tresult result = state->read(&bypass, sizeof(bypass), &got);
      haveBypass = (result == kResultOk || ignoreErrors) && got == static_cast<int32>(sizeof(bypass));
    }
    if (!haveBypass)
    {
      before.Restore();
      return kResultFalse;
    }

    // Reached only when both the state and the bypass word were read.
    SyncControllerToPlugin(bypass);
    return kResultOk;
  });
}

void IPluginVST3::SyncControllerToPlugin(int32_t bypassWord)
{
  for (int i = 0; i < NParams(); ++i)
  {
    // Parameter index i is controller id i; indexes without a controller parameter are skipped.
    if (sv::Parameter* p = parameters.getParameter(static_cast<sv::ParamID>(i)))
      p->setNormalized(GetParam(i)->GetNormalized());
  }
  if (mBypassParameter)
    mBypassParameter->setNormalized(bypassWord ? 1.0 : 0.0);
  OnStateRestored();
}

// --- Controller values

namespace {

// Used as the fallback value passed to vst3::UsableNormalized for this parameter.
double DefaultNormalized(const sv::Parameter& p) { return p.getInfo().defaultNormalizedValue; }

} // namespace

tresult PLUGIN_API IPluginVST3::getParamStringByValue(sv::ParamID tag, sv::ParamValue value, sv::String128 string)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    sv::Parameter* p = parameters.getParameter(tag);
    if (!p || !string)
      return kResultFalse;
    p->toString(vst3::UsableNormalized(value, DefaultNormalized(*p)), string);
    return kResultTrue;
  });
}

tresult PLUGIN_API IPluginVST3::getParamValueByString(sv::ParamID tag, sv::TChar* string, sv::ParamValue& value)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    sv::Parameter* p = parameters.getParameter(tag);
    if (!p || !string)
      return kResultFalse;
    sv::ParamValue read = 0.0;
    // An unparsable string leaves value untouched and returns kResultFalse.
    if (!p->fromString(string, read))
      return kResultFalse;
    value = vst3::UsableNormalized(read, DefaultNormalized(*p));
    return kResultTrue;
  });
}

sv::ParamValue PLUGIN_API IPluginVST3::normalizedParamToPlain(sv::ParamID tag, sv::ParamValue value)
{
  return vst3::Guarded<sv::ParamValue>(0.0, [&]() -> sv::ParamValue {
    sv::Parameter* p = parameters.getParameter(tag);
    if (!p)
      return vst3::UsableNormalized(value, 0.0);
    return p->toPlain(vst3::UsableNormalized(value, DefaultNormalized(*p)));
  });
}

sv::ParamValue PLUGIN_API IPluginVST3::plainParamToNormalized(sv::ParamID tag, sv::ParamValue plain)
{
  return vst3::Guarded<sv::ParamValue>(0.0, [&]() -> sv::ParamValue {
    sv::Parameter* p = parameters.getParameter(tag);
    if (!p)
      return vst3::UsableNormalized(plain, 0.0);
    // Here the converted result is sanitised, whereas normalizedParamToPlain sanitises its input.
    return vst3::UsableNormalized(p->toNormalized(plain), DefaultNormalized(*p));
  });
}

sv::ParamValue PLUGIN_API IPluginVST3::getParamNormalized(sv::ParamID tag)
{
  return vst3::Guarded<sv::ParamValue>(0.0, [&]() -> sv::ParamValue {
    sv::Parameter* p = parameters.getParameter(tag);
    return p ? p->getNormalized() : 0.0;
  });
}

tresult PLUGIN_API IPluginVST3::setParamNormalized(sv::ParamID tag, sv::ParamValue value)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    sv::Parameter* p = parameters.getParameter(tag);
    if (!p)
      return kResultFalse;
    value = vst3::UsableNormalized(value, DefaultNormalized(*p));
    p->setNormalized(value);
    // Only ids below 0x10000 and below NParams reach the plug-in and the editor; other ids change
    // only the controller's parameter. With 10 parameters, tag 3 updates parameter 3, calls
    // OnParamChangeUI and sends the value to the editor.
    if (tag < 0x10000 && static_cast<int64_t>(tag) < NParams())
    {
      const int idx = static_cast<int>(tag);
      GetParam(idx)->SetNormalized(value);
      OnParamChangeUI(idx, kHost);
      SendParameterValueToUI(idx, value, true);
    }
    return kResultOk;
  });
}

void IPluginVST3::SetParamValueFromUI(int paramIdx, double value)
{
  // An unknown index or a NaN or infinite value is dropped before either copy changes.
  if (!GetParam(paramIdx) || !std::isfinite(value))
    return;
  // The controller's copy first: the host may read it back while performEdit runs.
  if (sv::Parameter* p = parameters.getParameter(static_cast<sv::ParamID>(paramIdx)))
    p->setNormalized(value);
  IPluginAPIBase::SetParamValueFromUI(paramIdx, value);
}

// The parameter index is used directly as the ParamID, the same mapping SyncControllerToPlugin
// uses.
void IPluginVST3::BeginHostParamEdit(int paramIdx) { beginEdit(static_cast<sv::ParamID>(paramIdx)); }
void IPluginVST3::EndHostParamEdit(int paramIdx) { endEdit(static_cast<sv::ParamID>(paramIdx)); }
void IPluginVST3::SendParamChangeToHost(int paramIdx, double value)
{
  performEdit(static_cast<sv::ParamID>(paramIdx), value);
}

void IPluginVST3::SendAllParamValuesToHost()
{
  // The controller's copies are updated first. All values are then sent inside one group edit.
  for (int i = 0; i < NParams(); ++i)
    if (sv::Parameter* p = parameters.getParameter(static_cast<sv::ParamID>(i)))
      p->setNormalized(GetParam(i)->GetNormalized());
  startGroupEdit();
  for (int i = 0; i < NParams(); ++i)
    SendParamChangeToHost(i, GetParam(i)->GetNormalized());
  finishGroupEdit();
}

void IPluginVST3::OnPresetListChanged()
{
  // The controller takes the new values before the host is told, so the host reads current values
  // after kParamValuesChanged.
  for (int i = 0; i < NParams(); ++i)
    if (sv::Parameter* p = parameters.getParameter(static_cast<sv::ParamID>(i)))
      p->setNormalized(GetParam(i)->GetNormalized());
  if (!componentHandler)
    return;
  sv::IComponentHandler* handler = nullptr;
  if (componentHandler->queryInterface(sv::IComponentHandler::iid, reinterpret_cast<void**>(&handler)) == kResultOk &&
      handler)
  {
    handler->restartComponent(sv::kParamValuesChanged);
    handler->release();
  }
}

void IPluginVST3::NotifyHostParamInfoChanged()
{
  if (!componentHandler)
    return;
  sv::IComponentHandler* handler = nullptr;
  if (componentHandler->queryInterface(sv::IComponentHandler::iid, reinterpret_cast<void**>(&handler)) == kResultOk &&
      handler)
  {
    // Asks the host to read the parameter titles again.
    handler->restartComponent(sv::kParamTitlesChanged);
    handler->release();
  }
}

// --- Channel context

tresult PLUGIN_API IPluginVST3::setChannelContextInfos(sv::IAttributeList* list)
{
  return vst3::Guarded<tresult>(kInternalError,
                                [&]() -> tresult { return SetChannelContextInfos(list) ? kResultTrue : kResultFalse; });
}

void IPluginVST3::GetChannelColor(int& red, int& green, int& blue) const
{
  // The colour is packed as 0xRRGGBB in the low 24 bits: 0xFF8000 gives red 255, green 128 and
  // blue 0. Higher bits are ignored.
  red = static_cast<int>((mChannelColor >> 16) & 0xFF);
  green = static_cast<int>((mChannelColor >> 8) & 0xFF);
  blue = static_cast<int>(mChannelColor & 0xFF);
}

void IPluginVST3::GetChannelName(StringBuf& name) const { name.Set(mChannelName.Get()); }
void IPluginVST3::GetChannelNamespace(StringBuf& name) const { name.Set(mChannelNamespace.Get()); }

// --- Programs and MIDI mapping

tresult PLUGIN_API IPluginVST3::getProgramName(sv::ProgramListID listId, int32 programIndex, sv::String128 name)
{
  return vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Only the preset list is answered, and only when presets exist; the name is widened to at
    // most 127 characters.
    if (NPresets() <= 0 || listId != kPresetListId || !name)
      return kResultFalse;
    vst3::WidenBytes(name, GetPresetName(programIndex), 127);
    return kResultOk;
  });
}

tresult PLUGIN_API IPluginVST3::getMidiControllerAssignment(int32 busIndex, int16 channel, sv::CtrlNumber controller,
                                                            sv::ParamID& id)
{
  // Only bus 0 is mapped, and a channel above 0 is refused. For channel 0, controller 7 maps to
  // kFirstMidiParamId + 7.
  if (busIndex != 0 || channel > 0)
    return kResultFalse;
  id = static_cast<sv::ParamID>(controller + channel * 130 + kFirstMidiParamId);
  return kResultOk;
}

// --- Editor

IPlugView* PLUGIN_API IPluginVST3::createView(FIDString name)
{
  return vst3::Guarded<IPlugView*>(nullptr, [&]() -> IPlugView* {
    // Only the editor view type is made; a null or different name gets nullptr.
    if (!name || std::strcmp(name, sv::ViewType::kEditor) != 0)
      return nullptr;
    // mView holds no reference of its own; OnViewDestroyed clears it.
    mView = new IPluginVST3View(*this);
    return mView;
  });
}

void IPluginVST3::OnViewDestroyed(IPluginVST3View* view)
{
  // The pointer is cleared only for the current view, so destroying an older view leaves a newer
  // one recorded.
  if (mView == view)
    mView = nullptr;
}

bool IPluginVST3::ResizeEditor(int width, int height)
{
  // Without an editor there is nothing to resize, and the call still succeeds.
  if (!HasUI())
    return true;
  // The host's frame is asked to resize only for a real change and when a view with a frame
  // exists; the size is stored either way.
  if ((width != GetEditorWidth() || height != GetEditorHeight()) && mView && mView->GetPlugFrame())
  {
    ViewRect rect(0, 0, width, height);
    mView->GetPlugFrame()->resizeView(mView, &rect);
  }
  SetEditorSize(width, height);
  return true;
}

// --- Identity

bool IPluginVST3::isTypeOf(FClassID s, bool askBaseClass) const
{
  // The class's own id matches. Base classes are asked only when askBaseClass is set.
  if (FObject::classIDsEqual(s, "IPluginVST3"))
    return true;
  return askBaseClass && SingleComponentEffect::isTypeOf(s, true);
}

tresult PLUGIN_API IPluginVST3::queryInterface(const TUID iid, void** obj)
{
  // The two extra interfaces are answered here; every other id goes to SingleComponentEffect.
  QUERY_INTERFACE(iid, obj, sv::IMidiMapping::iid, sv::IMidiMapping)
  QUERY_INTERFACE(iid, obj, sv::ChannelContext::IInfoListener::iid, sv::ChannelContext::IInfoListener)
  return SingleComponentEffect::queryInterface(iid, obj);
}

} // namespace plugkit
