// Synchronized parameters of AAX_CIPluginParameters (the product enrols none, so a small effect
// of its own here): host values reach the render call tagged with the state counter they were
// sent with, never earlier, at most 128 per call.

#include <string>
#include <vector>

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_DisplayDelegates.h"
#include "aax-library/AAX_TaperDelegates.h"
#include "tests/aax/aax_fixture.h"
#include "tests/aax_plugin/aax_plugin_fixture.h"

namespace korvel::test::aax {
namespace {

// An effect with nParams integer parameters, each enrolled as synchronized, so host values reach
// it only through the render callback; each RenderAudio call appends the identifiers it was handed
// to delivered, in the order given.
class SyncEffect final : public plugkit::AAX_CIPluginParameters
{
public:
  explicit SyncEffect(int nParams) : mNParams(nParams) {}

  AAX_Result PrepareEffect() override
  {
    // Each parameter spans 0 to 100 and is shown with no decimals; only its identifier, "p"
    // followed by its index, is checked by the tests.
    const AAX_CLinearTaperDelegate<int, 1> taper(0, 100);
    const AAX_CNumberDisplayDelegate<int, 0, 0> display;
    for (int i = 0; i < mNParams; ++i)
    {
      auto* p = new AAX_CParameter<int>(("p" + std::to_string(i)).c_str(), AAX_CString("P"), 0, taper, display, true);
      // Registered first and then enrolled, so each enrolled parameter is one the registry already
      // knows.
      mParameterRegistry.Register(p);
      EnrollSynchronizedParameter(*p);
    }
    return AAX_SUCCESS;
  }

  // Appends an entry even when count is zero, so Last() can tell a call that delivered nothing
  // from one that delivered something.
  void RenderAudio(plugkit::AAX_SIPluginRenderInfo*, plugkit::ParamValuePair* const pairs[], int32_t count) override
  {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count; ++i)
      ids.push_back(pairs[i]->identifier);
    delivered.push_back(ids);
  }

  std::vector<std::vector<std::string>> delivered;

private:
  int mNParams;
};

// One effect with the render info that the static callback reads; info points at this struct's own
// members, so a copy would still point into the original.
struct SyncInstance
{
  aaxhost::FakeHost host;
  SyncEffect* effect;
  plugkit::AAX_SIPluginRenderInfo info{};
  plugkit::AAX_SIPluginPrivateData privateData{};
  int32_t length = 16;
  int64_t counter = 0;

  explicit SyncInstance(int nParams) : effect(new SyncEffect(nParams))
  {
    // Holds a reference from construction, which the destructor's Release gives back after
    // Uninitialize.
    effect->AddRef();
    aaxhost::FakeObject& controller = host.Make("controller", {"ControllerV1"});
    EXPECT_EQ(effect->Initialize(Unknown(controller)), 0);
    // The private data block filled here is what info hands the callback, so the callback finds
    // this effect.
    EXPECT_EQ(effect->FillPrivateDataBlock(plugkit::kFieldPrivateData, &privateData, sizeof(privateData)), 0);
    info.privateData = &privateData;
    info.bufferLength = &length;
    info.stateCounter = &counter;
  }
  ~SyncInstance()
  {
    effect->Uninitialize();
    effect->Release();
  }
  // Sets the state counter the callback reads and renders this one instance; each call adds
  // exactly one entry to delivered.
  void Render(int64_t stateCounter)
  {
    counter = stateCounter;
    plugkit::AAX_SIPluginRenderInfo* instances[1] = {&info};
    plugkit::AAX_CIPluginParameters::RenderCallback(instances, instances + 1);
  }
  // Only valid after at least one Render, since back() on an empty vector is undefined.
  const std::vector<std::string>& Last() const { return effect->delivered.back(); }
};

// The first send numbers its list 0 and the second 1; a counter of -1 is due for neither, 0 is due
// for list 0 only, and 5 also covers list 1.
TEST(AAXPluginSync, ValuesArriveWithTheCounterTheyWereSentWith)
{
  SyncInstance s(3);
  ASSERT_EQ(s.effect->ApplyHostParameterValue("p1", 0.5, 0), 0);
  ASSERT_EQ(s.effect->SendMarkedPackets(), 0); // list 0
  ASSERT_EQ(s.effect->ApplyHostParameterValue("p2", 0.5, 0), 0);
  ASSERT_EQ(s.effect->SendMarkedPackets(), 0); // list 1
  s.Render(-1);
  EXPECT_TRUE(s.Last().empty()) << "nothing is due before its number";
  s.Render(0);
  EXPECT_EQ(s.Last(), (std::vector<std::string>{"p1"}));
  s.Render(0);
  EXPECT_TRUE(s.Last().empty()) << "delivered once";
  s.Render(5);
  EXPECT_EQ(s.Last(), (std::vector<std::string>{"p2"}));
  // The host thread frees what the render call handed back.
  EXPECT_EQ(s.effect->ReservedSlot40(nullptr, nullptr, nullptr), 0);
}

// 70000 empty sends take the list numbering past 65536; the counter passed is negative, yet the
// list numbered 70000 is still delivered.
TEST(AAXPluginSync, AWrappedCounterReachesListsNumberedBeforeTheWrap)
{
  SyncInstance s(1);
  for (int i = 0; i < 70000; ++i)
    ASSERT_EQ(s.effect->SendMarkedPackets(), 0);
  s.host.ClearCalls();
  ASSERT_EQ(s.effect->ApplyHostParameterValue("p0", 0.5, 0), 0);
  ASSERT_EQ(s.effect->SendMarkedPackets(), 0); // list 70000
  s.Render(-70000);
  EXPECT_EQ(s.Last(), (std::vector<std::string>{"p0"}));
}

TEST(AAXPluginSync, AtMost128PairsPerCall)
{
  // Installs host services that record assertions, so the one raised when the pairs overflow can
  // be checked below.
  aaxtest::InstalledHostServices services({"HostServicesV1", "HostServicesV2", "HostServicesV3"});
  SyncInstance s(130);
  for (int i = 0; i < 130; ++i)
    ASSERT_EQ(s.effect->ApplyHostParameterValue(("p" + std::to_string(i)).c_str(), 0.5, 0), 0);
  ASSERT_EQ(s.effect->SendMarkedPackets(), 0);
  s.Render(0);
  // All 130 values go in one send, but a single call delivers only 128 of them.
  EXPECT_EQ(s.Last().size(), 128u);
  bool reported = false;
  for (const aaxhost::Assertion& a : services.host.assertions)
    reported = reported || a.condition == "sCap > mSize";
  EXPECT_TRUE(reported);
  EXPECT_EQ(s.effect->ReservedSlot40(nullptr, nullptr, nullptr), 0);
}

} // namespace
} // namespace korvel::test::aax
