#pragma once

// A small plug-in for the plug-in base tests: four parameters of the four
// kinds that matter to presets and preset files, with counters on the hooks.

#include <string>
#include <vector>

#include "plugkit/IPluginBase.h"
#include "tests/core/core_preset_snapshot.h"

namespace plugkit::test {

enum ETestParams
{
  kGain = 0,  // double 0..1, step 0.01, linear
  kMode = 1,  // int 0..4
  kOn = 2,    // bool
  kDrive = 3, // double 0..10, step 0.1, power curve 2
  kNumTestParams
};

constexpr int32_t kTestUniqueId = 0x5A56436A;  // 'ZVCj'
constexpr int32_t kOtherUniqueId = 0x5A56436B; // 'ZVCk'
constexpr int32_t kTestVersion = 0x00010002;   // 1.0.2

class TestPlugin : public IPluginBase
{
public:
  explicit TestPlugin(int nPresets = 3, bool stateChunks = true, int32_t uniqueId = kTestUniqueId)
      : IPluginBase(kNumTestParams, nPresets)
  {
    GetParam(kGain)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01, "", 0, "amp");
    GetParam(kMode)->InitInt("Mode", 1, 0, 4, "", 0, "amp");
    GetParam(kOn)->InitBool("On", true, "", 0, "fx");
    GetParam(kDrive)->InitDouble("Drive", 5.0, 0.0, 10.0, 0.1, "", 0, "fx", IParam::ShapePowCurve(2.0));
    SetUniqueID(uniqueId);
    SetPluginVersion(kTestVersion);
    SetStateChunks(stateChunks);
    SetPluginName("Test Plug");
    SetAPI(kAPIVST3);
  }

  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}

  void OnAllParamsChanged(EParamSource source) override
  {
    ++allParamsChanged;
    IPluginBase::OnAllParamsChanged(source);
  }
  void NotifyHostPresetsChanged() override { ++hostPresetsChanged; }
  void OnPresetListChanged() override { ++presetListChanged; }

  void SetValues(double gain, double mode, double on, double drive)
  {
    GetParam(kGain)->Set(gain);
    GetParam(kMode)->Set(mode);
    GetParam(kOn)->Set(on);
    GetParam(kDrive)->Set(drive);
  }

  std::vector<double> Values() const
  {
    std::vector<double> v;
    for (int i = 0; i < NParams(); ++i)
      v.push_back(GetParam(i)->Value());
    return v;
  }

  // Everything a failed restore must leave alone.
  PresetSnapshot Take() const { return TakePresetSnapshot(*this); }

  // The identity setters for tests.
  using IPluginBase::SetAPI;
  using IPluginBase::SetPluginVersion;
  using IPluginBase::SetStateChunks;
  using IPluginBase::SetUniqueID;

  int allParamsChanged = 0;
  int hostPresetsChanged = 0;
  int presetListChanged = 0;
};

// The plug-in behind the golden preset files: presets "Crunch" (current) and
// "Clean", a third slot left empty.
inline void MakeGoldenSetup(TestPlugin& plug)
{
  plug.MakePreset("Crunch", 0.25, 3, false, 2.5);
  plug.MakePreset("Clean", 0.5, 0, true, 1.0);
  plug.LoadPreset(0);
}

inline std::vector<uint8_t> Bytes(const IStateChunk& c)
{
  return std::vector<uint8_t>(c.GetData(), c.GetData() + c.Size());
}

inline IStateChunk ChunkOf(const std::vector<uint8_t>& bytes, size_t count)
{
  IStateChunk c;
  c.PutBytes(bytes.data(), static_cast<int>(count));
  return c;
}

} // namespace plugkit::test
