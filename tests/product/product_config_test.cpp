// The product's identity, configuration and parameter table, and the preset slots as built.

#include <cstring>
#include <string>

#include "tests/product/product_fixture.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

TEST(ProductConfig, IdentityAndEditorLimits)
{
  // MakeProduct wraps a plug-in made from a default InstanceInfo in the test wrapper.
  auto plug = MakeProduct();
  EXPECT_EQ(plug->NParams(), 21);
  EXPECT_EQ(plug->NPresets(), 19);
  EXPECT_STREQ(plug->GetPluginName(), "KGravelstomp");
  EXPECT_STREQ(plug->GetProductName(), "KGravelstomp");
  EXPECT_STREQ(plug->GetMfrName(), "Korvel");
  EXPECT_EQ(plug->GetPluginVersion(false), 0x00010002);
  EXPECT_EQ(plug->GetUniqueID(), 0x5A56436A);
  EXPECT_EQ(plug->GetMfrID(), 0x4B72566C);
  EXPECT_EQ(plug->GetLatency(), 0);
  EXPECT_FALSE(plug->DoesMidiIn());
  EXPECT_FALSE(plug->DoesMidiOut());
  EXPECT_FALSE(plug->DoesMPE());
  EXPECT_TRUE(plug->DoesStateChunks());
  EXPECT_EQ(plug->GetPluginType(), kEffect);
  EXPECT_TRUE(plug->HasUI());
  EXPECT_EQ(plug->GetEditorWidth(), 800);
  EXPECT_EQ(plug->GetEditorHeight(), 400);
  EXPECT_EQ(plug->GetMinWidth(), 400);
  EXPECT_EQ(plug->GetMaxWidth(), 1600);
  EXPECT_EQ(plug->GetMinHeight(), 200);
  EXPECT_EQ(plug->GetMaxHeight(), 800);
  EXPECT_FALSE(plug->GetHostResizeEnabled());
  // The bundle identifier is expected to be empty.
  EXPECT_STREQ(plug->GetBundleID(), "");
  // "1-1 1-2 2-2"
  ASSERT_EQ(plug->NIOConfigs(), 3);
  // The arguments are input and output channel counts. The three configurations are 1-1, 1-2 and
  // 2-2, so two inputs to one output is rejected.
  EXPECT_TRUE(plug->LegalIO(1, 1));
  EXPECT_TRUE(plug->LegalIO(1, 2));
  EXPECT_TRUE(plug->LegalIO(2, 2));
  EXPECT_FALSE(plug->LegalIO(2, 1));
  // A new instance starts on preset slot 0.
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 0);
}

namespace {

// The expected description of one parameter, compared field by field in ParameterTable.
struct ParamRow
{
  const char* name;
  EParamType type;
  double def, min, max, step;
  const char* label;
  EParamUnit unit;
  int flags;
};

// Row i describes parameter i, and the test reads kNumParams rows, so the array needs one row per
// parameter, in index order (21, matching NParams).
const ParamRow kRows[] = {
    {"TS9 Enabled", kTypeBool, 1, 0, 1, 1, "", kUnitCustom, kFlagStepped},
    {"TS9 Drive", kTypeDouble, 0, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"TS9 Tone", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"TS9 Level", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Distortion", kTypeDouble, 0, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Reverb", kTypeDouble, 0, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Bass", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Middle", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Treble", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp High Treble", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Amp Volume", kTypeDouble, 5, 0, 10, 0.1, "", kUnitCustom, kFlagCarried},
    {"Mixer gain", kTypeDouble, 0, -100, 100, 0.1, "", kUnitCustom, 0},
    {"Delay Sync. Tempo", kTypeBool, 1, 0, 1, 1, "", kUnitCustom, kFlagStepped},
    {"Delay sync Left", kTypeEnum, 8, 0, 16, 1, "", kUnitCustom, kFlagStepped},
    {"Delay sync Right", kTypeEnum, 9, 0, 16, 1, "", kUnitCustom, kFlagStepped},
    {"Dealy time Left", kTypeInt, 250, 20, 2000, 1, "", kUnitCustom, kFlagStepped},
    {"Dealy time Right", kTypeInt, 250, 20, 2000, 1, "", kUnitCustom, kFlagStepped},
    {"Delay feedback", kTypeDouble, 30, 0, 100, 1, "%", kUnitPercent, 0},
    {"Delay amount", kTypeDouble, 0, 0, 100, 1, "%", kUnitPercent, 0},
    {"Room size", kTypeDouble, 5, 1, 10, 0.1, "", kUnitCustom, 0},
    {"Reverb amount", kTypeDouble, 0, 0, 100, 1, "%", kUnitPercent, 0},
};

} // namespace

TEST(ProductConfig, ParameterTable)
{
  auto plug = MakeProduct();
  for (int i = 0; i < kNumParams; ++i)
  {
    SCOPED_TRACE(i);
    const IParam* p = plug->GetParam(i);
    const ParamRow& r = kRows[i];
    EXPECT_STREQ(p->GetName(), r.name);
    EXPECT_EQ(p->Type(), r.type);
    EXPECT_DOUBLE_EQ(p->GetDefault(), r.def);
    // A new instance holds each parameter at its default.
    EXPECT_DOUBLE_EQ(p->Value(), r.def);
    EXPECT_DOUBLE_EQ(p->GetMin(), r.min);
    EXPECT_DOUBLE_EQ(p->GetMax(), r.max);
    EXPECT_DOUBLE_EQ(p->GetStep(), r.step);
    EXPECT_EQ(p->GetFlags(), r.flags);
    EXPECT_EQ(p->GetUnit(), r.unit);
    EXPECT_STREQ(p->GetGroup(), "");
  }
  // Shapes: "Amp Distortion" follows a square-root curve, the others are linear.
  EXPECT_NEAR(plug->GetParam(kParamAmpDistortion)->FromNormalized(0.25), 0.5 * 10.0, 1e-12);
  EXPECT_NEAR(plug->GetParam(kParamAmpBass)->FromNormalized(0.25), 2.5, 1e-12);
  // Display texts.
  for (int i : {kParamPedalEnabled, kParamDelaySync})
  {
    ASSERT_EQ(plug->GetParam(i)->NDisplayTexts(), 2);
    EXPECT_STREQ(plug->GetParam(i)->GetDisplayText(0), "off");
    EXPECT_STREQ(plug->GetParam(i)->GetDisplayText(1), "on");
  }
  // There are 17 texts for the enum range 0 to 16, so the defaults 8 and 9 show as "1/8" and
  // "1/8.".
  const char* notes[] = {"2 bars", "1 bar", "1/2",  "1/2.",  "1/2t",  "1/4",  "1/4.",  "1/4t", "1/8",
                         "1/8.",   "1/8t",  "1/16", "1/16.", "1/16t", "1/32", "1/32.", "1/32t"};
  for (int i : {kParamDelayNoteLeft, kParamDelayNoteRight})
  {
    ASSERT_EQ(plug->GetParam(i)->NDisplayTexts(), 17);
    for (int k = 0; k < 17; ++k)
      EXPECT_STREQ(plug->GetParam(i)->GetDisplayText(k), notes[k]) << k;
  }
}

TEST(ProductConfig, MirrorsFollowTheDefaultsFromTheStart)
{
  auto plug = MakeProduct();
  for (int i = 0; i < kNumParams; ++i)
  {
    // The comparison is exact, so each mirror must hold the identical double, not merely a close
    // one.
    EXPECT_EQ(plug->GetParamValueMirror(i), plug->GetParam(i)->Value()) << i;
    EXPECT_EQ(plug->GetParamNormalizedMirror(i), plug->GetParam(i)->GetNormalized()) << i;
  }
  // Sync on at 120 BPM: "1/8" and "1/8." before any reset.
  EXPECT_EQ(plug->GetDelayMs(0), 250.0);
  EXPECT_EQ(plug->GetDelayMs(1), 375.0);
}

TEST(ProductConfig, InstancesAreIndependent)
{
  auto a = MakeProduct();
  auto b = MakeProduct();
  // 10.0 is the top of the 1 to 10 range, so the host sends normalised 1.0.
  SetValue(*a, kParamRoomSize, 10.0);
  EXPECT_EQ(b->GetParam(kParamRoomSize)->Value(), 5.0);
  // This only requires that the two reverbs' mX differ after a's change.
  EXPECT_NE(a->GetRoomReverb().mX, b->GetRoomReverb().mX);
}
