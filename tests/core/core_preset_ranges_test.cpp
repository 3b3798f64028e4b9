// Parameter range and group helpers, preset source dumps.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "plugkit/Base64.h"
#include "plugkit/PresetFilesIO.h"
#include "tests/core/core_pluginbase_fixture.h"
#include "core_param_locale.h"

using namespace plugkit;
using namespace plugkit::test;

namespace {

// The test plug-in with its parameters in groups "a" (0, 2, 3) and "b" (1).
class GroupPlugin : public TestPlugin
{
public:
  // Re-initialises each of the test plug-in's four parameters with a group as the last argument,
  // so indices 0, 2 and 3 fall in "a" and index 1 in "b"; the defaults 0.5, 1, true and 5.0 are
  // what the DefaultParamValues checks below expect.
  GroupPlugin() : TestPlugin(1)
  {
    GetParam(kGain)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01, "", 0, "a");
    GetParam(kMode)->InitInt("Mode", 1, 0, 4, "", 0, "b");
    GetParam(kOn)->InitBool("On", true, "", 0, "a");
    GetParam(kDrive)->InitDouble("Drive", 5.0, 0.0, 10.0, 0.1, "", 0, "a");
  }
};

// Returns an empty string when ReadFileToChunk fails, so a file that was never written fails the
// comparisons instead of stopping the test.
std::string ReadText(const std::string& path)
{
  IStateChunk c;
  if (!ReadFileToChunk(path.c_str(), c))
    return "";
  std::string s(reinterpret_cast<const char*>(c.GetData()), static_cast<size_t>(c.Size()));
  // Text mode on Windows writes CR LF.
  std::string out;
  for (char ch : s)
    if (ch != '\r')
      out += ch;
  return out;
}

// Files go under the build tree, and each test removes its file before and after use so earlier
// runs add nothing.
std::string TempPath(const char* name) { return std::string(PLUGKIT_BINARY_DIR) + "/core_preset_" + name; }

} // namespace

TEST(CoreParamRanges, IterationCoversTheRangeOrGroup)
{
  GroupPlugin plug;
  std::vector<int> seen;
  auto record = [&](int i, IParam&) { seen.push_back(i); };
  // A start above the end visits nothing.
  plug.ForEachParamInRange(2, 1, record);
  EXPECT_TRUE(seen.empty());
  plug.ForEachParamInRange(-5, 99, record); // clipped to the parameters
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
  seen.clear();
  plug.ForEachParamInGroup("a", record);
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 3}));
  seen.clear();
  // Group names match case by case: "A" is not "a".
  plug.ForEachParamInGroup("A", record);
  EXPECT_TRUE(seen.empty());
}

TEST(CoreParamRanges, CopyDefaultAndClone)
{
  GroupPlugin plug;
  // Groups of three ("a") and one ("b"): one pair.
  plug.SetValues(0.8, 3, 1, 7.0);
  // Members pair in index order, so gain (0.8) goes to mode, the only member of "b"; the other two
  // members of "a" have no partner.
  plug.CopyParamValues("a", "b");
  EXPECT_EQ(plug.GetParam(kMode)->Value(), 1.0); // 0.8 rounded to the int step
  // Range copy, constrained by the destination: drive 7 into gain (0..1).
  plug.CopyParamValues(kDrive, kGain, 1);
  EXPECT_EQ(plug.GetParam(kGain)->Value(), 1.0);

  // Only group "a" (gain, on, drive) returns to its defaults; mode already holds 1 from the copy
  // above.
  plug.DefaultParamValues("a");
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.5, 1, 1, 5.0}));
  plug.SetValues(0.1, 4, 0, 1.0);
  // Resets mode and on (indices 1 and 2) and leaves gain at 0.1 and drive at 1.0.
  plug.DefaultParamValues(1, 2);
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.1, 1, 1, 1.0}));
  plug.DefaultParamValues();
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.5, 1, 1, 5.0}));

  // Covers indices 0 to 3, and %i takes 1 at the first, so index 0 becomes "Band 1" and index 3
  // "Band 4"; each starts at 2.0 in group "eq".
  plug.InitNumberedParams(0, 3, 1, "Band %i", 2.0, 0.0, 10.0, 0.5, "dB", 0, "eq");
  EXPECT_STREQ(plug.GetParam(0)->GetName(), "Band 1");
  EXPECT_STREQ(plug.GetParam(3)->GetName(), "Band 4");
  EXPECT_STREQ(plug.GetParam(3)->GetGroup(), "eq");
  EXPECT_EQ(plug.GetParam(2)->Value(), 2.0);

  plug.GetParam(0)->Set(6.5);
  plug.GetParam(1)->Set(8.0);
  // Copies indices 0 and 1 onto 2 and 3 with values, puts "Copy" where the name has "Band" and
  // gives the copies group "eq2": "Band 1" at 0 becomes "Copy 1" at 2, holding 6.5.
  plug.CloneParamRange(0, 1, 2, "Band", "Copy", "eq2");
  EXPECT_STREQ(plug.GetParam(2)->GetName(), "Copy 1");
  EXPECT_STREQ(plug.GetParam(3)->GetName(), "Copy 2");
  EXPECT_STREQ(plug.GetParam(3)->GetGroup(), "eq2");
  EXPECT_EQ(plug.GetParam(2)->Value(), 6.5);
  EXPECT_EQ(plug.GetParam(3)->Value(), 8.0);
}

TEST(CoreParamRanges, GroupCopyPairsInIndexOrder)
{
  // Interleaved groups of three ("src") and two ("dst"): two values copied.
  class FivePlugin : public IPluginBase
  {
  public:
    FivePlugin() : IPluginBase(5, 0)
    {
      const char* groups[] = {"src", "dst", "src", "dst", "src"};
      for (int i = 0; i < 5; ++i)
        GetParam(i)->InitDouble("P", 0.0, 0.0, 10.0, 0.5, "", 0, groups[i]);
    }
    void BeginParamEditFromUI(int) override {}
    void EndParamEditFromUI(int) override {}
  };
  FivePlugin plug;
  for (int i = 0; i < 5; ++i)
    plug.GetParam(i)->Set(i + 0.5);
  // "src" is 0, 2, 4 and "dst" is 1, 3: 0 goes to 1 and 2 goes to 3, and 4 has no partner, giving
  // 0.5, 0.5, 2.5, 2.5, 4.5.
  plug.CopyParamValues("src", "dst");
  const double expect[] = {0.5, 0.5, 2.5, 2.5, 4.5};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(plug.GetParam(i)->Value(), expect[i]) << i;
}

TEST(CoreParamRanges, RandomValuesAreFifteenBitAndRepeatable)
{
  GroupPlugin a;
  a.SetRandomSeed(1234);
  // Starts outside any 15-bit value, so both ends must be reached by a draw.
  int lo = 1 << 20, hi = -1;
  for (int i = 0; i < 200000; ++i)
  {
    const int r = a.NextRandom15();
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 32767);

  GroupPlugin b, c;
  b.SetRandomSeed(99);
  c.SetRandomSeed(99);
  b.RandomiseParamValues();
  c.RandomiseParamValues();
  // The same seed gives the same values.
  EXPECT_EQ(b.Values(), c.Values());
  // Normalised values stay below 1: drive (0..10, step 0.1) never reaches 10
  // unless rounding takes it there, and every value is in range.
  for (int k = 0; k < 100; ++k)
  {
    b.RandomiseParamValues("a");
    // c is not randomised again, so its mode is the value b had before the group calls.
    EXPECT_EQ(b.GetParam(kMode)->Value(), c.GetParam(kMode)->Value()); // group "b" untouched
    for (int i = 0; i < b.NParams(); ++i)
    {
      const IParam* p = b.GetParam(i);
      EXPECT_GE(p->Value(), p->GetMin());
      EXPECT_LE(p->Value(), p->GetMax());
    }
  }
  GroupPlugin d;
  d.SetRandomSeed(100);
  d.RandomiseParamValues(0, 0);
  // Reseeding b restarts its sequence, so the check compares seeds 99 and 100 on index 0 alone.
  b.SetRandomSeed(99);
  b.RandomiseParamValues(0, 0);
  EXPECT_NE(d.GetParam(0)->Value(), b.GetParam(0)->Value());
}

TEST(CorePresetSource, ValueTexts)
{
  TestPlugin plug;
  StringBuf t;
  struct Case
  {
    int param;
    double value;
    const char* text;
  };
  // On is true from 0.5 up; mode is cut toward zero (3.9 to 3, -2.5 to -2) and 1e300 stops at the
  // largest int; doubles take six decimals.
  const Case cases[] = {
      {kOn, 0.5, "true"},           {kOn, 0.49, "false"},      {kMode, 3.9, "3"},
      {kMode, -2.5, "-2"},          {kGain, 0.25, "0.250000"}, {kDrive, -1.0 / 3, "-0.333333"},
      {kMode, 1e300, "2147483647"},
  };
  for (const Case& k : cases)
  {
    IPluginBase::ParamValueSourceText(*plug.GetParam(k.param), k.value, t);
    EXPECT_STREQ(t.Get(), k.text) << k.value;
  }
}

TEST(CorePresetSource, DumpsAppendLines)
{
  TestPlugin plug(2);
  plug.MakePreset("Crunch", 0.25, 3, false, 2.5);
  ASSERT_TRUE(plug.LoadPreset(0));
  const std::string path = TempPath("source.txt");
  std::remove(path.c_str());

  plug.WritePresetSource(path.c_str());
  // The second call appends, so the file holds the line twice.
  plug.WritePresetSource(path.c_str());
  const char* line = "MakePreset(\"Crunch\", 0.250000, 3, false, 2.500000);\n";
  EXPECT_EQ(ReadText(path), std::string(line) + line);
  std::remove(path.c_str());

  const char* ids[] = {"kGain", "kMode", "kOn", nullptr};
  // The list stops at nullptr after three names, so the fourth parameter is written by its index,
  // 3, and 4 counts the pairs written.
  plug.WritePresetFromNamedParamsSource(path.c_str(), ids);
  EXPECT_EQ(ReadText(path),
            "  MakePresetFromNamedParams(\"Crunch\", 4,\n"
            "    kGain, 0.250000,\n"
            "    kMode, 3,\n"
            "    kOn, false,\n"
            "    3, 2.500000);\n");
  std::remove(path.c_str());

  // A name that would break the source line is escaped.
  plug.ModifyCurrentPreset("say \"hi\" \\");
  plug.WritePresetSource(path.c_str());
  EXPECT_EQ(ReadText(path), "MakePreset(\"say \\\"hi\\\" \\\\\", 0.250000, 3, false, 2.500000);\n");
  std::remove(path.c_str());

  // Nothing happens for a path that cannot be opened.
  plug.WritePresetSource("");
  plug.WritePresetSource((std::string(PLUGKIT_BINARY_DIR) + "/no_such_dir/x.txt").c_str());
}

TEST(CorePresetSource, BlobDumpHoldsStatesOfAnySize)
{
  // A state far beyond what a fixed 2048-character text could hold.
  TestPlugin plug(1);
  IStateChunk state;
  // 5000 bytes, each i * 7 wrapped to a byte.
  for (int i = 0; i < 5000; ++i)
    state.Put(static_cast<uint8_t>(i * 7));
  ASSERT_TRUE(plug.MakePresetFromChunk("Big", state));
  const std::string path = TempPath("blob.txt");
  std::remove(path.c_str());
  plug.WritePresetBlobSource(path.c_str());
  const std::string text = ReadText(path);
  std::remove(path.c_str());

  const std::string head = "MakePresetFromBlob(\"Big\", \"";
  const std::string tail = "\", 5000);\n";
  ASSERT_GT(text.size(), head.size() + tail.size());
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  const std::string b64 = text.substr(head.size(), text.size() - head.size() - tail.size());
  // Base64 makes 4 characters of each 3 bytes, rounded up: 4 * 1667 = 6668.
  EXPECT_EQ(b64.size(), size_t(4 * ((5000 + 2) / 3)));

  // And the line recreates the preset.
  TestPlugin again(1);
  // Decoding the text with the byte count 5000 must give the same chunk back.
  ASSERT_TRUE(again.MakePresetFromBlob("Big", b64.c_str(), 5000));
  EXPECT_EQ(Bytes(again.GetPreset(0)->mChunk), Bytes(state));
}

TEST(CorePresetSource, NumbersIgnoreTheProcessLocale)
{
  // SetCommaLocale reports whether a locale with a decimal comma was set; without one the test
  // cannot show anything.
  if (!plugkit_test::SetCommaLocale())
    GTEST_SKIP() << "no locale with a decimal comma on this system";
  StringBuf t;
  TestPlugin plug;
  IPluginBase::ParamValueSourceText(*plug.GetParam(kGain), 0.25, t);
  // The text was made under the comma locale; "C" is restored before the check so later tests run
  // as before.
  std::setlocale(LC_ALL, "C");
  EXPECT_STREQ(t.Get(), "0.250000");
}
