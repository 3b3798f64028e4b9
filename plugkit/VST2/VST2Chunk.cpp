/*
 * Writes and reads the chunk header, with the magic at offset 0 and the version at offset 4.
 */
#include "plugkit/VST2/VST2Chunk.h"

namespace plugkit {

void InitChunkWithPluginVersion(IStateChunk& chunk)
{
  chunk.Resize(0);
  chunk.Put(kVST2ChunkMagic);
  chunk.Put(kVST2ChunkVersion);
}

int ReadChunkHeader(const IStateChunk& chunk, int32_t& version)
{
  version = 0;
  int32_t magic = 0;
  // Fewer than four bytes or another magic means plug-in data without a header, starting at 0.
  if (chunk.Size() <= 3 || chunk.Get(&magic, 0) < 0 || magic != kVST2ChunkMagic)
    return 0;
  if (chunk.Size() < kVST2ChunkHeaderSize)
    return -1;
  chunk.Get(&version, 4);
  return kVST2ChunkHeaderSize;
}

} // namespace plugkit
