#pragma once
// What every test of the loaded AAX module shares: the module, loaded once per process (the
// module keeps its globals, as a host's process does), host services installed around each
// test, and the module's description recorded once.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "aax-host/AaxModule.h"
#include "aax-host/EditorInstance.h"
#include "aax-host/EffectInstance.h"
#include "aax-host/Registration.h"

namespace aaxhosttest {

// The product's ids, as the host knows them.
constexpr uint32_t kProductChunkId = 0x5A56436A; // 'ZVCj'
constexpr uint32_t kDefaultChunkId = 0x656C636B; // 'elck'
constexpr int kFrameworkParameters = 21;

inline const aaxhost::AaxModule& Module()
{
  static const aaxhost::AaxModule* module = new aaxhost::AaxModule(PLUGKIT_AAX_MODULE);
  return *module;
}

// Host services: a host object whose factory makes host-services objects.
struct ServicesHost
{
  aaxhost::FakeHost host;
  aaxhost::FakeObject& object;
  ServicesHost() : object(host.Make("host", {"ComponentFactory"})) { aaxhost::DefineHostClasses(host); }
};

// The description, recorded once against a well-behaved host.
inline aaxhost::RegistrationHost& Description()
{
  static aaxhost::RegistrationHost* description = [] {
    auto* r = new aaxhost::RegistrationHost();
    r->Register(Module());
    return r;
  }();
  return *description;
}

struct AaxModuleTest : ::testing::Test
{
  void SetUp() override
  {
    // A module that does not load is a broken deliverable: the test fails, never skips.
    ASSERT_TRUE(Module().Loaded()) << Module().Error();
    ASSERT_EQ(Module().Startup(services.object.Unknown()), 0);
  }
  void TearDown() override { Module().Shutdown(nullptr); }

  // An instance of component `index` ("1-1", "1-2", "2-2") at this rate.
  std::unique_ptr<aaxhost::EffectInstance> MakeInstance(size_t index = 1, float rate = 48000.f)
  {
    const auto components = Description().Components();
    if (index >= components.size())
      return nullptr;
    return std::make_unique<aaxhost::EffectInstance>(components[index], Description().Procedure(0), rate);
  }

  ServicesHost services;
};

} // namespace aaxhosttest
