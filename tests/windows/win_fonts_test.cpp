// Fonts on Windows: module-resource, file, memory and system fonts, the face choice in a
// collection, and the two process-wide font caches.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/FontData.h"
#include "graphics/platforms/windows/WinFonts.h"
#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Turns the forward slashes of the build-time paths into backslashes for the Windows file
// functions.
std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

// A missing or unreadable file gives an empty vector, which the tests assert against.
std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FontDir() { return Backslashed(PLUGKIT_FONT_DIR) + "\\"; }

// Reads a big-endian 32-bit field as the font tables store it; p[1] to p[3] are promoted to int
// before shifting.
uint32_t BE32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
void PutBE32(unsigned char* p, uint32_t v)
{
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}

// A collection of single fonts: each font's bytes follow the header, its table offsets moved to
// count from the collection's first byte.
std::vector<unsigned char> MakeCollection(const std::vector<std::vector<unsigned char>>& fonts)
{
  // Header: 4-byte tag, version and count, then one 4-byte offset per font, so 12 + 4n bytes; two
  // fonts give 20.
  const uint32_t headerSize = 12 + 4 * static_cast<uint32_t>(fonts.size());
  std::vector<unsigned char> out(headerSize);
  std::memcpy(out.data(), "ttcf", 4);
  PutBE32(&out[4], 0x00010000);
  PutBE32(&out[8], static_cast<uint32_t>(fonts.size()));
  for (size_t i = 0; i < fonts.size(); ++i)
  {
    // Pads so each font starts on a 4-byte boundary.
    while (out.size() % 4)
      out.push_back(0);
    const uint32_t base = static_cast<uint32_t>(out.size());
    PutBE32(&out[12 + 4 * i], base);
    out.insert(out.end(), fonts[i].begin(), fonts[i].end());
    // The 16-bit big-endian table count sits at bytes 4..5 of each font; its 16-byte table records
    // start at byte 12.
    const int numTables = (out[base + 4] << 8) | out[base + 5];
    for (int t = 0; t < numTables; ++t)
    {
      unsigned char* record = &out[base + 12 + 16 * t];
      // Each record's offset at +8 counted from the font's own start; adding base makes it count
      // from the collection's start, so a table at 1000 in a font placed at 20 becomes 1020.
      PutBE32(record + 8, BE32(record + 8) + base);
    }
  }
  return out;
}

class WinFonts : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    // Resource fonts are looked up in this module, handed to the editor through
    // SetWinModuleHandle.
    mModule = LoadLibraryA(Backslashed(PLUGKIT_RESOURCE_MODULE).c_str());
    ASSERT_NE(mModule, nullptr);
    mGui = std::make_unique<IGuiWin>(mDelegate, 300, 200);
    mGui->SetWinModuleHandle(mModule);
  }
  void TearDown() override
  {
    // The editor is released while the module is still loaded.
    mGui.reset();
    FreeLibrary(mModule);
    WinGuiTest::TearDown();
  }
  HMODULE mModule = nullptr;
  std::unique_ptr<IGuiWin> mGui;
};

TEST_F(WinFonts, ResourceFontsGiveTheirBytesWithTheFamilyOfTheirNameTable)
{
  struct Case
  {
    const char* id;
    const char* resource;
    const char* file;
    const char* family; // null: the one the file's name table holds
  };
  // Roboto's family is compared with what FontFileInfo reads from the same file; Titillium's
  // expected family is given explicitly.
  const Case cases[] = {
      {"Roboto-Regular", "Roboto-Regular.ttf", "Roboto-Regular.ttf", nullptr},
      {"TitilliumWeb", "TitilliumWeb-Regular.ttf", "TitilliumWeb-Regular.ttf", "Titillium Web"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.id);
    const std::vector<unsigned char> file = ReadFileBytes(FontDir() + c.file);
    ASSERT_FALSE(file.empty());
    FontFileInfo fileInfo(file.data(), static_cast<int>(file.size()), 0);
    ASSERT_TRUE(fileInfo.IsValid());

    PlatformFontPtr font = mGui->LoadPlatformFont(c.id, c.resource);
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->IsSystem());
    EXPECT_NE(font->GetDescriptor(), nullptr);
    std::unique_ptr<FontData> data = font->GetFontData();
    ASSERT_TRUE(data->IsValid());
    EXPECT_EQ(data->GetFaceIdx(), 0);
    EXPECT_STREQ(data->GetInfo().GetFamily(), c.family ? c.family : fileInfo.GetFamily());
    // The resource gives the whole file's bytes, as face 0.
    EXPECT_EQ(data->GetSize(), static_cast<int>(file.size()));
  }
}

TEST_F(WinFonts, SystemFontsOnlyWhenInstalledUnderThatFamily)
{
  // A family that is not installed gives null from both calls instead of a substitute.
  EXPECT_EQ(mGui->LoadPlatformFont("x", "No Such Family Plugkit", kTextStyleNormal), nullptr);
  EXPECT_EQ(CreateSystemFont("No Such Family Plugkit", FW_NORMAL, false, false, 0, false), nullptr);

  // Asking for bold from an installed family gives its Bold face, reported as a system font.
  PlatformFontPtr bold = mGui->LoadPlatformFont("dv", "DejaVu Sans", kTextStyleBold);
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->IsSystem());
  std::unique_ptr<FontData> data = bold->GetFontData();
  ASSERT_TRUE(data->IsValid());
  EXPECT_STREQ(data->GetInfo().GetStyle(), "Bold");
  EXPECT_STREQ(data->GetInfo().GetFamily(), "DejaVu Sans");

  PlatformFontPtr regular = mGui->LoadPlatformFont("dvr", "DejaVu Sans", kTextStyleNormal);
  ASSERT_NE(regular, nullptr);
  data = regular->GetFontData();
  EXPECT_TRUE(data->IsValid());
  EXPECT_EQ(data->GetFaceIdx(), 0);
}

TEST_F(WinFonts, EachLoadInstallsTheFontOnceMoreAndTheLastEditorRemovesThem)
{
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  // Counted relative to before, since the cache is process-wide.
  const int before = installed.Size();
  const std::string path = FontDir() + "Oxanium-Medium.ttf";
  PlatformFontPtr a = mGui->LoadPlatformFont("OxA", path.c_str());
  PlatformFontPtr b = mGui->LoadPlatformFont("OxB", path.c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The same file loaded under two ids is installed twice, one entry per id.
  EXPECT_EQ(installed.Size(), before + 2);
  EXPECT_NE(installed.Find("OxA", 1.0), nullptr);
  EXPECT_NE(installed.Find("OxB", 1.0), nullptr);

  // A file that cannot be found installs nothing.
  EXPECT_EQ(mGui->LoadPlatformFont("none", "NoSuchFont.ttf"), nullptr);
  EXPECT_EQ(installed.Size(), before + 2);

  mGui.reset();
  // Releasing the only editor empties the cache and brings its reference count to zero.
  EXPECT_EQ(installed.Size(), 0);
  EXPECT_EQ(installed.GetRefCount(), 0);
}

TEST_F(WinFonts, MemoryFontThatIsNoFontGivesNullAndInstallsNothing)
{
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  const int before = installed.Size();
  // 64 bytes that do not form a valid font are rejected without installing anything.
  unsigned char junk[64] = {'t', 'r', 'u', 'e'};
  EXPECT_EQ(mGui->LoadPlatformFont("junk", junk, sizeof(junk)), nullptr);
  // A null pointer with a nonzero size also gives null.
  EXPECT_EQ(mGui->LoadPlatformFont("null", nullptr, 100), nullptr);
  EXPECT_EQ(installed.Size(), before);
}

TEST_F(WinFonts, EditBoxFontsAreCachedOnceAndFreedWithTheLastEditor)
{
  PlatformFontPtr font = mGui->LoadPlatformFont("Roboto-Regular", "Roboto-Regular.ttf");
  ASSERT_NE(font, nullptr);
  StaticCache<EditBoxFont>& editFonts = EditBoxFontCache();
  mGui->CachePlatformFont("Roboto-Regular", *font);
  // A second call with the same id adds no entry.
  mGui->CachePlatformFont("Roboto-Regular", *font);
  ASSERT_EQ(editFonts.Size(), 1);
  EditBoxFont* cached = editFonts.Find("Roboto-Regular", 1.0);
  ASSERT_NE(cached, nullptr);
  HFONT handle = cached->Get();
  EXPECT_NE(handle, font->GetDescriptor()); // a copy: the platform font goes after loading
  EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_FONT));
  font.reset();
  // The cached font outlives the platform font it was made from.
  EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_FONT));

  mGui.reset();
  EXPECT_EQ(editFonts.Size(), 0);
  EXPECT_EQ(GetObjectType(handle), 0u); // the GDI font went with the cache
}

TEST(WinFontFaceChoice, StyleChoosesTheFaceOfACollection)
{
  const std::vector<unsigned char> regular = ReadFileBytes(FontDir() + "Roboto-Regular.ttf");
  const std::vector<unsigned char> bold = ReadFileBytes("Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans-Bold.ttf");
  ASSERT_FALSE(regular.empty());
  ASSERT_FALSE(bold.empty());
  // A two-face collection: face 0 from the Roboto file, face 1 from the DejaVu Sans Bold file.
  const std::vector<unsigned char> collection = MakeCollection({regular, bold});

  struct Case
  {
    const char* style;
    int face;
  };
  // An empty style picks face 0, reported as "Regular"; a style that no face carries leaves the
  // index at -1.
  const Case cases[] = {{"Bold", 1}, {"Regular", 0}, {"", 0}, {"Oblique", -1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.style);
    // A fresh FontData in each case, so a failed choice does not carry over.
    FontData data;
    ASSERT_TRUE(data.SetBytes(collection.data(), static_cast<int>(collection.size())));
    ChooseFontFace(data, c.style);
    EXPECT_EQ(data.GetFaceIdx(), c.face);
    if (c.face >= 0)
    {
      EXPECT_TRUE(data.IsValid());
      EXPECT_STREQ(data.GetInfo().GetStyle(), c.style[0] ? c.style : "Regular");
    }
  }
}

// GDI hands back a single font for the face it chose: its own style name ("Book" for DejaVu
// Sans) does not refuse it, so an installed family always reaches the drawing backend.
TEST(WinFontFaceChoice, ASingleFontIsItsOwnFaceWhateverItsStyleName)
{
  const std::vector<unsigned char> book = ReadFileBytes("Z:\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf");
  ASSERT_FALSE(book.empty());
  // Whatever style is asked for, a single font stays face 0 and keeps its own style name.
  for (const char* wanted : {"Regular", "Bold", ""})
  {
    SCOPED_TRACE(wanted);
    FontData data;
    ASSERT_TRUE(data.SetBytes(book.data(), static_cast<int>(book.size())));
    ChooseFontFace(data, wanted);
    EXPECT_EQ(data.GetFaceIdx(), 0);
    EXPECT_TRUE(data.IsValid());
    EXPECT_STREQ(data.GetInfo().GetStyle(), "Book");
  }
  // Bytes that SetBytes accepts but that hold no font leave the face at -1.
  unsigned char junk[64] = {0, 1, 0, 0};
  FontData data;
  ASSERT_TRUE(data.SetBytes(junk, sizeof(junk)));
  ChooseFontFace(data, "Regular");
  EXPECT_EQ(data.GetFaceIdx(), -1);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
