#pragma once
// How the test host reaches a plug-in module's factory: under Windows (and Wine) it loads a
// bundle's DLL as a host does (LoadLibrary, InitDll, GetPluginFactory); natively it calls the
// GetPluginFactory linked into the test program.

#include <string>

#include "pluginterfaces/base/ipluginbase.h"

namespace vst3host {

class PluginModule
{
public:
  /** Windows: the bundle path of the test plug-in in this build tree, unless the environment
   * variable PLUGKIT_VST3_BUNDLE names another bundle. Natively: the linked-in module. */
  static PluginModule& Default();
  /** Windows: the product's bundle KorvelGravelstomp.vst3 in this build tree, unless the
   * environment variable PLUGKIT_VST3_PRODUCT_BUNDLE names another bundle (Loaded() is false
   * when it does not load, and always natively). */
  static PluginModule& Product();

  bool Loaded() const { return mFactoryFunc != nullptr; }
  const std::string& Error() const { return mError; }
  const std::string& Path() const { return mPath; }
  /** The module's factory with one reference for the caller (release it), or null. */
  Steinberg::IPluginFactory* GetFactory() const;
  bool CalledInitDll() const { return mInitDllResult; }

private:
  using FactoryFunc = Steinberg::IPluginFactory*(PLUGIN_API*)();
  PluginModule(const char* bundlePath, bool linkedIn);

  FactoryFunc mFactoryFunc = nullptr;
  std::string mError;
  std::string mPath;
  bool mInitDllResult = false;
};

} // namespace vst3host
