/*
 * A test VST3 effect built on IPluginVST3. The constructor declares six parameters and three
 * presets. The overrides record what the host or wrapper calls into it — resets, parameter
 * changes, UI sends, MIDI, window opens and closes, screen scale and keys — in member fields, and
 * most of them then forward to the base, so tests can inspect the traffic. OnReset sets the
 * latency from the sample rate through TestPlugLatencyForRate. ProcessBlock applies an
 * enable-gated gain to input 0. notify answers a module handle query.
 */
#include "tests/vst3_plugin/TestPlug.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "plugkit/ModuleHandle.h"

namespace plugkit {
namespace test {

namespace {

// The same four-character code serves as both unique and manufacturer id. The editor opens at 800
// by 400 and resizes within 400..1600 by 200..800.
PluginConfig TestPlugConfig()
{
  PluginConfig c;
  c.nParams = kTPNumParams;
  c.nPresets = kTPNumPresets;
  c.ioConfigString = "1-1 1-2 2-2";
  c.pluginName = "PlugkitTest";
  c.productName = "Plugkit Test";
  c.mfrName = "Plugkit Tests";
  c.vendorVersion = PackVersion(1, 0, 2);
  c.uniqueId = MakeFourCC("PkTs");
  c.mfrId = MakeFourCC("PkTs");
  c.hasStateChunks = true;
  c.pluginType = kEffect;
  c.hasEditor = true;
  c.editorWidth = 800;
  c.editorHeight = 400;
  c.editorMinWidth = 400;
  c.editorMaxWidth = 1600;
  c.editorMinHeight = 200;
  c.editorMaxHeight = 800;
  c.bundleId = "com.plugkit.test";
  return c;
}

} // namespace

// The ranges are inclusive: 44100 or 48000 give 10 samples and 96000 gives 8. A rate between
// ranges, such as 32000, or above them, such as 192000, gives 0.
int TestPlugLatencyForRate(double rate)
{
  if (rate >= 22050.0 && rate <= 24000.0)
    return 10;
  if (rate >= 44100.0 && rate <= 48000.0)
    return 10;
  if (rate >= 88200.0 && rate <= 96000.0)
    return 8;
  return 0;
}

TestPlug::TestPlug(const InstanceInfo& info) : IPluginVST3(info, TestPlugConfig())
{
  GetParam(kTPGain)->InitDouble("Gain", 0.0, -12.0, 12.0, 0.1, "dB");
  GetParam(kTPEnabled)->InitBool("Enabled", true, "", 0, "", "off", "on");
  GetParam(kTPMode)->InitEnum("Mode", 0, {"Clean", "Crunch", "Lead"});
  GetParam(kTPTime)->InitInt("Time", 250, 20, 2000, "ms", 0, "Delay");
  GetParam(kTPMix)->InitPercentage("Mix", 50.0, 0.0, 100.0, 0, "Delay");
  GetParam(kTPTone)->InitDouble("Tone", 0.5, 0.0, 1.0, 0.01, "", kFlagCannotAutomate, "Tone");
  // Preset values follow the order in which the parameters are initialised: gain in dB, enabled,
  // mode index, time in ms, mix percent, tone.
  MakePreset("Unity", 0.0, true, 0, 250, 50.0, 0.5);
  MakePreset("Hot", 6.0, true, 2, 500, 30.0, 0.8);
  MakePreset("Quiet", -6.0, false, 1, 1000, 70.0, 0.2);
}

void TestPlug::OnReset()
{
  ++mResets;
  const int latency = TestPlugLatencyForRate(GetSampleRate());
  // Latency is set only when it changes, so repeated resets at one rate leave it untouched.
  if (latency != GetLatency())
    SetLatency(latency);
}

void TestPlug::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // dB is converted to linear as 10^(dB/20), so +6 dB is about 1.995 and -12 dB about 0.251. When
  // disabled the gain is 1.
  const double gain = GetParam(kTPEnabled)->Bool() ? std::pow(10.0, GetParam(kTPGain)->Value() / 20.0) : 1.0;
  // In place on input 0, as the product's chain works: the host's buffers must not see it.
  for (int i = 0; i < nFrames; ++i)
    inputs[0][i] *= gain;
  // Every output channel gets a copy of the scaled input 0, so in the 1-2 layout one input feeds
  // both outputs.
  for (int c = 0; c < NChannels(kOutput); ++c)
    for (int i = 0; i < nFrames; ++i)
      outputs[c][i] = inputs[0][i];
  // And then uses input 0 as scratch, as a chain working in place may.
  for (int i = 0; i < nFrames; ++i)
    inputs[0][i] = -1.0;
}

void TestPlug::OnParamChange(int paramIdx, EParamSource source, int sampleOffset)
{
  // Only the latest change is kept before it is passed on.
  mLastChangeIdx = paramIdx;
  mLastChangeSource = source;
  mLastChangeOffset = sampleOffset;
  IPluginVST3::OnParamChange(paramIdx, source, sampleOffset);
}

Steinberg::tresult PLUGIN_API TestPlug::notify(Steinberg::Vst::IMessage* message)
{
  // For the "module handle" message, the module handle is written to attribute "handle" as a
  // 64-bit integer. Without an attribute list the call returns kResultFalse. Any other message
  // goes to the base.
  if (message && message->getMessageID() && std::strcmp(message->getMessageID(), "module handle") == 0)
  {
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (!attributes)
      return Steinberg::kResultFalse;
    return attributes->setInt("handle",
                              static_cast<Steinberg::int64>(reinterpret_cast<intptr_t>(GetPluginModuleHandle())));
  }
  return IPluginVST3::notify(message);
}

void TestPlug::SendParameterValueToUI(int paramIdx, double value, bool normalized)
{
  mUIValues.push_back({paramIdx, value, normalized});
  IPluginVST3::SendParameterValueToUI(paramIdx, value, normalized);
}

void TestPlug::ProcessMidiMsg(const IMidiMsg& msg)
{
  mMidiIn.push_back(msg);
  IPluginVST3::ProcessMidiMsg(msg);
}

void* TestPlug::OpenWindow(void* parent)
{
  mOpenedIn.push_back(parent);
  return IPluginVST3::OpenWindow(parent);
}

void TestPlug::CloseWindow()
{
  ++mCloses;
  IPluginVST3::CloseWindow();
}

// The scale is only stored, not forwarded to the base.
void TestPlug::SetScreenScale(float scale) { mScreenScale = scale; }

bool TestPlug::OnKeyDown(const IKeyPress& key)
{
  // Every key is recorded, including those the editor declines.
  mKeys.push_back(key);
  return key.VK == 13; // the editor takes return, nothing else
}

const VST3ModuleDescription& TestPlugDescription()
{
  // The lambda builds the description once, on the first call; later calls return the same object.
  static const VST3ModuleDescription d = [] {
    VST3ModuleDescription m;
    m.vendor = "Plugkit Tests";
    m.url = "https://example.invalid/plugkit";
    m.email = "tests@example.invalid";
    m.classIdWords[0] = 0xF2AEE70D;
    m.classIdWords[1] = 0x00DE4F4E;
    m.classIdWords[2] = static_cast<uint32_t>(MakeFourCC("PkTs"));
    m.classIdWords[3] = static_cast<uint32_t>(MakeFourCC("PkTs"));
    m.className = "PlugkitTest";
    m.version = "1.0.2";
    return m;
  }();
  return d;
}

} // namespace test
} // namespace plugkit
