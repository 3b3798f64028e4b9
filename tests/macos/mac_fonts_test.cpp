// Fonts on macOS: loading from a bundle's font file, from memory and by family and style among
// the installed fonts (fontconfig), the face chosen by style in a collection, and the
// process-wide descriptor cache with its key, first-entry rule, sharing and em ratio.

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/platforms/macos/CoreTextFonts.h"
#include "tests/macos/support_bundle.h"

using namespace plugkit;
using namespace plugkit::gui;
using plugkit::test::TempMacHome;
namespace fs = std::filesystem;

namespace {

// SetUp skips every test unless both fixed paths exist, so ReadBytes and FindTable below never run
// on a missing font file.
const char* const kRoboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Reads the whole file through stream iterators. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<unsigned char> ReadBytes(const char* path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a big-endian 32-bit value, the byte order font files use: bytes 00 00 01 0C from at give
// 268. Nothing checks bounds, so at + 3 must lie inside b.
uint32_t U32(const std::vector<unsigned char>& b, size_t at)
{
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
// Writes v most significant byte first (shifts 24, 16, 8, 0), so 268 becomes 00 00 01 0C, the
// inverse of U32.
void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
// Writes in the same big-endian order for 16 bits. Callers pass signed metrics cast to uint16_t,
// so -500 is stored as its two's-complement bytes FE 0C.
void PutU16(std::vector<unsigned char>& b, size_t at, uint16_t v)
{
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}

// A collection of whole font files: each file's table offsets moved by where it now starts.
std::vector<unsigned char> MakeCollection(const std::vector<std::vector<unsigned char>>& fonts)
{
  // Builds the collection header: the tag, version 1.0 as two 16-bit halves, the face count at
  // byte 8, then one 32-bit face offset per font from byte 12.
  std::vector<unsigned char> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0};
  // Sizes the offset array before any font is appended so the first face cannot overlap the
  // header. With two fonts the header spans 12 + 8 = 20 bytes.
  ttc.resize(12 + 4 * fonts.size());
  PutU32(ttc, 8, static_cast<uint32_t>(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i)
  {
    // Pads so each face starts on a four-byte boundary. The 20-byte header is already aligned, so
    // with two fonts the first face starts at 20.
    while (ttc.size() % 4)
      ttc.push_back(0);
    const uint32_t base = static_cast<uint32_t>(ttc.size());
    PutU32(ttc, 12 + 4 * i, base);
    std::vector<unsigned char> font = fonts[i];
    // Reads numTables from bytes 4-5 of the font's own directory. Each 16-byte table record from
    // byte 12 holds its offset at +8, counted from the start of that font file. Adding base makes
    // it count from the start of the collection, so a table at 300 in a face placed at 170000
    // moves to 170300.
    const unsigned tables = (font[4] << 8) | font[5];
    for (unsigned t = 0; t < tables; ++t)
      PutU32(font, 12 + 16 * t + 8, U32(font, 12 + 16 * t + 8) + base);
    ttc.insert(ttc.end(), font.begin(), font.end());
  }
  return ttc;
}

// Roboto with units per em, ascender and descender set.
std::vector<unsigned char> RobotoWithMetrics(uint16_t unitsPerEm, int16_t ascender, int16_t descender)
{
  std::vector<unsigned char> bytes = ReadBytes(kRoboto);
  // FindTable reads face 0 of the unchanged bytes. By the OpenType layout, head + 18 is units per
  // em and hhea + 4 and + 6 are ascender and descender. PutU16 only overwrites existing bytes, so
  // the vector is never reallocated.
  const FontFileInfo info(bytes.data(), static_cast<int>(bytes.size()), 0);
  const uint32_t head = info.FindTable("head");
  const uint32_t hhea = info.FindTable("hhea");
  PutU16(bytes, head + 18, unitsPerEm);
  PutU16(bytes, hhea + 4, static_cast<uint16_t>(ascender));
  PutU16(bytes, hhea + 6, static_cast<uint16_t>(descender));
  return bytes;
}

struct MacFonts : ::testing::Test
{
  void SetUp() override
  {
    if (!fs::exists(kRoboto) || !fs::exists(kDejaVuBold))
      GTEST_SKIP() << "needs fonts-roboto-unhinted and fonts-dejavu-core";
  }
  // Every test leaves the process-wide cache empty and unused.
  void TearDown() override
  {
    // The cache is process-wide, so its retain count is dropped to zero and its entries cleared.
    // Otherwise one test's users and first entries would carry into the next.
    while (CoreTextFontCache().GetRefCount() > 0)
      CoreTextFontCache().Release();
    CoreTextFontCache().Clear();
  }
};

TEST_F(MacFonts, FileFontIsTheBundlesTtfResource)
{
  TempMacHome home;
  // The load finds the bundle by this identifier, so the font must be copied into that bundle's
  // Resources folder before the call.
  const fs::path bundle = home.MakeBundle("Fonts.bundle", "com.Korvel.FontsFile");
  fs::copy_file(kRoboto, bundle / "Contents" / "Resources" / "Roboto-Regular.ttf");
  PlatformFontPtr font = LoadCoreTextFontFromFile("Roboto-Regular.ttf", "com.Korvel.FontsFile", "KorvelGravelstomp");
  ASSERT_TRUE(font);
  EXPECT_FALSE(font->IsSystem());
  ASSERT_NE(font->GetDescriptor(), nullptr);
  const std::unique_ptr<FontData> data = font->GetFontData();
  EXPECT_TRUE(data->IsValid());
  EXPECT_EQ(data->GetFaceIdx(), 0);
  // The data covers the whole file as face 0, so its size equals the file's size on disk.
  EXPECT_EQ(data->GetSize(), static_cast<int>(fs::file_size(kRoboto)));
  EXPECT_STREQ(data->GetInfo().GetFamily(), "Roboto");

  // Another extension is not looked for in the bundle; a missing file or a file that is no font
  // gives no font.
  fs::copy_file(kRoboto, bundle / "Contents" / "Resources" / "Roboto-Regular.otf");
  EXPECT_FALSE(LoadCoreTextFontFromFile("Roboto-Regular.otf", "com.Korvel.FontsFile", "KorvelGravelstomp"));
  EXPECT_FALSE(LoadCoreTextFontFromFile("Missing.ttf", "com.Korvel.FontsFile", "KorvelGravelstomp"));
  plugkit::test::WriteFile(bundle / "Contents" / "Resources" / "Broken.ttf", "not a font at all");
  EXPECT_FALSE(LoadCoreTextFontFromFile("Broken.ttf", "com.Korvel.FontsFile", "KorvelGravelstomp"));
}

TEST_F(MacFonts, MemoryFontKeepsItsOwnCopy)
{
  std::vector<unsigned char> bytes = ReadBytes(kRoboto);
  PlatformFontPtr font = LoadCoreTextFontFromMemory(bytes.data(), static_cast<int>(bytes.size()));
  ASSERT_TRUE(font);
  // Zeroing the caller's buffer after the load and still getting valid data shows the font made
  // its own copy of the bytes.
  std::fill(bytes.begin(), bytes.end(), 0); // the caller's bytes may go
  const std::unique_ptr<FontData> data = font->GetFontData();
  EXPECT_TRUE(data->IsValid());
  EXPECT_FALSE(font->IsSystem());
  const std::string junk = "not a font at all";
  EXPECT_FALSE(LoadCoreTextFontFromMemory(junk.data(), static_cast<int>(junk.size())));
  // A null pointer with a nonzero size also gives no font, as junk bytes do.
  EXPECT_FALSE(LoadCoreTextFontFromMemory(nullptr, 10));
}

TEST_F(MacFonts, InstalledFamilyAndStyleThroughFontconfig)
{
  struct Case
  {
    ETextStyle style;
    const char* name;
  };
  // Each style must match in two places: the CoreTextFont's style name and the style in the loaded
  // data's name table.
  for (const Case c : {Case{kTextStyleNormal, "Regular"}, Case{kTextStyleBold, "Bold"}})
  {
    SCOPED_TRACE(c.name);
    PlatformFontPtr font = LoadCoreTextFontByName("Roboto", c.style);
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->IsSystem());
    EXPECT_STREQ(static_cast<CoreTextFont*>(font.get())->GetStyleName(), c.name);
    const std::unique_ptr<FontData> data = font->GetFontData();
    ASSERT_TRUE(data->IsValid());
    EXPECT_STREQ(data->GetInfo().GetFamily(), "Roboto");
    EXPECT_STREQ(data->GetInfo().GetStyle(), c.name);
  }
  EXPECT_FALSE(LoadCoreTextFontByName("No Such Family Korvel", kTextStyleNormal));
}

TEST_F(MacFonts, FaceByStyleInACollection)
{
  const std::vector<unsigned char> regular = ReadBytes(kRoboto);
  // Face 0 is the regular font and face 1 the bold one. The search returns the index of the face
  // whose style name equals the argument.
  const std::vector<unsigned char> ttc = MakeCollection({regular, ReadBytes(kDejaVuBold)});
  const int size = static_cast<int>(ttc.size());
  EXPECT_EQ(FindFontFaceByStyle(ttc.data(), size, "Bold"), 1);
  EXPECT_EQ(FindFontFaceByStyle(ttc.data(), size, "Regular"), 0);
  // An empty style gives face 0 for real collection data, while null data of size 0 gives -1.
  EXPECT_EQ(FindFontFaceByStyle(ttc.data(), size, ""), 0);
  EXPECT_EQ(FindFontFaceByStyle(ttc.data(), size, "bold"), -1); // exact, case-sensitive
  EXPECT_EQ(FindFontFaceByStyle(ttc.data(), size, "Italic"), -1);
  // A single font has one face: another style is not there.
  EXPECT_EQ(FindFontFaceByStyle(regular.data(), static_cast<int>(regular.size()), "Regular"), 0);
  EXPECT_EQ(FindFontFaceByStyle(regular.data(), static_cast<int>(regular.size()), "Bold"), -1);
  EXPECT_EQ(FindFontFaceByStyle(nullptr, 0, ""), -1);
}

TEST_F(MacFonts, CacheKeyIsTheNameAtScaleOneAndTheFirstEntryStays)
{
  StringBuf key;
  // The key text is the name, a hyphen, the scale with one decimal and "x".
  StaticCacheKeyText("Roboto-Regular", 1.0, key);
  EXPECT_STREQ(key.Get(), "Roboto-Regular-1.0x");
  // The hash is FNV-1a of that same text, so the text form and the hash form must change together.
  EXPECT_EQ(StaticCacheKeyHash("Roboto-Regular", 1.0), FNV1aHash("Roboto-Regular-1.0x"));

  const std::vector<unsigned char> roboto = ReadBytes(kRoboto);
  const std::vector<unsigned char> dejavu = ReadBytes(kDejaVuBold);
  PlatformFontPtr first = LoadCoreTextFontFromMemory(roboto.data(), static_cast<int>(roboto.size()));
  PlatformFontPtr second = LoadCoreTextFontFromMemory(dejavu.data(), static_cast<int>(dejavu.size()));
  ASSERT_TRUE(first && second);
  // The second insert under the same name and scale is ignored: Size stays 1 and the descriptor
  // stays the first font's.
  CacheCoreTextFont("Roboto-Regular", *first);
  CacheCoreTextFont("Roboto-Regular", *second);
  EXPECT_EQ(CoreTextFontCache().Size(), 1);
  const CoreTextDescriptorEntry* entry = CoreTextFontCache().Find("Roboto-Regular", 1.0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetDescriptor(), first->GetDescriptor());
  // The scale is part of the key, so "Roboto-Regular-2.0x" is a different key and finds nothing.
  EXPECT_EQ(CoreTextFontCache().Find("Roboto-Regular", 2.0), nullptr);
  // The entry holds its own reference: the font may go.
  first.reset();
  // The attribute still reads after first.reset, so the entry holds the descriptor itself.
  // CopyAttribute returns an owned reference, hence the CFRelease after.
  CFTypeRef family = CTFontDescriptorCopyAttribute(entry->GetDescriptor(), kCTFontFamilyNameAttribute);
  ASSERT_NE(family, nullptr);
  EXPECT_STREQ(CFStringGetCStringPtr(static_cast<CFStringRef>(family), kCFStringEncodingUTF8), "Roboto");
  CFRelease(family);
}

TEST_F(MacFonts, OneCacheSharedByTwoUsersEmptiedByTheLast)
{
  const std::vector<unsigned char> roboto = ReadBytes(kRoboto);
  PlatformFontPtr font = LoadCoreTextFontFromMemory(roboto.data(), static_cast<int>(roboto.size()));
  ASSERT_TRUE(font);
  StaticCache<CoreTextDescriptorEntry>& cache = CoreTextFontCache();
  // Retain and Release count the cache's users. The second CacheCoreTextFont under "Text" adds no
  // entry.
  cache.Retain(); // the first editor
  CacheCoreTextFont("Text", *font);
  cache.Retain(); // the second, loading the same font
  CacheCoreTextFont("Text", *font);
  EXPECT_EQ(cache.Size(), 1);
  EXPECT_EQ(&CoreTextFontCache(), &cache);
  // Releasing one of two users keeps the entries. Only the Release that brings the count to zero
  // empties the cache.
  cache.Release();
  EXPECT_EQ(cache.Size(), 1);
  EXPECT_NE(cache.Find("Text", 1.0), nullptr);
  cache.Release();
  EXPECT_EQ(cache.Size(), 0);
  // An editor opened again fills it again.
  cache.Retain();
  CacheCoreTextFont("Text", *font);
  EXPECT_EQ(cache.Size(), 1);
}

// The em ratio is units per em over the header's ascender minus descender; a header whose
// ascender does not lie above its descender gives 1, not an infinite or negative ratio.
TEST_F(MacFonts, EmRatioFromTheHeaderAndOneForABrokenHeight)
{
  struct Case
  {
    uint16_t unitsPerEm;
    int16_t ascender;
    int16_t descender;
    double ratio;
  };
  const Case cases[] = {
      {2048, 1900, -500, 2048.0 / 2400.0},
      {1000, 800, -200, 1.0},
      {1000, 0, 0, 1.0},
      {2048, 700, 700, 1.0},
      {2048, -100, 300, 1.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.ascender);
    const std::vector<unsigned char> bytes = RobotoWithMetrics(c.unitsPerEm, c.ascender, c.descender);
    PlatformFontPtr font = LoadCoreTextFontFromMemory(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(font);
    CacheCoreTextFont("Metrics", *font);
    const CoreTextDescriptorEntry* entry = CoreTextFontCache().Find("Metrics", 1.0);
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->GetEmRatio(), c.ratio);
    // Clearing is needed because the first entry for a key stays. Without it, every later case
    // would read the first case's ratio.
    CoreTextFontCache().Clear();
  }
}

} // namespace
