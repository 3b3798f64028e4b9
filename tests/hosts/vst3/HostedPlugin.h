#pragma once
// One plug-in instance as a host holds it: created through the module's factory, seen through
// its component, processor and controller interfaces, initialised with a host context and
// given a component handler; with helpers for set-up, blocks of audio and state.

#include <memory>
#include <vector>

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/hosts/vst3/HostObjects.h"

namespace vst3host {

class PluginModule;

/** The first class's id, read from the module's factory. */
bool FirstClassId(TUID out);

class HostedPlugin
{
public:
  /** Creates and (unless told otherwise) initialises an instance with hostContext (the
   * subset's HostApplication when null) and the handler. */
  explicit HostedPlugin(FUnknown* hostContext = nullptr, ComponentHandler* handler = nullptr, bool initialise = true,
                        PluginModule* module = nullptr);
  /** Adopts an instance made in this process (its one reference), as a host would use it. */
  HostedPlugin(FUnknown* instance, FUnknown* hostContext, ComponentHandler* handler);
  ~HostedPlugin();

  bool Valid() const { return mComponent && mProcessor && mController; }

  /** setupProcessing with the sample size, rate and maximum block; the result. */
  tresult Setup(double rate, int32 maxBlock, int32 sampleSize = kSample32, int32 mode = kRealtime);
  /** Activates, then setProcessing(true). */
  void Start();

  /** One block: nIn input channels (stereo or mono bus) and nOut outputs, 32- or 64-bit. */
  template <typename Sample>
  void Process(Sample** inputs, int nIn, Sample** outputs, int nOut, int nFrames, IParameterChanges* changes = nullptr,
               ProcessContext* context = nullptr);

  std::vector<uint8> GetState();
  tresult SetState(const std::vector<uint8>& bytes);

  IComponent* mComponent = nullptr;
  IAudioProcessor* mProcessor = nullptr;
  IEditController* mController = nullptr;
  int32 mSampleSize = kSample32;

private:
  void Adopt(FUnknown* hostContext, ComponentHandler* handler, bool initialise);

  /** The subset's HostApplication never deletes itself on release: it is deleted here. */
  std::unique_ptr<HostApplication> mDefaultHost;
};

template <typename Sample>
void HostedPlugin::Process(Sample** inputs, int nIn, Sample** outputs, int nOut, int nFrames,
                           IParameterChanges* changes, ProcessContext* context)
{
  AudioBusBuffers in;
  in.numChannels = nIn;
  AudioBusBuffers out;
  out.numChannels = nOut;
  if constexpr (sizeof(Sample) == 4)
  {
    in.channelBuffers32 = reinterpret_cast<Sample32**>(inputs);
    out.channelBuffers32 = reinterpret_cast<Sample32**>(outputs);
  }
  else
  {
    in.channelBuffers64 = reinterpret_cast<Sample64**>(inputs);
    out.channelBuffers64 = reinterpret_cast<Sample64**>(outputs);
  }
  ProcessData data;
  data.processMode = kRealtime;
  data.symbolicSampleSize = sizeof(Sample) == 4 ? kSample32 : kSample64;
  data.numSamples = nFrames;
  data.numInputs = nIn > 0 ? 1 : 0;
  data.numOutputs = 1;
  data.inputs = nIn > 0 ? &in : nullptr;
  data.outputs = &out;
  data.inputParameterChanges = changes;
  data.processContext = context;
  mProcessor->process(data);
}

} // namespace vst3host
