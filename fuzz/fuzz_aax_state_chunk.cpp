// The AAX wrapper's state chunk on outside bytes: apply and match of a record holding them. The
// first byte is the mode (bit 0: the record's size field is negated, as a broken host might
// write it); the rest is the record's data, in a record of exactly that size. Whatever the bytes,
// match answers 0 and apply 0 or -20026 (malformed); a refused record changes neither the
// parameters nor the saved chunk; and every parameter stays a number inside its range.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plugkit/AAX/IPluginAAX.h"

namespace {

constexpr uint32_t kChunkId = 0x5A56436Au; // 'ZVCj'
constexpr size_t kHeader = 56;

plugkit::IPluginAAX* Plugin()
{
  static plugkit::IPluginAAX* plug = [] {
    AAX_IEffectParameters* iface = plugkit::IPluginAAX::Create();
    if (!iface)
      std::abort();
    iface->AddRef();
    // No host controller: parameters post nowhere and the wrapper keeps its own values.
    iface->Initialize(nullptr);
    return dynamic_cast<plugkit::IPluginAAX*>(iface);
  }();
  return plug;
}

std::vector<uint8_t> Save(plugkit::IPluginAAX& plug)
{
  uint32_t size = 0;
  if (plug.MeasureStateChunk(kChunkId, &size) != 0)
    std::abort();
  std::vector<uint8_t> bytes(kHeader + size);
  if (plug.FillStateChunk(kChunkId, reinterpret_cast<AAX_SPlugInChunk*>(bytes.data())) != 0)
    std::abort();
  return std::vector<uint8_t>(bytes.begin() + kHeader, bytes.end());
}

std::vector<double> Values(const plugkit::IPluginAAX& plug)
{
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i)
    v.push_back(plug.GetParam(i)->Value());
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1 || size > (1u << 20))
    return 0;
  plugkit::IPluginAAX& plug = *Plugin();
  const bool negated = (data[0] & 1) != 0;
  const size_t n = size - 1;
  std::vector<uint8_t> record(kHeader + n);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  chunk->fSize = negated ? -static_cast<int32_t>(n) - 1 : static_cast<int32_t>(n);
  chunk->fChunkID = kChunkId;
  if (n)
    std::memcpy(record.data() + kHeader, data + 1, n);

  bool equal = false;
  if (plug.MatchStateChunk(chunk, &equal) != 0)
    std::abort();
  const std::vector<double> values = Values(plug);
  const std::vector<uint8_t> saved = Save(plug);
  const AAX_Result result = plug.ApplyStateChunk(kChunkId, chunk);
  if (result != 0 && result != AAX_ERROR_MALFORMED_CHUNK)
    std::abort();
  if (result != 0 && (Values(plug) != values || Save(plug) != saved))
    std::abort();
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const plugkit::IParam* p = plug.GetParam(i);
    const double v = p->Value();
    if (!std::isfinite(v) || v < p->GetMin() || v > p->GetMax())
      std::abort();
  }
  return 0;
}
