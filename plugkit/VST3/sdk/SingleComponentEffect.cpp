/*
 * Adds four bus lists (audio and event, each in both directions) and a ProcessSetup to what
 * EditControllerEx1 provides. getBusList maps a media type and direction to one of the lists, and
 * getBus checks the index within it. Every bus call of IComponent and IAudioProcessor goes through
 * these two, so an unknown type, direction or index turns into kInvalidArgument, null or a count
 * of zero. Buses are created by the add methods, owned by the lists and dropped on terminate.
 */
#include "plugkit/VST3/sdk/SingleComponentEffect.h"

#include "plugkit/VST3/VST3Guard.h"

namespace Steinberg {
namespace Vst {

SingleComponentEffect::SingleComponentEffect()
    : audioInputs(kAudio, kInput),
      audioOutputs(kAudio, kOutput),
      eventInputs(kEvent, kInput),
      eventOutputs(kEvent, kOutput)
{
  // These defaults hold until the host calls setupProcessing: realtime, 32-bit samples, blocks of
  // up to 1024 frames at 44100 Hz. So getProcessSetup gives usable values before then.
  processSetup.processMode = kRealtime;
  processSetup.symbolicSampleSize = kSample32;
  processSetup.maxSamplesPerBlock = 1024;
  processSetup.sampleRate = 44100.0;
}

SingleComponentEffect::~SingleComponentEffect() = default;

tresult PLUGIN_API SingleComponentEffect::initialize(FUnknown* context)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError,
                                         [&]() -> tresult { return EditControllerEx1::initialize(context); });
}

tresult PLUGIN_API SingleComponentEffect::terminate()
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // The base drops units, program lists, parameters and the handlers; the buses go here, so a
    // later initialize starts from an empty component.
    removeAudioBusses();
    removeEventBusses();
    return EditControllerEx1::terminate();
  });
}

// All three accept any stream, including null, without reading it.
tresult PLUGIN_API SingleComponentEffect::setComponentState(IBStream* /*state*/) { return kResultOk; }
tresult PLUGIN_API SingleComponentEffect::setState(IBStream* /*state*/) { return kResultOk; }
tresult PLUGIN_API SingleComponentEffect::getState(IBStream* /*state*/) { return kResultOk; }

tresult PLUGIN_API SingleComponentEffect::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // parameters.getParameterCount() bounds the index. With no parameters, every index gives
    // kResultFalse.
    if (paramIndex < 0 || paramIndex >= parameters.getParameterCount())
      return kResultFalse;
    return EditControllerEx1::getParameterInfo(paramIndex, info);
  });
}

tresult PLUGIN_API SingleComponentEffect::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // The first test catches negative indices, and the cast keeps the second comparison signed.
    if (unitIndex < 0 || unitIndex >= static_cast<int32>(units.size()))
      return kResultFalse;
    return EditControllerEx1::getUnitInfo(unitIndex, info);
  });
}

tresult PLUGIN_API SingleComponentEffect::getControllerClassId(TUID /*classID*/) { return kNotImplemented; }
// No I/O mode is taken.
tresult PLUGIN_API SingleComponentEffect::setIoMode(IoMode /*mode*/) { return kNotImplemented; }

BusList* SingleComponentEffect::getBusList(MediaType type, BusDirection dir)
{
  // The direction is checked before the type, so an unknown direction gives null even for kAudio
  // or kEvent.
  if (dir != kInput && dir != kOutput)
    return nullptr;
  if (type == kAudio)
    return dir == kInput ? &audioInputs : &audioOutputs;
  if (type == kEvent)
    return dir == kInput ? &eventInputs : &eventOutputs;
  // Any media type other than kAudio and kEvent has no list.
  return nullptr;
}

Bus* SingleComponentEffect::getBus(MediaType type, BusDirection dir, int32 index)
{
  BusList* list = getBusList(type, dir);
  // A missing list gives null, and so does an index outside 0 to size() - 1. For example, with two
  // audio outputs, index 2 gives null.
  if (!list || index < 0 || index >= static_cast<int32>(list->size()))
    return nullptr;
  return list->at(static_cast<size_t>(index));
}

int32 PLUGIN_API SingleComponentEffect::getBusCount(MediaType type, BusDirection dir)
{
  BusList* list = getBusList(type, dir);
  // A type or direction without a list counts as zero buses rather than as an error.
  return list ? static_cast<int32>(list->size()) : 0;
}

tresult PLUGIN_API SingleComponentEffect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& info)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    Bus* bus = getBus(type, dir, index);
    if (!bus)
      return kInvalidArgument;
    // Type and direction are written first. The bus's getInfo then fills in the rest and decides
    // between kResultTrue and kResultFalse.
    info.mediaType = type;
    info.direction = dir;
    return bus->getInfo(info) ? kResultTrue : kResultFalse;
  });
}

tresult PLUGIN_API SingleComponentEffect::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
  return kNotImplemented;
}

tresult PLUGIN_API SingleComponentEffect::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    Bus* bus = getBus(type, dir, index);
    if (!bus)
      return kInvalidArgument;
    // The state is stored on the bus, and kResultTrue comes back for any valid bus.
    bus->setActive(state);
    return kResultTrue;
  });
}

// Activation is accepted and its state ignored.
tresult PLUGIN_API SingleComponentEffect::setActive(TBool /*state*/) { return kResultOk; }

tresult PLUGIN_API SingleComponentEffect::setBusArrangements(SpeakerArrangement* /*inputs*/, int32 /*numIns*/,
                                                             SpeakerArrangement* /*outputs*/, int32 /*numOuts*/)
{
  // Every arrangement the host proposes is refused, whatever the counts. The buses keep the
  // arrangements they were added with.
  return kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // Only the audio lists are searched. FCast gives null when the bus found is not an AudioBus,
    // and that case is treated like a bad index.
    auto* bus = FCast<AudioBus>(getBus(kAudio, dir, index));
    if (!bus)
      return kInvalidArgument;
    arr = bus->getArrangement();
    return kResultTrue;
  });
}

tresult PLUGIN_API SingleComponentEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
  // Only kSample32 is accepted, so a 64-bit request gets kResultFalse.
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API SingleComponentEffect::setupProcessing(ProcessSetup& setup)
{
  return plugkit::vst3::Guarded<tresult>(kInternalError, [&]() -> tresult {
    // The whole set-up replaces the constructor's defaults, and its values are not checked.
    processSetup = setup;
    return kResultOk;
  });
}

// Both answer kNotImplemented at this level.
tresult PLUGIN_API SingleComponentEffect::setProcessing(TBool /*state*/) { return kNotImplemented; }
tresult PLUGIN_API SingleComponentEffect::process(ProcessData& /*data*/) { return kNotImplemented; }

AudioBus* SingleComponentEffect::addAudioInput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  // The returned raw pointer stays valid only while the list holds the bus. That ends at
  // removeAudioBusses or terminate.
  auto* bus = new AudioBus(name, busType, flags, arr);
  audioInputs.emplace_back(bus, false); // the list takes the creation reference
  return bus;
}

AudioBus* SingleComponentEffect::addAudioOutput(const TChar* name, SpeakerArrangement arr, BusType busType, int32 flags)
{
  // Ownership works as in addAudioInput: the list adopts the creation reference.
  auto* bus = new AudioBus(name, busType, flags, arr);
  audioOutputs.emplace_back(bus, false);
  return bus;
}

EventBus* SingleComponentEffect::addEventInput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  // channels is the event channel count given to the bus, 16 by default.
  auto* bus = new EventBus(name, busType, flags, channels);
  eventInputs.emplace_back(bus, false);
  return bus;
}

EventBus* SingleComponentEffect::addEventOutput(const TChar* name, int32 channels, BusType busType, int32 flags)
{
  auto* bus = new EventBus(name, busType, flags, channels);
  eventOutputs.emplace_back(bus, false);
  return bus;
}

tresult SingleComponentEffect::removeAudioBusses()
{
  // Clearing releases each reference the lists adopted. Buses held nowhere else are destroyed, and
  // pointers returned by the add methods go stale.
  audioInputs.clear();
  audioOutputs.clear();
  return kResultOk;
}

tresult SingleComponentEffect::removeEventBusses()
{
  // Event lists are cleared apart from audio lists, so one kind can be rebuilt while the other
  // stays.
  eventInputs.clear();
  eventOutputs.clear();
  return kResultOk;
}

} // namespace Vst
} // namespace Steinberg
