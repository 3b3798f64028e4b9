// The module entry under Windows: the framework knows the module's handle from DllMain on, so
// the editor finds its embedded artwork even in hosts that never call InitDll.
#include <gtest/gtest.h>

#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/hosts/vst3/PluginModule.h"

#ifdef _WIN32
#include <windows.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// The handle the instance's module recorded, asked through the component's connection point.
int64 RecordedHandle(IPluginFactory* factory)
{
  PClassInfo info;
  if (factory->getClassInfo(0, &info) != kResultOk)
    return -1;
  IComponent* component = nullptr;
  if (factory->createInstance(info.cid, IComponent::iid, reinterpret_cast<void**>(&component)) != kResultOk)
    return -1;
  IConnectionPoint* point = nullptr;
  int64 handle = -1;
  if (component->queryInterface(IConnectionPoint::iid, reinterpret_cast<void**>(&point)) == kResultOk)
  {
    HostMessage message;
    message.setMessageID("module handle");
    if (point->notify(&message) == kResultOk)
      message.getAttributes()->getInt("handle", handle);
    point->release();
  }
  component->release();
  return handle;
}

} // namespace

TEST(VST3Module, HandleKnownWithoutInitDll)
{
  // A second copy of the bundle's binary is a module of its own, loaded as a host that never
  // calls InitDll would.
  const std::string bundle = vst3host::PluginModule::Default().Path();
  std::string name = bundle.substr(bundle.find_last_of("/\\") + 1);
  const std::string dll = bundle + "/Contents/x86_64-win/" + name;
  const std::string copy = std::string(PLUGKIT_BINARY_DIR) + "/module_copy_without_initdll.vst3";
  ASSERT_TRUE(CopyFileA(dll.c_str(), copy.c_str(), FALSE)) << dll;
  HMODULE module = LoadLibraryA(copy.c_str());
  ASSERT_NE(module, nullptr);
  using FactoryFunc = IPluginFactory*(PLUGIN_API*)();
  auto getFactory = reinterpret_cast<FactoryFunc>(reinterpret_cast<void*>(GetProcAddress(module, "GetPluginFactory")));
  ASSERT_NE(getFactory, nullptr);
  IPluginFactory* factory = getFactory();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(RecordedHandle(factory), reinterpret_cast<intptr_t>(module));
  factory->release();
}

TEST(VST3Module, HandleAfterInitDll)
{
  vst3host::PluginModule& m = vst3host::PluginModule::Default();
  ASSERT_TRUE(m.Loaded()) << m.Error();
  IPluginFactory* factory = m.GetFactory();
  const int64 handle = RecordedHandle(factory);
  EXPECT_NE(handle, 0);
  EXPECT_NE(handle, reinterpret_cast<intptr_t>(GetModuleHandleA(nullptr))); // the bundle's, not the program's
  factory->release();
}

#endif
