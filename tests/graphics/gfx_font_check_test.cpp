// The font check in front of the rasteriser: sound fonts pass, and a face
// whose tables point outside the bytes, lack what the rasteriser reads or
// hold glyphs too large for the glyph cache is refused with a reason; text in
// a refused font falls back as for a missing one.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/FontCheck.h"
#include "graphics/FontData.h"
#include "graphics/records/Palette.h"
#include "tests/graphics/support_headless.h"

using namespace plugkit::gui;

namespace {

// A mutated font a fuzz run found (also a seed of the font fuzz target): its first "hhea"
// puts the ascender 5 units above the descender, so at 31 pixels every advance of about
// 1,000 units is some 6,000 pixels wide, past the glyph cache's 16-bit field.
const char* const kAdvanceOverflow = PLUGKIT_SOURCE_DIR "/tests/graphics/fonts/font-advance-overflow.ttf";
const char* const kTooLargeForCache = "a glyph too large for the glyph cache at the largest text size";

std::vector<unsigned char> ReadFile(const std::string& path)
{
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f)
    return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

uint32_t Get32(const std::vector<unsigned char>& b, size_t at)
{
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

void Put16(std::vector<unsigned char>& b, size_t at, int32_t v)
{
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}

int32_t GetS16(const std::vector<unsigned char>& b, size_t at)
{
  return static_cast<int16_t>((b[at] << 8) | b[at + 1]);
}

// Offset of a table's directory record, 0 when absent.
size_t Record(const std::vector<unsigned char>& b, const char* tag)
{
  const size_t n = (static_cast<size_t>(b[4]) << 8) | b[5];
  for (size_t i = 0; i < n; ++i)
    if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0)
      return 12 + 16 * i;
  return 0;
}

const char* Check(const std::vector<unsigned char>& b)
{
  return CheckFontForRasteriser(b.data(), static_cast<uint32_t>(b.size()), 0);
}

// Offset of a table in the file (its directory record must exist).
size_t TableAt(const std::vector<unsigned char>& b, const char* tag) { return Get32(b, Record(b, tag) + 8); }

class GfxFontCheck : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mRoboto = ReadFile(PLUGKIT_SOURCE_DIR "/.deps/fonts/Roboto-Regular.ttf");
    if (mRoboto.empty())
      GTEST_SKIP() << "Roboto-Regular.ttf not installed (scripts/setup.sh copies it)";
  }
  std::vector<unsigned char> mRoboto;
};

TEST_F(GfxFontCheck, TheProductFontsPass)
{
  for (const char* name : {"Roboto-Regular.ttf", "TitilliumWeb-Regular.ttf", "Oxanium-Medium.ttf"})
  {
    const std::vector<unsigned char> bytes = ReadFile(std::string(PLUGKIT_SOURCE_DIR "/.deps/fonts/") + name);
    if (bytes.empty())
      continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(Check(bytes), nullptr);
    FontData data;
    ASSERT_TRUE(data.SetBytes(bytes.data(), static_cast<int>(bytes.size())));
    SetFontFaceIndex(data, 0);
    EXPECT_TRUE(data.IsRasterisable());
  }
}

TEST_F(GfxFontCheck, EveryTableRecordMustLieInsideTheBytes)
{
  // A table the rasteriser never reads still may not point past the end.
  for (const char* tag : {"name", "post", "glyf", "cmap"})
  {
    SCOPED_TRACE(tag);
    std::vector<unsigned char> b = mRoboto;
    const size_t rec = Record(b, tag);
    ASSERT_NE(rec, 0u);
    Put32(b, rec + 12, static_cast<uint32_t>(b.size())); // length past the end
    EXPECT_NE(Check(b), nullptr);
    b = mRoboto;
    Put32(b, rec + 8, 0xFFFFFFF0u); // offset past the end
    EXPECT_NE(Check(b), nullptr);
  }
  std::vector<unsigned char> b = mRoboto;
  b[4] = 0x7F; // more table records than the bytes hold
  EXPECT_NE(Check(b), nullptr);
}

TEST_F(GfxFontCheck, TheTablesTheRasteriserReadsAreRequired)
{
  for (const char* tag : {"cmap", "loca", "glyf", "hmtx", "maxp", "hhea", "head"})
  {
    SCOPED_TRACE(tag);
    std::vector<unsigned char> b = mRoboto;
    const size_t rec = Record(b, tag);
    ASSERT_NE(rec, 0u);
    b[rec] = 'x'; // renamed: absent
    EXPECT_NE(Check(b), nullptr);
    FontData data;
    ASSERT_TRUE(data.SetBytes(b.data(), static_cast<int>(b.size())));
    SetFontFaceIndex(data, 0);
    EXPECT_FALSE(data.IsRasterisable());
    EXPECT_NE(data.GetInfo().GetRasterFault(), nullptr);
  }
}

TEST_F(GfxFontCheck, InconsistentTablesAreRefused)
{
  struct Case
  {
    const char* what;
    const char* tag;
    size_t at;      // inside the table
    uint32_t value; // 16 bits written there
  };
  const Case cases[] = {
      {"glyph location format", "head", 50, 7},
      {"glyph count beyond the locations", "maxp", 4, 0xFFFF},
      {"no long metrics", "hhea", 34, 0},
      {"more long metrics than the table holds", "hhea", 34, 0xFFFF},
      {"character map subtable count past the table", "cmap", 2, 0xFFFF},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> b = mRoboto;
    const size_t table = Get32(b, Record(b, c.tag) + 8);
    b[table + c.at] = static_cast<unsigned char>(c.value >> 8);
    b[table + c.at + 1] = static_cast<unsigned char>(c.value);
    EXPECT_NE(Check(b), nullptr);
  }
  // A glyph location past the outlines.
  std::vector<unsigned char> b = mRoboto;
  const size_t head = Get32(b, Record(b, "head") + 8);
  const size_t loca = Get32(b, Record(b, "loca") + 8);
  const bool longLoca = b[head + 51] == 1;
  if (longLoca)
    Put32(b, loca + 8, 0x7FFFFFF0u);
  else
    b[loca + 4] = b[loca + 5] = 0xFF;
  EXPECT_NE(Check(b), nullptr);
}

TEST(GfxFontCheckGlyphCache, TheFoundFontWhoseAdvancesOverflowIsRefused)
{
  const std::vector<unsigned char> bytes = ReadFile(kAdvanceOverflow);
  ASSERT_FALSE(bytes.empty()) << kAdvanceOverflow;
  EXPECT_STREQ(Check(bytes), kTooLargeForCache);
  FontData data;
  ASSERT_TRUE(data.SetBytes(bytes.data(), static_cast<int>(bytes.size())));
  SetFontFaceIndex(data, 0);
  EXPECT_TRUE(data.IsValid());
  EXPECT_FALSE(data.IsRasterisable());
  EXPECT_STREQ(data.GetInfo().GetRasterFault(), kTooLargeForCache);
}

TEST_F(GfxFontCheck, GlyphsTextReachesMustFitTheGlyphCacheAtTheLargestSize)
{
  const size_t hhea = TableAt(mRoboto, "hhea");
  const size_t hmtx = TableAt(mRoboto, "hmtx");
  const size_t head = TableAt(mRoboto, "head");
  const size_t loca = TableAt(mRoboto, "loca");
  const size_t glyf = TableAt(mRoboto, "glyf");
  // Pixel sizes are scaled by the ascender's distance from the descender; the cache keeps
  // advances in tenths of a pixel in a 16-bit field.
  const int32_t height = GetS16(mRoboto, hhea + 4) - GetS16(mRoboto, hhea + 6);
  const int32_t widest = static_cast<int32_t>(32767.0 * height / (kLargestCachedTextSize * 10.0));
  const bool longLoca = mRoboto[head + 51] == 1;
  const size_t notdefBox = glyf + (longLoca ? Get32(mRoboto, loca) : 2u * ((mRoboto[loca] << 8) | mRoboto[loca + 1]));
  const uint32_t glyphs =
      static_cast<uint32_t>((mRoboto[TableAt(mRoboto, "maxp") + 4] << 8) | mRoboto[TableAt(mRoboto, "maxp") + 5]);
  ASSERT_EQ(((mRoboto[hhea + 34] << 8) | mRoboto[hhea + 35]), static_cast<int>(glyphs)); // one advance each

  struct Write
  {
    size_t at;     // in the file
    int32_t value; // 16 bits written there
  };
  const Write lowHeight{hhea + 4, GetS16(mRoboto, hhea + 6) + 400};
  struct Case
  {
    const char* what;
    Write first, second; // the second at 0 writes nothing
    bool refused;
    Write third = {0, 0}; // a third write, or none
  };
  // Glyph 0 stands in for every character the map lacks, so text always reaches it. Its
  // box is xMin, yMin, xMax, yMax from byte 2 of its outline.
  const Case cases[] = {
      {"the widest advance the cache holds", {hmtx, widest}, {}, false},
      {"an advance one unit wider", {hmtx, widest + 1}, {}, true},
      {"a negative advance as wide", {hmtx, -(widest + 1)}, {}, true},
      {"an ascender one unit above the descender", {hhea + 4, GetS16(mRoboto, hhea + 6) + 1}, {}, true},
      // A box's pixels grow as the ascender nears the descender: at a height of 400 units the
      // cache's field holds about 25000 units.
      {"a box wider than the cache's field", {notdefBox + 2, -20000}, {notdefBox + 6, 20000}, true, lowHeight},
      {"a box taller than the cache's field", {notdefBox + 4, -20000}, {notdefBox + 8, 20000}, true, lowHeight},
      {"a box the cache's field holds at that height",
       {notdefBox + 2, -10000},
       {notdefBox + 6, 10000},
       false,
       lowHeight},
      // A localised form no character maps to: the font stash never asks for it.
      {"an unreachable glyph's advance", {hmtx + 4 * (glyphs - 1), 0x7FFF}, {}, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> b = mRoboto;
    Put16(b, c.first.at, c.first.value);
    if (c.second.at)
      Put16(b, c.second.at, c.second.value);
    if (c.third.at)
      Put16(b, c.third.at, c.third.value);
    if (c.refused)
      EXPECT_STREQ(Check(b), kTooLargeForCache);
    else
      EXPECT_EQ(Check(b), nullptr);
  }
}

// Text in a font the check refuses falls back as for a font that is not there: nothing is
// registered or cached, and the text covers nothing.
class GfxFontCheckFallback : public plugkit::gui::test::HeadlessGuiTest
{};

TEST_F(GfxFontCheckFallback, TextInARefusedFontCoversNothing)
{
  auto gui = Open(100, 40);
  EXPECT_FALSE(gui->LoadFont("Overflow", kAdvanceOverflow));
  EXPECT_EQ(IGuiNanoVG::GetFontCache().Find("Overflow", 1.0), nullptr);
  for (const char* font : {"Overflow", "NoSuchFont"})
  {
    SCOPED_TRACE(font);
    IRECT bounds(10, 10, 90, 30);
    EXPECT_EQ(gui->MeasureText(IText(31.f, COLOR_BLACK, font), "AVAW", bounds), 0.f);
    EXPECT_EQ(bounds, IRECT());
  }
}

TEST_F(GfxFontCheck, TruncationAtEveryByte)
{
  // Every cut of the file is refused, by the check and by the header reader, without a
  // read past the cut (the sanitizer build sees any). The check reads the bytes in place.
  for (size_t n = 0; n < mRoboto.size(); ++n)
  {
    ASSERT_NE(CheckFontForRasteriser(mRoboto.data(), static_cast<uint32_t>(n), 0), nullptr) << n;
    if (n % 61 == 0)
    {
      ASSERT_FALSE(FontFileInfo(mRoboto.data(), static_cast<int>(n), 0).IsRasterisable()) << n;
    }
  }
  EXPECT_EQ(CheckFontForRasteriser(mRoboto.data(), static_cast<uint32_t>(mRoboto.size()), 0), nullptr);
}

} // namespace
