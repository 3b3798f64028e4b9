// Preset bank files (both forms) from outside bytes, into plug-ins with and
// without state chunks. A refused file changes nothing.

#include "fuzz/FuzzPlugin.h"

using namespace plugkit;
using namespace plugkit::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20)) return 0;
  const IStateChunk file = ChunkFromBytes(data, size);
  for (bool chunks : {true, false})
  {
    FuzzPlugin plug(chunks);
    const auto before = plug.Take();
    if (!plug.LoadFxbBankFromChunk(file) && !(plug.Take() == before)) std::abort();
    plug.CheckValues();
    IStateChunk out;
    if (!plug.MakeFxbBank(out)) std::abort();
  }
  return 0;
}
