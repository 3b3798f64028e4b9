// The effect description the module gives a host: the recorded declaration equals the
// committed one (components, fields, stems, ids, properties in order, procedures, effect id,
// maker, version, name), and the registration's failures reach the host as codes and traces.

#include <fstream>
#include <sstream>

#include "AaxHostFixture.h"

namespace aaxhosttest {
namespace {

const std::string kExpectedFile = std::string(PLUGKIT_SOURCE_DIR) + "/tests/hosts/aax/data/description.txt";

std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

using AaxDescription = AaxModuleTest;

TEST_F(AaxDescription, DumpEqualsTheCommittedDescription)
{
  aaxhost::RegistrationHost registration;
  ASSERT_EQ(registration.Register(Module()), 0);
  EXPECT_NE(registration.definition, nullptr) << "no plug-in definition handed back";
  const std::string dump = registration.Dump();
  const std::string expected = ReadFile(kExpectedFile);
  ASSERT_FALSE(expected.empty()) << "missing " << kExpectedFile;
  if (dump != expected)
  {
    // Left beside the build for a diff against the committed file.
    std::ofstream(std::string(PLUGKIT_BINARY_DIR) + "/aax_description_actual.txt", std::ios::binary) << dump;
  }
  EXPECT_EQ(dump, expected);
  // No failed assertion or trace on a host that answers everything.
  EXPECT_TRUE(services.host.assertions.empty());
  EXPECT_TRUE(services.host.traces.empty());
}

TEST_F(AaxDescription, ThreeComponentsWithTheirStemsAndProcedures)
{
  const auto components = Description().Components();
  ASSERT_EQ(components.size(), 3u);
  const uint32_t stems[3][2] = {{0x00000001, 0x00000001}, {0x00000001, 0x00010002}, {0x00010002, 0x00010002}};
  for (size_t i = 0; i < 3; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(components[i].InputStem(), stems[i][0]);
    EXPECT_EQ(components[i].OutputStem(), stems[i][1]);
    EXPECT_NE(components[i].renderProcedure, nullptr);
    EXPECT_EQ(components[i].FieldCount(), 26u); // fields 0 to 25: no side-chain field
  }
  EXPECT_NE(Description().Procedure(0), nullptr);
  EXPECT_NE(Description().Procedure(1), nullptr);
}

TEST_F(AaxDescription, HostWithoutFactoryGetsNullObject)
{
  aaxhost::RegistrationHost bare(false);
  EXPECT_EQ(bare.Register(Module()), -20004);
  EXPECT_EQ(bare.definition, nullptr);
}

TEST_F(AaxDescription, FailingEffectNameReturnsItsCodeWithBothTraces)
{
  aaxhost::RegistrationHost failing;
  failing.host.SetResult("EffectDescriptorV1", 4, -20037);
  EXPECT_EQ(failing.Register(Module()), -20037);
  // The effect is not registered when a name fails.
  EXPECT_EQ(failing.host.CountCalls("Collection", 7), 0u);

  const std::string shown = "AAX_ERROR_EMPTY_EFFECT_NAME (-20037)";
  bool throwing = false, caught = false;
  for (const aaxhost::Trace& t : services.host.traces)
  {
    throwing |= t.text.find("AAX_CheckedResult - throwing") == 0 && t.text.find(shown) != std::string::npos;
    caught |= t.text.find("AAXRegisterPlugin exception caught: ") == 0 && t.text.find(shown) != std::string::npos;
  }
  EXPECT_TRUE(throwing && caught) << services.host.traces.size() << " traces";
}

} // namespace
} // namespace aaxhosttest
