/*
 * Provides the two process-wide modules as function-local statics, each built on first use from an
 * environment variable or a build-time path. Under Windows the constructor loads the bundle's DLL
 * and looks up its entry points; otherwise only the linked-in module gets a factory. GetFactory
 * calls the stored entry point afresh on each use.
 */
#include "tests/hosts/vst3/PluginModule.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();
#endif

namespace vst3host {

PluginModule& PluginModule::Default()
{
  const char* env = std::getenv("PLUGKIT_VST3_BUNDLE");
  // The variable is read on each call, but the static is built once, so the first call's value
  // wins; an empty variable counts as unset.
  static PluginModule module(env && env[0] ? env : PLUGKIT_VST3_TEST_BUNDLE, true);
  return module;
}

PluginModule& PluginModule::Product()
{
  const char* env = std::getenv("PLUGKIT_VST3_PRODUCT_BUNDLE");
  // Built with linkedIn false, so outside Windows it never loads.
  static PluginModule module(env && env[0] ? env : PLUGKIT_VST3_PRODUCT_BUNDLE, false);
  return module;
}

PluginModule::PluginModule(const char* bundlePath, bool linkedIn)
{
#ifdef _WIN32
  (void)linkedIn;
  mPath = bundlePath;
  // The bundle folder's inner binary, as hosts find it.
  std::string bundle = mPath;
  std::string name = bundle;
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos)
    name = name.substr(slash + 1);
  // For example "C:/b/Foo.vst3" gives "C:/b/Foo.vst3/Contents/x86_64-win/Foo.vst3".
  const std::string dll = bundle + "/Contents/x86_64-win/" + name;
  HMODULE module = LoadLibraryA(dll.c_str());
  // The factory entry stays null, so Loaded() is false and Error() says why.
  if (!module)
  {
    mError = "LoadLibrary failed for " + dll;
    return;
  }
  using InitFunc = bool (*)();
  // InitDll is optional; without it mInitDllResult stays false.
  if (auto init = reinterpret_cast<InitFunc>(reinterpret_cast<void*>(GetProcAddress(module, "InitDll"))))
    mInitDllResult = init();
  mFactoryFunc = reinterpret_cast<FactoryFunc>(reinterpret_cast<void*>(GetProcAddress(module, "GetPluginFactory")));
  if (!mFactoryFunc)
    mError = "no GetPluginFactory in " + dll;
#else
  (void)bundlePath;
  if (!linkedIn)
  {
    mError = "bundles are only loaded under Windows";
    return;
  }
  mPath = "(linked in)";
  mFactoryFunc = &GetPluginFactory;
  mInitDllResult = true;
#endif
}

Steinberg::IPluginFactory* PluginModule::GetFactory() const { return mFactoryFunc ? mFactoryFunc() : nullptr; }

} // namespace vst3host
