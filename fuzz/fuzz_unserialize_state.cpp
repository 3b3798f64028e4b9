// The plug-in state reader, directly and through a preset holding the bytes.

#include "fuzz/FuzzPlugin.h"

using namespace plugkit;
using namespace plugkit::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  const IStateChunk chunk = ChunkFromBytes(data, size);
  {
    FuzzPlugin plug(true);
    const auto before = plug.Take();
    const int end = plug.UnserializeState(chunk, 0);
    if (end < 0 && !(plug.Take() == before))
      std::abort();
    if (end > chunk.Size())
      std::abort();
    plug.CheckValues();
  }
  {
    // A preset made from the bytes, then loaded: a bad state fails the load
    // and leaves the parameters and the current preset as they were.
    FuzzPlugin plug(true);
    if (!plug.MakePresetFromChunk("fuzz", chunk))
      std::abort();
    const auto before = plug.Take();
    if (!plug.LoadPreset(2) && !(plug.Take() == before))
      std::abort();
    plug.CheckValues();
    IStateChunk bank;
    if (!plug.SerializePresets(bank))
      std::abort();
  }
  return 0;
}
