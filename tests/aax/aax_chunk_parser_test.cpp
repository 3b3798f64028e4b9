/*
 * Checks the chunk parser's binary format and its lookups. Values are appended by name, measured,
 * written into a host chunk record and parsed back, and the exact bytes are pinned case by case.
 * The data holds a four-byte version word, then for each value a one-letter type, an underscore,
 * the null-terminated name and the value, each padded to four bytes, with values stored most
 * significant byte first. Lookups start after the previous match and wrap. A malformed record
 * parses to no values, or stops before the first item that runs past the end, and each parse
 * replaces what the parser held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "aax-library/AAX_CChunkDataParser.h"
#include "tests/aax/aax_fixture.h"

namespace {

// A host record with room for `capacity` data bytes.
struct Record
{
  std::vector<char> storage;
  // Sizes the buffer as the header up to fData plus capacity and fills it with 0x55, so bytes the
  // writer never set differ from the zeros and letters it writes.
  explicit Record(size_t capacity = 512) : storage(offsetof(AAX_SPlugInChunk, fData) + capacity, '\x55') {}
  // Header and data share this one allocation; the parser reads and writes through the returned
  // pointer.
  AAX_SPlugInChunk* get() { return reinterpret_cast<AAX_SPlugInChunk*>(storage.data()); }
  std::vector<uint8_t> Data() const
  {
    const auto* c = reinterpret_cast<const AAX_SPlugInChunk*>(storage.data());
    // Copies exactly fSize bytes, so a writer that reports the wrong size shows up as a mismatch
    // with the expected bytes; fSize must stay within the capacity.
    return std::vector<uint8_t>(c->fData, c->fData + c->fSize);
  }
  // Fills a record as a host would hand it over; the caller keeps bytes within the capacity given
  // at construction, and fVersion 3 is a header value apart from the data's version word.
  void SetData(const std::vector<uint8_t>& bytes)
  {
    get()->fSize = static_cast<int32_t>(bytes.size());
    get()->fVersion = 3;
    std::memcpy(get()->fData, bytes.data(), bytes.size());
  }
};

// Narrows each int to a byte, so 0xFF or 0x3F can be listed next to letters and z.
std::vector<uint8_t> Bytes(std::initializer_list<int> b)
{
  std::vector<uint8_t> out;
  for (int x : b)
    out.push_back(static_cast<uint8_t>(x));
  return out;
}

} // namespace

TEST(AaxChunkParser, EmptyParserWritesTheVersionWordOnly)
{
  AAX_CChunkDataParser p;
  EXPECT_EQ(p.MeasureChunkData(), 4);
  Record r;
  // GetChunkData returns 0 on success and sets fSize to the measured size.
  ASSERT_EQ(p.GetChunkData(r.get()), 0);
  EXPECT_EQ(r.get()->fSize, 4);
  EXPECT_EQ(r.Data(), Bytes({1, 1, 1, 1}));
  // A record that holds only the version word parses to no values.
  p.ParseChunk(r.get());
  EXPECT_EQ(p.Count(), 0u);
}

TEST(AaxChunkParser, ByteExactValues)
{
  // A typed zero for padding and terminator bytes, told apart from zeros that belong to a value.
  const uint8_t z = 0;
  struct Case
  {
    const char* what;
    std::function<void(AAX_CChunkDataParser&)> fill;
    // Expected bytes. For "double gain", 'd','_','g','a','i','n',0 is 7 bytes and ends at offset
    // 11, so one pad byte moves the double to offset 12, where 0.5 is 3F E0 and six zeros.
    std::vector<uint8_t> data;
  } cases[] = {
      {"double gain", [](AAX_CChunkDataParser& p) { p.AppendDouble("gain", 0.5); },
       Bytes({1, 1, 1, 1, 'd', '_', 'g', 'a', 'i', 'n', z, z, 0x3F, 0xE0, z, z, z, z, z, z})},
      {"int16 n", [](AAX_CChunkDataParser& p) { p.AppendInt16("n", 1); },
       Bytes({1, 1, 1, 1, 's', '_', 'n', z, 0, 1, 0, 0})},
      {"int32 and float",
       [](AAX_CChunkDataParser& p) {
         // -2 is FF FF FF FE after "l_ab", its terminator and three pad bytes; the float 1.0
         // follows as 3F 80 00 00.
         p.AppendInt32("ab", -2);
         p.AppendFloat("x", 1.0f);
       },
       Bytes({1, 1, 1, 1, 'l', '_', 'a', 'b', z, z, z, z, 0xFF, 0xFF, 0xFF, 0xFE, 'f', '_', 'x', z, 0x3F, 0x80, 0, 0})},
      {"three-letter text", [](AAX_CChunkDataParser& p) { p.AppendString("t", AAX_CString("abc")); },
       Bytes({1, 1, 1, 1, 'r', '_', 't', z, 'a', 'b', 'c', z})},
      {"four-letter text", [](AAX_CChunkDataParser& p) { p.AppendString("t", AAX_CString("abcd")); },
       Bytes({1, 1, 1, 1, 'r', '_', 't', z, 'a', 'b', 'c', 'd', z, z, z, z})},
  };
  // For text, "abc" plus its terminator is exactly 4 bytes and needs no padding, while "abcd"
  // needs 5 and is padded to 8; the int16 1 is 00 01 and then two pad bytes.
  for (auto& c : cases)
  {
    AAX_CChunkDataParser p;
    c.fill(p);
    // The measured size includes the version word and every pad byte.
    EXPECT_EQ(p.MeasureChunkData(), static_cast<int32_t>(c.data.size())) << c.what;
    Record r;
    ASSERT_EQ(p.GetChunkData(r.get()), 0) << c.what;
    EXPECT_EQ(r.Data(), c.data) << c.what;

    // Parsing gives the same values in the same order, nothing for the padding.
    AAX_CChunkDataParser back;
    // A fresh parser shows that the bytes alone carry types, names and order.
    back.ParseChunk(r.get());
    ASSERT_EQ(back.Count(), p.Count()) << c.what;
    for (size_t i = 0; i < p.Count(); ++i)
    {
      EXPECT_EQ(back.ValueAt(i).type, p.ValueAt(i).type);
      EXPECT_EQ(back.ValueAt(i).name, p.ValueAt(i).name);
      // Compares the raw 8-byte value slot, so parsing must leave the same bits there as appending
      // did, even for float and int16 values that fill only part of it.
      EXPECT_EQ(std::memcmp(&back.ValueAt(i).value, &p.ValueAt(i).value, 8), 0);
      EXPECT_EQ(back.ValueAt(i).text, p.ValueAt(i).text);
    }
    // The version a parser reports is the record header's fVersion, not the version word in the
    // data.
    EXPECT_EQ(back.GetVersion(), r.get()->fVersion);
  }
}

TEST(AaxChunkParser, ReadsByTypeAndLooksUpWithWrapAround)
{
  AAX_CChunkDataParser p;
  p.AppendInt32("a", 1);
  p.AppendInt32("b", 2);
  p.AppendInt32("c", 3);
  // Each search starts after the previous match and wraps, so in this order every name is found on
  // the next index checked; GetLastMatch gives the index of the last hit.
  EXPECT_EQ(p.IndexOfName("c"), 2);
  EXPECT_EQ(p.IndexOfName("a"), 0);
  EXPECT_EQ(p.IndexOfName("b"), 1);
  EXPECT_EQ(p.IndexOfName("c"), 2);
  EXPECT_EQ(p.GetLastMatch(), 2);
  EXPECT_EQ(p.IndexOfName("a"), 0); // after the last value the search starts again at 0
  // A name that is not present gives -1.
  EXPECT_EQ(p.IndexOfName("zz"), -1);

  double d = 7.0;
  // A typed read fails on a type mismatch and leaves the output as it was, so d keeps 7.0.
  EXPECT_FALSE(p.ReadDouble("a", &d));
  EXPECT_EQ(d, 7.0);
  int32_t i = 0;
  EXPECT_TRUE(p.ReadInt32("b", &i));
  EXPECT_EQ(i, 2);
  // Replace checks the type too: "b" holds an int32, so a double replacement fails.
  EXPECT_FALSE(p.ReplaceDouble("b", 1.0));

  AAX_CChunkDataParser dup;
  dup.AppendInt32("x", 1);
  dup.AppendInt32("y", 0);
  dup.AppendInt32("x", 2);
  // On a fresh parser the first read finds index 0; the next search starts at 1, skips "y" and
  // reaches the second "x".
  EXPECT_TRUE(dup.ReadInt32("x", &i));
  EXPECT_EQ(i, 1);
  EXPECT_TRUE(dup.ReadInt32("x", &i)); // the one after the last match first
  EXPECT_EQ(i, 2);

  AAX_CChunkDataParser s;
  s.AppendString("t", AAX_CString("text"));
  s.AppendDouble("d", 1.5);
  AAX_CString out("old");
  // ReadString on a double fails and leaves out unchanged.
  EXPECT_FALSE(s.ReadString("d", &out));
  EXPECT_EQ(out, "old");
  EXPECT_TRUE(s.ReadString("t", &out));
  EXPECT_EQ(out, "text");
  EXPECT_TRUE(s.ReplaceDouble("d", 2.5));
  EXPECT_TRUE(s.ReadDouble("d", &d));
  EXPECT_EQ(d, 2.5);
}

TEST(AaxChunkParser, BadRecordsParseToEmptyOrStopAtTheFirstItemOutside)
{
  Record r;
  // One parser is reused for every case, so each ParseChunk must drop the previous values for the
  // counts to hold.
  AAX_CChunkDataParser p;
  const struct
  {
    const char* what;
    std::vector<uint8_t> data;
    // In the cases, "x_q" has an unknown type and takes only its 4 name bytes, so "l_a" starts at
    // offset 8 and reads 5. A double with only 4 of its 8 bytes yields nothing. A good int16
    // followed by an int32 that is 2 bytes short keeps only the int16.
    size_t values;
  } cases[] = {
      {"wrong version word", Bytes({1, 1, 1, 2, 'l', '_', 'a', 0, 0, 0, 0, 1}), 0},
      {"only the version word", Bytes({1, 1, 1, 1}), 0},
      {"unknown prefix, then a value", Bytes({1, 1, 1, 1, 'x', '_', 'q', 0, 'l', '_', 'a', 0, 0, 0, 0, 5}), 2},
      {"double cut short", Bytes({1, 1, 1, 1, 'd', '_', 'a', 0, 0x3F, 0xF0, 0, 0}), 0},
      {"name without terminator", Bytes({1, 1, 1, 1, 'l', '_', 'a', 'b'}), 0},
      {"text without terminator", Bytes({1, 1, 1, 1, 'r', '_', 't', 0, 'a', 'b', 'c', 'd'}), 0},
      {"int32 after a good value cut", Bytes({1, 1, 1, 1, 's', '_', 'n', 0, 0, 1, 0, 0, 'l', '_', 'a', 0, 0, 0}), 1},
  };
  for (const auto& c : cases)
  {
    // The data is copied into an exactly sized buffer, so ASan sees any read past it.
    std::vector<char> exact(offsetof(AAX_SPlugInChunk, fData) + c.data.size());
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(exact.data());
    chunk->fSize = static_cast<int32_t>(c.data.size());
    // A header version apart from the data's version word; GetVersion reports it even when the
    // data is rejected.
    chunk->fVersion = 9;
    std::memcpy(chunk->fData, c.data.data(), c.data.size());
    p.ParseChunk(chunk);
    EXPECT_EQ(p.Count(), c.values) << c.what;
    EXPECT_EQ(p.GetVersion(), 9) << c.what;
  }
  // The unknown prefix makes a value of type 0 named after its prefix's rest.
  r.SetData(Bytes({1, 1, 1, 1, 'x', '_', 'q', 0, 'l', '_', 'a', 0, 0, 0, 0, 5}));
  p.ParseChunk(r.get());
  ASSERT_EQ(p.Count(), 2u);
  EXPECT_EQ(p.ValueAt(0).type, 0);
  EXPECT_EQ(p.ValueAt(0).name, "q");
  int32_t a = 0;
  // The value after the unknown item is still found by name.
  EXPECT_TRUE(p.ReadInt32("a", &a));
  EXPECT_EQ(a, 5);
}

TEST(AaxChunkParser, NoRecordIsRefused)
{
  // The overflow check of the writer cannot be reached through the measured
  // size (both walk the same values); a missing record gives the same code.
  AAX_CChunkDataParser p;
  p.AppendDouble("d", 1.0);
  // A null record is refused with -333.
  EXPECT_EQ(p.GetChunkData(nullptr), -333);
}
