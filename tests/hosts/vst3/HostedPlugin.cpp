/*
 * Creates an instance through a factory, or adopts one made elsewhere, and both constructors end
 * in Adopt, which queries the processor and controller from the component and, if asked,
 * initialises it. When no component was obtained Adopt does nothing, so Valid() is the caller's
 * test; the helpers that follow dereference the interfaces without checks. The destructor
 * terminates the component before releasing all three interfaces.
 */
#include "tests/hosts/vst3/HostedPlugin.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/hosts/vst3/PluginModule.h"

namespace vst3host {

// Reads the class at factory index 0; out is written only on success, and the factory's reference
// is released either way.
bool FirstClassId(TUID out)
{
  IPluginFactory* factory = PluginModule::Default().GetFactory();
  if (!factory)
    return false;
  PClassInfo info;
  const bool ok = factory->getClassInfo(0, &info) == kResultOk;
  if (ok)
    memcpy(out, info.cid, sizeof(TUID));
  factory->release();
  return ok;
}

HostedPlugin::HostedPlugin(FUnknown* hostContext, ComponentHandler* handler, bool initialise, PluginModule* module)
{
  // A null module means the Default one.
  IPluginFactory* factory = (module ? *module : PluginModule::Default()).GetFactory();
  if (!factory)
    return;
  TUID cid;
  PClassInfo info;
  if (factory->getClassInfo(0, &info) == kResultOk)
  {
    memcpy(cid, info.cid, sizeof(TUID));
    factory->createInstance(cid, IComponent::iid, reinterpret_cast<void**>(&mComponent));
  }
  factory->release();
  Adopt(hostContext, handler, initialise);
}

HostedPlugin::HostedPlugin(FUnknown* instance, FUnknown* hostContext, ComponentHandler* handler)
{
  if (!instance)
    return;
  instance->queryInterface(IComponent::iid, reinterpret_cast<void**>(&mComponent));
  // queryInterface took its own reference for mComponent, so the instance's one reference handed
  // in is given up here.
  instance->release();
  Adopt(hostContext, handler, true);
}

void HostedPlugin::Adopt(FUnknown* hostContext, ComponentHandler* handler, bool initialise)
{
  if (!mComponent)
    return;
  mComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&mProcessor));
  mComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&mController));
  if (!initialise)
    return;
  // Without a context, a HostApplication owned by mDefaultHost is used, so it lives exactly as
  // long as this object.
  if (!hostContext)
  {
    mDefaultHost = std::make_unique<HostApplication>();
    hostContext = mDefaultHost.get();
  }
  mComponent->initialize(hostContext);
  // The handler is set only after initialize.
  if (handler && mController)
    mController->setComponentHandler(handler);
}

HostedPlugin::~HostedPlugin()
{
  // Terminated first, then the controller and processor are released before the component itself.
  if (mComponent)
    mComponent->terminate();
  if (mController)
    mController->release();
  if (mProcessor)
    mProcessor->release();
  if (mComponent)
    mComponent->release();
}

tresult HostedPlugin::Setup(double rate, int32 maxBlock, int32 sampleSize, int32 mode)
{
  // Aggregate order: processMode, symbolicSampleSize, maxSamplesPerBlock, sampleRate. mSampleSize
  // is recorded even when the set-up is refused.
  ProcessSetup setup{mode, sampleSize, maxBlock, rate};
  mSampleSize = sampleSize;
  return mProcessor->setupProcessing(setup);
}

void HostedPlugin::Start()
{
  // As hosts do: the default-active buses are activated first.
  mComponent->activateBus(kAudio, kInput, 0, true);
  mComponent->activateBus(kAudio, kOutput, 0, true);
  mComponent->setActive(true);
  mProcessor->setProcessing(true);
}

std::vector<uint8> HostedPlugin::GetState()
{
  TestStream stream;
  // On failure an empty vector, the same as an empty state.
  if (mComponent->getState(&stream) != kResultOk)
    return {};
  return stream.mBytes;
}

tresult HostedPlugin::SetState(const std::vector<uint8>& bytes)
{
  TestStream stream(bytes);
  return mComponent->setState(&stream);
}

} // namespace vst3host
