#pragma once
// The product through the test wrapper, and what a failed restore must leave alone.

#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "plugin/KorvelGravelstomp.h"
#include "tests/core/core_preset_snapshot.h"

namespace korvel::test {

inline plugkit::test::TestPlugPtr<KorvelGravelstomp> MakeProduct()
{
  return plugkit::test::TestPlugPtr<KorvelGravelstomp>(MakePlug(plugkit::InstanceInfo{}));
}

/** Parameters, slots, current preset and the stored editor size and scale. */
struct ProductSnapshot
{
  plugkit::test::PresetSnapshot presets;
  int width, height;
  float scale;
  bool operator==(const ProductSnapshot& o) const
  {
    return presets == o.presets && width == o.width && height == o.height && scale == o.scale;
  }
};

inline ProductSnapshot TakeSnapshot(const KorvelGravelstomp& plug)
{
  return {plugkit::test::TakePresetSnapshot(plug), plug.GetStateWidth(), plug.GetStateHeight(), plug.GetStateScale()};
}

inline std::vector<double> ParamValues(const KorvelGravelstomp& plug)
{
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i)
    v.push_back(plug.GetParam(i)->Value());
  return v;
}

inline plugkit::IStateChunk StateOf(const KorvelGravelstomp& plug)
{
  plugkit::IStateChunk chunk;
  EXPECT_TRUE(plug.SerializeState(chunk));
  return chunk;
}

inline std::string TextOf(const plugkit::IStateChunk& chunk)
{
  return std::string(reinterpret_cast<const char*>(chunk.GetData()) + 4, static_cast<size_t>(chunk.Size() - 4));
}

inline plugkit::IStateChunk ChunkOfText(const std::string& text)
{
  plugkit::IStateChunk chunk;
  const int32_t length = static_cast<int32_t>(text.size());
  chunk.Put(&length);
  chunk.PutBytes(text.data(), length);
  return chunk;
}

/** Sets a parameter from its real value as the host would (normalised, host as source). */
inline void SetValue(KorvelGravelstomp& plug, int idx, double value)
{
  plug.HostSetParameter(idx, plug.GetParam(idx)->ToNormalized(value));
}

} // namespace korvel::test
