// Preset bank files (both forms) from outside bytes, into plug-ins with and
// without state chunks. A refused file changes nothing.

#include "fuzz/FuzzPlugin.h"

using namespace plugkit;
using namespace plugkit::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  CheckPresetFileLoad(ChunkFromBytes(data, size), &IPluginBase::LoadFxbBankFromChunk, &IPluginBase::MakeFxbBank);
  return 0;
}
