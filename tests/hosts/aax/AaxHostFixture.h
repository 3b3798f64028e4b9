#pragma once
// What every test of the loaded AAX module shares: the module, loaded once per process (the
// module keeps its globals, as a host's process does), host services installed around each
// test, and the module's description recorded once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/hosts/aax/host/AaxModule.h"
#include "tests/hosts/aax/host/EditorInstance.h"
#include "tests/hosts/aax/host/EffectInstance.h"
#include "tests/hosts/aax/host/Registration.h"
#ifdef PLUGKIT_AAX_HOST_COCOA
#include "tests/hosts/aax/host/cocoa/CocoaViews.h"
#endif

namespace aaxhosttest {

#ifdef PLUGKIT_AAX_HOST_COCOA
namespace cocoa = aaxhost::cocoa;
#endif

// The product's ids, as the host knows them.
constexpr uint32_t kProductChunkId = 0x5A56436A; // 'ZVCj'
constexpr uint32_t kDefaultChunkId = 0x656C636B; // 'elck'
constexpr int kFrameworkParameters = 21;

// The module's path: the one built beside this program, or the one PLUGKIT_AAX_MODULE names in
// the environment (the macOS-form bundle's shared object, for the same suite).
inline std::string ModulePath()
{
  const char* chosen = std::getenv("PLUGKIT_AAX_MODULE");
  return chosen && chosen[0] ? chosen : PLUGKIT_AAX_MODULE;
}

// A module in a bundle's Contents/MacOS folder is the macOS form: its editor wants an NSView.
inline bool IsMacFormModule() { return ModulePath().find("/Contents/MacOS/") != std::string::npos; }

inline const aaxhost::AaxModule& Module()
{
  static const aaxhost::AaxModule* module = [] {
#ifdef PLUGKIT_AAX_HOST_COCOA
    if (IsMacFormModule())
      cocoa::UseCocoaViews();
#endif
    return new aaxhost::AaxModule(ModulePath());
  }();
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
  void TearDown() override
  {
    // A module that did not load has no ACFShutdown to call (the test has failed already).
    if (Module().Loaded())
      Module().Shutdown(nullptr);
  }

  // An instance of component `index` ("1-1", "1-2", "2-2") at this rate.
  std::unique_ptr<aaxhost::EffectInstance> MakeInstance(size_t index = 1, float rate = 48000.f)
  {
    const auto components = Description().Components();
    if (index >= components.size())
      return nullptr;
    return std::make_unique<aaxhost::EffectInstance>(components[index], Description().Procedure(0), rate);
  }

  ServicesHost services;
#ifdef PLUGKIT_AAX_HOST_COCOA
  // The macOS-form editor's calls autorelease objects, as they would inside a Mac host's loop.
  std::unique_ptr<cocoa::AutoreleasePool> pool{IsMacFormModule() ? new cocoa::AutoreleasePool : nullptr};
#endif
};

// An instance of the middle component and its editor, created and initialised.
struct AaxEditor : AaxModuleTest
{
  void SetUp() override
  {
    AaxModuleTest::SetUp();
    fx = MakeInstance();
    ASSERT_TRUE(fx && fx->Effect());
    editor = std::make_unique<aaxhost::EditorInstance>(*fx, Description().Procedure(1));
    ASSERT_NE(editor->Gui(), nullptr);
    ASSERT_EQ(editor->InitializeResult(), 0);
  }
  void TearDown() override
  {
    editor.reset();
    fx.reset();
    AaxModuleTest::TearDown();
  }
  std::unique_ptr<aaxhost::EffectInstance> fx;
  std::unique_ptr<aaxhost::EditorInstance> editor;
};

} // namespace aaxhosttest
