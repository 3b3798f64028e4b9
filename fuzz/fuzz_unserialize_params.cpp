// Parameter state from outside bytes: a failed read changes nothing; a
// successful one leaves every parameter inside its range.

#include "fuzz/FuzzPlugin.h"

using namespace plugkit;
using namespace plugkit::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  FuzzPlugin plug(true);
  const IStateChunk chunk = ChunkFromBytes(data, size);
  // The first byte also picks a start position, so reads start anywhere.
  const int start = size > 0 ? data[0] % 9 : 0;
  for (int pos : {0, start})
  {
    const auto before = plug.Take();
    const int end = plug.UnserializeParams(chunk, pos);
    if (end < 0)
    {
      if (!(plug.Take() == before))
        std::abort();
    }
    else if (end != pos + 8 * plug.NParams() || end > chunk.Size())
      std::abort();
    plug.CheckValues();
  }
  return 0;
}
