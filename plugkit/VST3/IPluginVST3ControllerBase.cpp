/*
 * Builds the VST3 controller's parameter list and unit tree from the framework plug-in, and
 * records what the host reports about the channel. SetupParameters runs at set-up. It adds the
 * bypass parameter for effects, a root unit and one unit per distinct parameter group. It then
 * adds one controller parameter per framework parameter, using the framework index as its id, and
 * with MIDI input a block of MIDI parameters for one channel. SetChannelContextInfos may run at
 * any time afterwards and overwrites only the stored fields whose keys the host supplies.
 */
#include "plugkit/VST3/IPluginVST3ControllerBase.h"

#include <cstring>
#include <string>
#include <vector>

#include "plugkit/VST3/VST3MidiControllerNames.h"
#include "plugkit/VST3/VST3Text.h"
#include "pluginterfaces/vst/ivstchannelcontextinfo.h"

namespace sv = Steinberg::Vst;

namespace plugkit {

IPluginVST3ControllerBase::IPluginVST3ControllerBase(sv::ParameterContainer& parameters) : mParameters(parameters) {}

void IPluginVST3ControllerBase::SetupParameters(IPluginBase& plug, sv::EditControllerEx1& controller,
                                                PtrArray<const char>& groups, bool isInstrument, bool midiIn)
{
  if (!isInstrument)
  {
    // Created with new and handed to the container; the raw pointer is kept only so
    // GetBypassParameter can return it.
    mBypassParameter = new IPluginVST3BypassParameter();
    mParameters.addParameter(mBypassParameter); // the container owns it
  }

  controller.addUnit(new sv::Unit(STR16("Root"), sv::kRootUnitId, sv::kNoParentUnitId, sv::kNoProgramListId));

  sv::String128 name;
  for (int i = 0; i < plug.NParams(); ++i)
  {
    IParam* param = plug.GetParam(i);
    const char* group = param->GetGroup();
    // Parameters with no group, or an empty group text, stay in the root unit.
    sv::UnitID unit = sv::kRootUnitId;
    if (group && group[0])
    {
      // Groups are looked up by text, and a group found at index g lives in unit g + 1 because
      // unit 0 is the root. For example, with an empty list the first "Filter" parameter is
      // appended and gets unit 1, and a later "Filter" finds index 0 and also gets unit 1.
      int found = -1;
      for (int g = 0; g < groups.GetSize(); ++g)
        if (std::strcmp(groups.Get(g), group) == 0)
        {
          found = g;
          break;
        }
      if (found >= 0)
        unit = found + 1;
      else
      {
        groups.Add(group);
        // After the append the size equals the new index plus one, which keeps the index-to-unit
        // rule.
        unit = groups.GetSize();
        vst3::WidenBytes(name, group, 127);
        controller.addUnit(new sv::Unit(name, unit, sv::kRootUnitId, sv::kNoProgramListId));
      }
    }
    mParameters.addParameter(new IPluginVST3Parameter(param, static_cast<sv::ParamID>(i), unit));
  }

  if (midiIn)
  {
    // Unit ids follow those already added: with the root and two group units the count is 3, so
    // the CC unit gets 4 and its channel unit gets 5.
    const sv::UnitID ccUnit = controller.getUnitCount() + 1;
    controller.addUnit(new sv::Unit(STR16("MIDI CCs"), ccUnit, sv::kRootUnitId, sv::kNoProgramListId));
    const sv::UnitID channelUnit = controller.getUnitCount() + 1;
    StringBuf channelName;
    channelName.SetFormatted(127, "CH%i", 1);
    vst3::WidenBytes(name, channelName.Get(), 127);
    controller.addUnit(new sv::Unit(name, channelUnit, ccUnit, sv::kNoProgramListId));
    // Ids start at kFirstMidiParamId, one per controller number 0..127, then aftertouch at +128
    // and pitch bend at +129; this 130-id block is the one the processor decodes as the first MIDI
    // channel.
    for (int k = 0; k < 128; ++k)
    {
      vst3::WidenBytes(name, kVST3MidiControllerNames[k], 127);
      mParameters.addParameter(name, STR16(""), 0, 0.0, 0, static_cast<int32_t>(kFirstMidiParamId + k), channelUnit);
    }
    mParameters.addParameter(STR16("Channel Aftertouch"), STR16(""), 0, 0.0, 0,
                             static_cast<int32_t>(kFirstMidiParamId + 128), channelUnit);
    // Pitch bend defaults to 0.5, the centre of the normalized range.
    mParameters.addParameter(STR16("Pitch Bend"), STR16(""), 0, 0.5, 0, static_cast<int32_t>(kFirstMidiParamId + 129),
                             channelUnit);
  }
}

namespace {

// Reads a text of the given length key: false when the length is missing or unusable, or the
// text cannot be read.
bool ReadChannelText(sv::IAttributeList* list, const char* lengthKey, const char* textKey, StringBuf& out)
{
  Steinberg::int64 length = 0;
  if (list->getInt(lengthKey, length) != Steinberg::kResultTrue)
    return false;
  if (length < 0 || length > IPluginVST3ControllerBase::kMaxChannelTextLength)
    return false;
  // The buffer holds one unit more than the length, all zero, so a text of exactly that length
  // still ends in a terminator; the size passed to getString is in bytes. A length of 0 gives a
  // one-unit buffer and an empty text.
  std::vector<Steinberg::Vst::TChar> units(static_cast<size_t>(length) + 1, 0);
  if (list->getString(textKey, units.data(), static_cast<Steinberg::uint32>(units.size() * sizeof(units[0]))) !=
      Steinberg::kResultTrue)
    return false;
  // The terminator is forced again in case the host filled every unit.
  units.back() = 0;
  std::string utf8;
  vst3::Utf16ToUtf8(units.data(), static_cast<int>(units.size()), utf8);
  out.Set(utf8.c_str());
  return true;
}

} // namespace

bool IPluginVST3ControllerBase::SetChannelContextInfos(sv::IAttributeList* list)
{
  if (!list)
    return false;
  using namespace sv::ChannelContext;
  // Each key is read on its own: a missing or unreadable text leaves the old value, and the result
  // stays true.
  ReadChannelText(list, kChannelNameLengthKey, kChannelNameKey, mChannelName);
  Steinberg::int64 value = 0;
  if (list->getInt(kChannelIndexKey, value) == Steinberg::kResultTrue)
    mChannelIndex = static_cast<int32_t>(value);
  if (list->getInt(kChannelColorKey, value) == Steinberg::kResultTrue)
    mChannelColor = static_cast<uint32_t>(value);
  if (list->getInt(kChannelIndexNamespaceOrderKey, value) == Steinberg::kResultTrue)
    mChannelNamespaceIndex = static_cast<int32_t>(value);
  ReadChannelText(list, kChannelIndexNamespaceLengthKey, kChannelIndexNamespaceKey, mChannelNamespace);
  return true;
}

} // namespace plugkit
