// The product's host parameters on the AAX wrapper: the registered table, host automation
// reaching the framework parameter and the product's handler, the editor's gestures reaching
// the host, and values no parameter can take.

#include <cmath>
#include <limits>

#include "aax-library/AAX_CString.h"
#include "tests/aax_plugin/aax_plugin_fixture.h"

namespace korvel::test::aax {
namespace {

struct ParamRow
{
  const char* id;
  int32_t steps;
  int32_t kind;     // 0 discrete, 1 continuous
  const char* text; // at the defaults
};

TEST(AAXPluginParams, TableOfTwentyTwoHostParameters)
{
  AAXInstance a;
  a.Init();
  const std::vector<std::string> ids = a.Identifiers();
  ASSERT_EQ(ids.size(), 22u);
  EXPECT_EQ(ids[0], "") << "the master bypass comes first";
  for (int i = 1; i <= 21; ++i)
    EXPECT_EQ(ids[static_cast<size_t>(i)], std::to_string(i));

  // One row per kind of framework parameter, and the bypass.
  const ParamRow rows[] = {
      {"", 2, 0, "bypass"},     // the master bypass
      {"1", 2, 0, "on"},        // bool
      {"2", 128, 1, "0.00"},    // double without unit
      {"12", 128, 1, "0.00"},   // double, negative range
      {"14", 17, 0, "1/8"},     // enum of note values
      {"16", 128, 1, "250"},    // int: no decimals, no unit
      {"18", 128, 1, "30.00%"}, // percentage: the unit after the number
  };
  for (const ParamRow& row : rows)
  {
    SCOPED_TRACE(row.id);
    int32_t steps = 0;
    int32_t kind = -1;
    EXPECT_EQ(a.iface->GetParameterStepCount(row.id, &steps), 0);
    EXPECT_EQ(a.iface->GetParameterKind(row.id, &kind), 0);
    AAX_CString text;
    EXPECT_EQ(a.iface->FormatCurrentParameterValue(row.id, &text, 32), 0);
    EXPECT_EQ(steps, row.steps);
    EXPECT_EQ(kind, row.kind);
    EXPECT_STREQ(text.Get(), row.text);
  }
  AAX_CString bypassId("x");
  EXPECT_EQ(a.iface->FindBypassParameterID(&bypassId), 0);
  EXPECT_STREQ(bypassId.Get(), "");
}

TEST(AAXPluginParams, ASecondPrepareKeepsTheRegisteredParameters)
{
  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("7", 0.25, 0), 0);
  const std::vector<std::string> ids = a.Identifiers();
  // A host that prepares again without uninitialising first.
  EXPECT_EQ(a.plug->PrepareEffect(), 0);
  EXPECT_EQ(a.Identifiers(), ids);
  double normalized = 0.0;
  EXPECT_EQ(a.iface->ReadParameterNormalized("7", &normalized), 0);
  EXPECT_DOUBLE_EQ(normalized, 0.25) << "the registered parameter, not a new one";
  // The bypass the host automates is the one the render call reads.
  EXPECT_EQ(a.iface->ApplyHostParameterValue("", 1.0, 0), 0);
  EXPECT_TRUE(a.plug->IsMasterBypassed());
  EXPECT_EQ(a.iface->ApplyHostParameterValue("", 0.0, 0), 0);
  EXPECT_FALSE(a.plug->IsMasterBypassed());
}

TEST(AAXPluginParams, AutomationReachesParameterAndHandler)
{
  AAXInstance a;
  a.Init();
  // "7" is framework parameter 6, Amp Bass (0 .. 10).
  EXPECT_EQ(a.iface->ApplyHostParameterValue("7", 0.25, 0), 0);
  EXPECT_DOUBLE_EQ(a.plug->GetParam(kParamAmpBass)->Value(), 2.5);
  EXPECT_DOUBLE_EQ(a.plug->GetParamValueMirror(kParamAmpBass), 2.5) << "the product's handler ran";
  double normalized = 0.0;
  EXPECT_EQ(a.iface->ReadParameterNormalized("7", &normalized), 0);
  EXPECT_DOUBLE_EQ(normalized, 0.25);

  // The bypass touches no framework parameter; an identifier never registered is refused.
  const std::vector<double> before = Values(*a.plug);
  EXPECT_EQ(a.iface->ApplyHostParameterValue("", 1.0, 0), 0);
  EXPECT_TRUE(a.plug->IsMasterBypassed());
  EXPECT_EQ(Values(*a.plug), before);
  EXPECT_EQ(a.iface->ApplyHostParameterValue("99", 0.5, 0), AAX_ERROR_INVALID_PARAMETER_ID);
}

TEST(AAXPluginParams, NonFiniteHostValueChangesNothing)
{
  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("7", 0.25, 0), 0);
  int32_t counter = 0;
  a.iface->ReadChangeCounter(&counter);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const char* id : {"7", "", "16"})
  {
    for (double value : bad)
    {
      SCOPED_TRACE(std::string(id) + " " + std::to_string(value));
      const std::vector<double> before = Values(*a.plug);
      double hostBefore = 0.0;
      a.iface->ReadParameterNormalized(id, &hostBefore);
      EXPECT_EQ(a.iface->ApplyHostParameterValue(id, value, 0), AAX_ERROR_INVALID_ARGUMENT);
      EXPECT_EQ(Values(*a.plug), before);
      double hostAfter = 0.0;
      a.iface->ReadParameterNormalized(id, &hostAfter);
      EXPECT_EQ(hostAfter, hostBefore);
      EXPECT_FALSE(a.plug->IsMasterBypassed());
      int32_t now = 0;
      a.iface->ReadChangeCounter(&now);
      EXPECT_EQ(now, counter);
    }
  }
}

TEST(AAXPluginParams, EditorGestureReachesTheHostAsTouchValueRelease)
{
  AAXInstance a;
  a.Init();
  a.host.ClearCalls();
  a.plug->BeginParamEditFromUI(kParamAmpBass);
  a.plug->SetParamValueFromUI(kParamAmpBass, 0.75);
  a.plug->EndParamEditFromUI(kParamAmpBass);

  std::vector<std::pair<int, std::string>> seen;
  for (const aaxhost::Call& c : a.host.calls)
  {
    if (c.iface == "AutomationDelegate" && c.slot >= kSlotValueRequest && c.slot <= kSlotRelease)
      seen.push_back({c.slot, c.args[0].text});
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), (std::pair<int, std::string>{kSlotTouch, "7"}));
  EXPECT_EQ(seen.back(), (std::pair<int, std::string>{kSlotRelease, "7"}));
  const auto values = a.host.CallsTo("AutomationDelegate", kSlotValueRequest);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].args[0].text, "7");
  EXPECT_DOUBLE_EQ(values[0].args[1].d, 0.75);
}

} // namespace
} // namespace korvel::test::aax
