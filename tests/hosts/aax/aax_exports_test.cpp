// The module's seven exports as the host reaches them: exactly seven names in the file's
// export table, the SDK version, the component and factory refusals, start-up and shut-down of
// the host services, and the unload count that follows the plug-in's objects.

#include <algorithm>
#include <set>

#include "AaxHostFixture.h"
#include "ModuleExports.h"

namespace aaxhosttest {
namespace {

using aaxhost::AaxModule;
using aaxhost::FakeHost;

TEST(AaxModuleFile, ExportsExactlyTheSevenNames)
{
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(ReadExportedNames(ModulePath(), names, error)) << error;
  const std::set<std::string> expected(std::begin(AaxModule::kExportNames), std::end(AaxModule::kExportNames));
  const std::set<std::string> found(names.begin(), names.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(names.size(), 7u) << "a name exported twice or more than the seven";
}

TEST(AaxModuleFile, LoadsAndFindsEveryExport)
{
  const AaxModule& m = Module();
  ASSERT_TRUE(m.Loaded()) << m.Error();
  for (const char* name : AaxModule::kExportNames)
    EXPECT_NE(m.Symbol(name), nullptr) << name;
}

using AaxExports = AaxModuleTest;

TEST_F(AaxExports, SdkVersionComponentAndFactory)
{
  uint64_t version = 0;
  EXPECT_EQ(Module().GetSDKVersion(&version), 0);
  EXPECT_EQ(version, 0x0000020300D5E5B4ull);

  // Both always null their out pointer: no components, no class factory.
  int marker = 0;
  void* out = &marker;
  EXPECT_EQ(Module().RegisterComponent(services.object.Unknown(), 0, &out), 0);
  EXPECT_EQ(out, nullptr);
  out = &marker;
  EXPECT_EQ(Module().GetClassFactory(services.object.Unknown(), &out), -20009);
  EXPECT_EQ(out, nullptr);
}

// A registration that fails on its first name leaves traces with whichever host services are
// installed: that shows which start-up took effect.
size_t TracesOfAFailingRegistration(const FakeHost& services)
{
  aaxhost::RegistrationHost failing;
  failing.host.SetResult("EffectDescriptorV1", 4, -20037);
  const size_t before = services.traces.size();
  EXPECT_EQ(failing.Register(Module()), -20037);
  return services.traces.size() - before;
}

TEST_F(AaxExports, StartupTwiceKeepsTheFirstHostAndNullShutsDown)
{
  ServicesHost second;
  EXPECT_EQ(Module().Startup(second.object.Unknown()), 0);
  EXPECT_GT(TracesOfAFailingRegistration(services.host), 0u);
  EXPECT_TRUE(second.host.traces.empty());

  // Start-up with null removes the services: traces are dropped, silently.
  EXPECT_EQ(Module().Startup(nullptr), 0);
  EXPECT_EQ(TracesOfAFailingRegistration(services.host), 0u);
  EXPECT_EQ(Module().Startup(nullptr), 0); // nothing installed, nothing given: nothing changes

  // Shut-down without services is harmless; a later start-up installs the new host.
  EXPECT_EQ(Module().Shutdown(nullptr), 0);
  EXPECT_EQ(Module().Startup(second.object.Unknown()), 0);
  EXPECT_GT(TracesOfAFailingRegistration(second.host), 0u);
  Module().Shutdown(nullptr); // before the second host goes
}

TEST_F(AaxExports, UnloadCountFollowsTheLiveObjects)
{
  EXPECT_EQ(Module().CanUnloadNow(), 0) << "objects alive before any instance was made";
  {
    auto effect = MakeInstance();
    ASSERT_TRUE(effect && effect->Effect());
    const int32_t withEffect = Module().CanUnloadNow();
    EXPECT_GT(withEffect, 0);
    {
      aaxhost::EditorInstance editor(*effect, Description().Procedure(1));
      ASSERT_NE(editor.Gui(), nullptr);
      EXPECT_GT(Module().CanUnloadNow(), withEffect);
    }
    EXPECT_EQ(Module().CanUnloadNow(), withEffect);
  }
  EXPECT_EQ(Module().CanUnloadNow(), 0);
}

} // namespace
} // namespace aaxhosttest
