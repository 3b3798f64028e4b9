#pragma once
// The controller side of the VST3 wrapper: the controller parameters and units made at
// initialisation, and what the host tells about the channel the plug-in sits on.

#include <cstdint>

#include "plugkit/IPluginBase.h"
#include "plugkit/StringBuf.h"
#include "plugkit/VST3/IPluginVST3Parameter.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "public.sdk/source/vst/vsteditcontroller.h"

namespace plugkit {

class IPluginVST3ControllerBase
{
public:
  /** Channel-context texts longer than this many UTF-16 units are ignored. */
  static constexpr int64_t kMaxChannelTextLength = 1024;
  static constexpr Steinberg::Vst::ParamID kFirstMidiParamId = 65538;
  static constexpr Steinberg::Vst::ProgramListID kPresetListId = 65537;

  explicit IPluginVST3ControllerBase(Steinberg::Vst::ParameterContainer& parameters);

  /** The bypass parameter (effects only), the units of the parameter groups (appended to
   * groups), one controller parameter per framework parameter, and with MIDI input the MIDI
   * controller parameters. */
  void SetupParameters(IPluginBase& plug, Steinberg::Vst::EditControllerEx1& controller, PtrArray<const char>& groups,
                       bool isInstrument, bool midiIn);
  /** False only for a null list; keys the list lacks (or texts of unusable length) leave the
   * stored values alone. */
  bool SetChannelContextInfos(Steinberg::Vst::IAttributeList* list);

  IPluginVST3BypassParameter* GetBypassParameter() const { return mBypassParameter; }

protected:
  Steinberg::Vst::ParameterContainer& mParameters;
  IPluginVST3BypassParameter* mBypassParameter = nullptr;
  StringBuf mChannelName{nullptr, 0, 128};
  StringBuf mChannelNamespace{nullptr, 0, 128};
  int32_t mChannelNamespaceIndex = 0;
  int32_t mChannelIndex = 0;
  uint32_t mChannelColor = 0;
};

} // namespace plugkit
