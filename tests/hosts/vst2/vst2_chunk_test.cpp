// Program and bank chunks: the header, round trips through new instances, headerless data,
// every kind of broken chunk, which must be refused and change nothing, and a state that cannot
// be saved.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "plugkit/VST2/IPluginVST2.h"
#include "plugkit/VST2/VST2Entry.h"
#include "tests/hosts/vst2/Vst2TestSupport.h"

namespace vst2host {
namespace {

using Bytes = std::vector<unsigned char>;

using Vst2Chunk = Vst2ModuleTest;

Bytes GetChunk(Vst2Host& host, bool program)
{
  void* data = nullptr;
  const intptr_t size = host.Dispatch(vst2::effGetChunk, program ? 1 : 0, 0, &data);
  if (size <= 0 || !data)
    return {};
  const auto* bytes = static_cast<const unsigned char*>(data);
  return Bytes(bytes, bytes + size);
}

intptr_t SetChunk(Vst2Host& host, bool program, const Bytes& bytes)
{
  Bytes copy = bytes;
  return host.Dispatch(vst2::effSetChunk, program ? 1 : 0, static_cast<intptr_t>(copy.size()), copy.data());
}

TEST_F(Vst2Chunk, ProgramChunkAtDefaultsHasTheHeaderAndItsSize)
{
  Vst2Host host;
  host.Dispatch(vst2::effOpen);
  const Bytes program = GetChunk(host, true);
  ASSERT_EQ(program.size(), 839u);
  const Bytes header = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), program.begin()));
  const Bytes bank = GetChunk(host, false);
  ASSERT_GT(bank.size(), 8u);
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bank.begin()));
  EXPECT_EQ(host.Dispatch(vst2::effGetChunk, 1, 0, nullptr), 0);
}

TEST_F(Vst2Chunk, ProgramRoundTripIsByteIdenticalThroughANewInstance)
{
  Vst2Host a;
  a.OpenAndStart();
  a.Effect()->setParameter(a.Effect(), kMixerGain, 0.8f);
  a.Effect()->setParameter(a.Effect(), kDelayTimeLeft, 0.3f);
  const Bytes program = GetChunk(a, true);
  ASSERT_FALSE(program.empty());

  Vst2Host b;
  b.OpenAndStart();
  ASSERT_EQ(SetChunk(b, true, program), 1);
  EXPECT_EQ(GetChunk(b, true), program);
  EXPECT_EQ(b.Effect()->getParameter(b.Effect(), kMixerGain), a.Effect()->getParameter(a.Effect(), kMixerGain));

  // The host may hand back the very buffer the plug-in lent it.
  void* lent = nullptr;
  const intptr_t size = b.Dispatch(vst2::effGetChunk, 1, 0, &lent);
  ASSERT_EQ(b.Dispatch(vst2::effSetChunk, 1, size, lent), 1);
  EXPECT_EQ(GetChunk(b, true), program);
}

TEST_F(Vst2Chunk, BankRoundTripKeepsEveryProgramsNameAndValues)
{
  Vst2Host a;
  a.OpenAndStart();
  a.Dispatch(vst2::effSetProgram, 0, 3);
  a.Effect()->setParameter(a.Effect(), kMixerGain, 0.9f);
  char name[] = "Edited";
  a.Dispatch(vst2::effSetProgramName, 0, 0, name);
  const Bytes bank = GetChunk(a, false);
  ASSERT_FALSE(bank.empty());

  Vst2Host b;
  b.OpenAndStart();
  ASSERT_EQ(SetChunk(b, false, bank), 1);
  for (int p = 0; p < 19; ++p)
  {
    SCOPED_TRACE(p);
    EXPECT_EQ(AskText(b, vst2::effGetProgramNameIndexed, p, vst2::kVstMaxProgNameLen),
              AskText(a, vst2::effGetProgramNameIndexed, p, vst2::kVstMaxProgNameLen));
    a.Dispatch(vst2::effSetProgram, 0, p);
    b.Dispatch(vst2::effSetProgram, 0, p);
    EXPECT_EQ(GetChunk(b, true), GetChunk(a, true));
  }
}

TEST_F(Vst2Chunk, HeaderlessChunkAtIndexZeroReadsAsOneProgram)
{
  Vst2Host a;
  a.OpenAndStart();
  a.Effect()->setParameter(a.Effect(), kMixerGain, 0.7f);
  const Bytes program = GetChunk(a, true);
  const Bytes state(program.begin() + 8, program.end());

  Vst2Host b;
  b.OpenAndStart();
  ASSERT_EQ(SetChunk(b, false, state), 1);
  EXPECT_EQ(GetChunk(b, true), program);
  EXPECT_EQ(SetChunk(b, true, state), 1) << "and at index 1";
}

TEST_F(Vst2Chunk, BrokenChunksAreRefusedAndChangeNothing)
{
  Vst2Host host;
  host.OpenAndStart();
  host.Effect()->setParameter(host.Effect(), kMixerGain, 0.6f);
  const Bytes program = GetChunk(host, true);
  const Bytes bank = GetChunk(host, false);
  // The chunks as they were, asked again after every refusal.
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(GetChunk(host, true), program) << what;
    EXPECT_EQ(GetChunk(host, false), bank) << what;
  };

  for (bool asProgram : {true, false})
  {
    const Bytes& whole = asProgram ? program : bank;
    // Every truncation (a sample of lengths across the whole chunk, all of the first 64).
    for (size_t n = 1; n < whole.size(); n += (n < 64 ? 1 : 37))
    {
      ASSERT_EQ(SetChunk(host, asProgram, Bytes(whole.begin(), whole.begin() + static_cast<long>(n))), 0) << n;
      if (n % 97 == 1)
        unchanged("truncated");
    }
    unchanged("truncations");
  }

  // Broken JSON inside a well-formed frame: one byte of the text changed.
  Bytes broken = program;
  const size_t brace = 12; // the text's first character, after the header and its length
  ASSERT_EQ(broken[brace], '{');
  broken[brace] = '[';
  EXPECT_EQ(SetChunk(host, true, broken), 0);
  unchanged("broken JSON");

  // A header shorter than 8 bytes.
  EXPECT_EQ(SetChunk(host, true, Bytes(program.begin(), program.begin() + 5)), 0);
  EXPECT_EQ(SetChunk(host, false, Bytes(program.begin(), program.begin() + 7)), 0);
  unchanged("short header");

  // No data, no size, a negative size.
  Bytes copy = program;
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 1, static_cast<intptr_t>(copy.size()), nullptr), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 1, 0, copy.data()), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 1, -8, copy.data()), 0);
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 0, -1, copy.data()), 0);
  // A size no buffer can have (the plug-in must not try to read it).
  EXPECT_EQ(host.Dispatch(vst2::effSetChunk, 1, static_cast<intptr_t>(1) << 40, copy.data()), 0);
  unchanged("bad sizes");
}

/** A plug-in on the wrapper whose state can be made to fail part way through saving, as a
 * product's may when memory runs out: programs "First" (current) and "Second". */
class Unsavable : public plugkit::IPluginVST2
{
public:
  explicit Unsavable(const plugkit::InstanceInfo& info) : IPluginVST2(info, Config())
  {
    GetParam(0)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01);
    MakePreset("First", 0.25);
    MakePreset("Second", 0.5);
  }
  bool SerializeState(plugkit::IStateChunk& chunk) const override
  {
    if (!failSave)
      return IPluginVST2::SerializeState(chunk);
    chunk.Put(uint8_t{0x7F}); // what was written before the failure
    return false;
  }
  bool failSave = false;

private:
  static plugkit::PluginConfig Config()
  {
    plugkit::PluginConfig c = SmallPluginConfig("Unsavable");
    c.nPresets = 2;
    return c;
  }
};

vst2::AEffect* MakeUnsavable(vst2::audioMasterCallback audioMaster)
{
  return plugkit::CreateVST2Effect(
      audioMaster, [](const plugkit::InstanceInfo& info) -> plugkit::IPluginVST2* { return new Unsavable(info); });
}

Bytes StateOf(const plugkit::PresetSlot& slot)
{
  return Bytes(slot.mChunk.GetData(), slot.mChunk.GetData() + slot.mChunk.Size());
}

// Each request that stores the current state in the current program, made while the state
// cannot be saved: the program keeps its state, name and flag. A bank chunk is refused rather
// than handed over without that program's state (read back, the bank would take the next
// program's bytes for it); a program chunk set is still in effect.
TEST_F(Vst2Chunk, AStateThatCannotBeSavedLeavesTheProgramAsItWas)
{
  char renamed[] = "Renamed";
  const struct
  {
    const char* what;
    std::function<intptr_t(Vst2Host&, const Bytes& program)> request;
    intptr_t result;
  } cases[] = {
      {"a bank chunk asked for",
       [](Vst2Host& host, const Bytes&) {
         void* data = nullptr;
         return host.Dispatch(vst2::effGetChunk, 0, 0, &data);
       },
       0},
      {"the program renamed",
       [&renamed](Vst2Host& host, const Bytes&) { return host.Dispatch(vst2::effSetProgramName, 0, 0, renamed); }, 0},
      {"another program chosen", [](Vst2Host& host, const Bytes&) { return host.Dispatch(vst2::effSetProgram, 0, 1); },
       0},
      {"a program chunk set", [](Vst2Host& host, const Bytes& program) { return SetChunk(host, true, program); }, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Vst2Host host(&MakeUnsavable);
    ASSERT_NE(host.Effect(), nullptr);
    host.Dispatch(vst2::effOpen);
    auto& plug = *static_cast<Unsavable*>(plugkit::IPluginVST2::FromEffect(host.Effect()));
    host.Effect()->setParameter(host.Effect(), 0, 0.9f);
    const Bytes program = GetChunk(host, true);
    ASSERT_FALSE(program.empty());
    const plugkit::PresetSlot& first = *plug.GetPreset(0);
    const Bytes state = StateOf(first);
    ASSERT_FALSE(state.empty());

    plug.failSave = true;
    EXPECT_EQ(c.request(host, program), c.result);
    EXPECT_EQ(StateOf(first), state);
    EXPECT_STREQ(first.mName, "First");
    EXPECT_TRUE(first.mInitialised);
  }
}

} // namespace
} // namespace vst2host
