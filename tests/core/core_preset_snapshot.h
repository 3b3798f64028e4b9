#pragma once

// Everything of a plug-in that a failed restore must leave alone: parameter
// values, every preset slot and the current preset. Shared by the plug-in base
// tests and the fuzz targets.

#include <cstdint>
#include <string>
#include <vector>

#include "plugkit/IPluginBase.h"

namespace plugkit::test {

struct PresetSnapshot
{
  std::vector<double> values;
  std::vector<std::string> names;
  std::vector<bool> initialised;
  std::vector<std::vector<uint8_t>> states;
  int current = 0;
  bool operator==(const PresetSnapshot& o) const
  {
    return values == o.values && names == o.names && initialised == o.initialised && states == o.states &&
        current == o.current;
  }
};

inline PresetSnapshot TakePresetSnapshot(const IPluginBase& plug)
{
  PresetSnapshot s;
  for (int i = 0; i < plug.NParams(); ++i)
    s.values.push_back(plug.GetParam(i)->Value());
  for (int i = 0; i < plug.NPresets(); ++i)
  {
    const PresetSlot* slot = plug.GetPreset(i);
    s.names.push_back(slot->mName);
    s.initialised.push_back(slot->mInitialised);
    s.states.emplace_back(slot->mChunk.GetData(), slot->mChunk.GetData() + slot->mChunk.Size());
  }
  s.current = plug.GetCurrentPresetIdx();
  return s;
}

} // namespace plugkit::test
