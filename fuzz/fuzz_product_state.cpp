// The product's state reader on outside bytes. The first byte chooses the start position
// (byte - 1, so -1 .. 254); the rest is the chunk. Whatever the bytes, the result is -1 or a
// position inside the chunk after the start, every parameter is a number inside its range,
// and a refused state leaves parameters, preset slots, current preset and stored editor size
// as they were.

#include <cmath>
#include <cstdlib>

#include "fuzz/FuzzPlugin.h"
#include "plugin/KorvelGravelstomp.h"

using namespace plugkit;
using namespace plugkit::fuzz;

namespace {

struct Snapshot
{
  test::PresetSnapshot presets;
  int width, height;
  float scale;
  bool operator==(const Snapshot& o) const
  {
    return presets == o.presets && width == o.width && height == o.height && scale == o.scale;
  }
};

Snapshot Take(const korvel::KorvelGravelstomp& plug)
{
  return {test::TakePresetSnapshot(plug), plug.GetStateWidth(), plug.GetStateHeight(), plug.GetStateScale()};
}

void CheckValues(const korvel::KorvelGravelstomp& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam* p = plug.GetParam(i);
    const double v = p->Value();
    if (!std::isfinite(v) || v < p->GetMin() || v > p->GetMax())
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > (1u << 20))
    return 0;
  // One instance for the whole run: construction is costly, and the checks compare each
  // input against the state the instance had just before it.
  static korvel::KorvelGravelstomp* plug = korvel::MakePlug(InstanceInfo{});
  const int start = static_cast<int>(data[0]) - 1;
  const IStateChunk chunk = ChunkFromBytes(data + 1, size - 1);

  const Snapshot before = Take(*plug);
  const int end = plug->UnserializeState(chunk, start);
  if (end < 0)
  {
    if (end != -1 || !(Take(*plug) == before))
      std::abort();
  }
  else if (end <= start || end > chunk.Size())
  {
    std::abort();
  }
  CheckValues(*plug);
  return 0;
}
