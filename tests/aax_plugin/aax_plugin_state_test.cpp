// The AAX state chunk: the product's whole JSON state under 'ZVCj'; sizes that follow the
// values; a round trip; and records that are not a whole state changing nothing.

#include <cstring>
#include <string>

#include "tests/aax_plugin/aax_plugin_fixture.h"

namespace korvel::test::aax {
namespace {

TEST(AAXPluginState, OneChunkOfTheProductsStateAtDefaults)
{
  AAXInstance a;
  a.Init();
  int32_t count = 0;
  EXPECT_EQ(a.iface->CountStateChunks(&count), 0);
  EXPECT_EQ(count, 1);
  uint32_t id = 1;
  EXPECT_EQ(a.iface->GetStateChunkIDAt(0, &id), 0);
  EXPECT_EQ(id, kChunkId);
  EXPECT_EQ(a.iface->GetStateChunkIDAt(1, &id), AAX_ERROR_INVALID_CHUNK_INDEX);
  EXPECT_EQ(id, 0u);
  uint32_t size = 7;
  EXPECT_EQ(a.iface->MeasureStateChunk(0x656C636Bu /* 'elck' */, &size), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
  EXPECT_EQ(size, 831u);
}

TEST(AAXPluginState, RoundTripReportsEveryValueOnceInIndexOrder)
{
  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("7", 0.25, 0), 0);
  ASSERT_EQ(a.iface->ApplyHostParameterValue("14", 0.5, 0), 0);
  std::vector<uint8_t> saved = a.SaveChunk();
  const std::vector<double> values = Values(*a.plug);
  bool equal = false;
  EXPECT_EQ(a.iface->MatchStateChunk(AAXInstance::Record(saved), &equal), 0);
  EXPECT_TRUE(equal) << "an identical state matches";

  AAXInstance b;
  b.Init();
  EXPECT_EQ(b.iface->MatchStateChunk(AAXInstance::Record(saved), &equal), 0);
  EXPECT_FALSE(equal);
  b.host.ClearCalls();
  EXPECT_EQ(b.iface->ApplyStateChunk(kChunkId, AAXInstance::Record(saved)), 0);
  EXPECT_EQ(Values(*b.plug), values);
  const auto posted = b.host.CallsTo("AutomationDelegate", kSlotValueRequest);
  ASSERT_EQ(posted.size(), 21u);
  for (int i = 0; i < 21; ++i)
    EXPECT_EQ(posted[static_cast<size_t>(i)].args[0].text, std::to_string(i + 1));
  EXPECT_EQ(b.iface->MatchStateChunk(AAXInstance::Record(saved), &equal), 0);
  EXPECT_TRUE(equal);
}

// Automation between the host's measuring and filling lengthens a value's digits: the fill
// gives the state measured, which fits the record exactly, never a refusal (a lost save).
TEST(AAXPluginState, AStateThatGrewSinceMeasuredIsWrittenAsMeasured)
{
  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("2", 0.5, 0), 0);
  const std::vector<double> measuredValues = Values(*a.plug);
  uint32_t size = 0;
  ASSERT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
  ASSERT_EQ(a.iface->ApplyHostParameterValue("2", 0.123456789012345, 0), 0);

  // The record holds exactly what was measured; ASan sees a byte written past it.
  std::vector<uint8_t> bytes(kChunkHeader + size, 0xAB);
  AAXInstance::Record(bytes)->fChunkID = kChunkId;
  ASSERT_EQ(a.iface->FillStateChunk(kChunkId, AAXInstance::Record(bytes)), 0);
  EXPECT_EQ(AAXInstance::Record(bytes)->fSize, static_cast<int32_t>(size));

  AAXInstance b;
  b.Init();
  EXPECT_EQ(b.iface->ApplyStateChunk(kChunkId, AAXInstance::Record(bytes)), 0);
  EXPECT_EQ(Values(*b.plug), measuredValues) << "the state as measured";

  // The text had grown: measured now, it is longer, and the next fill gives it whole.
  std::vector<uint8_t> now = a.SaveChunk();
  EXPECT_GT(AAXInstance::Record(now)->fSize, static_cast<int32_t>(size));
}

// A plug-in on the wrapper whose state is a text the test sets; its serialization can be made
// to fail, as a product's does when memory runs out.
class TextStatePlug : public plugkit::IPluginAAX
{
public:
  TextStatePlug() : IPluginAAX(plugkit::InstanceInfo(), Config())
  {
    GetParam(0)->InitDouble("Gain", 0.5, 0.0, 1.0, 0.01);
  }
  bool SerializeState(plugkit::IStateChunk& chunk) const override
  {
    const int size = static_cast<int>(text.size());
    return !failing && chunk.PutBytes(text.data(), size) == size;
  }

  std::string text = "the state measured first";
  bool failing = false;

private:
  static plugkit::PluginConfig Config()
  {
    plugkit::PluginConfig c;
    c.nParams = 1;
    c.nPresets = 1;
    c.ioConfigString = "1-2";
    c.pluginName = "Text state";
    c.productName = "Text state";
    c.mfrName = "Test";
    c.uniqueId = static_cast<int32_t>(kChunkId);
    return c;
  }
};

std::string ChunkText(std::vector<uint8_t>& bytes)
{
  const AAX_SPlugInChunk* record = AAXInstance::Record(bytes);
  return std::string(record->fData, static_cast<size_t>(record->fSize));
}

// A state that cannot be serialized fails the measure: no size is reported, and the state
// measured before is forgotten, so a fill before the next measure writes nothing rather than
// that earlier state (the host would keep it as the session's).
TEST(AAXPluginState, AFailedMeasureReportsNoSizeAndLeavesNothingToFill)
{
  auto* made = new TextStatePlug;
  AAXInstance a(static_cast<AAX_IEffectParameters*>(made), true);
  a.Init();
  uint32_t size = 0;
  ASSERT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
  ASSERT_EQ(size, made->text.size());
  made->text = "a state grown longer than the one measured";
  made->failing = true;
  uint32_t failedSize = 7;
  EXPECT_EQ(a.iface->MeasureStateChunk(kChunkId, &failedSize), AAX_ERROR_INCORRECT_CHUNK_SIZE);
  EXPECT_EQ(failedSize, 0u);

  // A record of the earlier measure's size, filled while the state still fails and once it
  // serializes again: nothing is written into it.
  for (const bool failing : {true, false})
  {
    made->failing = failing;
    std::vector<uint8_t> bytes(kChunkHeader + size, 0xAB);
    EXPECT_NE(a.iface->FillStateChunk(kChunkId, AAXInstance::Record(bytes)), 0) << "failing " << failing;
    for (size_t i = 0; i < bytes.size(); ++i)
      ASSERT_EQ(bytes[i], 0xAB) << "failing " << failing << ", written at " << i;
  }

  // Measured again, the state as it is now.
  std::vector<uint8_t> now = a.SaveChunk();
  EXPECT_EQ(ChunkText(now), made->text);
}

TEST(AAXPluginState, AStateThatShrankSinceMeasuredIsWrittenWithItsRealSize)
{
  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("2", 0.123456789, 0), 0);
  uint32_t size = 0;
  ASSERT_EQ(a.iface->MeasureStateChunk(kChunkId, &size), 0);
  // Automation between the host's measuring and filling shortens the value's digits.
  ASSERT_EQ(a.iface->ApplyHostParameterValue("2", 0.5, 0), 0);
  std::vector<uint8_t> bytes(kChunkHeader + size, 0xAB);
  AAXInstance::Record(bytes)->fChunkID = kChunkId;
  ASSERT_EQ(a.iface->FillStateChunk(kChunkId, AAXInstance::Record(bytes)), 0);
  const int32_t written = AAXInstance::Record(bytes)->fSize;
  EXPECT_LT(written, static_cast<int32_t>(size));

  // Exactly the current state, which restores elsewhere.
  std::vector<uint8_t> now = a.SaveChunk();
  ASSERT_EQ(AAXInstance::Record(now)->fSize, written);
  EXPECT_EQ(
      std::memcmp(AAXInstance::Record(now)->fData, AAXInstance::Record(bytes)->fData, static_cast<size_t>(written)), 0);
  AAXInstance b;
  b.Init();
  EXPECT_EQ(b.iface->ApplyStateChunk(kChunkId, AAXInstance::Record(bytes)), 0);
  EXPECT_EQ(Values(*b.plug), Values(*a.plug));
}

// Records that are no whole state: each is refused and changes nothing.
TEST(AAXPluginState, CorruptRecordsAreRefusedAndChangeNothing)
{
  AAXInstance good;
  good.Init();
  std::vector<uint8_t> saved = good.SaveChunk();
  const int32_t fullSize = AAXInstance::Record(saved)->fSize;
  const uint8_t* data = reinterpret_cast<const uint8_t*>(AAXInstance::Record(saved)->fData);
  std::string garbled(reinterpret_cast<const char*>(data), static_cast<size_t>(fullSize));
  garbled[30] = '#';
  const uint8_t zeros[8] = {};
  const double raw[20] = {};

  struct Case
  {
    const char* name;
    std::vector<uint8_t> record;
  };
  const std::vector<Case> cases = {
      {"negative size", AAXInstance::MakeRecord(data, 16, -5)},
      {"empty", AAXInstance::MakeRecord(nullptr, 0, 0)},
      {"four zero bytes", AAXInstance::MakeRecord(zeros, 4, 4)},
      {"eight zero bytes", AAXInstance::MakeRecord(zeros, 8, 8)},
      {"20 raw doubles", AAXInstance::MakeRecord(raw, sizeof(raw), static_cast<int32_t>(sizeof(raw)))},
      {"JSON cut short", AAXInstance::MakeRecord(data, static_cast<size_t>(fullSize - 10), fullSize - 10)},
      {"length field only", AAXInstance::MakeRecord(data, 4, 4)},
      {"garbled JSON", AAXInstance::MakeRecord(garbled.data(), garbled.size(), fullSize)},
  };

  AAXInstance a;
  a.Init();
  ASSERT_EQ(a.iface->ApplyHostParameterValue("7", 0.25, 0), 0);
  const std::vector<double> before = Values(*a.plug);
  int32_t counter = 0;
  a.iface->ReadChangeCounter(&counter);
  for (Case c : cases)
  {
    SCOPED_TRACE(c.name);
    a.host.ClearCalls();
    EXPECT_EQ(a.iface->ApplyStateChunk(kChunkId, AAXInstance::Record(c.record)), AAX_ERROR_MALFORMED_CHUNK);
    EXPECT_EQ(Values(*a.plug), before);
    EXPECT_EQ(a.host.CountCalls("AutomationDelegate", kSlotValueRequest), 0u);
    int32_t now = 0;
    a.iface->ReadChangeCounter(&now);
    EXPECT_EQ(now, counter);
    bool equal = true;
    EXPECT_EQ(a.iface->MatchStateChunk(AAXInstance::Record(c.record), &equal), 0);
    EXPECT_FALSE(equal);
  }
}

TEST(AAXPluginState, RawValuesStillReadAndMatch)
{
  AAXInstance a;
  a.Init();
  double raw[21];
  for (int i = 0; i < 21; ++i)
    raw[i] = a.plug->GetParam(i)->Value();
  raw[kParamAmpBass] = 2.5;
  std::vector<uint8_t> record = AAXInstance::MakeRecord(raw, sizeof(raw), static_cast<int32_t>(sizeof(raw)));
  bool equal = true;
  EXPECT_EQ(a.iface->MatchStateChunk(AAXInstance::Record(record), &equal), 0);
  EXPECT_FALSE(equal);
  EXPECT_EQ(a.iface->ApplyStateChunk(kChunkId, AAXInstance::Record(record)), 0);
  EXPECT_DOUBLE_EQ(a.plug->GetParam(kParamAmpBass)->Value(), 2.5);
  EXPECT_EQ(a.iface->MatchStateChunk(AAXInstance::Record(record), &equal), 0);
  EXPECT_TRUE(equal);
}

TEST(AAXPluginState, WrongIdsAndOtherChunks)
{
  AAXInstance a;
  a.Init();
  std::vector<uint8_t> saved = a.SaveChunk();
  EXPECT_EQ(a.iface->ApplyStateChunk(0x656C636Bu, AAXInstance::Record(saved)), AAX_ERROR_INVALID_CHUNK_ID);
  EXPECT_EQ(a.iface->FillStateChunk(0x656C636Bu, AAXInstance::Record(saved)), AAX_ERROR_INVALID_CHUNK_ID);
  AAXInstance::Record(saved)->fChunkID = 0x656C636Bu;
  bool equal = false;
  EXPECT_EQ(a.iface->MatchStateChunk(AAXInstance::Record(saved), &equal), 0);
  EXPECT_TRUE(equal) << "a chunk of another id is not ours to compare";
}

} // namespace
} // namespace korvel::test::aax
