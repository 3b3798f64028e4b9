/*
 * Drives the effect-parameters class the way a host does: every call goes through CallSlot by slot
 * index, against a fake host whose controller records each call and takes hooks per interface and
 * slot. The fixture holds one reference from construction to destruction, Init passes the fake
 * controller, and TestEffect registers its parameters when prepared. Value writes are requests to
 * the host's automation interface and change nothing until ApplyRequests installs a hook that
 * feeds them back. The controls chunk is measured, then filled, then compared or applied, and the
 * tests pin what that order does when values change between steps or cannot fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/hosts/aax/host/HostBoundary.h"
#include "aax-library/AAX_CEffectParameters.h"
#include "aax-library/AAX_CParameter.h"
#include "aax-library/AAX_DisplayDelegates.h"
#include "aax-library/AAX_TaperDelegates.h"
#include "plugkit/AAX/AAX_CIPluginTaperDelegate.h"
#include "tests/aax/aax_fixture.h"

namespace {

using aaxhost::CallSlot;
using aaxhost::HostString;

// Lets the fake host string be passed where the slots take a string interface; the fake logs each
// call made on it, such as AssignString.
AAX_IString* AsString(HostString& s) { return reinterpret_cast<AAX_IString*>(&s); }

// Host slots of the effect-parameters interface.
enum Slot
{
  // Indices of the interface's methods as the host calls them; the reserved entries have no named
  // use here, but their results are still pinned below.
  kQueryInterface = 0,
  kAddRef = 1,
  kRelease = 2,
  kInitialize = 3,
  kUninitialize = 4,
  kNotification = 5,
  kCount = 6,
  kBypassId = 7,
  kAutomatable = 8,
  kStepCount = 9,
  kName = 10,
  kShortName = 11,
  kReadDefault = 12,
  kWriteDefault = 13,
  kKind = 14,
  kHint = 15,
  kFind = 16,
  kIndex = 17,
  kIdAt = 18,
  kInfo = 19,
  kParse = 20,
  kFormat = 21,
  kFormatCurrent = 22,
  kRead = 23,
  kWrite = 24,
  kOffset = 25,
  kBegin = 26,
  kEnd = 27,
  kReserved28 = 28,
  kApply = 29,
  kApplyDelta = 30,
  kSend = 31,
  kFillPrivate = 32,
  kCountChunks = 33,
  kChunkIdAt = 34,
  kMeasure = 35,
  kFillChunk = 36,
  kApplyChunk = 37,
  kMatchChunk = 38,
  kChangeCounter = 39,
  kReserved40 = 40,
  kReserved41 = 41,
  kReserved42 = 42,
  kReserved43 = 43,
  kReserved44 = 44,
  kReserved45 = 45,
  kReserved46 = 46,
  kReserved47 = 47,
  kReserved48 = 48,
  kReserved49 = 49,
  kPageTable = 50
};

// A text-valued parameter: the system makes none, but the state chunk carries texts.
class TextParameter : public AAX_CParameter<int32_t>
{
public:
  // Built as an int32 parameter over 0..1 so that it can be registered; its value lives in mText.
  TextParameter(const char* id, const char* text)
      : AAX_CParameter<int32_t>(id, AAX_CString("Text"), 0, AAX_CLinearTaperDelegate<int32_t, 1>(0, 1),
                                AAX_CNumberDisplayDelegate<int32_t, 0, 0>(), false),
        mText(text)
  {}
  // Refuses the int32 read; the measured chunk holds this parameter as a string.
  bool ValueAsInt32(int32_t*) const override { return false; }
  bool ValueAsText(AAX_IString* value) const override
  {
    if (!value)
      return false;
    *value = static_cast<const AAX_IString&>(mText);
    return true;
  }
  // Applying a chunk restores the text through here, as the round-trip test checks on mText.
  bool SetValueText(const AAX_IString& value) override
  {
    mText = value;
    return true;
  }
  AAX_CString mText;
};

// A text parameter whose value is the test's one text: many of them make a long chunk while the
// text is held once.
class SharedTextParameter : public TextParameter
{
public:
  // Passes an empty own text; mShared binds to the caller's string, which must outlive the
  // parameter.
  SharedTextParameter(const char* id, const std::string& shared) : TextParameter(id, ""), mShared(shared) {}
  // Reads the shared string on every call, so one assignment changes the text of every such
  // parameter without a copy in each.
  bool ValueAsText(AAX_IString* value) const override
  {
    if (!value)
      return false;
    value->Set(mShared.c_str());
    return true;
  }

private:
  const std::string& mShared;
};

// An effect with int, double, bool and text parameters, the bypass and the preview.
class TestEffect : public AAX_CEffectParameters
{
public:
  // When set, each PrepareEffect call appends "prepare", so a test can count the calls.
  std::vector<std::string>* log = nullptr;
  // These choose the optional parameters PrepareEffect registers and must be set before Init.
  bool withBypass = true;
  bool withText = false;
  // Returned on both paths, so a failing code reaches Initialize even on a repeat prepare.
  AAX_Result prepareResult = AAX_SUCCESS;

  AAX_Result PrepareEffect() override
  {
    if (log)
      log->push_back("prepare");
    // Prepared again without uninitialising: its parameters are there already.
    if (mParameterRegistry.Count() > 0)
      return prepareResult;
    AAX_CLinearTaperDelegate<int32_t, 1> intTaper(0, 10);
    AAX_CNumberDisplayDelegate<int32_t, 0, 0> intDisplay;
    plugkit::IParam* gain = &mGain;
    // Gain spans 0..10 with default 1.0, so its normalized value reads 0.1, "3.5" parses to 0.35
    // and 0.5 formats as "5.00".
    mGain.InitDouble("Gain", 1.0, 0.0, 10.0, 0.01);
    // The taper is built from a pointer to mGain after InitDouble has set its range.
    AAX_CIPluginTaperDelegate<double> doubleTaper(gain);
    AAX_CNumberDisplayDelegate<double, 2, 0> doubleDisplay;
    AAX_CBinaryTaperDelegate<bool> boolTaper;
    // True shows as "on", so the preview's default formats as "on".
    AAX_CBinaryDisplayDelegate<bool> bypassDisplay("bypass", "on");
    mParameterRegistry.Register(new AAX_CParameter<int32_t>("1", AAX_CString("Count"), 3, intTaper, intDisplay, true));
    mParameterRegistry.Register(
        new AAX_CParameter<double>("2", AAX_CString("Gain"), 1.0, doubleTaper, doubleDisplay, true));
    mParameterRegistry.Register(
        new AAX_CParameter<bool>("PreviewID", AAX_CString("Preview"), true, boolTaper, bypassDisplay, true));
    if (withText)
      mParameterRegistry.Register(new TextParameter("T", "first text"));
    // The bypass is registered but left out of the controls chunk: with it, four parameters are
    // registered and three are chunked.
    if (withBypass)
      mParameterRegistry.Register(new AAX_CParameter<bool>("MasterBypassID", AAX_CString("Master Bypass"), false,
                                                           boolTaper, bypassDisplay, true));
    return prepareResult;
  }

private:
  // Backs the gain taper through the pointer taken in PrepareEffect.
  plugkit::IParam mGain;
};

struct Fixture
{
  aaxhost::FakeHost host;
  // The controller answers these four interfaces; after Init, the effect's Controller, Transport
  // and AutomationDelegate are non-null.
  aaxhost::FakeObject& controller =
      host.Make("controller", {"ControllerV1", "AutomationDelegate", "TransportV1", "ComponentFactory"});
  // Freed through its reference count: the AddRef in the constructor and the Release in the
  // destructor bring it back to zero, as the live-object count shows.
  TestEffect* effect = new TestEffect;
  // The host-facing pointer; every slot call goes through it, not through effect.
  void* iface = static_cast<AAX_IEffectParameters*>(effect);

  Fixture() { CallSlot<uint32_t>(iface, kAddRef); }
  ~Fixture() { CallSlot<uint32_t>(iface, kRelease); }
  // Returns the initialize slot's result; a test may call it twice without uninitialising.
  int32_t Init() { return CallSlot<int32_t>(iface, kInitialize, aaxtest::Unknown(controller)); }
  // The host applies every value request it gets, as a recording host would.
  void ApplyRequests()
  {
    // The effect's value requests arrive on slot 5 of the automation interface, as the write test
    // counts; a null id is passed on as empty.
    host.SetHook("AutomationDelegate", 5, [this](aaxhost::Call& c) {
      effect->ApplyHostParameterValue(c.args[0].p ? static_cast<const char*>(c.args[0].p) : "", c.args[1].d, 0);
      return int64_t(0);
    });
  }
};

// Header plus capacity bytes, zero-filled, for use as a chunk record.
std::vector<char> Record(size_t capacity) { return std::vector<char>(offsetof(AAX_SPlugInChunk, fData) + capacity); }

} // namespace

TEST(AaxEffectParameters, AnswersItsIdsAndCountsReferences)
{
  // The count before the fixture shows that its Release destroys the effect.
  const int32_t live = CACFUnknown::GetLiveObjectCount();
  {
    Fixture f;
    EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live + 1);
    for (const aaxhost::Guid* id : {&aaxhost::ids::EffectParametersV1, &aaxhost::ids::EffectParametersV2,
                                    &aaxhost::ids::EffectParametersV3, &aaxhost::ids::EffectParametersV4})
    {
      void* out = nullptr;
      // Each query hands out a reference, released at once, so the count stays at the fixture's
      // one.
      EXPECT_EQ(CallSlot<int32_t>(f.iface, kQueryInterface, id, &out), 0);
      EXPECT_EQ(out, f.iface);
      CallSlot<uint32_t>(out, kRelease);
    }
    void* out = reinterpret_cast<void*>(1);
    // An unsupported interface returns this code and clears out, which starts non-null so the
    // clearing shows.
    EXPECT_EQ(CallSlot<int32_t>(f.iface, kQueryInterface, &aaxhost::ids::EffectGUI, &out),
              static_cast<int32_t>(0x80000004u));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(f.effect->GetReferenceCount(), 1);
  }
  EXPECT_EQ(CACFUnknown::GetLiveObjectCount(), live);
}

TEST(AaxEffectParameters, InitializeOrderAndSlotResults)
{
  Fixture f;
  std::vector<std::string> log;
  f.effect->log = &log;
  ASSERT_EQ(f.Init(), 0);
  // Wrappers exist before the effect is prepared; every parameter registered with the host.
  EXPECT_EQ(log, (std::vector<std::string>{"prepare"}));
  // Slot 3 of the automation interface is called once per registered parameter: four, with no text
  // parameter.
  EXPECT_EQ(f.host.CountCalls("AutomationDelegate", 3), 4u);
  EXPECT_NE(f.effect->Controller(), nullptr);
  EXPECT_NE(f.effect->Transport(), nullptr);
  EXPECT_EQ(f.effect->NumChunkedParameters(), 3);

  int32_t count = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kCount, &count), 0);
  EXPECT_EQ(count, 4);
  HostString s;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kBypassId, AsString(s)), 0);
  EXPECT_EQ(s.text, "MasterBypassID");
  EXPECT_EQ(s.log.back(), "AssignString");

  bool automatable = true;
  // An unknown id gives -20001 and still writes false into the flag.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kAutomatable, "nope", &automatable), -20001);
  EXPECT_FALSE(automatable);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kAutomatable, "1", &automatable), 0);
  EXPECT_TRUE(automatable);

  int32_t steps = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kStepCount, "1", &steps), 0);
  EXPECT_EQ(steps, 128);
  AAX_IParameter* p = nullptr;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFind, "1", &p), 0);
  // 0x80000000 does not fit int32_t; the slot refuses it with -20033 and leaves steps as it was.
  p->SetStepCount(0x80000000u);
  steps = 5;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kStepCount, "1", &steps), -20033);
  EXPECT_EQ(steps, 5);
  // Find clears the out pointer on an unknown id.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFind, "x", &p), -20001);
  EXPECT_EQ(p, nullptr);

  s.text = "old";
  // The name of an unknown id succeeds with an empty text.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kName, "x", AsString(s)), 0);
  EXPECT_EQ(s.text, "");
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kName, "2", AsString(s)), 0);
  EXPECT_EQ(s.text, "Gain");
  // A null string target is refused.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kShortName, "2", static_cast<AAX_IString*>(nullptr), 4), -20002);

  double d = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kRead, "x", &d), -20001);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kRead, "2", &d), 0);
  EXPECT_DOUBLE_EQ(d, 0.1);
  int32_t index = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kIndex, "PreviewID", &index), 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kIndex, "x", &index), -20001);
  EXPECT_EQ(index, -1);
  // -1 and 4 lie just outside the four registered parameters; both fail and clear the text.
  for (int32_t bad : {-1, 4})
  {
    s.text = "old";
    EXPECT_EQ(CallSlot<int32_t>(f.iface, kIdAt, bad, AsString(s)), -20001);
    EXPECT_EQ(s.text, "");
  }
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kIdAt, 1, AsString(s)), 0);
  EXPECT_EQ(s.text, "2");
  int32_t info = 7;
  // This slot is refused with -20009 and zeroes its output.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kInfo, "2", 0, &info), -20009);
  EXPECT_EQ(info, 0);

  HostString text("3.5");
  d = -1;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kParse, "2", &d, static_cast<const AAX_IString*>(AsString(text))), 0);
  EXPECT_DOUBLE_EQ(d, 0.35);
  HostString bad("abc");
  d = -1;
  // Text that does not parse fails with -20002 and leaves the output as it was.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kParse, "2", &d, static_cast<const AAX_IString*>(AsString(bad))), -20002);
  EXPECT_EQ(d, -1);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFormat, "2", 0.5, AsString(s), 10), 0);
  EXPECT_EQ(s.text, "5.00");
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFormatCurrent, "PreviewID", AsString(s), 3), 0);
  EXPECT_EQ(s.text, "on");

  const struct
  {
    int slot;
    int32_t result;
  } reserved[] = {{kReserved28, 0},      {kReserved40, 0},      {kReserved41, -20009}, {kReserved43, 0},
                  {kReserved44, 0},      {kReserved45, -20009}, {kReserved46, 0},      {kReserved47, 0},
                  {kReserved48, -20009}, {kReserved49, -20009}};
  // Reserved slots give fixed results; the table pins which answer 0 and which -20009.
  for (auto& r : reserved)
    EXPECT_EQ(CallSlot<int32_t>(f.iface, r.slot, nullptr, nullptr, nullptr), r.result) << r.slot;
  uint32_t word = 9;
  // Slot 42 takes a fourth argument and writes 0 into it.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kReserved42, nullptr, nullptr, nullptr, &word), 0);
  EXPECT_EQ(word, 0u);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kPageTable, 1u, 2u, nullptr, nullptr), 0);
  char block[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // The private-data slot zeroes the block it is given, checked at its last byte.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFillPrivate, 0, static_cast<void*>(block), 8u), 0);
  EXPECT_EQ(block[7], 0);

  // Uninitialising drops the controller and leaves the effect with no parameters.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kUninitialize), 0);
  EXPECT_EQ(f.effect->Controller(), nullptr);
  EXPECT_EQ(f.host.CountCalls("AutomationDelegate", 4), 4u); // every parameter unregistered
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kCount, &count), 0);
  EXPECT_EQ(count, 0);
}

TEST(AaxEffectParameters, FailingPrepareStopsInitialize)
{
  Fixture f;
  f.effect->prepareResult = -20012;
  // Initialize returns the prepare code unchanged.
  EXPECT_EQ(f.Init(), -20012);
  // Nothing was registered, so nothing is chunked.
  EXPECT_EQ(f.effect->NumChunkedParameters(), 0);
  // The controller is taken before PrepareEffect runs and kept after it fails.
  EXPECT_NE(f.effect->Controller(), nullptr);
}

TEST(AaxEffectParameters, WritesGoThroughTheHostAndCountChanges)
{
  Fixture f;
  ASSERT_EQ(f.Init(), 0);
  // Without a host that applies requests, a write leaves the value.
  double d = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kWrite, "2", 0.9), 0);
  CallSlot<int32_t>(f.iface, kRead, "2", &d);
  EXPECT_DOUBLE_EQ(d, 0.1);
  // The write sent exactly one request on slot 5.
  EXPECT_EQ(f.host.CountCalls("AutomationDelegate", 5), 1u);

  f.ApplyRequests();
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kWrite, "2", 0.9), 0);
  CallSlot<int32_t>(f.iface, kRead, "2", &d);
  EXPECT_DOUBLE_EQ(d, 0.9);
  // 0.9 + 0.3 passes the top, so the value is clamped to 1.0.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kOffset, "2", 0.3), 0);
  CallSlot<int32_t>(f.iface, kRead, "2", &d);
  EXPECT_DOUBLE_EQ(d, 1.0);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kOffset, "x", 0.3), -20001);

  int32_t changes = -5;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kChangeCounter, &changes), 0);
  const int32_t before = changes;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApply, "2", 1.0, 0), 0); // the current value
  CallSlot<int32_t>(f.iface, kChangeCounter, &changes);
  // Applying the current value does not count as a change; a different value adds one.
  EXPECT_EQ(changes, before);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApply, "2", 0.2, 0), 0);
  CallSlot<int32_t>(f.iface, kChangeCounter, &changes);
  EXPECT_EQ(changes, before + 1);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApply, "x", 0.2, 0), -20001);
  // 0.2 - 0.5 falls below the bottom, so the value is clamped to 0.0.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApplyDelta, "2", -0.5), 0);
  CallSlot<int32_t>(f.iface, kRead, "2", &d);
  EXPECT_DOUBLE_EQ(d, 0.0);

  EXPECT_EQ(CallSlot<int32_t>(f.iface, kBegin, "2"), 0);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kEnd, "2"), 0);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kBegin, "x"), -20001);
  // Begin and end succeed for known ids, and an unknown id is refused as on the other slots.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kSend), 0);

  // Touch state through the host's slot 9.
  f.host.SetHook("AutomationDelegate", 9, [](aaxhost::Call& c) {
    *c.args[1].As<bool>() = true;
    return int64_t(0);
  });
  // The touch query goes to the host on slot 9 and returns the bool the hook set.
  EXPECT_TRUE(f.effect->IsParameterTouched("2"));
  EXPECT_FALSE(f.effect->IsParameterTouchedFor("2", 2));
  EXPECT_TRUE(f.effect->IsParameterTouchedFor("2", 0));
}

TEST(AaxEffectParameters, ControlsChunkRoundTrip)
{
  Fixture f;
  f.effect->withText = true;
  ASSERT_EQ(f.Init(), 0);
  f.ApplyRequests();
  int32_t chunks = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kCountChunks, &chunks), 0);
  EXPECT_EQ(chunks, 1);
  uint32_t id = 0;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kChunkIdAt, 0, &id), 0);
  EXPECT_EQ(id, 0x656C636Bu);
  // Only the controls chunk exists, so index 1 fails with -20006 and zeroes the id.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kChunkIdAt, 1, &id), -20006);
  EXPECT_EQ(id, 0u);

  auto record = Record(512);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  // Filling before measuring is refused.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), -20008);
  uint32_t size = 0;
  // An unknown chunk id is refused on measure, as it is on apply.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMeasure, 0x1234u, &size), -20007);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMeasure, kChunkIdControls, &size), 0);
  EXPECT_EQ(f.effect->ChunkParser().Count(), 4u); // the bypass is left out
  EXPECT_EQ(f.effect->ChunkParser().ValueAt(3).type, kChunkDataType_String);
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), 0);
  // The fill writes exactly the measured size and names the chunk.
  EXPECT_EQ(static_cast<uint32_t>(chunk->fSize), size);
  EXPECT_STREQ(chunk->fName, "Complete Controls State");
  chunk->fChunkID = kChunkIdControls;

  bool equal = false;
  // Compares each chunked value in the record with the current one.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal), 0);
  EXPECT_TRUE(equal);

  // Change every value, then restore them from the chunk.
  AAX_IParameter* count = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "1", &count);
  // ApplyRequests is installed, so these writes do change the values.
  CallSlot<int32_t>(f.iface, kWrite, "1", 1.0);
  CallSlot<int32_t>(f.iface, kWrite, "2", 1.0);
  CallSlot<int32_t>(f.iface, kWrite, "PreviewID", 0.0);
  AAX_IParameter* textParam = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "T", &textParam);
  static_cast<TextParameter*>(textParam)->mText = "changed";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal), 0);
  EXPECT_FALSE(equal);
  int32_t changes = 0;
  CallSlot<int32_t>(f.iface, kChangeCounter, &changes);
  // Applying restores each value: Count 3, the gain's normalized 0.1, the preview's 1.0 and the
  // text.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApplyChunk, kChunkIdControls, static_cast<const AAX_SPlugInChunk*>(chunk)), 0);
  int32_t i = 0;
  count->ValueAsInt32(&i);
  EXPECT_EQ(i, 3);
  double d = 0;
  CallSlot<int32_t>(f.iface, kRead, "2", &d);
  EXPECT_DOUBLE_EQ(d, 0.1);
  CallSlot<int32_t>(f.iface, kRead, "PreviewID", &d);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(static_cast<TextParameter*>(textParam)->mText, "first text");
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal), 0);
  EXPECT_TRUE(equal);
  static_cast<TextParameter*>(textParam)->mText = "other";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal), 0);
  EXPECT_FALSE(equal); // texts compare byte by byte
  static_cast<TextParameter*>(textParam)->mText = "first text";
  // An unknown chunk id is refused on apply.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApplyChunk, 0x1234u, static_cast<const AAX_SPlugInChunk*>(chunk)), -20007);

  // Another chunk id matches; a chunk that lacks an entry does not.
  chunk->fChunkID = 0x1234;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal), 0);
  EXPECT_TRUE(equal);
  AAX_CChunkDataParser partial;
  // Holds Count and Gain with their current values but has no PreviewID or T entry, so the compare
  // fails.
  partial.AppendInt32("1", 3);
  partial.AppendDouble("2", 1.0);
  auto other = Record(512);
  auto* otherChunk = reinterpret_cast<AAX_SPlugInChunk*>(other.data());
  ASSERT_EQ(partial.GetChunkData(otherChunk), 0);
  otherChunk->fChunkID = kChunkIdControls;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMatchChunk, otherChunk, &equal), 0);
  EXPECT_FALSE(equal);
}

// A text value that grows between the host's measuring and filling: the fill gives the values
// as measured, exactly the size the host made room for, never a refusal (a lost save).
TEST(AaxEffectParameters, ControlsChunkThatGrewSinceMeasuredIsFilledAsMeasured)
{
  Fixture f;
  f.effect->withText = true;
  ASSERT_EQ(f.Init(), 0);
  f.ApplyRequests();
  AAX_IParameter* textParam = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "T", &textParam);
  auto& text = static_cast<TextParameter*>(textParam)->mText;
  uint32_t size = 0;
  // The measure captures the values as they are now.
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kMeasure, kChunkIdControls, &size), 0);
  text = "a text far longer than the one measured";

  // Exactly the room measured; ASan sees a byte written past it.
  auto record = Record(size);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  // The fill writes the captured values: fSize equals the measured size and no byte goes past it.
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), 0);
  EXPECT_EQ(static_cast<uint32_t>(chunk->fSize), size);
  chunk->fChunkID = kChunkIdControls;
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApplyChunk, kChunkIdControls, static_cast<const AAX_SPlugInChunk*>(chunk)), 0);
  EXPECT_EQ(text, "first text") << "the value as measured";

  // A shorter one fits the record as it is, with its own size.
  text = "short";
  // A fill with no new measure takes the current values when they fit the record's size, and fSize
  // shrinks to theirs.
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), 0);
  EXPECT_LT(static_cast<uint32_t>(chunk->fSize), size);
  text = "other";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kApplyChunk, kChunkIdControls, static_cast<const AAX_SPlugInChunk*>(chunk)), 0);
  // Applying shows the record holds "short", not the captured "first text".
  EXPECT_EQ(text, "short");
}

// Values too long for any record to hold fail the measure: no size is reported, and the
// values measured before are forgotten, so the fill that follows writes nothing rather than
// those (the host would keep them as the session's state).
TEST(AaxEffectParameters, ControlsChunkFillAfterAFailedMeasureWritesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
  // Over two gigabytes of values: the Windows build runs this, where they take seconds, not a
  // minute of shadowed pages.
  GTEST_SKIP() << "run in the Windows build";
#endif
  Fixture f;
  f.effect->withText = true;
  ASSERT_EQ(f.Init(), 0);
  uint32_t size = 0;
  // A good measure first, whose values the failed one below must discard.
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kMeasure, kChunkIdControls, &size), 0);

  // 64 texts of 34 000 000 bytes pass the 2^31 - 1 bytes a record's size holds.
  std::string longText;
  // The parameters bind to longText while it is empty and read it at fill time; assigning it after
  // registration gives 64 long texts from one string.
  for (int i = 0; i < 64; ++i)
    f.effect->Parameters().Register(new SharedTextParameter(("L" + std::to_string(i)).c_str(), longText));
  longText.assign(34000000, 'x');
  uint32_t failedSize = 7;
  // 64 × 34 000 000 = 2 176 000 000 bytes, above 2 147 483 647, so the measure fails and reports
  // size 0.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kMeasure, kChunkIdControls, &failedSize), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(failedSize, 0u);
  // Empties the shared text: the parameters stay registered, but the memory is freed.
  longText = std::string();

  // A record of the earlier measure's size: nothing is written into it.
  auto record = Record(size);
  // 0xAB marks every byte, so any write by the refused fill is found.
  std::memset(record.data(), 0xAB, record.size());
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  // The fill is refused with the measure's error code.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  for (size_t i = 0; i < record.size(); ++i)
    ASSERT_EQ(static_cast<unsigned char>(record[i]), 0xABu) << "written at " << i;

  // Measured again, the values as they are now fill their record.
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kMeasure, kChunkIdControls, &size), 0);
  record = Record(size);
  chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  ASSERT_EQ(CallSlot<int32_t>(f.iface, kFillChunk, kChunkIdControls, chunk), 0);
  EXPECT_EQ(static_cast<uint32_t>(chunk->fSize), size);
}

TEST(AaxEffectParameters, DoublesMatchWithinFloatPrecisionAndPreviewNotification)
{
  Fixture f;
  ASSERT_EQ(f.Init(), 0);
  AAX_IParameter* gain = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "2", &gain);
  // Sets a normalized value, then reads the real value back to store it.
  gain->UpdateNormalizedValue(0.123456789);
  double v = 0;
  gain->ValueAsDouble(&v);

  AAX_CChunkDataParser stored;
  stored.AppendInt32("1", 3);
  stored.AppendDouble("2", v + 1e-9); // differs only beyond float precision
  stored.AppendInt32("PreviewID", 1);
  auto record = Record(256);
  auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
  ASSERT_EQ(stored.GetChunkData(chunk), 0);
  chunk->fChunkID = kChunkIdControls;
  bool equal = false;
  CallSlot<int32_t>(f.iface, kMatchChunk, chunk, &equal);
  // Doubles compare at float precision, so values 1e-9 apart count as equal.
  EXPECT_TRUE(equal);

  f.ApplyRequests();
  const int32_t zero = 0;
  // With requests applied, this notification carrying a four-byte zero turns the preview parameter
  // off.
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kNotification, 0x41535076u, static_cast<const void*>(&zero), 4u), 0);
  AAX_IParameter* preview = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "PreviewID", &preview);
  bool b = true;
  preview->ValueAsBool(&b);
  EXPECT_FALSE(b);

  // Without such a parameter nothing happens.
  Fixture g;
  g.effect->withBypass = false;
  ASSERT_EQ(g.Init(), 0);
  // Removed after Init, so the notification finds no preview parameter and does nothing.
  g.effect->Parameters().Unregister("PreviewID");
  EXPECT_EQ(CallSlot<int32_t>(g.iface, kNotification, 0x41535076u, static_cast<const void*>(&zero), 4u), 0);
  HostString s("x");
  CallSlot<int32_t>(g.iface, kBypassId, AsString(s));
  // Without a bypass parameter, the bypass id is empty.
  EXPECT_EQ(s.text, "");
  // The empty bypass text still counts as excluded.
  EXPECT_EQ(g.effect->NumChunkedParameters(), 2);
}

TEST(AaxEffectParameters, ShortenedNameLines)
{
  Fixture f;
  ASSERT_EQ(f.Init(), 0);
  AAX_IParameter* p = nullptr;
  CallSlot<int32_t>(f.iface, kFind, "1", &p);
  // Newlines split the name into candidate short names.
  p->SetName(AAX_CString("ABCDE\nXYZ\nQ"));
  HostString s;
  const struct
  {
    // For 4, ABCDE is too long and XYZ is the longest line that fits; for 10 all fit and ABCDE
    // wins; for 1 only Q fits; for 0 none fits and the result is empty.
    int32_t length;
    const char* text;
  } cases[] = {{4, "XYZ"}, {10, "ABCDE"}, {1, "Q"}, {0, ""}};
  for (auto& c : cases)
  {
    s.text = "unchanged";
    EXPECT_EQ(CallSlot<int32_t>(f.iface, kShortName, "1", AsString(s), c.length), 0);
    EXPECT_EQ(s.text, c.text) << c.length;
  }
  p->SetName(AAX_CString("TenLetters"));
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kShortName, "1", AsString(s), 4), 0);
  // With a single line longer than the limit, the name is cut to its first four letters.
  EXPECT_EQ(s.text, "TenL");
  s.text = "unchanged";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kShortName, "none", AsString(s), 4), 0);
  // An unknown id succeeds with an empty text.
  EXPECT_EQ(s.text, "");
  p->SetName(AAX_CString("")); // no candidate: the text is left as it was
  s.text = "unchanged";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kShortName, "1", AsString(s), 4), 0);
  EXPECT_EQ(s.text, "unchanged");
}

TEST(AaxEffectParameters, ReleasedWithoutUninitializeFreesItsWrappers)
{
  // The sanitizer build's leak check sees the wrappers if they stay behind.
  Fixture f;
  ASSERT_EQ(f.Init(), 0);
  // The fixture's destructor releases the effect without uninitialising it.
  EXPECT_NE(f.effect->AutomationDelegate(), nullptr);
}

// A host that initialises twice without uninitialising: the first wrappers go (the sanitizer
// build's leak check sees them otherwise), the parameters stay registered with the host through
// the new ones, and uninitialising then unregisters each once.
TEST(AaxEffectParameters, InitializedTwiceReplacesItsWrappers)
{
  Fixture f;
  ASSERT_EQ(f.Init(), 0);
  const auto* firstAutomation = f.effect->AutomationDelegate();
  ASSERT_EQ(f.Init(), 0);
  EXPECT_NE(f.effect->AutomationDelegate(), nullptr);
  // The second Init builds new wrappers in place of the first ones.
  EXPECT_NE(f.effect->AutomationDelegate(), firstAutomation);
  // PrepareEffect returns early, so the parameters are not registered twice and three stay
  // chunked.
  EXPECT_EQ(f.effect->NumChunkedParameters(), 3);
  const size_t registered = f.host.CountCalls("AutomationDelegate", 3);
  const size_t unregistered = f.host.CountCalls("AutomationDelegate", 4);
  EXPECT_EQ(registered - unregistered, 4u) << "every parameter registered once with the host";
  EXPECT_EQ(CallSlot<int32_t>(f.iface, kUninitialize), 0);
  // Uninitialising unregisters each of the four parameters once.
  EXPECT_EQ(f.host.CountCalls("AutomationDelegate", 4) - unregistered, 4u);
}
