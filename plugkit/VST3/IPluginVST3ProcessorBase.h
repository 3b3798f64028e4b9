#pragma once
// The audio side of the VST3 wrapper: the component's buses and their negotiation with the
// host, the processing set-up, and the processing call's steps (host transport, parameter
// changes at their offsets, MIDI in and out, the host's 32- or 64-bit buffers).

#include <vector>

#include "plugkit/IOrderedMidiQueue.h"
#include "plugkit/IPluginAPIBase.h"
#include "plugkit/IPluginProcessor.h"
#include "plugkit/VST3/sdk/SingleComponentEffect.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

namespace plugkit {

/** The speaker arrangement the wrapper offers for a bus of n channels (0 for counts it has no
 * arrangement for, and for wildcard buses). */
Steinberg::Vst::SpeakerArrangement SpeakerArrangementForChannels(int nChannels);
/** The same for bus busIdx of the direction in a configuration (0 when it has no such bus). */
Steinberg::Vst::SpeakerArrangement SpeakerArrangementForBus(EIODirection dir, int busIdx,
                                                            const ChannelIOConfig& config);

class IPluginVST3ProcessorBase : public IPluginProcessor
{
public:
  IPluginVST3ProcessorBase(const PluginConfig& config, IPluginAPIBase& plug);
  ~IPluginVST3ProcessorBase() override;

  /** The buses of the configurations with the most input and the most output buses, plus the
   * event buses the plug-in's MIDI needs. */
  void SetupBuses(Steinberg::Vst::SingleComponentEffect& component);
  /** Accepts arrangements that match a configuration bus for bus, rebuilding the audio buses
   * for it. */
  bool SetBusArrangements(Steinberg::Vst::SingleComponentEffect& component, Steinberg::Vst::SpeakerArrangement* inputs,
                          int32_t numIns, Steinberg::Vst::SpeakerArrangement* outputs, int32_t numOuts);
  /** Refuses sample sizes other than 32 and 64 bit, rates that are not positive and finite and
   * maximum blocks of 0 or less; otherwise stores the set-up, sizes buffers and queues for it
   * and runs the plug-in's reset. */
  bool SetupProcessing(const Steinberg::Vst::ProcessSetup& setup, Steinberg::Vst::ProcessSetup& stored);

  void ProcessParameterChanges(Steinberg::Vst::ProcessData& data);
  void ProcessMidiIn(Steinberg::Vst::IEventList* events);
  void ProcessAudio(Steinberg::Vst::ProcessData& data, const Steinberg::Vst::ProcessSetup& setup,
                    Steinberg::Vst::SingleComponentEffect& component);
  void ProcessMidiOut(Steinberg::Vst::IEventList* outputEvents, int nFrames);
  /** Copies the host's transport into the processing frame (the previous one stays when the
   * block carries none). */
  void ProcessTransport(const Steinberg::Vst::ProcessContext* context);

  bool SendMidiMsg(const IMidiMsg& msg) override;

  int GetMainInputChannels() const { return mMainInputChannels; }
  const Steinberg::Vst::ProcessContext& GetProcessContext() const { return mProcessContext; }
  const IOrderedMidiQueue& GetMidiOutQueue() const { return mMidiOutQueue; }

protected:
  /** Fills the audio bus lists from one configuration per direction. */
  void AddAudioBuses(Steinberg::Vst::SingleComponentEffect& component, const ChannelIOConfig& inputs,
                     const ChannelIOConfig& outputs);
  /** One channel of a host bus: connected only with a buffer, attached alone. */
  template <typename Sample>
  void AttachInputBus(Sample** buffers, int busChannels, int firstChannel, int nChannels, int nFrames);
  template <typename Sample>
  void AttachOutputBus(Sample** buffers, int busChannels, int firstChannel, int nChannels, bool active, int nFrames);
  void ProcessAudio32(Steinberg::Vst::ProcessData& data, Steinberg::Vst::SingleComponentEffect& component);
  void ProcessAudio64(Steinberg::Vst::ProcessData& data, Steinberg::Vst::SingleComponentEffect& component);
  void ConnectInputs(Steinberg::Vst::ProcessData& data, Steinberg::Vst::SingleComponentEffect& component);
  void RunPass(int nFrames);

  int32_t mMainInputChannels = 0;
  IPluginAPIBase& mPlug;
  Steinberg::Vst::ProcessContext mProcessContext{};
  IOrderedMidiQueue mMidiOutQueue;
  bool mSidechainActive = false;

  /** 64-bit host inputs are copied here before processing: the plug-in may work in place on
   * its inputs, and a host's input buffers are not the plug-in's to change. */
  std::vector<std::vector<double>> mInputCopies;
  int mInputCopyFrames = 0;
};

} // namespace plugkit
