// The module's factory and class record, and instance creation, through the module as a host
// loads it (the bundle DLL under Windows).
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tests/hosts/vst3/ClassRecordCheck.h"
#include "tests/hosts/vst3/HostedPlugin.h"
#include "tests/hosts/vst3/PluginModule.h"

using namespace vst3host;

namespace {

IPluginFactory* Factory()
{
  PluginModule& module = PluginModule::Default();
  EXPECT_TRUE(module.Loaded()) << module.Error();
  return module.GetFactory();
}

} // namespace

TEST(VST3Factory, FactoryAndClassRecord)
{
  ASSERT_TRUE(PluginModule::Default().CalledInitDll());
  IPluginFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);

  // The class id in COM byte order from 0xF2AEE70D, 0x00DE4F4E, 'PkTs', 'PkTs'.
  const uint8 expected[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F, 'P', 'k', 'T', 's', 'P', 'k', 'T', 's'};
  ExpectClassRecord(factory, "Plugkit Tests", "PlugkitTest", expected);

  IPluginFactory3* f3 = nullptr;
  ASSERT_EQ(factory->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
  PClassInfoW winfo;
  ASSERT_EQ(f3->getClassInfoUnicode(0, &winfo), kResultOk);
  EXPECT_EQ(winfo.name[0], 'P');
  EXPECT_EQ(winfo.sdkVersion[4], '3');
  f3->release();

  // A second call gives the same factory with one more reference.
  IPluginFactory* again = Factory();
  EXPECT_EQ(again, factory);
  const uint32 afterAdd = factory->addRef();
  EXPECT_EQ(factory->release(), afterAdd - 1);
  again->release();
  factory->release();
}

TEST(VST3Factory, CreateInstanceAnswersTheAskedInterface)
{
  IPluginFactory* factory = Factory();
  ASSERT_NE(factory, nullptr);
  TUID cid;
  ASSERT_TRUE(FirstClassId(cid));

  IAudioProcessor* processor = nullptr;
  ASSERT_EQ(factory->createInstance(cid, IAudioProcessor::iid, reinterpret_cast<void**>(&processor)), kResultOk);
  ASSERT_NE(processor, nullptr);
  IComponent* component = nullptr;
  ASSERT_EQ(processor->queryInterface(IComponent::iid, reinterpret_cast<void**>(&component)), kResultOk);
  TUID controllerCid;
  EXPECT_EQ(component->getControllerClassId(controllerCid), kNotImplemented);
  component->release();
  // Released without ever being initialised: destroyed cleanly (no buses, no parameters).
  EXPECT_EQ(processor->release(), 0u);

  // An interface the object does not have, and a class that is not there.
  void* obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(cid, IPluginFactory::iid, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  TUID unknown = {};
  EXPECT_NE(factory->createInstance(unknown, IComponent::iid, &obj), kResultOk);
  factory->release();
}

TEST(VST3Factory, TwoLiveInstancesAreIndependent)
{
  HostedPlugin a;
  HostedPlugin b;
  ASSERT_TRUE(a.Valid());
  ASSERT_TRUE(b.Valid());
  EXPECT_NE(a.mComponent, b.mComponent);
  EXPECT_EQ(a.mController->setParamNormalized(0, 0.75), kResultOk);
  EXPECT_DOUBLE_EQ(a.mController->getParamNormalized(0), 0.75);
  EXPECT_DOUBLE_EQ(b.mController->getParamNormalized(0), 0.5);
}

TEST(VST3Factory, RacingFirstCallsGetOneFactory)
{
  IPluginFactory* seen[4] = {};
  std::thread threads[4];
  for (int i = 0; i < 4; ++i)
    threads[i] = std::thread([&seen, i] { seen[i] = PluginModule::Default().GetFactory(); });
  for (auto& t : threads)
    t.join();
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(seen[i], seen[0]);
    seen[i]->release();
  }
}
