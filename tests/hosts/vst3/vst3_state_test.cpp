// Component state through host streams: layout, round trip through a new instance, streams
// read in small pieces or failing, saves to streams that fail or stop short, and all-or-nothing
// restores, also of a plug-in whose state cannot be saved beforehand.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>

#include "tests/hosts/vst3/HostedPlugin.h"
#include "tests/vst3_plugin/TestPlug.h"

using namespace vst3host;

namespace {

constexpr int kNParams = 6;
constexpr size_t kStateSize = kNParams * 8 + 4;

std::vector<uint8> StateWith(const double (&values)[kNParams], int32 bypass)
{
  std::vector<uint8> bytes(kStateSize);
  std::memcpy(bytes.data(), values, sizeof(values));
  std::memcpy(bytes.data() + kNParams * 8, &bypass, 4);
  return bytes;
}

// The test plug-in with a state that can be made to fail to save, as a product's may when
// memory runs out.
class UnsavablePlug : public plugkit::test::TestPlug
{
public:
  UnsavablePlug() : TestPlug(plugkit::InstanceInfo()) {}
  bool SerializeState(plugkit::IStateChunk& chunk) const override
  {
    return !failSave && TestPlug::SerializeState(chunk);
  }
  bool failSave = false;
};

} // namespace

TEST(VST3State, LayoutAndRoundTripThroughANewInstance)
{
  HostedPlugin a;
  const std::vector<uint8> defaults = a.GetState();
  ASSERT_EQ(defaults.size(), kStateSize);
  EXPECT_EQ(std::vector<uint8>(defaults.end() - 4, defaults.end()), std::vector<uint8>(4, 0));

  const double values[kNParams] = {3.5, 0.0, 2.0, 1200.0, 25.0, 0.75};
  ASSERT_EQ(a.SetState(StateWith(values, 1)), kResultOk);
  const std::vector<uint8> saved = a.GetState();
  // The bypass word is that of processing, which restoring a state does not change.
  EXPECT_EQ(saved, StateWith(values, 0));
  // The controller followed the restore; bypass is on in the controller only.
  EXPECT_NEAR(a.mController->getParamNormalized(3), (1200.0 - 20.0) / 1980.0, 1e-12);
  EXPECT_DOUBLE_EQ(a.mController->getParamNormalized(0x10000), 1.0);

  HostedPlugin b;
  ASSERT_EQ(b.SetState(saved), kResultOk);
  EXPECT_EQ(b.GetState(), saved);
}

TEST(VST3State, StreamsReadInPiecesOrFailing)
{
  const double values[kNParams] = {-3.0, 1.0, 1.0, 500.0, 10.0, 0.25};
  const std::vector<uint8> state = StateWith(values, 0);
  {
    HostedPlugin plug;
    TestStream stream(state);
    stream.mMaxRead = 7; // a host that delivers little at a time
    EXPECT_EQ(plug.mComponent->setState(&stream), kResultOk);
    EXPECT_EQ(plug.GetState(), state);
  }
  {
    // A read failing inside the plug-in's data: the plug-in gets a short chunk and refuses it.
    HostedPlugin plug;
    const std::vector<uint8> before = plug.GetState();
    TestStream stream(state);
    stream.mMaxRead = 16;
    stream.mFailAt = 32;
    EXPECT_EQ(plug.mComponent->setState(&stream), kResultFalse);
    EXPECT_EQ(plug.GetState(), before);
  }
  {
    // The same failure under "WaveLab", whose failing reads still deliver: read whole.
    NamedHostApplication wavelab("WaveLab 11");
    HostedPlugin plug(&wavelab);
    TestStream stream(state);
    stream.mMaxRead = 16;
    stream.mFailAt = 32;
    stream.mFailReturnsBytes = true;
    EXPECT_EQ(plug.mComponent->setState(&stream), kResultOk);
    EXPECT_EQ(plug.GetState(), state);
  }
  {
    HostedPlugin plug;
    EXPECT_EQ(plug.mComponent->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(plug.mComponent->getState(nullptr), kInvalidArgument);
  }
}

TEST(VST3State, ASaveTheStreamDoesNotTakeWholeIsAFailure)
{
  const double values[kNParams] = {4.5, 1.0, 1.0, 750.0, 40.0, 0.3};
  HostedPlugin plug;
  ASSERT_EQ(plug.SetState(StateWith(values, 0)), kResultOk);
  const std::vector<uint8> saved = plug.GetState();
  ASSERT_EQ(saved.size(), kStateSize);
  const int64 size = static_cast<int64>(saved.size());

  // A host keeps what a successful save wrote: a stream that refuses a write or stops short (a
  // full disk answers kResultOk with fewer bytes) must not pass for one.
  struct Case
  {
    const char* where;
    int64 stopAt;
    tresult expected;
  };
  const Case cases[] = {{"at the first byte", 0, kResultFalse},       {"at the second byte", 1, kResultFalse},
                        {"half way", size / 2, kResultFalse},         {"at the bypass word", size - 4, kResultFalse},
                        {"at the last byte", size - 1, kResultFalse}, {"at the state's end", size, kResultOk}};
  // A single-component plug-in answers the controller's getState as well.
  const std::pair<const char*, std::function<tresult(IBStream*)>> callers[] = {
      {"component", [&](IBStream* s) { return plug.mComponent->getState(s); }},
      {"controller", [&](IBStream* s) { return plug.mController->getState(s); }}};
  for (const auto& [caller, getState] : callers)
    for (const Case& c : cases)
      for (bool shortWriteOk : {false, true})
      {
        SCOPED_TRACE(::testing::Message() << caller << ", stream stops " << c.where
                                          << (shortWriteOk ? ", answering kResultOk" : ", failing"));
        TestStream stream;
        stream.mWriteFailAt = c.stopAt;
        stream.mShortWriteOk = shortWriteOk;
        EXPECT_EQ(getState(&stream), c.expected);
        if (c.expected == kResultOk)
        {
          EXPECT_EQ(stream.mBytes, saved);
        }
        // A working stream afterwards still gets the whole state.
        EXPECT_EQ(plug.GetState(), saved);
      }
}

TEST(VST3State, EveryTruncationIsRefusedAndChangesNothing)
{
  const double values[kNParams] = {6.0, 0.0, 2.0, 1500.0, 80.0, 0.9};
  const std::vector<uint8> state = StateWith(values, 1);
  ComponentHandler handler;
  HostedPlugin plug(nullptr, &handler);
  ASSERT_EQ(plug.mController->setParamNormalized(0x10000, 0.0), kResultOk);
  const std::vector<uint8> before = plug.GetState();
  std::vector<double> controllerBefore;
  for (ParamID id : {0u, 1u, 2u, 3u, 4u, 5u, 0x10000u})
    controllerBefore.push_back(plug.mController->getParamNormalized(id));

  for (size_t len = 0; len < state.size(); ++len)
  {
    SCOPED_TRACE(len);
    const std::vector<uint8> cut(state.begin(), state.begin() + static_cast<long>(len));
    EXPECT_EQ(plug.SetState(cut), kResultFalse);
    EXPECT_EQ(plug.GetState(), before);
    size_t k = 0;
    for (ParamID id : {0u, 1u, 2u, 3u, 4u, 5u, 0x10000u})
      EXPECT_EQ(plug.mController->getParamNormalized(id), controllerBefore[k++]);
  }
  EXPECT_EQ(plug.SetState(state), kResultOk);
}

TEST(VST3State, NotANumberIsRefused)
{
  double values[kNParams] = {0.0, 1.0, 0.0, 250.0, 50.0, 0.5};
  values[3] = std::numeric_limits<double>::quiet_NaN();
  HostedPlugin plug;
  const std::vector<uint8> before = plug.GetState();
  EXPECT_EQ(plug.SetState(StateWith(values, 0)), kResultFalse);
  EXPECT_EQ(plug.GetState(), before);
}

// A state refused only after its values were applied (the bypass word missing or cut), while
// the state cannot be saved beforehand: the values from before come back all the same.
TEST(VST3State, ARefusedStateLeavesTheValuesWhenTheStateCannotBeSaved)
{
  const double start[kNParams] = {-2.5, 1.0, 1.0, 300.0, 20.0, 0.4};
  const double values[kNParams] = {7.0, 0.0, 2.0, 1800.0, 90.0, 0.1};
  const std::vector<uint8> state = StateWith(values, 1);
  auto* unsavable = new UnsavablePlug();
  HostedPlugin plug(static_cast<IAudioProcessor*>(unsavable), nullptr, nullptr);
  ASSERT_TRUE(plug.Valid());
  ASSERT_EQ(plug.SetState(StateWith(start, 0)), kResultOk);
  unsavable->failSave = true;
  auto valuesNow = [&] {
    std::vector<double> v;
    for (int i = 0; i < kNParams; ++i)
      v.push_back(unsavable->GetParam(i)->Value());
    return v;
  };

  for (size_t len : {kStateSize - 4, kStateSize - 3, kStateSize - 1})
  {
    SCOPED_TRACE(len);
    EXPECT_EQ(plug.SetState(std::vector<uint8>(state.begin(), state.begin() + static_cast<long>(len))), kResultFalse);
    EXPECT_EQ(valuesNow(), std::vector<double>(std::begin(start), std::end(start)));
  }

  // A whole state needs nothing from before: it loads.
  EXPECT_EQ(plug.SetState(state), kResultOk);
  EXPECT_EQ(valuesNow(), std::vector<double>(std::begin(values), std::end(values)));
}
