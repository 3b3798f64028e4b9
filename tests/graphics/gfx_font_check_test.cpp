// The font check in front of the rasteriser: sound fonts pass, and a face
// whose tables point outside the bytes or lack what the rasteriser reads is
// refused with a reason.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/FontCheck.h"
#include "graphics/FontData.h"

using namespace plugkit::gui;

namespace {

std::vector<unsigned char> ReadFile(const std::string& path)
{
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

uint32_t Get32(const std::vector<unsigned char>& b, size_t at)
{
  return (static_cast<uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

// Offset of a table's directory record, 0 when absent.
size_t Record(const std::vector<unsigned char>& b, const char* tag)
{
  const size_t n = (static_cast<size_t>(b[4]) << 8) | b[5];
  for (size_t i = 0; i < n; ++i)
    if (std::memcmp(&b[12 + 16 * i], tag, 4) == 0) return 12 + 16 * i;
  return 0;
}

const char* Check(const std::vector<unsigned char>& b)
{
  return CheckFontForRasteriser(b.data(), static_cast<uint32_t>(b.size()), 0);
}

class GfxFontCheck : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mRoboto = ReadFile(PLUGKIT_SOURCE_DIR "/.deps/fonts/Roboto-Regular.ttf");
    if (mRoboto.empty()) GTEST_SKIP() << "Roboto-Regular.ttf not installed (scripts/setup.sh copies it)";
  }
  std::vector<unsigned char> mRoboto;
};

TEST_F(GfxFontCheck, TheProductFontsPass)
{
  for (const char* name : {"Roboto-Regular.ttf", "TitilliumWeb-Regular.ttf", "Oxanium-Medium.ttf"})
  {
    const std::vector<unsigned char> bytes = ReadFile(std::string(PLUGKIT_SOURCE_DIR "/.deps/fonts/") + name);
    if (bytes.empty()) continue;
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
    Put32(b, rec + 12, static_cast<uint32_t>(b.size()));  // length past the end
    EXPECT_NE(Check(b), nullptr);
    b = mRoboto;
    Put32(b, rec + 8, 0xFFFFFFF0u);  // offset past the end
    EXPECT_NE(Check(b), nullptr);
  }
  std::vector<unsigned char> b = mRoboto;
  b[4] = 0x7F;  // more table records than the bytes hold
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
    b[rec] = 'x';  // renamed: absent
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
