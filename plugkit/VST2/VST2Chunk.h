#pragma once
// The envelope of every chunk the VST2 wrapper hands its host: 'pfft' and a chunk version before
// the plug-in's state or preset bank.

#include <cstdint>

#include "plugkit/IStateChunk.h"

namespace plugkit {

constexpr int32_t kVST2ChunkMagic = 0x70666674; // 'pfft': bytes 74 66 66 70 in the chunk
constexpr int32_t kVST2ChunkVersion = 0x00010000;
constexpr int kVST2ChunkHeaderSize = 8;

/** Empties the chunk and writes the header. */
void InitChunkWithPluginVersion(IStateChunk& chunk);

/** Where the plug-in data of a chunk from the host starts: 8 after a whole header, 0 (version 0)
 * without one, -1 for a header cut short. */
int ReadChunkHeader(const IStateChunk& chunk, int32_t& version);

} // namespace plugkit
