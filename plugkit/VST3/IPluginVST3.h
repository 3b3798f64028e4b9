#pragma once
// The VST3 format wrapper: the plug-in object is at once the host's component, audio
// processor and edit controller (one SingleComponentEffect), with MIDI mapping and the channel
// context. A product derives from it and passes its configuration; the module's factory
// (IPluginVST3Factory.h) creates it.
//
// Threads: process runs on the host's audio thread; everything else on its main thread.
// No C++ exception leaves an interface method: each returns its error result instead.

#include "plugkit/IPluginAPIBase.h"
#include "plugkit/VST3/IPluginVST3ControllerBase.h"
#include "plugkit/VST3/IPluginVST3ProcessorBase.h"
#include "plugkit/VST3/sdk/SingleComponentEffect.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"

namespace plugkit {

class IPluginVST3View;

class IPluginVST3 : public IPluginAPIBase,
                    public IPluginVST3ProcessorBase,
                    public IPluginVST3ControllerBase,
                    public Steinberg::Vst::SingleComponentEffect,
                    public Steinberg::Vst::IMidiMapping,
                    public Steinberg::Vst::ChannelContext::IInfoListener
{
public:
  /** api is accepted for the products' common constructor form; this wrapper is always VST3. */
  IPluginVST3(const InstanceInfo& info, const PluginConfig& config, EPluginApi api = kAPIVST3);
  /** The idle timer is already stopped by the last release (BeginTeardown); stopping it again
   * here is harmless. */
  ~IPluginVST3() override;

  // --- Framework operations
  void SendAllParamValuesToHost() override;
  void SetParamValueFromUI(int paramIdx, double normalizedValue) override;
  void NotifyHostParamInfoChanged() override;
  /** A preset made current from the editor (a slot or a program file) changed the values
   * behind the host's back: the controller takes them and the host is asked to read them. */
  void OnPresetListChanged() override;
  void GetChannelColor(int& red, int& green, int& blue) const override;
  void GetChannelName(StringBuf& name) const override;
  int GetChannelIndex() const override { return mChannelIndex; }
  void GetChannelNamespace(StringBuf& name) const override;
  int GetChannelNamespaceIndex() const override { return mChannelNamespaceIndex; }
  bool ResizeEditor(int viewWidth, int viewHeight) override;
  void BeginHostParamEdit(int paramIdx) override;
  void EndHostParamEdit(int paramIdx) override;
  void SendParamChangeToHost(int paramIdx, double normalizedValue) override;
  void SetLatency(int samples) override;
  /** Parameter menus are the host's: asked of it through IComponentHandler3
   * (VST3HostParamMenu.cpp); with no menu from the host nothing is shown. */
  bool OpenHostParamMenu(int paramIdx, const HostMenuItem* items, int nItems, float x, float y,
                         std::function<void(int)> onChoice) override;

  // --- IPluginBase
  /** Also starts the 20 ms idle timer (once per object). */
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
  /** Parameters, units and buses go; the bypass parameter and the group list with them, so a
   * new initialize makes the same parameters and units again. */
  Steinberg::tresult PLUGIN_API terminate() SMTG_OVERRIDE;

  // --- IComponent
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) SMTG_OVERRIDE;
  /** All or nothing: the plug-in's state and the bypass word after it must both be there,
   * else 1 and the plug-in, the controller and the editor stay as they were. */
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;

  // --- IAudioProcessor
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 numOuts) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSampleSize) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API getLatencySamples() SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API getTailSamples() SMTG_OVERRIDE;

  // --- IEditController. A normalized value from the host is clamped to 0..1 (NaN counts as
  // the parameter's default) before any parameter sees it.
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID tag, Steinberg::Vst::ParamValue value,
                                                      Steinberg::Vst::String128 string) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID tag, Steinberg::Vst::TChar* string,
                                                      Steinberg::Vst::ParamValue& value) SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID tag,
                                                               Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID tag,
                                                               Steinberg::Vst::ParamValue plain) SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID tag) SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID tag,
                                                   Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) SMTG_OVERRIDE;

  // --- IUnitInfo
  Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                               Steinberg::Vst::String128 name) SMTG_OVERRIDE;

  // --- IMidiMapping
  Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                            Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                            Steinberg::Vst::ParamID& id) SMTG_OVERRIDE;

  // --- ChannelContext::IInfoListener
  Steinberg::tresult PLUGIN_API setChannelContextInfos(Steinberg::Vst::IAttributeList* list) SMTG_OVERRIDE;

  // --- Object identity
  static Steinberg::FClassID getFClassID() { return "IPluginVST3"; }
  Steinberg::FClassID isA() const SMTG_OVERRIDE { return getFClassID(); }
  bool isA(Steinberg::FClassID s) const SMTG_OVERRIDE { return isTypeOf(s, false); }
  bool isTypeOf(Steinberg::FClassID s, bool askBaseClass = true) const SMTG_OVERRIDE;
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
  Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE { return SingleComponentEffect::addRef(); }
  /** The last release begins the teardown (the idle timer stops) before the deleting
   * destructor runs, so no part of a derived plug-in is gone while a tick may still come. */
  Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE;

  /** The view made by the last createView; cleared when that view is destroyed. */
  IPluginVST3View* GetView() const { return mView; }
  /** Called by the view's destructor. */
  void OnViewDestroyed(IPluginVST3View* view);
  Steinberg::Vst::IComponentHandler* GetComponentHandler() const { return componentHandler; }

private:
  /** The controller parameters, the bypass parameter and the editor take the plug-in's
   * current values after a state was restored. */
  void SyncControllerToPlugin(int32_t bypassWord);

  IPluginVST3View* mView = nullptr;
};

} // namespace plugkit
