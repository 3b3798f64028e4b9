#pragma once
// One product instance on the AAX wrapper, created and initialised the way the AAX host does:
// through the creation procedure, then Initialize on a fake host controller that offers the
// controller, transport and automation interfaces and records every call.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/hosts/aax/host/FakeHost.h"
#include "tests/hosts/aax/host/HostBoundary.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/AAX/IPluginAAX.h"

namespace korvel::test::aax {

inline IACFUnknown* Unknown(aaxhost::FakeObject& o) { return static_cast<IACFUnknown*>(o.Unknown()); }

// Controller slots in the host's view (0 to 2 are the unknown's).
constexpr int kSlotSampleRate = 4;
constexpr int kSlotInputStem = 5;
constexpr int kSlotOutputStem = 6;
constexpr int kSlotSignalLatency = 10;
constexpr int kSlotPostPacket = 12;
// Automation delegate slots.
constexpr int kSlotValueRequest = 5;
constexpr int kSlotTouch = 7;
constexpr int kSlotRelease = 8;

constexpr uint32_t kStemMono = 0x00000001u;
constexpr uint32_t kStemStereo = 0x00010002u;
constexpr uint32_t kChunkId = 0x5A56436Au; // 'ZVCj'

struct AAXInstance
{
  aaxhost::FakeHost host;
  aaxhost::FakeObject* controller = nullptr;
  AAX_IEffectParameters* iface = nullptr;
  KorvelGravelstomp* plug = nullptr;
  float sampleRate = 48000.f;
  int32_t sampleRateResult = 0;
  uint32_t inStem = kStemMono;
  uint32_t outStem = kStemStereo;

  /** Creates the instance; Initialize follows with Init (so a test can set the host first).
   * Without automation the host records nothing from threads other than the render call's (the
   * fake host's records are for one thread at a time). */
  explicit AAXInstance(uint32_t seed = 11, bool automation = true)
      : AAXInstance(plugkit::IPluginAAX::Create(), automation)
  {
    if (plug)
      plug->SeedRandomSources(seed);
  }

  /** An instance of a plug-in the test made on the wrapper (plug stays null unless it is the
   * product). */
  AAXInstance(AAX_IEffectParameters* made, bool automation)
  {
    iface = made;
    plug = dynamic_cast<KorvelGravelstomp*>(iface);
    if (iface)
      iface->AddRef();
    controller = automation ? &host.Make("controller", {"ControllerV1", "AutomationDelegate", "TransportV1"})
                            : &host.Make("controller", {"ControllerV1", "TransportV1"});
    controller->SetHook("ControllerV1", kSlotSampleRate, [this](aaxhost::Call& c) -> int64_t {
      if (c.args[0].p)
        *c.args[0].As<float>() = sampleRate;
      return sampleRateResult;
    });
    controller->SetHook("ControllerV1", kSlotInputStem, [this](aaxhost::Call& c) -> int64_t {
      *c.args[0].As<uint32_t>() = inStem;
      return 0;
    });
    controller->SetHook("ControllerV1", kSlotOutputStem, [this](aaxhost::Call& c) -> int64_t {
      *c.args[0].As<uint32_t>() = outStem;
      return 0;
    });
  }

  void Init() { ASSERT_EQ(iface->Initialize(Unknown(*controller)), 0); }

  ~AAXInstance()
  {
    if (iface)
    {
      iface->Uninitialize();
      iface->Release();
    }
  }

  /** Identifier texts of the host parameters in registration order. */
  std::vector<std::string> Identifiers() const;

  /** The chunk as the host stores it: measured, then filled into a record of that size. */
  std::vector<uint8_t> SaveChunk();
  static AAX_SPlugInChunk* Record(std::vector<uint8_t>& bytes)
  {
    return reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
  }
  /** A record holding data (its size field set), chunk id 'ZVCj'. */
  static std::vector<uint8_t> MakeRecord(const void* data, size_t size, int32_t sizeField);
};

inline std::vector<std::string> AAXInstance::Identifiers() const
{
  std::vector<std::string> ids;
  int32_t count = 0;
  iface->CountParameters(&count);
  for (int32_t i = 0; i < count; ++i)
  {
    AAX_CString id;
    iface->GetParameterIDAt(i, &id);
    ids.push_back(id.Get());
  }
  return ids;
}

constexpr size_t kChunkHeader = 56;

inline std::vector<uint8_t> AAXInstance::MakeRecord(const void* data, size_t size, int32_t sizeField)
{
  std::vector<uint8_t> bytes(kChunkHeader + size + 1, 0);
  AAX_SPlugInChunk* record = Record(bytes);
  record->fSize = sizeField;
  record->fChunkID = kChunkId;
  if (size)
    std::memcpy(record->fData, data, size);
  return bytes;
}

inline std::vector<uint8_t> AAXInstance::SaveChunk()
{
  uint32_t size = 0;
  EXPECT_EQ(iface->MeasureStateChunk(kChunkId, &size), 0);
  std::vector<uint8_t> bytes(kChunkHeader + size, 0);
  Record(bytes)->fChunkID = kChunkId;
  EXPECT_EQ(iface->FillStateChunk(kChunkId, Record(bytes)), 0);
  EXPECT_EQ(static_cast<uint32_t>(Record(bytes)->fSize), size);
  return bytes;
}

/** The host's side of render calls for one instance: the context block the render procedure
 * reads, filled as a host fills it. */
struct HostRender
{
  plugkit::AAX_SIPluginRenderInfo info{};
  plugkit::AAX_SIPluginPrivateData privateData{};
  int32_t bufferLength = 0;
  int64_t stateCounter = 0;
  aaxhost::HostTransport transport;

  explicit HostRender(AAXInstance& a)
  {
    EXPECT_EQ(a.iface->FillPrivateDataBlock(plugkit::kFieldPrivateData, &privateData, sizeof(privateData)), 0);
    info.privateData = &privateData;
    info.bufferLength = &bufferLength;
    info.stateCounter = &stateCounter;
    info.transport = reinterpret_cast<AAX_ITransport*>(&transport);
  }

  void Render(float** inputs, float** outputs, int nFrames)
  {
    info.inputs = inputs;
    info.outputs = outputs;
    bufferLength = nFrames;
    plugkit::AAX_SIPluginRenderInfo* instances[1] = {&info};
    plugkit::AAX_CIPluginParameters::RenderCallback(instances, instances + 1);
  }
};

/** Every framework parameter's value. */
inline std::vector<double> Values(const KorvelGravelstomp& plug)
{
  std::vector<double> v;
  for (int i = 0; i < plug.NParams(); ++i)
    v.push_back(plug.GetParam(i)->Value());
  return v;
}

} // namespace korvel::test::aax
