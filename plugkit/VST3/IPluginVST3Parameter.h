#pragma once
// The host's view of the plug-in's parameters: one controller parameter per framework
// parameter (its texts, steps and conversions come from the IParam it is bound to), and the
// bypass switch the wrapper adds for effects. Every normalized value from the host is clamped
// to 0..1 before use, NaN counting as the parameter's default.

#include "plugkit/IParam.h"
#include "public.sdk/source/vst/vstparameters.h"

namespace plugkit {

class IPluginVST3Parameter : public Steinberg::Vst::Parameter
{
public:
  /** The information is filled from param (not owned; it outlives this object). */
  IPluginVST3Parameter(IParam* param, Steinberg::Vst::ParamID id, Steinberg::Vst::UnitID unitId);
  ~IPluginVST3Parameter() override;

  /** The bound parameter's display text of the value, with its display texts. */
  void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
  /** Never fails: text the parameter cannot read gives what StringToValue makes of it. */
  bool fromString(const Steinberg::Vst::TChar* string, Steinberg::Vst::ParamValue& valueNormalized) const SMTG_OVERRIDE;
  /** The shape's value, rounded to the step for stepped parameters, clamped to the range. */
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const SMTG_OVERRIDE;

  IParam* GetIParam() const { return mParam; }

  OBJ_METHODS(IPluginVST3Parameter, Parameter)

private:
  Steinberg::Vst::ParamValue Usable(Steinberg::Vst::ParamValue valueNormalized) const;

  IParam* mParam;
};

class IPluginVST3BypassParameter : public Steinberg::Vst::StringListParameter
{
public:
  static constexpr Steinberg::Vst::ParamID kId = 0x10000;

  /** "Bypass", id 0x10000, automatable list with the bypass flag, strings "off" and "on". */
  IPluginVST3BypassParameter();

  void toString(Steinberg::Vst::ParamValue valueNormalized, Steinberg::Vst::String128 string) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toPlain(Steinberg::Vst::ParamValue valueNormalized) const SMTG_OVERRIDE;
  Steinberg::Vst::ParamValue toNormalized(Steinberg::Vst::ParamValue plainValue) const SMTG_OVERRIDE;

  OBJ_METHODS(IPluginVST3BypassParameter, StringListParameter)
};

} // namespace plugkit
