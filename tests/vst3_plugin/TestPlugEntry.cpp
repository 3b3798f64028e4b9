// The test module's one entry of its own.
#include "pluginterfaces/base/ipluginbase.h"
#include "tests/vst3_plugin/TestPlug.h"

namespace {
plugkit::IPluginVST3* MakeTestPlug(const plugkit::InstanceInfo& info) { return new plugkit::test::TestPlug(info); }
} // namespace

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
  return plugkit::GetVST3PluginFactory(plugkit::test::TestPlugDescription(), &MakeTestPlug);
}
