// Font file header reader and the font data record handed to the backend.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/FontData.h"
#include "graphics/PlatformFont.h"
#include "tests/graphics/support_headless.h"

using namespace plugkit::gui;
using plugkit::StringBuf;

namespace {

std::vector<unsigned char> ReadFile(const char* path)
{
  std::vector<unsigned char> bytes;
  FILE* f = std::fopen(path, "rb");
  if (!f)
    return bytes;
  unsigned char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return bytes;
}

// Found where the pixel tests find it.
std::vector<unsigned char> Roboto()
{
  const std::string path = test::RobotoPath();
  return path.empty() ? std::vector<unsigned char>() : ReadFile(path.c_str());
}

void Put16(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}

void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  Put16(b, at, v >> 16);
  Put16(b, at + 2, v & 0xFFFF);
}

// A minimal single-face font: head, hhea and name tables with a UTF-16 family
// name (with a character outside the BMP) and a Macintosh style name.
std::vector<unsigned char> TinyFont()
{
  std::vector<unsigned char> b(512, 0);
  Put32(b, 0, 0x00010000);
  Put16(b, 4, 3); // numTables
  const char* tags[] = {"head", "hhea", "name"};
  const uint32_t offsets[] = {100, 200, 260};
  for (int i = 0; i < 3; ++i)
  {
    const size_t rec = 12 + 16 * static_cast<size_t>(i);
    for (int k = 0; k < 4; ++k)
      b[rec + static_cast<size_t>(k)] = static_cast<unsigned char>(tags[i][k]);
    Put32(b, rec + 8, offsets[i]);
  }
  Put16(b, 100 + 18, 2048);  // unitsPerEm
  Put16(b, 100 + 44, 3);     // bold + italic
  Put16(b, 200 + 4, 1900);   // ascender
  Put16(b, 200 + 6, 0xFE0C); // descender -500
  Put16(b, 200 + 8, 10);     // lineGap
  // name table: 2 records, storage at +30.
  const size_t n = 260;
  Put16(b, n + 2, 2);
  Put16(b, n + 4, 30);
  // record 0: platform 3, encoding 1, language 1033, id 1, length 8, offset 0
  Put16(b, n + 6, 3);
  Put16(b, n + 8, 1);
  Put16(b, n + 10, 1033);
  Put16(b, n + 12, 1);
  Put16(b, n + 14, 8);
  Put16(b, n + 16, 0);
  // record 1: platform 1, encoding 0, language 0, id 2, length 4, offset 8
  Put16(b, n + 18, 1);
  Put16(b, n + 20, 0);
  Put16(b, n + 22, 0);
  Put16(b, n + 24, 2);
  Put16(b, n + 26, 4);
  Put16(b, n + 28, 8);
  const size_t s = n + 30;
  Put16(b, s + 0, 'F');
  Put16(b, s + 2, 0x00E9); // e acute
  Put16(b, s + 4, 0xD83D); // U+1F600 as a surrogate pair
  Put16(b, s + 6, 0xDE00);
  b[s + 8] = 'B';
  b[s + 9] = 'o';
  b[s + 10] = 'l';
  b[s + 11] = 'd';
  return b;
}

} // namespace

TEST(GfxFontData, ReadsHeaderFactsOfASyntheticFace)
{
  const std::vector<unsigned char> b = TinyFont();
  const FontFileInfo info(b.data(), static_cast<int>(b.size()), 0);
  ASSERT_TRUE(info.IsValid());
  EXPECT_EQ(info.GetUnitsPerEm(), 2048);
  EXPECT_TRUE(info.IsBold());
  EXPECT_TRUE(info.IsItalic());
  EXPECT_EQ(info.GetAscender(), 1900);
  EXPECT_EQ(info.GetDescender(), -500);
  EXPECT_EQ(info.GetLineGap(), 10);
  EXPECT_STREQ(info.GetFamily(), "F\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_STREQ(info.GetStyle(), "Bold");
  EXPECT_EQ(info.FindTable("fdsc"), 0u);
  EXPECT_EQ(info.FindTable("hhea"), 200u);

  // A single font has only face 0.
  EXPECT_FALSE(FontFileInfo(b.data(), static_cast<int>(b.size()), 1).IsValid());
}

TEST(GfxFontData, TruncatedOrCorruptBytesGiveAnInvalidFaceWithoutReadingPastTheEnd)
{
  const std::vector<unsigned char> good = TinyFont();
  // Every prefix of the font: either valid with the same facts or invalid,
  // never a read outside the bytes (the sanitizers watch the heap copies).
  for (size_t len = 0; len < good.size(); len += 7)
  {
    std::vector<unsigned char> cut(good.begin(), good.begin() + static_cast<long>(len));
    const FontFileInfo info(cut.empty() ? nullptr : cut.data(), static_cast<int>(cut.size()), 0);
    if (info.IsValid())
    {
      EXPECT_EQ(info.GetUnitsPerEm(), 2048);
    }
  }

  std::vector<unsigned char> bad = TinyFont();
  Put32(bad, 12 + 8, 0xFFFFFFF0u); // head table far outside
  EXPECT_FALSE(FontFileInfo(bad.data(), static_cast<int>(bad.size()), 0).IsValid());

  bad = TinyFont();
  Put16(bad, 4, 0xFFFF); // more table records than bytes
  const FontFileInfo many(bad.data(), static_cast<int>(bad.size()), 0);
  EXPECT_EQ(many.FindTable("zzzz"), 0u);

  bad = TinyFont();
  Put16(bad, 260 + 14, 0xFFFF); // name string longer than the bytes
  const FontFileInfo longName(bad.data(), static_cast<int>(bad.size()), 0);
  EXPECT_TRUE(longName.IsValid());
  EXPECT_STREQ(longName.GetFamily(), "");

  const unsigned char junk[16] = {'j', 'u', 'n', 'k'};
  EXPECT_FALSE(FontFileInfo(junk, 16, 0).IsValid());
  EXPECT_FALSE(FontFileInfo(nullptr, 100, 0).IsValid());
  EXPECT_FALSE(FontFileInfo(good.data(), static_cast<int>(good.size()), -1).IsValid());

  // A collection whose face offset table lies past the end.
  std::vector<unsigned char> ttc(16, 0);
  ttc[0] = 't';
  ttc[1] = 't';
  ttc[2] = 'c';
  ttc[3] = 'f';
  Put32(ttc, 4, 0x00010000);
  Put32(ttc, 8, 1000);
  EXPECT_FALSE(FontFileInfo(ttc.data(), 16, 5).IsValid());
  EXPECT_FALSE(FontFileInfo(ttc.data(), 16, 0).IsValid());
}

TEST(GfxFontData, CollectionFacesAreFoundByIndex)
{
  // Wrap the tiny font as face 1 of a two-face collection whose face 0
  // points at junk; table offsets count from the collection's first byte.
  const std::vector<unsigned char> face = TinyFont();
  const size_t base = 64;
  std::vector<unsigned char> ttc(base + face.size(), 0);
  ttc[0] = 't';
  ttc[1] = 't';
  ttc[2] = 'c';
  ttc[3] = 'f';
  Put32(ttc, 4, 0x00020000);
  Put32(ttc, 8, 2);
  Put32(ttc, 12, 40);   // face 0: an empty directory
  Put32(ttc, 16, base); // face 1
  std::copy(face.begin(), face.end(), ttc.begin() + static_cast<long>(base));
  for (int i = 0; i < 3; ++i)
  {
    const size_t rec = base + 12 + 16 * static_cast<size_t>(i);
    const uint32_t off =
        (static_cast<uint32_t>(ttc[rec + 8]) << 24) | (ttc[rec + 9] << 16) | (ttc[rec + 10] << 8) | ttc[rec + 11];
    Put32(ttc, rec + 8, off + static_cast<uint32_t>(base));
  }
  FontData data;
  ASSERT_TRUE(data.SetBytes(ttc.data(), static_cast<int>(ttc.size())));
  EXPECT_FALSE(data.IsValid()); // no face chosen yet
  SetFontFaceIndex(data, 0);
  EXPECT_FALSE(data.IsValid());
  SetFontFaceIndex(data, 1);
  ASSERT_TRUE(data.IsValid());
  EXPECT_STREQ(data.GetInfo().GetStyle(), "Bold");
  SetFontFaceIndex(data, 2);
  EXPECT_FALSE(data.IsValid());
}

TEST(GfxFontData, RobotoAsThePixelTestsFindIt)
{
  const std::vector<unsigned char> bytes = Roboto();
  ASSERT_FALSE(bytes.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  FontData data;
  ASSERT_TRUE(data.SetBytes(bytes.data(), static_cast<int>(bytes.size())));
  SetFontFaceIndex(data, 0);
  ASSERT_TRUE(data.IsValid());
  EXPECT_STREQ(data.GetInfo().GetFamily(), "RobotoRegular"); // this build names its family so
  EXPECT_STREQ(data.GetInfo().GetStyle(), "Regular");
  EXPECT_EQ(data.GetInfo().GetUnitsPerEm(), 2048);
  EXPECT_FALSE(data.GetInfo().IsBold());
}

TEST(GfxFontData, BasePlatformFontGivesAnEmptyRecord)
{
  const PlatformFont font;
  EXPECT_FALSE(font.IsSystem());
  EXPECT_EQ(font.GetDescriptor(), nullptr);
  const std::unique_ptr<FontData> data = font.GetFontData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetSize(), 0);
  EXPECT_EQ(data->GetFaceIdx(), -1);
  EXPECT_FALSE(data->IsValid());
  EXPECT_TRUE(PlatformFont(true).IsSystem());
}
