// Feeds the bytes as the data of a host chunk record whose size field is the
// byte count, then checks that writing the parsed values and parsing them
// again keeps every typed value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "aax-library/AAX_CChunkDataParser.h"

namespace {

std::vector<char> MakeRecord(const uint8_t* data, size_t size)
{
  std::vector<char> record(offsetof(AAX_SPlugInChunk, fData) + size);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fSize = static_cast<int32_t>(size);
  chunk->fVersion = 1;
  if (size)
    std::memcpy(chunk->fData, data, size);
  return record;
}

bool HasUntypedValue(const AAX_CChunkDataParser& p)
{
  for (size_t i = 0; i < p.Count(); ++i)
    if (p.ValueAt(i).type == kChunkDataType_None)
      return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  // An exactly sized record: any read past its data is caught.
  std::vector<char> record = MakeRecord(data, size);
  AAX_CChunkDataParser parser;
  parser.ParseChunk(reinterpret_cast<const AAX_SPlugInChunk*>(record.data()));

  // Values without a type are not written back in a form that reads the same.
  if (HasUntypedValue(parser))
    return 0;

  const int32_t measured = parser.MeasureChunkData();
  if (measured < 4)
    std::abort();
  std::vector<char> out(offsetof(AAX_SPlugInChunk, fData) + static_cast<size_t>(measured));
  auto* written = reinterpret_cast<AAX_SPlugInChunk*>(out.data());
  if (parser.GetChunkData(written) != 0 || written->fSize != measured)
    std::abort();

  AAX_CChunkDataParser again;
  again.ParseChunk(written);
  if (again.Count() != parser.Count())
    std::abort();
  for (size_t i = 0; i < parser.Count(); ++i)
  {
    const auto& a = parser.ValueAt(i);
    const auto& b = again.ValueAt(i);
    if (a.type != b.type || a.name != b.name || a.text != b.text)
      std::abort();
    if (std::memcmp(&a.value, &b.value, sizeof(a.value)) != 0)
      std::abort();
  }
  return 0;
}
