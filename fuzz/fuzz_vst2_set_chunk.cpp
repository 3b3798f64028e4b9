// The VST2 dispatcher's effSetChunk on outside bytes. The first byte's low bit is the index (0:
// bank chunk, 1: program chunk); the rest is the chunk. Whatever the bytes, the answer is 0 or 1,
// a refused chunk leaves the program and bank chunks byte for byte as they were, and every
// parameter stays a number inside its range.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugkit/VST2/IPluginVST2.h"

extern "C" vst2::AEffect* VSTPluginMain(vst2::audioMasterCallback audioMaster);

namespace {

vst2::AEffect* Effect()
{
  static vst2::AEffect* effect = [] {
    vst2::AEffect* e = VSTPluginMain(nullptr);
    e->dispatcher(e, vst2::effOpen, 0, 0, nullptr, 0.f);
    return e;
  }();
  return effect;
}

std::vector<uint8_t> Chunk(vst2::AEffect* e, int index)
{
  void* data = nullptr;
  const intptr_t size = e->dispatcher(e, vst2::effGetChunk, index, 0, &data, 0.f);
  if (size <= 0 || !data)
    std::abort();
  const auto* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1)
    return 0;
  vst2::AEffect* e = Effect();
  const int index = data[0] & 1;
  const std::vector<uint8_t> program = Chunk(e, 1);
  const std::vector<uint8_t> bank = Chunk(e, 0);
  // The plug-in reads from the host's buffer: an exact-size copy, so reading past it is caught.
  std::vector<uint8_t> chunk(data + 1, data + size);
  const intptr_t result = e->dispatcher(e, vst2::effSetChunk, index, static_cast<intptr_t>(chunk.size()),
                                        chunk.empty() ? nullptr : chunk.data(), 0.f);
  if (result != 0 && result != 1)
    std::abort();
  if (result == 0 && (Chunk(e, 1) != program || Chunk(e, 0) != bank))
    std::abort();
  for (int i = 0; i < e->numParams; ++i)
  {
    const float v = e->getParameter(e, i);
    if (!std::isfinite(v) || v < 0.f || v > 1.f)
      std::abort();
  }
  return 0;
}
