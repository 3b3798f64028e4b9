// The bank of presets from outside bytes: all or nothing.

#include "fuzz/FuzzPlugin.h"

using namespace plugkit;
using namespace plugkit::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  FuzzPlugin plug(true);
  const IStateChunk chunk = ChunkFromBytes(data, size);
  const auto before = plug.Take();
  const int end = plug.UnserializePresets(chunk, 0);
  if (end < 0)
  {
    if (!(plug.Take() == before))
      std::abort();
  }
  else
  {
    if (end > chunk.Size())
      std::abort();
    // What was read can be written again and read back the same.
    IStateChunk again;
    if (!plug.SerializePresets(again))
      std::abort();
    FuzzPlugin other(true);
    if (other.UnserializePresets(again, 0) != again.Size())
      std::abort();
    const auto a = plug.Take(), b = other.Take();
    if (a.names != b.names || a.initialised != b.initialised)
      std::abort();
  }
  plug.CheckValues();
  return 0;
}
