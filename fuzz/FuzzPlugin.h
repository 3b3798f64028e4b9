#pragma once

// The plug-in the state and preset-file fuzz targets feed: four parameters of
// the kinds presets care about, three preset slots, and a record of all that
// a failed restore must leave alone.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "plugkit/IPluginBase.h"
#include "tests/core/core_preset_snapshot.h"

namespace plugkit::fuzz {

class FuzzPlugin : public IPluginBase
{
public:
  explicit FuzzPlugin(bool stateChunks) : IPluginBase(4, 3)
  {
    GetParam(0)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01);
    GetParam(1)->InitInt("Mode", 1, 0, 4);
    GetParam(2)->InitBool("On", true);
    GetParam(3)->InitDouble("Drive", 5.0, 0.0, 10.0, 0.1, "", 0, "", IParam::ShapePowCurve(2.0));
    SetUniqueID(0x5A56436A); // 'ZVCj'
    SetPluginVersion(0x00010002);
    SetStateChunks(stateChunks);
    MakePreset("Crunch", 0.25, 3, false, 2.5);
    MakePreset("Clean", 0.5, 0, true, 1.0);
    LoadPreset(1);
    GetParam(0)->Set(0.75);
  }

  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}

  test::PresetSnapshot Take() const { return test::TakePresetSnapshot(*this); }

  // Every parameter holds a number inside its range.
  void CheckValues() const
  {
    for (int i = 0; i < NParams(); ++i)
    {
      const IParam* p = GetParam(i);
      const double v = p->Value();
      if (!std::isfinite(v) || v < p->GetMin() || v > p->GetMax())
        std::abort();
    }
  }
};

inline IStateChunk ChunkFromBytes(const uint8_t* data, size_t size)
{
  IStateChunk c;
  if (size > 0)
    c.PutBytes(data, static_cast<int>(size));
  return c;
}

// A preset file from outside bytes, into plug-ins with and without state
// chunks: a refused file changes nothing, an accepted one leaves every
// parameter in range, and the plug-in can still write its own file.
inline void CheckPresetFileLoad(const IStateChunk& file, bool (IPluginBase::*load)(const IStateChunk&),
                                bool (IPluginBase::*make)(IStateChunk&) const)
{
  for (bool chunks : {true, false})
  {
    FuzzPlugin plug(chunks);
    const auto before = plug.Take();
    if (!(plug.*load)(file) && !(plug.Take() == before))
      std::abort();
    plug.CheckValues();
    IStateChunk out;
    if (!(plug.*make)(out))
      std::abort();
  }
}

} // namespace plugkit::fuzz
