// The JSON state, the raw-value fall-back, the preset slots and the preset messages.

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "tests/product/product_fixture.h"

using namespace plugkit;
using namespace korvel;
using namespace korvel::test;

namespace {

// The 21 values that factory slot 3 holds, in parameter order; they are compared with exact
// equality, so every digit must match what the slot stores.
const double kPreset3[21] = {1,        10,       3.499783, 7.724175,  6.790249,   0,       7.687378,
                             7.569122, 3.907776, 0.090027, 8.841858,  -83.315803, 1,       6,
                             9,        250,      250,      46.401811, 25.710225,  8.67902, 29.745209};

// Files go into the build directory named by PLUGKIT_BINARY_DIR.
std::string TempPath(const char* name) { return std::string(PLUGKIT_BINARY_DIR) + "/" + name; }

} // namespace

TEST(ProductState, DefaultTextIsCompactSortedAndExact)
{
  auto plug = MakeProduct();
  const IStateChunk chunk = StateOf(*plug);
  int32_t length = 0;
  // The chunk opens with a 4-byte length. Get returns the position after it, which is 4, and the
  // 827 bytes of JSON text follow.
  ASSERT_EQ(chunk.Get(&length, 0), 4);
  EXPECT_EQ(length, 827);
  ASSERT_EQ(chunk.Size(), 4 + 827);
  const std::string text = TextOf(chunk);
  // The keys come out in alphabetical order (height, params, scale, version, width), and the
  // parameter list starts with the first parameter.
  EXPECT_EQ(text.rfind(R"({"height":400,"params":[{"name":"TS9 Enabled","value":1.0})", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 42), R"("scale":1.0,"version":"1.0.2","width":800})") << text;
  // Parameter names are written exactly as the product spells them, this one included.
  EXPECT_NE(text.find(R"({"name":"Dealy time Left","value":250.0})"), std::string::npos);
  // Compact: no space or line break between members.
  EXPECT_EQ(text.find(": "), std::string::npos);
  EXPECT_EQ(text.find(", "), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  // Slot 0 holds exactly this state, slots 1-18 168 raw bytes each.
  const PresetSlot* slot0 = plug->GetPreset(0);
  // Slot 0 is named Empty and holds the default state byte for byte.
  EXPECT_STREQ(slot0->mName, "Empty");
  ASSERT_EQ(slot0->mChunk.Size(), chunk.Size());
  EXPECT_EQ(0, std::memcmp(slot0->mChunk.GetData(), chunk.GetData(), static_cast<size_t>(chunk.Size())));
  for (int i = 1; i < 19; ++i)
  {
    EXPECT_TRUE(plug->GetPreset(i)->mInitialised);
    // 168 bytes are 21 doubles of 8 bytes each, one per value, with no length prefix.
    EXPECT_EQ(plug->GetPreset(i)->mChunk.Size(), 168) << i;
  }
  EXPECT_STREQ(plug->GetPresetName(3), "KD - WELCOME TO GRAVEL STOMP SOLO GIBSON 3A POS");
  EXPECT_STREQ(plug->GetPresetName(13), "EXP - Good to save the queeng");
  EXPECT_STREQ(plug->GetPresetName(14), "EXP - Increase the feedback (slowly!!!!)");
}

TEST(ProductState, SerializeAppendsAtTheEnd)
{
  auto plug = MakeProduct();
  IStateChunk chunk;
  // Something is already in the chunk, so the state must be written after it rather than from the
  // start.
  chunk.Put(int32_t{7});
  ASSERT_TRUE(plug->SerializeState(chunk));
  EXPECT_EQ(chunk.Size(), 4 + 4 + 827);
  // Reading from position 4 returns the chunk's end, which is how a caller finds where the next
  // data begins.
  EXPECT_EQ(plug->UnserializeState(chunk, 4), chunk.Size());
}

TEST(ProductState, RandomValuesRoundTripExactly)
{
  auto plug = MakeProduct();
  // The seed is fixed, so the 20 rounds of values are the same on every run.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round)
  {
    for (int i = 0; i < kNumParams; ++i)
    {
      IParam* p = plug->GetParam(i);
      // Each draw is constrained first, so stepped parameters get a value they can hold.
      p->Set(p->Constrain(std::uniform_real_distribution<double>(p->GetMin(), p->GetMax())(rng)));
    }
    const std::vector<double> want = ParamValues(*plug);
    const IStateChunk chunk = StateOf(*plug);
    auto other = MakeProduct();
    ASSERT_EQ(other->UnserializeState(chunk, 0), chunk.Size());
    // This is exact equality of doubles, so the text must carry enough digits to restore every
    // value bit for bit.
    EXPECT_EQ(ParamValues(*other), want);
    // The room size's mirrored value follows the restore too.
    EXPECT_EQ(other->GetParamValueMirror(kParamRoomSize), want[kParamRoomSize]);
  }
}

TEST(ProductState, PresetSlotsRecallTheirValuesExactly)
{
  auto plug = MakeProduct();
  const std::vector<double> defaults = ParamValues(*plug);
  ASSERT_TRUE(plug->LoadPreset(3));
  EXPECT_EQ(ParamValues(*plug), std::vector<double>(kPreset3, kPreset3 + 21));
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 3);
  // The raw chunk: all 168 bytes consumed.
  EXPECT_EQ(plug->UnserializeState(plug->GetPreset(5)->mChunk, 0), 168);

  // Every factory slot gives back exactly the 21 values it holds.
  for (int slot = 1; slot < 19; ++slot)
  {
    SCOPED_TRACE(slot);
    std::vector<double> stored(21);
    // The slot's bytes, read as doubles, are the expected values themselves.
    std::memcpy(stored.data(), plug->GetPreset(slot)->mChunk.GetData(), 168);
    ASSERT_TRUE(plug->LoadPreset(slot));
    EXPECT_EQ(ParamValues(*plug), stored);
    EXPECT_EQ(plug->GetParamValueMirror(kParamMixerGain), stored[kParamMixerGain]);
  }

  ASSERT_TRUE(plug->LoadPreset(12));
  EXPECT_EQ(plug->GetParam(kParamDelaySync)->Value(), 0.0);
  // With sync off, the delays use their times of 20 and 99 ms.
  EXPECT_EQ(plug->GetDelayMs(0), 20.0);
  EXPECT_EQ(plug->GetDelayMs(1), 99.0);
  ASSERT_TRUE(plug->LoadPreset(14));
  EXPECT_EQ(plug->GetParam(kParamDelayAmount)->Value(), 100.0);
  EXPECT_EQ(plug->GetParam(kParamDelayFeedback)->Value(), 23.992729);
  // The delay line's feedback is the parameter's normalized value, not its plain value of
  // 23.992729.
  EXPECT_EQ(plug->GetDelay(0).mFeedback, plug->GetParam(kParamDelayFeedback)->GetNormalized());

  ASSERT_TRUE(plug->LoadPreset(0));
  // Loading slot 0 brings back the defaults.
  EXPECT_EQ(ParamValues(*plug), defaults);

  // Message 100 recalls a slot; short or missing data only passes the message on.
  const int32_t three = 3;
  // The data is one int32 slot index, 4 bytes long.
  EXPECT_TRUE(plug->OnMessage(kMsgTagRestorePreset, -1, 4, &three));
  EXPECT_EQ(ParamValues(*plug), std::vector<double>(kPreset3, kPreset3 + 21));
  ASSERT_TRUE(plug->LoadPreset(0));
  // Sent from the user interface, the same message reaches the handler and selects slot 3.
  plug->SendArbitraryMsgFromUI(kMsgTagRestorePreset, -1, 4, &three);
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 3);
  ASSERT_TRUE(plug->LoadPreset(0));
  // With three bytes or no data, the message is still reported as handled but recalls nothing.
  EXPECT_TRUE(plug->OnMessage(kMsgTagRestorePreset, -1, 3, &three));
  EXPECT_TRUE(plug->OnMessage(kMsgTagRestorePreset, -1, 4, nullptr));
  // File messages without a path are also handled without effect, as is the unknown tag 99.
  // Afterwards the values, the current slot and the path are all unchanged.
  EXPECT_TRUE(plug->OnMessage(kMsgTagLoadPresetFile, -1, 8, nullptr));
  EXPECT_TRUE(plug->OnMessage(kMsgTagSavePresetFile, -1, 8, nullptr));
  EXPECT_TRUE(plug->OnMessage(99, -1, 0, nullptr));
  EXPECT_EQ(ParamValues(*plug), defaults);
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 0);
  EXPECT_STREQ(plug->GetLastPresetPath(), "");
}

TEST(ProductState, BankChunkRoundTrips)
{
  auto plug = MakeProduct();
  SetValue(*plug, kParamPedalDrive, 6.3);
  // The changed drive is stored into the current slot under a new name before the bank is written.
  plug->ModifyCurrentPreset("Mine");
  IStateChunk bank;
  ASSERT_TRUE(plug->SerializePresets(bank));
  auto other = MakeProduct();
  // The other product consumes the whole bank.
  ASSERT_EQ(other->UnserializePresets(bank, 0), bank.Size());
  for (int i = 0; i < 19; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_STREQ(other->GetPresetName(i), plug->GetPresetName(i));
    ASSERT_TRUE(plug->LoadPreset(i));
    ASSERT_TRUE(other->LoadPreset(i));
    // Every slot, including the changed one, loads the same values on both products.
    EXPECT_EQ(ParamValues(*other), ParamValues(*plug));
  }
}

TEST(ProductState, FxpFilesBySaveAndLoadMessages)
{
  auto plug = MakeProduct();
  const std::string path = TempPath("product_state_test.fxp");
  // The file is removed first, so one left by an earlier run cannot pass the size check.
  std::remove(path.c_str());
  ASSERT_TRUE(plug->OnMessage(kMsgTagSavePresetFile, -1, 8, path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  EXPECT_EQ(std::ftell(f), 899); // an fxp of the default state
  std::fclose(f);

  ASSERT_TRUE(plug->LoadPreset(3));
  const std::vector<double> preset3 = ParamValues(*plug);
  ASSERT_TRUE(plug->OnMessage(kMsgTagSavePresetFile, -1, 8, path.c_str()));
  auto other = MakeProduct();
  ASSERT_TRUE(other->OnMessage(kMsgTagLoadPresetFile, -1, 8, path.c_str()));
  EXPECT_EQ(ParamValues(*other), preset3);
  // A successful load records the file's path.
  EXPECT_EQ(other->GetLastPresetPath(), path);
  // A failed load still records the path, and changes nothing else.
  const ProductSnapshot before = TakeSnapshot(*other);
  const std::string missing = TempPath("no_such_preset.fxp");
  // Loading a missing file is still reported as handled.
  ASSERT_TRUE(other->OnMessage(kMsgTagLoadPresetFile, -1, 8, missing.c_str()));
  EXPECT_EQ(other->GetLastPresetPath(), missing);
  EXPECT_TRUE(TakeSnapshot(*other) == before);
  std::remove(path.c_str());
}

TEST(ProductState, NamedValuesApplyByName)
{
  struct Case
  {
    const char* what;
    const char* params;
    int index;
    double want; // NaN: the parameter keeps its value
  };
  // Values not named in the list keep their defaults: 5.0 for tone and level, 250 for the left
  // delay time. A name must match exactly, case included, and a repeated name takes its last
  // value. Stepped values round (8.4 to 8), and out-of-range values clamp to the range (1000 to
  // 100, -3 to 1).
  const Case cases[] = {
      {"partial", R"([{"name":"TS9 Drive","value":3.3}])", kParamPedalDrive, 3.3},
      {"partial leaves others", R"([{"name":"TS9 Drive","value":3.3}])", kParamPedalTone, 5.0},
      {"reversed order", R"([{"name":"Reverb amount","value":12.0},{"name":"TS9 Enabled","value":0.0}])",
       kParamReverbAmount, 12.0},
      {"reversed order, first", R"([{"name":"Reverb amount","value":12.0},{"name":"TS9 Enabled","value":0.0}])",
       kParamPedalEnabled, 0.0},
      {"misspelt key", R"([{"name":"Delay time Left","value":700.0}])", kParamDelayTimeLeft, 250.0},
      {"stepped rounds", R"([{"name":"Delay sync Left","value":8.4}])", kParamDelayNoteLeft, 8.0},
      {"above range clamps", R"([{"name":"Mixer gain","value":1000.0}])", kParamMixerGain, 100.0},
      {"below range clamps", R"([{"name":"Room size","value":-3}])", kParamRoomSize, 1.0},
      {"later wins", R"([{"name":"TS9 Level","value":1.0},{"name":"TS9 Level","value":2.0}])", kParamPedalLevel, 2.0},
      {"case matters", R"([{"name":"ts9 level","value":1.0}])", kParamPedalLevel, 5.0},
      {"null list", R"(null)", kParamPedalLevel, 5.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto plug = MakeProduct();
    // The list is wrapped in height, scale, version and width members; the version given differs
    // from the product's and still loads.
    const std::string text =
        std::string(R"({"height":300,"params":)") + c.params + R"(,"scale":1.5,"version":"9.9.9","width":700})";
    const IStateChunk chunk = ChunkOfText(text);
    ASSERT_EQ(plug->UnserializeState(chunk, 0), chunk.Size());
    EXPECT_EQ(plug->GetParam(c.index)->Value(), c.want);
    // Width, height and scale are stored as read, here 700, 300 and 1.5.
    EXPECT_EQ(plug->GetStateWidth(), 700);
    EXPECT_EQ(plug->GetStateHeight(), 300);
    EXPECT_EQ(plug->GetStateScale(), 1.5f);
    // The stored size is not the editor's: restoring never resizes.
    EXPECT_EQ(plug->GetEditorWidth(), 800);
  }
  // No "params" at all changes no parameter.
  auto plug = MakeProduct();
  const IStateChunk chunk = ChunkOfText(R"({"width":900})");
  const std::vector<double> before = ParamValues(*plug);
  ASSERT_EQ(plug->UnserializeState(chunk, 0), chunk.Size());
  EXPECT_EQ(ParamValues(*plug), before);
  // Only width is present, so only width changes.
  EXPECT_EQ(plug->GetStateWidth(), 900);
  EXPECT_EQ(plug->GetStateHeight(), 0); // missing: the stored value stays
}

TEST(ProductState, UnusableSizeOrScaleKeepsTheStoredValue)
{
  const char* members[] = {
      R"("width":"800","height":400.5,"scale":"x")",
      R"("width":-1,"height":100000,"scale":0)",
      R"("width":1e300,"height":null,"scale":-2.0)",
      R"("width":true,"height":[1],"scale":1e300)",
  };
  for (const char* m : members)
  {
    SCOPED_TRACE(m);
    auto plug = MakeProduct();
    // This first stores 1000, 500 and 2.0; the 39 bytes are that text, which follows its 4-byte
    // length.
    ASSERT_EQ(plug->UnserializeState(ChunkOfText(R"({"width":1000,"height":500,"scale":2.0})"), 0), 4 + 39);
    // A good parameter list is combined with bad size or scale members: strings, fractions, null,
    // booleans, arrays, negatives, zero and out-of-range numbers.
    const IStateChunk chunk = ChunkOfText(std::string(R"({"params":[{"name":"TS9 Tone","value":1.0}],)") + m + "}");
    ASSERT_EQ(plug->UnserializeState(chunk, 0), chunk.Size());
    // The parameter still applies and only the unusable members are ignored, whereas a bad
    // parameter entry rejects the whole state.
    EXPECT_EQ(plug->GetParam(kParamPedalTone)->Value(), 1.0);
    EXPECT_EQ(plug->GetStateWidth(), 1000);
    EXPECT_EQ(plug->GetStateHeight(), 500);
    EXPECT_EQ(plug->GetStateScale(), 2.0f);
  }
}

TEST(ProductState, BadInputLosesNothing)
{
  auto plug = MakeProduct();
  ASSERT_TRUE(plug->LoadPreset(3));
  // A non-default size and scale are set first, so a failed restore that reset them would show in
  // the snapshot.
  ASSERT_EQ(plug->UnserializeState(ChunkOfText(R"({"width":1000,"height":500,"scale":2.0})"), 0), 4 + 39);
  const ProductSnapshot before = TakeSnapshot(*plug);

  auto check = [&](const IStateChunk& chunk, int pos, const char* what) {
    SCOPED_TRACE(what);
    // Every failure returns -1 and leaves everything the snapshot holds as it was.
    EXPECT_EQ(plug->UnserializeState(chunk, pos), -1);
    EXPECT_TRUE(TakeSnapshot(*plug) == before);
  };

  // Every truncation of the default state.
  auto fresh = MakeProduct();
  const IStateChunk full = StateOf(*fresh);
  // Every length from 0 bytes up to one short of the whole is tried, and each is rejected.
  for (int n = 0; n < full.Size(); ++n)
  {
    IStateChunk cut;
    cut.PutBytes(full.GetData(), n);
    check(cut, 0, ("truncated to " + std::to_string(n)).c_str());
  }
  // Start positions before the data and exactly at its end are both rejected.
  check(full, -1, "negative start");
  check(full, full.Size(), "start at the end");

  // Length fields that do not fit, and a text starting with NUL.
  IStateChunk negative;
  // A negative length fails even with bytes after it.
  negative.Put(int32_t{-5});
  negative.PutBytes("{}{}{}{}", 8);
  check(negative, 0, "negative length");
  IStateChunk nul;
  nul.Put(int32_t{3});
  // The length fits, but the text opens with a NUL byte.
  nul.PutBytes("\0{}", 3);
  check(nul, 0, "text starting with NUL");

  // Broken documents and wrong member types.
  const char* broken[] = {
      "{",
      "[]",
      "42",
      R"("text")",
      "{\"params\":[}",
      R"({"params":{}})",
      R"({"params":"x"})",
      R"({"params":[1]})",
      R"({"params":[{"name":5,"value":1.0}]})",
      R"({"params":[{"name":"TS9 Drive","value":"1"}]})",
      R"({"params":[{"name":"TS9 Drive"}]})",
      R"({"params":[{"value":1.0}]})",
      R"({"params":[{"name":"TS9 Drive","value":1.0},{"name":"TS9 Tone","value":true}]})",
      R"({"params":[{"name":"TS9 Drive","value":1e999}]})",
      R"({"params":[]} trailing)",
  };
  for (const char* text : broken)
    check(ChunkOfText(text), 0, text);

  // Raw doubles that are not numbers.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL})
  {
    IStateChunk raw;
    raw.PutBytes(plug->GetPreset(4)->mChunk.GetData(), 168);
    // Byte offset 8 * kParamRoomSize is the room size's double in the raw layout; replacing it
    // with NaN or an infinity rejects the whole raw chunk.
    std::memcpy(raw.GetData() + 8 * kParamRoomSize, &bad, 8);
    check(raw, 0, "raw value not a number");
  }
  // A length of 0 with nothing after it: too little raw data.
  IStateChunk zero;
  zero.Put(int32_t{0});
  check(zero, 0, "length 0 alone");
}
