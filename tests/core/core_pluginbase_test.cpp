// Plug-in base: state chunks, identity, presets and state restore.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "plugkit/Base64.h"
#include "tests/core/core_pluginbase_fixture.h"

using namespace plugkit;
using namespace plugkit::test;

// --- IStateChunk ---------------------------------------------------------------

TEST(CoreStateChunk, ValuesRoundTripAndReadsOutsideFail)
{
  IStateChunk c;
  EXPECT_EQ(c.Put(1.5), 8);
  const int32_t i = -7;
  EXPECT_EQ(c.Put(&i), 12);
  EXPECT_EQ(c.PutStr("abc"), 19);

  double d = 0;
  int32_t j = 0;
  StringBuf s;
  int pos = c.Get(&d, 0);
  pos = c.Get(&j, pos);
  pos = c.GetStr(s, pos);
  EXPECT_EQ(pos, 19);
  EXPECT_EQ(d, 1.5);
  EXPECT_EQ(j, -7);
  EXPECT_STREQ(s.Get(), "abc");

  // Native little-endian layout of the string: length then bytes, no NUL.
  const uint8_t expect[] = {3, 0, 0, 0, 'a', 'b', 'c'};
  EXPECT_EQ(0, std::memcmp(c.GetData() + 12, expect, sizeof(expect)));

  // Reads at -1, past the end, and near INT_MAX fail and leave the value.
  d = 42.0;
  for (int bad : {-1, 12, 19, INT_MAX - 3, INT_MAX, INT_MIN})
  {
    EXPECT_EQ(c.Get(&d, bad), -1) << bad;
    EXPECT_EQ(d, 42.0);
  }
}

TEST(CoreStateChunk, GetStrRejectsBadLengths)
{
  struct Case
  {
    int32_t length;
    int following;
    int expect; // -1, or the end position
    const char* text;
  };
  const Case cases[] = {
      {10, 4, -1, "keep"},          // runs past the end: corrupt, text untouched
      {-1, 4, -1, "keep"},          // negative
      {INT_MIN, 4, -1, "keep"},     // negative, far
      {INT_MAX, 4, -1, "keep"},     // position arithmetic must not overflow
      {INT_MAX - 3, 8, -1, "keep"}, // idem
      {0, 4, 4, ""},                // empty text
      {4, 4, 8, "wxyz"},            // exactly fits
  };
  for (const Case& k : cases)
  {
    IStateChunk c;
    c.Put(&k.length);
    c.PutBytes("wxyz----", k.following);
    StringBuf s("keep");
    EXPECT_EQ(c.GetStr(s, 0), k.expect) << k.length;
    EXPECT_STREQ(s.Get(), k.text) << k.length;
  }
  // A failed string read makes the next read fail too.
  IStateChunk c;
  c.Put(int32_t(10));
  c.PutBytes("abcd", 4);
  StringBuf s;
  double d;
  EXPECT_EQ(c.Get(&d, c.GetStr(s, 0)), -1);
}

// --- Identity ------------------------------------------------------------------

TEST(CorePluginBase, VersionApiAndBuildText)
{
  TestPlugin plug;
  EXPECT_EQ(plug.GetPluginVersion(false), 65538);
  EXPECT_EQ(plug.GetPluginVersion(true), 10002);
  StringBuf text;
  plug.GetPluginVersionText(text);
  EXPECT_STREQ(text.Get(), "v1.0.2");
  EXPECT_EQ(plug.GetHostVersion(false), 0);
  EXPECT_EQ(plug.GetHost(), -1);
  EXPECT_STREQ(plug.GetArchName(), "x86-64");

  const char* names[] = {"VST2", "VST3", "AU", "AUv3", "AAX", "APP", "WAM", "WEB"};
  for (int api = 0; api < 8; ++api)
    EXPECT_STREQ(IPluginBase::ApiName(api), names[api]);
  EXPECT_STREQ(IPluginBase::ApiName(8), "");
  EXPECT_STREQ(IPluginBase::ApiName(-1), "");

  plug.SetAPI(kAPIAAX);
  plug.GetBuildInfoText(text, "Jan 01 2025", "12:34:56");
  EXPECT_STREQ(text.Get(), "v1.0.2 AAX (x86-64), built on Jan 01 2025 at 12:34 ");

  plug.SetPluginVersion(0x00FF0A09);
  plug.GetPluginVersionText(text);
  EXPECT_STREQ(text.Get(), "v255.10.9");
  EXPECT_EQ(plug.GetPluginVersion(true), 2551009);
}

// --- Presets -------------------------------------------------------------------

TEST(CorePluginBase, NewSlotsAreEmptyAndBecomeUserPresets)
{
  TestPlugin plug;
  for (int i = 0; i < plug.NPresets(); ++i)
  {
    EXPECT_FALSE(plug.GetPreset(i)->mInitialised);
    EXPECT_STREQ(plug.GetPresetName(i), "empty");
  }
  EXPECT_STREQ(plug.GetPresetName(3), "");
  EXPECT_STREQ(plug.GetPresetName(-1), "");

  plug.SetValues(0.3, 2, 0, 7);
  EXPECT_TRUE(plug.LoadPreset(0));
  EXPECT_STREQ(plug.GetPresetName(0), "user preset 1");
  EXPECT_TRUE(plug.LoadPreset(1));
  EXPECT_STREQ(plug.GetPresetName(1), "user preset 2");
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 1);
  EXPECT_EQ(plug.presetListChanged, 2);

  // The user preset holds the values of the moment.
  plug.SetValues(0.9, 4, 1, 1);
  EXPECT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.3, 2, 0, 7}));

  EXPECT_FALSE(plug.LoadPreset(3));
  EXPECT_FALSE(plug.LoadPreset(-1));
  EXPECT_EQ(plug.GetCurrentPresetIdx(), 0);
}

TEST(CorePluginBase, MakePresetConvertsEachValueByItsParameter)
{
  TestPlugin plug(4);
  // An int 0 for a double, a double for an int, a bool for a bool.
  EXPECT_TRUE(plug.MakePreset("A", 0, 2.7, true, 3));
  // Values are stored as given, not constrained.
  EXPECT_TRUE(plug.MakePreset("B", 5.0, -1, 0.2, 99.5f));
  // A wrong number of values is refused and takes no slot.
  EXPECT_FALSE(plug.MakePreset("C", 0.1, 1, true));
  EXPECT_FALSE(plug.MakePreset("C", 0.1, 1, true, 2.0, 3.0));
  EXPECT_FALSE(plug.GetPreset(2)->mInitialised);

  auto doubles = [&](int idx) {
    const IStateChunk& c = plug.GetPreset(idx)->mChunk;
    std::vector<double> v(static_cast<size_t>(c.Size() / 8));
    for (size_t i = 0; i < v.size(); ++i)
      c.Get(&v[i], static_cast<int>(8 * i));
    return v;
  };
  EXPECT_EQ(doubles(0), (std::vector<double>{0.0, 2.0, 1.0, 3.0}));
  EXPECT_EQ(doubles(1), (std::vector<double>{5.0, -1.0, 0.0, 99.5}));

  // Loading constrains.
  EXPECT_TRUE(plug.LoadPreset(1));
  EXPECT_EQ(plug.Values(), (std::vector<double>{1.0, 0.0, 0.0, 10.0}));

  // Names are cut to 255 bytes and terminated.
  const std::string longName(300, 'x');
  EXPECT_TRUE(plug.MakePreset(longName.c_str(), 0.1, 1, true, 2.0));
  EXPECT_EQ(std::string(plug.GetPresetName(2)), std::string(255, 'x'));
  plug.FillEmptyPresets(nullptr, 5);
  EXPECT_STREQ(plug.GetPresetName(3), "Empty");
  EXPECT_FALSE(plug.MakePreset("no room", 0.1, 1, true, 2.0));
}

TEST(CorePluginBase, NamedParamsPresetKeepsUnnamedValues)
{
  TestPlugin plug(3);
  plug.SetValues(0.4, 2, 1, 6);
  EXPECT_TRUE(plug.MakePresetFromNamedParams("One", 1, kMode, 3.9));
  // Any value may be named, also one that looks like a marker.
  EXPECT_TRUE(plug.MakePresetFromNamedParams("Two", 2, kGain, 9.999e-8, kDrive, 0));
  // Pairs that do not match the count, or an index that is no parameter, are refused.
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 2, kGain, 0.1));
  EXPECT_FALSE(plug.MakePresetFromNamedParams("Bad", 1, 17, 0.1));
  EXPECT_FALSE(plug.GetPreset(2)->mInitialised);

  EXPECT_TRUE(plug.LoadPreset(0));
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.4, 3, 1, 6}));
  plug.SetValues(0.5, 1, 0, 2);
  EXPECT_TRUE(plug.LoadPreset(1));
  const IStateChunk& c = plug.GetPreset(1)->mChunk;
  double g = 0;
  c.Get(&g, 0);
  EXPECT_EQ(g, 9.999e-8);
  EXPECT_EQ(plug.Values(), (std::vector<double>{9.999e-8, 2, 1, 0}));
}

TEST(CorePluginBase, BlobAndChunkPresets)
{
  TestPlugin source;
  source.SetValues(0.75, 4, 0, 8.5);
  IStateChunk state;
  ASSERT_TRUE(source.SerializeState(state));
  std::vector<char> text(static_cast<size_t>(Base64EncodedSize(state.Size())));
  EncodeBase64(state.GetData(), text.data(), state.Size());

  TestPlugin plug(3);
  EXPECT_TRUE(plug.MakePresetFromBlob("Blob", text.data(), state.Size()));
  EXPECT_EQ(Bytes(plug.GetPreset(0)->mChunk), Bytes(state));
  // A size beyond the text gives zero bytes at the end.
  EXPECT_TRUE(plug.MakePresetFromBlob("Longer", text.data(), state.Size() + 5));
  const IStateChunk& longer = plug.GetPreset(1)->mChunk;
  ASSERT_EQ(longer.Size(), state.Size() + 5);
  for (int i = state.Size(); i < longer.Size(); ++i)
    EXPECT_EQ(longer.GetData()[i], 0);

  EXPECT_TRUE(plug.MakePresetFromChunk("Chunk", state));
  EXPECT_TRUE(plug.LoadPresetByName("Chunk"));
  EXPECT_EQ(plug.Values(), source.Values());
  EXPECT_FALSE(plug.LoadPresetByName(""));
  EXPECT_FALSE(plug.LoadPresetByName(nullptr));
  EXPECT_FALSE(plug.LoadPresetByName("chunk"));
}

TEST(CorePluginBase, ModifyAndRemovePresets)
{
  TestPlugin plug(4);
  plug.MakePreset("A", 0.1, 1, true, 1.0);
  plug.MakePreset("B", 0.2, 2, true, 2.0);
  ASSERT_TRUE(plug.LoadPreset(1));
  plug.SetValues(0.9, 4, 0, 9);
  plug.ModifyCurrentPreset("");
  EXPECT_STREQ(plug.GetPresetName(1), "B");
  plug.ModifyCurrentPreset("B2");
  EXPECT_STREQ(plug.GetPresetName(1), "B2");
  plug.SetValues(0, 0, 0, 0);
  ASSERT_TRUE(plug.LoadPreset(1));
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.9, 4, 0, 9}));

  plug.MakePreset("D", 0.4, 4, true, 4.0); // slot 2
  plug.RemoveUnusedPresets();              // slot 3 goes
  ASSERT_EQ(plug.NPresets(), 3);
  EXPECT_STREQ(plug.GetPresetName(2), "D");
}

// --- Parameter state ----------------------------------------------------------

TEST(CorePluginBase, ParamsRoundTripAndConstrain)
{
  TestPlugin a;
  a.SetValues(0.37, 3, 1, 4.2);
  IStateChunk c;
  c.Put(int32_t(99)); // data need not start at 0
  ASSERT_TRUE(a.SerializeParams(c));
  EXPECT_EQ(c.Size(), 4 + 8 * kNumTestParams);

  TestPlugin b;
  EXPECT_EQ(b.UnserializeParams(c, 4), c.Size());
  EXPECT_EQ(b.Values(), a.Values());
  EXPECT_EQ(b.allParamsChanged, 1);

  // Values are constrained on the way in.
  IStateChunk d;
  for (double v : {1.7, 2.6, 0.4, -3.0})
    d.Put(v);
  EXPECT_EQ(b.UnserializeParams(d, 0), d.Size());
  EXPECT_EQ(b.Values(), (std::vector<double>{1.0, 3.0, 0.0, 0.0}));
}

TEST(CorePluginBase, FailedParamRestoreChangesNothing)
{
  // Short data (the reader used to zero the parameter where data ran out),
  // a bad start, and values that are no numbers.
  TestPlugin plug;
  plug.SetValues(0.37, 3, 1, 4.2);
  const auto before = plug.Values();

  IStateChunk twoValues;
  twoValues.Put(0.1);
  twoValues.Put(2.0);
  IStateChunk withNaN;
  for (double v : {0.1, 2.0, std::nan(""), 1.0})
    withNaN.Put(v);
  IStateChunk withInf;
  for (double v : {0.1, 2.0, 1.0, HUGE_VAL})
    withInf.Put(v);
  IStateChunk full;
  for (double v : {0.1, 2.0, 1.0, 3.0})
    full.Put(v);

  EXPECT_EQ(plug.UnserializeParams(twoValues, 0), -1);
  EXPECT_EQ(plug.UnserializeParams(withNaN, 0), -1);
  EXPECT_EQ(plug.UnserializeParams(withInf, 0), -1);
  EXPECT_EQ(plug.UnserializeParams(full, -1), -1);
  EXPECT_EQ(plug.UnserializeParams(full, 1), -1);
  EXPECT_EQ(plug.UnserializeParams(full, INT_MAX - 8), -1);
  EXPECT_EQ(plug.Values(), before);
  EXPECT_EQ(plug.allParamsChanged, 0);
}

// --- Bank state ---------------------------------------------------------------

TEST(CorePluginBase, PresetBankLayout)
{
  TestPlugin plug(2);
  plug.MakePreset("A", 0.1, 1, true, 1.0);
  IStateChunk bank;
  ASSERT_TRUE(plug.SerializePresets(bank));
  // Slot 0: "A", flag 1, four doubles; slot 1: "empty", flag 0 and nothing else.
  ASSERT_EQ(bank.Size(), (4 + 1 + 1 + 32) + (4 + 5 + 1));
  const uint8_t* p = bank.GetData();
  EXPECT_EQ(0,
            std::memcmp(p,
                        "\x01\x00\x00\x00"
                        "A\x01",
                        6));
  double v;
  std::memcpy(&v, p + 6, 8);
  EXPECT_EQ(v, 0.1);
  EXPECT_EQ(0,
            std::memcmp(p + 38,
                        "\x05\x00\x00\x00"
                        "empty\x00",
                        10));
}

TEST(CorePluginBase, PresetBankRoundTrip)
{
  TestPlugin a(3);
  a.MakePreset("A", 0.1, 1, true, 1.0);
  a.MakePreset("B", 0.2, 2, false, 2.0);
  ASSERT_TRUE(a.LoadPreset(1));
  IStateChunk bank;
  ASSERT_TRUE(a.SerializePresets(bank));

  TestPlugin b(3);
  // b's own presets are replaced; the slot the bank marks empty keeps no state.
  for (const char* name : {"x", "y", "z"})
    b.MakePreset(name, 0.7, 3, false, 7.0);
  b.SetValues(0.9, 4, 1, 9);
  EXPECT_EQ(b.UnserializePresets(bank, 0), bank.Size());
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(b.GetPresetName(i), a.GetPresetName(i));
    EXPECT_EQ(b.GetPreset(i)->mInitialised, a.GetPreset(i)->mInitialised);
    EXPECT_EQ(Bytes(b.GetPreset(i)->mChunk), Bytes(a.GetPreset(i)->mChunk));
  }
  // b's current preset (0) is loaded at the end.
  EXPECT_EQ(b.Values(), (std::vector<double>{0.1, 1, 1, 1.0}));
}

TEST(CorePluginBase, FailedBankRestoreChangesNothing)
{
  TestPlugin a(3);
  a.MakePreset("A", 0.1, 1, true, 1.0);
  a.MakePreset("B", 0.2, 2, false, 2.0);
  a.MakePreset("C", 0.3, 3, true, 3.0);
  IStateChunk bank;
  ASSERT_TRUE(a.SerializePresets(bank));
  const auto bytes = Bytes(bank);

  TestPlugin b(3);
  b.MakePreset("mine", 0.6, 4, false, 6.0);
  b.SetValues(0.9, 4, 1, 9);
  const auto before = b.Take();

  // Every cut short of the whole bank fails; the earlier slots' states were
  // applied on the way and must be undone.
  for (size_t n = 0; n < bytes.size(); ++n)
  {
    EXPECT_EQ(b.UnserializePresets(ChunkOf(bytes, n), 0), -1) << n;
    ASSERT_TRUE(b.Take() == before) << n;
  }
  // A name length running off the end.
  auto corrupt = bytes;
  corrupt[0] = 0xFF;
  EXPECT_EQ(b.UnserializePresets(ChunkOf(corrupt, corrupt.size()), 0), -1);
  // A NaN inside the last slot's state.
  corrupt = bytes;
  const double nan = std::nan("");
  std::memcpy(corrupt.data() + corrupt.size() - 8, &nan, 8);
  EXPECT_EQ(b.UnserializePresets(ChunkOf(corrupt, corrupt.size()), 0), -1);
  EXPECT_TRUE(b.Take() == before);
}

namespace {

// A product whose state reader applies values one by one before it knows the
// data is complete, as a careless override might.
class CarelessPlugin : public TestPlugin
{
public:
  using TestPlugin::TestPlugin;
  int UnserializeState(const IStateChunk& chunk, int pos) override
  {
    for (int i = 0; i < NParams(); ++i)
    {
      double v = 0;
      pos = chunk.Get(&v, pos);
      if (pos < 0)
        return -1;
      GetParam(i)->Set(v);
    }
    return pos;
  }
};

} // namespace

TEST(CorePluginBase, FailedBankRestoreUndoesACarelessStateReader)
{
  TestPlugin a(2);
  a.MakePreset("A", 0.1, 1, true, 1.0);
  a.MakePreset("B", 0.2, 2, false, 2.0);
  IStateChunk bank;
  ASSERT_TRUE(a.SerializePresets(bank));
  const auto bytes = Bytes(bank);

  CarelessPlugin b(2);
  b.SetValues(0.9, 4, 1, 9);
  const auto before = b.Take();
  for (size_t n = 0; n < bytes.size(); ++n)
  {
    EXPECT_EQ(b.UnserializePresets(ChunkOf(bytes, n), 0), -1) << n;
    ASSERT_TRUE(b.Take() == before) << n;
  }
}
