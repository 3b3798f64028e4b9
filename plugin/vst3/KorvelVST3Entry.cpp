// The VST3 module's one entry of its own: the factory of the KorvelGravelstomp class.
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/VST3/IPluginVST3Factory.h"
#include "pluginterfaces/base/ipluginbase.h"

namespace {

// The factory's creation callback makes one new product instance per call, returned as its VST3
// interface.
plugkit::IPluginVST3* CreatePlug(const plugkit::InstanceInfo& info) { return korvel::MakePlug(info); }

const plugkit::VST3ModuleDescription& Description()
{
  // The description is built on the first call and kept in a function-local static, so every later
  // call returns the same object.
  static const plugkit::VST3ModuleDescription d = [] {
    plugkit::VST3ModuleDescription m;
    m.vendor = "Korvel";
    m.url = "https://korvel.example";
    m.email = "support@korvel.example";
    // Hosts tell the class apart by these four words together, so changing any of them makes it a
    // different class.
    m.classIdWords[0] = 0xF2AEE70D;
    m.classIdWords[1] = 0x00DE4F4E;
    m.classIdWords[2] = static_cast<uint32_t>(plugkit::MakeFourCC("KrVl"));
    m.classIdWords[3] = static_cast<uint32_t>(plugkit::MakeFourCC("ZVCj"));
    m.className = "KGravelstomp";
    m.version = "1.0.2";
    return m;
  }();
  return d;
}

} // namespace

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
  // Each call hands the framework the same description and creation callback.
  return plugkit::GetVST3PluginFactory(Description(), &CreatePlug);
}
