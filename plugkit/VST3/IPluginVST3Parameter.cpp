/*
 * Adapts each framework parameter to the SDK's Parameter class, and adds a two-state bypass list
 * parameter. The constructor copies the name, label, step count, default and flags from the IParam
 * once. After that, every conversion asks the bound IParam, once the host's normalized value has
 * passed through UsableNormalized. The bypass parameter keeps the SDK string-list behaviour but
 * clamps values going into and coming out of it.
 */
#include "plugkit/VST3/IPluginVST3Parameter.h"

#include <cmath>

#include "base/source/fstring.h"
#include "plugkit/StringBuf.h"
#include "plugkit/VST3/VST3Guard.h"
#include "plugkit/VST3/VST3Text.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace plugkit {

IPluginVST3Parameter::IPluginVST3Parameter(IParam* param, ParamID id, UnitID unitId) : mParam(param)
{
  info.id = id;
  vst3::WidenBytes(info.title, param->GetName(), 127);
  info.shortTitle[0] = 0;
  vst3::WidenBytes(info.units, param->GetLabel(), 127);
  // Non-continuous parameters get one step per unit of range: an integer parameter from 0 to 10
  // has 10 steps and an enum from 0 to 3 has 3, meaning 11 and 4 values.
  info.stepCount = param->Type() == kTypeDouble ? 0 : static_cast<int32>(param->GetMax() - param->GetMin());
  info.defaultNormalizedValue = param->GetDefault(true);
  // The current value starts at the default.
  valueNormalized = info.defaultNormalizedValue;
  info.unitId = unitId;
  info.flags = param->GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
  if (param->Type() == kTypeEnum)
    info.flags |= ParameterInfo::kIsList;
  // precision is the SDK Parameter field its own number formatting reads.
  precision = param->GetDisplayPrecision();
}

IPluginVST3Parameter::~IPluginVST3Parameter() = default;

ParamValue IPluginVST3Parameter::Usable(ParamValue value) const
{
  return vst3::UsableNormalized(value, info.defaultNormalizedValue);
}

void IPluginVST3Parameter::toString(ParamValue value, String128 string) const
{
  StringBuf text;
  mParam->GetDisplay(Usable(value), true, text, true);
  // 128 units filled, the last forced to the terminator.
  vst3::WidenBytes(string, text.Get(), 127);
}

bool IPluginVST3Parameter::fromString(const TChar* string, ParamValue& value) const
{
  String converted(string);
  // A null string is parsed as an empty text.
  const char8* text = string ? converted.text8() : nullptr;
  value = mParam->ToNormalized(mParam->StringToValue(text ? text : ""));
  return true;
}

ParamValue IPluginVST3Parameter::toPlain(ParamValue value) const
{
  double plain = mParam->GetShape()->NormalizedToValue(Usable(value), *mParam);
  // Example: with a step of 0.5 and a shape value of 1.3, 1.3 / 0.5 = 2.6 rounds to 3, giving 1.5,
  // which is then clamped to the range.
  if (mParam->GetStepped() && mParam->GetStep() > 0.0)
    plain = std::round(plain / mParam->GetStep()) * mParam->GetStep();
  if (plain < mParam->GetMin())
    plain = mParam->GetMin();
  if (plain > mParam->GetMax())
    plain = mParam->GetMax();
  return plain;
}

ParamValue IPluginVST3Parameter::toNormalized(ParamValue plain) const
{
  // No plain value at all stands for the default, as a normalized NaN does.
  if (std::isnan(plain))
    return info.defaultNormalizedValue;
  // A plain value outside the range could normalize outside 0..1, so the result is clamped too.
  return Usable(mParam->ToNormalized(plain));
}

IPluginVST3BypassParameter::IPluginVST3BypassParameter()
    : StringListParameter(STR16("Bypass"), kId, nullptr,
                          ParameterInfo::kCanAutomate | ParameterInfo::kIsList | ParameterInfo::kIsBypass)
{
  // Index 0 is "off" and index 1 is "on", so the normalized values 0 and 1 map straight onto them.
  appendString(STR16("off"));
  appendString(STR16("on"));
}

// The SDK's string list indexes its strings with the unclamped value (and throws outside
// them): every value reaches it clamped.
void IPluginVST3BypassParameter::toString(ParamValue value, String128 string) const
{
  StringListParameter::toString(vst3::UsableNormalized(value, info.defaultNormalizedValue), string);
}

ParamValue IPluginVST3BypassParameter::toPlain(ParamValue value) const
{
  return StringListParameter::toPlain(vst3::UsableNormalized(value, info.defaultNormalizedValue));
}

ParamValue IPluginVST3BypassParameter::toNormalized(ParamValue plain) const
{
  // The SDK result is clamped as well, so a plain value beyond the two strings still gives a value
  // in 0..1.
  return vst3::UsableNormalized(StringListParameter::toNormalized(plain), info.defaultNormalizedValue);
}

} // namespace plugkit
