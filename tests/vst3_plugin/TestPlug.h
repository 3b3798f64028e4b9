#pragma once
// A small plug-in on the VST3 wrapper, shaped like the product where the wrapper can tell the
// difference: channel I/O "1-1 1-2 2-2", an editor of 800 x 400 within 400..1600 x 200..800,
// parameters of every type (two of them in groups), presets, a latency that follows the
// sample rate as the product's oversampling does, and processing that works in place on
// input 0 (as the product's chain does). Its state is the framework's: one double per
// parameter.

#include <vector>

#include "plugkit/VST3/IPluginVST3.h"
#include "plugkit/VST3/IPluginVST3Factory.h"

namespace plugkit {
namespace test {

enum ETestPlugParams
{
  kTPGain = 0, // double -12..12 dB, step 0.1
  kTPEnabled,  // bool "off"/"on"
  kTPMode,     // enum "Clean", "Crunch", "Lead"
  kTPTime,     // int 20..2000 ms, group "Delay"
  kTPMix,      // percentage, group "Delay"
  kTPTone,     // double 0..1, group "Tone", not automatable
  kTPNumParams
};

constexpr int kTPNumPresets = 3;

/** The latency the plug-in reports at a sample rate (the product's table). */
int TestPlugLatencyForRate(double sampleRate);

class TestPlug : public IPluginVST3
{
public:
  explicit TestPlug(const InstanceInfo& info);

  void OnReset() override;
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) override;
  using IPluginVST3::OnParamChange;

  /** Answers the message "module handle" with the attribute "handle": the module handle the
   * framework recorded (so a host can check what the module entry did). */
  Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;

  // Editor-side and MIDI hooks, recorded for tests in the same process.
  void SendParameterValueToUI(int paramIdx, double value, bool normalized) override;
  void ProcessMidiMsg(const IMidiMsg& msg) override;
  void* OpenWindow(void* parent) override;
  void CloseWindow() override;
  void SetScreenScale(float scale) override;
  bool OnKeyDown(const IKeyPress& key) override;

  struct UIValue
  {
    int paramIdx;
    double value;
    bool normalized;
  };
  std::vector<UIValue> mUIValues;
  std::vector<IMidiMsg> mMidiIn;
  std::vector<void*> mOpenedIn;
  int mCloses = 0;
  float mScreenScale = 1.0f;
  std::vector<IKeyPress> mKeys;

  // What the last parameter change brought, for tests in the same process.
  int mLastChangeIdx = -1;
  EParamSource mLastChangeSource = kUnknown;
  int mLastChangeOffset = 0;
  int mResets = 0;
};

/** The module's description (vendor "Plugkit Tests", class "PlugkitTest"). */
const VST3ModuleDescription& TestPlugDescription();

} // namespace test
} // namespace plugkit
