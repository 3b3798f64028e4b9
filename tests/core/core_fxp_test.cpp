// Preset program and bank files: exact bytes against golden files, round
// trips of the four forms, refusal of foreign, short or corrupt files, and
// loads into a plug-in whose state cannot be saved.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugkit/PresetFilesIO.h"
#include "tests/core/core_pluginbase_fixture.h"

using namespace plugkit;
using namespace plugkit::test;

namespace {

std::string DataPath(const char* name) { return std::string(PLUGKIT_SOURCE_DIR) + "/tests/core/data/" + name; }

std::string TempPath(const char* name) { return std::string(PLUGKIT_BINARY_DIR) + "/core_fxp_" + name; }

std::vector<uint8_t> ReadFile(const std::string& path)
{
  IStateChunk c;
  if (!ReadFileToChunk(path.c_str(), c))
    return {};
  return Bytes(c);
}

uint32_t BE32(const std::vector<uint8_t>& b, size_t at)
{
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
}

void SetBE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
  b[at] = uint8_t(v >> 24);
  b[at + 1] = uint8_t(v >> 16);
  b[at + 2] = uint8_t(v >> 8);
  b[at + 3] = uint8_t(v);
}

enum EForm
{
  kProgramChunk,
  kProgramValues,
  kBankChunk,
  kBankValues
};

struct FormInfo
{
  EForm form;
  const char* golden;
};

const FormInfo kForms[] = {
    {kProgramChunk, "zvcj_program_chunk.fxp"},
    {kProgramValues, "zvcj_program_values.fxp"},
    {kBankChunk, "zvcj_bank_chunk.fxb"},
    {kBankValues, "zvcj_bank_values.fxb"},
};

bool IsChunkForm(EForm f) { return f == kProgramChunk || f == kBankChunk; }
bool IsBank(EForm f) { return f == kBankChunk || f == kBankValues; }

std::vector<uint8_t> Make(const TestPlugin& plug, EForm form)
{
  IStateChunk c;
  const bool ok = IsBank(form) ? plug.MakeFxbBank(c) : plug.MakeFxpProgram(c);
  EXPECT_TRUE(ok);
  return Bytes(c);
}

bool Load(TestPlugin& plug, EForm form, const std::vector<uint8_t>& bytes, size_t n)
{
  const IStateChunk c = ChunkOf(bytes, n);
  return IsBank(form) ? plug.LoadFxbBankFromChunk(c) : plug.LoadFxpProgramFromChunk(c);
}

} // namespace

// --- Exact bytes --------------------------------------------------------------

TEST(CoreFxp, GoldenFiles)
{
  // Regenerate with PLUGKIT_WRITE_GOLDEN=1 after a deliberate format change;
  // tests/core/fxp_reader.py checks the files independently.
  const bool write = std::getenv("PLUGKIT_WRITE_GOLDEN") != nullptr;
  for (const FormInfo& f : kForms)
  {
    TestPlugin plug(3, IsChunkForm(f.form));
    MakeGoldenSetup(plug);
    const auto made = Make(plug, f.form);
    if (write)
    {
      ASSERT_TRUE(WriteChunkToFile(DataPath(f.golden).c_str(), ChunkOf(made, made.size())));
      continue;
    }
    const auto golden = ReadFile(DataPath(f.golden));
    ASSERT_FALSE(golden.empty()) << f.golden;
    EXPECT_EQ(made, golden) << f.golden;
  }
}

TEST(CoreFxp, ProgramChunkHeaderBytes)
{
  TestPlugin plug(3, true);
  MakeGoldenSetup(plug);
  const auto b = Make(plug, kProgramChunk);
  const size_t stateSize = 8 * kNumTestParams;
  ASSERT_EQ(b.size(), 60 + 8 + stateSize);
  EXPECT_EQ(0, std::memcmp(b.data(), "CcnK", 4));
  EXPECT_EQ(BE32(b, 4), b.size());
  EXPECT_EQ(0, std::memcmp(b.data() + 8, "FPCh", 4));
  EXPECT_EQ(BE32(b, 12), 1u);
  EXPECT_EQ(0, std::memcmp(b.data() + 16, "ZVCj", 4));
  EXPECT_EQ(BE32(b, 20), 10002u);
  EXPECT_EQ(BE32(b, 24), uint32_t(kNumTestParams));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 28)), "Crunch");
  for (size_t i = 28 + 6; i < 56; ++i)
    EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(BE32(b, 56), 8 + stateSize);
  const uint8_t marker[] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_EQ(0, std::memcmp(b.data() + 60, marker, 8));
  double gain;
  std::memcpy(&gain, b.data() + 68, 8);
  EXPECT_EQ(gain, 0.25);
}

TEST(CoreFxp, ValuesFormHoldsNormalisedBigEndianFloats)
{
  TestPlugin plug(3, false);
  MakeGoldenSetup(plug);
  const auto b = Make(plug, kProgramValues);
  ASSERT_EQ(b.size(), 56u + 4 * kNumTestParams);
  EXPECT_EQ(0, std::memcmp(b.data() + 8, "FxCk", 4));
  EXPECT_EQ(BE32(b, 4), 0u);
  // gain 0.25 of 0..1, mode 3 of 0..4, off, drive 2.5 of 0..10 on a square curve.
  const float expect[] = {0.25f, 0.75f, 0.0f, 0.5f};
  for (int i = 0; i < kNumTestParams; ++i)
  {
    const uint32_t u = BE32(b, 56 + 4 * size_t(i));
    float f;
    std::memcpy(&f, &u, 4);
    EXPECT_EQ(f, expect[i]) << i;
  }
}

TEST(CoreFxp, ProgramNameField)
{
  // 27 characters fill the field with one NUL; longer names are cut to 27.
  for (size_t len : {27u, 28u, 40u})
  {
    TestPlugin plug(1, true);
    plug.MakePreset(std::string(len, 'n').c_str(), 0.1, 1, true, 1.0);
    const auto b = Make(plug, kProgramChunk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 28)), std::string(27, 'n'));
    EXPECT_EQ(b[55], 0);
  }
  // A field without a NUL gives a 28-character name, and nothing beyond.
  TestPlugin src(1, true);
  src.MakePreset("x", 0.1, 1, true, 1.0);
  auto b = Make(src, kProgramChunk);
  std::memset(b.data() + 28, 'q', 28);
  TestPlugin dst(1, true);
  ASSERT_TRUE(Load(dst, kProgramChunk, b, b.size()));
  EXPECT_EQ(std::string(dst.GetPresetName(0)), std::string(28, 'q'));
}

// --- Round trips --------------------------------------------------------------

TEST(CoreFxp, RoundTripsOfAllFourFormsThroughFiles)
{
  for (const FormInfo& f : kForms)
  {
    SCOPED_TRACE(f.golden);
    const bool chunks = IsChunkForm(f.form);
    TestPlugin src(3, chunks);
    src.MakePreset("First", 0.13, 2, false, 3.3);
    src.MakePreset("Second", 0.87, 4, true, 9.1);
    src.MakePreset("Third", 0.5, 0, false, 0.0);
    ASSERT_TRUE(src.LoadPreset(1));
    src.SetValues(0.62, 1, 0, 4.4);
    src.ModifyCurrentPreset("Second edited");

    const std::string path = TempPath(f.golden);
    std::remove(path.c_str());
    TestPlugin dst(3, chunks);
    if (IsBank(f.form))
    {
      ASSERT_TRUE(src.SaveFxbBank(path.c_str()));
      ASSERT_TRUE(dst.LoadFxbBank(path.c_str()));
      for (int i = 0; i < 3; ++i)
      {
        EXPECT_STREQ(dst.GetPresetName(i), src.GetPresetName(i)) << i;
        EXPECT_TRUE(dst.GetPreset(i)->mInitialised);
      }
      // The values form stores floats; each preset comes back within float precision.
      for (int i = 0; i < 3; ++i)
      {
        ASSERT_TRUE(dst.LoadPreset(i));
        ASSERT_TRUE(src.LoadPreset(i));
        for (int p = 0; p < kNumTestParams; ++p)
          EXPECT_NEAR(dst.GetParam(p)->Value(), src.GetParam(p)->Value(), 1e-6) << i << " " << p;
      }
    }
    else
    {
      ASSERT_TRUE(src.SaveFxpProgram(path.c_str()));
      ASSERT_TRUE(dst.LoadFxpProgram(path.c_str()));
      EXPECT_STREQ(dst.GetPresetName(0), "Second edited");
      for (int p = 0; p < kNumTestParams; ++p)
        EXPECT_NEAR(dst.GetParam(p)->Value(), src.GetParam(p)->Value(), 1e-6) << p;
      // The loaded values are stored in the current preset.
      dst.SetValues(0, 0, 0, 0);
      ASSERT_TRUE(dst.LoadPreset(0));
      EXPECT_NEAR(dst.GetParam(kGain)->Value(), 0.62, 1e-6);
    }
    EXPECT_EQ(dst.hostPresetsChanged, 1);
    std::remove(path.c_str());
  }
}

TEST(CoreFxp, ValuesProgramLoadsIntoChunkPlugin)
{
  TestPlugin src(1, false);
  src.MakePreset("Vals", 0.25, 3, false, 2.5);
  src.LoadPreset(0);
  const auto b = Make(src, kProgramValues);
  TestPlugin dst(1, true);
  ASSERT_TRUE(Load(dst, kProgramValues, b, b.size()));
  EXPECT_EQ(dst.Values(), (std::vector<double>{0.25, 3, 0, 2.5}));
  EXPECT_STREQ(dst.GetPresetName(0), "Vals");
}

TEST(CoreFxp, ChunkProgramWithoutFrameworkMarker)
{
  TestPlugin src(1, true);
  src.SetValues(0.3, 2, 0, 7.0);
  auto b = Make(src, kProgramChunk);
  // Drop the marker and version: the state then starts at offset 60.
  b.erase(b.begin() + 60, b.begin() + 68);
  SetBE32(b, 56, BE32(b, 56) - 8);
  TestPlugin dst(1, true);
  ASSERT_TRUE(Load(dst, kProgramChunk, b, b.size()));
  EXPECT_EQ(dst.Values(), (std::vector<double>{0.3, 2, 0, 7.0}));
}

TEST(CoreFxp, ValuesProgramAppliesOnlyTheValuesItHolds)
{
  TestPlugin src(1, false);
  src.SetValues(0.25, 3, 0, 2.5);
  const auto b = Make(src, kProgramValues);
  TestPlugin dst(1, false);
  dst.SetValues(0.9, 1, 1, 9.0);
  // Two values and a stray byte.
  ASSERT_TRUE(Load(dst, kProgramValues, b, 56 + 8 + 1));
  EXPECT_EQ(dst.Values(), (std::vector<double>{0.25, 3, 1, 9.0}));
}

// --- Refusals -----------------------------------------------------------------

TEST(CoreFxp, ForeignShortAndCorruptFilesChangeNothing)
{
  for (const FormInfo& f : kForms)
  {
    SCOPED_TRACE(f.golden);
    const bool chunks = IsChunkForm(f.form);
    TestPlugin src(3, chunks);
    MakeGoldenSetup(src);
    const auto good = Make(src, f.form);

    TestPlugin dst(3, chunks);
    dst.MakePreset("mine", 0.6, 4, false, 6.0);
    dst.LoadPreset(0);
    dst.SetValues(0.9, 1, 1, 9.0);
    const auto before = dst.Take();
    auto expectUnchanged = [&](const std::vector<uint8_t>& bytes, size_t n, const char* what) {
      EXPECT_FALSE(Load(dst, f.form, bytes, n)) << what << " " << n;
      EXPECT_TRUE(dst.Take() == before) << what << " " << n;
      EXPECT_EQ(dst.hostPresetsChanged, 0) << what << " " << n;
    };

    // Another plug-in's file.
    TestPlugin other(3, chunks, kOtherUniqueId);
    MakeGoldenSetup(other);
    const auto foreign = Make(other, f.form);
    expectUnchanged(foreign, foreign.size(), "foreign id");

    // Every truncation (a values-form program legitimately applies the values
    // it holds, so only its header is cut there).
    const size_t cutEnd = f.form == kProgramValues ? 56 : good.size();
    for (size_t n = 0; n < cutEnd; ++n)
      expectUnchanged(good, n, "truncated");

    // Broken header fields.
    auto bad = good;
    bad[0] = 'X';
    expectUnchanged(bad, bad.size(), "chunk magic");
    bad = good;
    bad[11] = 'x';
    expectUnchanged(bad, bad.size(), "format magic");
    if (!IsBank(f.form))
    {
      bad = good;
      SetBE32(bad, 12, 2);
      expectUnchanged(bad, bad.size(), "format version");
    }
  }
}

TEST(CoreFxp, CorruptValuesAndProgramListsChangeNothing)
{
  TestPlugin src(3, false);
  MakeGoldenSetup(src);
  const auto program = Make(src, kProgramValues);
  const auto bank = Make(src, kBankValues);

  TestPlugin dst(3, false);
  dst.MakePreset("mine", 0.6, 4, false, 6.0);
  dst.LoadPreset(0);
  const auto before = dst.Take();
  auto refuse = [&](EForm form, const std::vector<uint8_t>& bytes, const char* what) {
    EXPECT_FALSE(Load(dst, form, bytes, bytes.size())) << what;
    EXPECT_TRUE(dst.Take() == before) << what;
  };

  auto bad = program;
  SetBE32(bad, 56 + 4, 0x7FC00000u); // NaN
  refuse(kProgramValues, bad, "NaN value");

  const size_t second = 156 + 56 + 4 * kNumTestParams; // second program in the bank
  bad = bank;
  SetBE32(bad, second + 24, kNumTestParams + 1);
  refuse(kBankValues, bad, "parameter count of a later program");
  bad = bank;
  std::memcpy(bad.data() + second + 8, "FPCh", 4);
  refuse(kBankValues, bad, "format of a later program");
  bad = bank;
  SetBE32(bad, bank.size() - 4, 0x7F800000u); // +inf in the last program
  refuse(kBankValues, bad, "infinite value");
  bad = bank;
  SetBE32(bad, 24, 0xFFFFFFFFu);
  refuse(kBankValues, bad, "negative program count");
  bad = bank;
  bad.resize(bank.size() - 1);
  refuse(kBankValues, bad, "last value cut");
}

TEST(CoreFxp, BankProgramCountIsBoundedByPresets)
{
  TestPlugin src(3, false);
  MakeGoldenSetup(src);
  auto bank = Make(src, kBankValues);
  SetBE32(bank, 24, 0x7FFFFFFFu);
  TestPlugin dst(2, false); // fewer presets than the bank holds
  ASSERT_TRUE(Load(dst, kBankValues, bank, bank.size()));
  EXPECT_STREQ(dst.GetPresetName(0), "Crunch");
  EXPECT_STREQ(dst.GetPresetName(1), "Clean");
  EXPECT_EQ(dst.Values(), (std::vector<double>{0.25, 3, 0, 2.5}));
}

TEST(CoreFxp, ChunkFormsNeedAChunkPlugin)
{
  // A plug-in without state chunks cannot read an opaque block.
  TestPlugin src(3, true);
  MakeGoldenSetup(src);
  TestPlugin dst(3, false);
  const auto before = dst.Take();
  for (EForm form : {kProgramChunk, kBankChunk})
  {
    const auto b = Make(src, form);
    EXPECT_FALSE(Load(dst, form, b, b.size()));
  }
  EXPECT_TRUE(dst.Take() == before);
}

namespace {

// A plug-in whose state can be made to fail part way through saving, as a
// product's may when memory runs out: always, or only while the gain holds
// one value (so that a bank's later program fails after earlier ones saved).
class UnsavablePlugin : public TestPlugin
{
public:
  using TestPlugin::TestPlugin;
  bool SerializeState(IStateChunk& chunk) const override
  {
    if (!failSave && GetParam(kGain)->Value() != failWithGain)
      return TestPlugin::SerializeState(chunk);
    chunk.Put(uint8_t{0x7F}); // what was written before the failure
    return false;
  }
  bool failSave = false;
  double failWithGain = -1.0;
};

} // namespace

// A file loaded while the state cannot be saved into a preset: every slot
// keeps its state, name and flag (an empty one is not left marked as holding
// a state it never got), and a program's values are in effect all the same.
// A bank's programs cannot be held as presets: its load fails, and the values
// are those from before it too.
TEST(CoreFxp, LoadsWhileTheStateCannotBeSavedLeaveThePresetsAsTheyWere)
{
  const struct
  {
    EForm form;
    bool currentHoldsAPreset;
    bool loads;
  } cases[] = {
      {kProgramChunk, true, true}, {kProgramValues, true, true}, {kProgramChunk, false, true},
      {kBankValues, true, false},  {kBankValues, false, false},  {kBankChunk, true, false},
      {kBankChunk, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(kForms[c.form].golden) + (c.currentHoldsAPreset ? ", into a preset" : ", into empty"));
    const bool chunks = IsChunkForm(c.form);
    TestPlugin src(3, chunks);
    MakeGoldenSetup(src);
    const auto file = Make(src, c.form);

    UnsavablePlugin dst(3, chunks);
    if (c.currentHoldsAPreset)
    {
      dst.MakePreset("mine", 0.6, 4, false, 6.0);
      ASSERT_TRUE(dst.LoadPreset(0));
    }
    const auto before = dst.Take();
    dst.failSave = true;
    EXPECT_EQ(Load(dst, c.form, file, file.size()), c.loads);
    const auto after = dst.Take();
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.initialised, before.initialised);
    EXPECT_EQ(after.states, before.states);
    if (!IsBank(c.form))
    {
      EXPECT_EQ(dst.Values(), src.Values()) << "the program's values";
    }
    if (!c.loads)
    {
      EXPECT_EQ(after.values, before.values);
      EXPECT_EQ(after.current, before.current);
      EXPECT_EQ(dst.hostPresetsChanged, 0);
    }
  }
}

// A bank whose second program cannot be stored, after the first was applied
// and stored: the load fails with no program of the bank kept.
TEST(CoreFxp, BanksFailingAtALaterProgramChangeNothing)
{
  for (EForm form : {kBankChunk, kBankValues})
  {
    SCOPED_TRACE(kForms[form].golden);
    const bool chunks = IsChunkForm(form);
    TestPlugin src(3, chunks);
    MakeGoldenSetup(src);
    const auto file = Make(src, form);

    UnsavablePlugin dst(3, chunks);
    dst.MakePreset("mine", 0.6, 4, false, 6.0);
    ASSERT_TRUE(dst.LoadPreset(0));
    dst.failWithGain = 0.5; // the second program, "Clean"
    const auto before = dst.Take();
    EXPECT_FALSE(Load(dst, form, file, file.size()));
    EXPECT_TRUE(dst.Take() == before);
    EXPECT_EQ(dst.hostPresetsChanged, 0);
  }
}

// Presets filled with the current state at start: a state that cannot be
// saved leaves the slots empty rather than holding a cut state.
TEST(CoreFxp, PresetsFilledWhileTheStateCannotBeSavedStayEmpty)
{
  UnsavablePlugin plug(3, true);
  plug.failSave = true;
  plug.FillAllEmptyPresets();
  const auto after = plug.Take();
  EXPECT_EQ(after.initialised, std::vector<bool>(3, false));
  EXPECT_EQ(after.states, std::vector<std::vector<uint8_t>>(3));
}

TEST(CoreFxp, PathsAndFiles)
{
  TestPlugin plug(1, true);
  EXPECT_FALSE(plug.SaveFxpProgram(nullptr));
  EXPECT_FALSE(plug.SaveFxpProgram(""));
  EXPECT_FALSE(plug.SaveFxbBank(""));
  EXPECT_FALSE(plug.LoadFxpProgram(nullptr));
  EXPECT_FALSE(plug.LoadFxbBank(""));
  EXPECT_FALSE(plug.LoadFxpProgram(TempPath("does_not_exist.fxp").c_str()));
  EXPECT_FALSE(plug.SaveFxpProgram((std::string(PLUGKIT_BINARY_DIR) + "/no_such_dir/x.fxp").c_str()));

  // A UTF-8 path with characters outside ASCII.
  const std::string path = TempPath("pr\xC3\xA9set \xE2\x99\xAB.fxp");
  plug.SetValues(0.3, 2, 0, 7.0);
  ASSERT_TRUE(plug.SaveFxpProgram(path.c_str()));
  TestPlugin dst(1, true);
  ASSERT_TRUE(dst.LoadFxpProgram(path.c_str()));
  EXPECT_EQ(dst.Values(), plug.Values());
  std::remove(path.c_str());
}
