// Resource loading over the recording backend and the test resource provider:
// the resource lookup rules, the scale search of bitmap names, the bitmap and
// SVG loaders with their caches.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/IGuiCaches.h"
#include "graphics/controls/IBitmapControls.h"
#include "graphics/svg/SVGImage.h"
#include "tests/graphics/support_recording.h"
#include "tests/graphics/support_resources.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;
using plugkit::test::AddTestResource;
using plugkit::test::ClearTestResources;

namespace {

// Image bytes of this test: "IMG" then width and height as two bytes each.
std::vector<unsigned char> Image(int width, int height)
{
  return {'I',
          'M',
          'G',
          0,
          static_cast<unsigned char>(width >> 8),
          static_cast<unsigned char>(width),
          static_cast<unsigned char>(height >> 8),
          static_cast<unsigned char>(height)};
}

// A backend whose images are the bytes above; counts what it decodes.
class ResourceGui : public RecordingGui
{
public:
  using RecordingGui::RecordingGui;

  bool IsBitmapExtensionSupported(const char* ext) override
  {
    return ext && (std::strcmp(ext, "png") == 0 || std::strcmp(ext, "PNG") == 0);
  }
  APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) override
  {
    decoded.push_back(std::string("memory:") + name);
    return Decode(static_cast<const unsigned char*>(pData), dataSize, scale);
  }
  APIBitmap* LoadAPIBitmap(const char* location, int scale, EResourceSource source, const char* ext) override
  {
    decoded.push_back(location);
    int size = 0;
    if (source == kEmbedded)
    {
      const unsigned char* bytes = LoadEmbeddedResource(location, ext, size, GetWinModuleHandle());
      return Decode(bytes, size, scale);
    }
    const RawBitmapData data = LoadResource(location, ext);
    return Decode(data.Get(), data.GetSize(), scale);
  }
  void SetScreenScaleForTest(float scale) { mScreenScale = scale; }

  std::vector<std::string> decoded;

private:
  static APIBitmap* Decode(const unsigned char* p, int size, int scale)
  {
    if (!p || size < 8 || std::memcmp(p, "IMG", 3) != 0)
      return new TestAPIBitmap(0, 0, static_cast<float>(scale));
    return new TestAPIBitmap((p[4] << 8) | p[5], (p[6] << 8) | p[7], static_cast<float>(scale));
  }
};

class GfxResources : public ::testing::Test
{
protected:
  void TearDown() override { ClearTestResources(); }
  RecordingDelegate mDelegate;
};

TEST_F(GfxResources, ModuleResourcesAreFoundByQuotedNameCaseInsensitivelyAndWinOverFiles)
{
  // A file that exists, and a resource of the same name that must win.
  const std::string path = PLUGKIT_BINARY_DIR "/gfx_resources_file.svg";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("from the file", f);
  std::fclose(f);
  AddTestResource(path, "svg", std::vector<unsigned char>{'r', 'e', 's', 'o', 'u', 'r', 'c', 'e'});
  AddTestResource("Tiny.SVG", "SVG", std::vector<unsigned char>{'s', 'h', 'o', 'r', 't'});

  ResourceGui g(mDelegate);
  StringBuf location;
  EXPECT_EQ(LocateResource("TINY.svg", "svg", location, "", nullptr, ""), kEmbedded);
  EXPECT_STREQ(location.Get(), "\"Tiny.SVG\"");
  EXPECT_EQ(LocateResource("tiny.svg", "ttf", location, "", nullptr, ""), kNotFound); // another type

  RawBitmapData fromResource = g.LoadResource(path.c_str(), "svg");
  ASSERT_EQ(fromResource.GetSize(), 8);
  EXPECT_EQ(std::memcmp(fromResource.Get(), "resource", 8), 0);
  // Under 8 bytes the module refuses it: nothing.
  EXPECT_EQ(g.LoadResource("tiny.svg", "svg").GetSize(), 0);
  EXPECT_EQ(g.LoadResource("nowhere.svg", "svg").GetSize(), 0);
  EXPECT_EQ(g.LoadResource("", "svg").GetSize(), 0);

  ClearTestResources();
  RawBitmapData fromFile = g.LoadResource(path.c_str(), "svg");
  ASSERT_EQ(fromFile.GetSize(), 13);
  EXPECT_EQ(std::memcmp(fromFile.Get(), "from the file", 13), 0);
  std::remove(path.c_str());
}

TEST_F(GfxResources, ScaleSearchOrder)
{
  struct Case
  {
    int target;
    std::vector<int> present; // scales whose variant exists
    int found;                // 0: none
  };
  const Case cases[] = {
      {1, {1, 2, 3}, 1}, {1, {2, 3}, 3}, {1, {2}, 2}, // 1 3 2
      {2, {1, 3}, 3},    {2, {1}, 1},    {2, {4}, 0}, // 2 3 1
      {3, {1, 2}, 2},                                 // 3 2 1
      {4, {1, 2, 3}, 3}, {4, {1, 2}, 2},              // 4 3 2 1
      {5, {4, 2}, 2},    {5, {4}, 0},                 // 5 3 2 1: 4 skipped
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.target);
    for (int s : c.present)
      AddTestResource(s == 1 ? std::string("knob.png") : "knob@" + std::to_string(s) + "x.png", "png", Image(10, 10));
    ResourceGui g(mDelegate);
    StringBuf location;
    int sourceScale = -1;
    const EResourceSource found = g.SearchScaledResource("knob.png", "png", location, c.target, sourceScale);
    EXPECT_EQ(sourceScale, c.found);
    EXPECT_EQ(found, c.found ? kEmbedded : kNotFound);
    ClearTestResources();
  }
  ResourceGui g(mDelegate);
  StringBuf location;
  int sourceScale = -1;
  EXPECT_EQ(g.SearchScaledResource("knob.png", "png", location, 0, sourceScale), kNotFound);
  EXPECT_EQ(sourceScale, 0);
}

TEST_F(GfxResources, ScaleVariantNamesKeepFoldersAndExtensions)
{
  AddTestResource("art.old/knob@2x", "", Image(4, 4));
  AddTestResource("dir/knob@2x.png", "png", Image(4, 4));
  ResourceGui g(mDelegate);
  StringBuf location;
  int sourceScale = 0;
  EXPECT_EQ(g.SearchScaledResource("art.old/knob", "", location, 2, sourceScale), kEmbedded);
  EXPECT_STREQ(location.Get(), "\"art.old/knob@2x\"");
  EXPECT_EQ(g.SearchScaledResource("dir/knob.png", "png", location, 2, sourceScale), kEmbedded);
  EXPECT_STREQ(location.Get(), "\"dir/knob@2x.png\"");
}

TEST_F(GfxResources, LoadBitmapByNameFindsTheVariantForTheScreenScale)
{
  AddTestResource("knob.png", "png", Image(30, 20));
  AddTestResource("knob@2x.png", "png", Image(60, 40));
  ResourceGui g(mDelegate);
  g.SetScreenScaleForTest(1.5f); // target scale 0: rounded up to 2
  const IBitmap b = g.LoadBitmap("knob.png", 1, false, 0);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetScale(), 2.f);
  EXPECT_EQ(b.W(), 30); // half the pixel size of the 2x image
  EXPECT_EQ(b.H(), 20);
  EXPECT_STREQ(b.GetResourceName(), "knob.png");
  ASSERT_EQ(g.decoded.size(), 1u);
  EXPECT_EQ(g.decoded[0], "\"knob@2x.png\"");
  // Cached: the same backend image, nothing decoded again.
  const IBitmap again = g.LoadBitmap("knob.png", 3, true, 2);
  EXPECT_EQ(again.GetAPIBitmap(), b.GetAPIBitmap());
  EXPECT_EQ(again.N(), 3);
  EXPECT_EQ(g.decoded.size(), 1u);
}

TEST_F(GfxResources, LoadBitmapFailuresGiveTheInvalidBitmap)
{
  AddTestResource("knob.jpg", "jpg", Image(4, 4));
  AddTestResource("broken.png", "png", std::vector<unsigned char>{'n', 'o', 't', 'a', 'n', 'i', 'm', 'g'});
  ResourceGui g(mDelegate);
  EXPECT_FALSE(g.LoadBitmap("missing.png", 1, false, 1).IsValid()); // nothing found, nothing cached
  EXPECT_FALSE(g.LoadBitmap("knob.jpg", 1, false, 1).IsValid());    // extension not supported
  EXPECT_FALSE(g.LoadBitmap("broken.png", 1, false, 1).IsValid());  // not decodable: not kept
  EXPECT_FALSE(g.LoadBitmap(nullptr, 1, false, 1).IsValid());
  EXPECT_EQ(GetStaticBitmapCache().Size(), 0);
}

TEST_F(GfxResources, LoadBitmapFromMemoryIsKeptByTheCacheNotTheCaller)
{
  ResourceGui g(mDelegate);
  const std::vector<unsigned char> bytes = Image(12, 8);
  const IBitmap b = g.LoadBitmap("mem.png", bytes.data(), static_cast<int>(bytes.size()), 2, true, 1);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.W(), 12);
  EXPECT_EQ(b.N(), 2);
  // The cache owns it (the leak checker of the sanitizer build would see it otherwise) ...
  EXPECT_EQ(GetStaticBitmapCache().Find("mem.png", 1.0), b.GetAPIBitmap());
  // ... and a second load finds it without decoding; the bytes are not even read.
  const IBitmap again = g.LoadBitmap("mem.png", nullptr, 0, 1, false, 1);
  EXPECT_EQ(again.GetAPIBitmap(), b.GetAPIBitmap());
  EXPECT_EQ(g.decoded.size(), 1u);
  EXPECT_FALSE(g.LoadBitmap("other.png", nullptr, 0, 1, false, 1).IsValid());
  EXPECT_FALSE(g.LoadBitmap("mem.jpg", bytes.data(), static_cast<int>(bytes.size()), 1, false, 1).IsValid());
}

TEST_F(GfxResources, GetScaledBitmapLoadsTheSameNameForTheScreenScale)
{
  AddTestResource("knob.png", "png", Image(30, 20));
  AddTestResource("knob@3x.png", "png", Image(90, 60));
  ResourceGui g(mDelegate);
  IBitmap one = g.LoadBitmap("knob.png", 4, true, 1);
  ASSERT_TRUE(one.IsValid());
  g.SetScreenScaleForTest(2.2f); // rounded up: 3
  const IBitmap three = g.GetScaledBitmap(one);
  ASSERT_TRUE(three.IsValid());
  EXPECT_EQ(three.GetScale(), 3.f);
  EXPECT_EQ(three.N(), 4);
  EXPECT_TRUE(three.GetFramesAreHorizontal());
  EXPECT_EQ(three.W(), 30);
}

TEST_F(GfxResources, RotatingKnobDrawsTheImageOfTheNewScreenScale)
{
  AddTestResource("rotater.png", "png", Image(30, 30));
  AddTestResource("rotater@2x.png", "png", Image(60, 60));
  ResourceGui g(mDelegate);
  auto* knob = new IBKnobRotaterControl(IRECT(0.f, 0.f, 40.f, 40.f), g.LoadBitmap("rotater.png", 1, false, 1));
  g.AttachControl(knob);
  g.SetScreenScaleForTest(2.f);
  knob->OnScaleChanged();
  g.ResetLog();
  knob->Draw(g);
  ASSERT_EQ(g.bitmaps.size(), 1u);
  EXPECT_EQ(g.bitmaps[0].api->GetScale(), 2.f);
  EXPECT_EQ(g.bitmaps[0].api->GetWidth(), 60);
  EXPECT_EQ(g.decoded.back().find("rotater@2x.png") != std::string::npos, true) << g.decoded.back();
}

TEST_F(GfxResources, OnlyThe1xImagePresentIsRescaledThroughALayer)
{
  AddTestResource("knob.png", "png", Image(30, 20));
  ResourceGui g(mDelegate);
  g.SetScreenScaleForTest(1.5f);
  const IBitmap b = g.LoadBitmap("knob.png", 2, true, 2);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetScale(), 2.f);
  EXPECT_EQ(b.GetAPIBitmap()->GetWidth(), 60); // rendered at twice the pixels
  EXPECT_EQ(b.W(), 30);
  EXPECT_EQ(b.N(), 2);
  // The 1x image was decoded once, drawn into the layer at its full size, and not kept.
  ASSERT_EQ(g.decoded.size(), 1u);
  ASSERT_EQ(g.bitmaps.size(), 1u);
  EXPECT_EQ(g.bitmaps[0].dest, IRECT(0, 0, 30, 20));
  EXPECT_EQ(GetStaticBitmapCache().Find("knob.png", 2.0), b.GetAPIBitmap());
  EXPECT_EQ(GetStaticBitmapCache().Find("knob.png", 1.0), nullptr);
  EXPECT_EQ(GetStaticBitmapCache().Size(), 1);
  // The exact screen scale comes back, not its whole number.
  EXPECT_EQ(g.GetScreenScale(), 1.5f);
  EXPECT_EQ(g.GetDrawScale(), 1.f);
  EXPECT_EQ(g.NLayers(), 0);
  // Asked again: the rescaled copy, nothing decoded.
  EXPECT_EQ(g.LoadBitmap("knob.png", 2, true, 2).GetAPIBitmap(), b.GetAPIBitmap());
  EXPECT_EQ(g.decoded.size(), 1u);
  // Nothing found any more, but a scale of it is cached: that copy is rendered at the target.
  ClearTestResources();
  const IBitmap fromCache = g.LoadBitmap("knob.png", 1, false, 1);
  ASSERT_TRUE(fromCache.IsValid());
  EXPECT_EQ(fromCache.GetScale(), 1.f);
  EXPECT_EQ(fromCache.W(), 30);
  EXPECT_EQ(g.decoded.size(), 1u);
  EXPECT_EQ(GetStaticBitmapCache().Find("knob.png", 1.0), fromCache.GetAPIBitmap());
}

TEST_F(GfxResources, LoadSVGParsesOncePerNameAndRetriesAMiss)
{
  ResourceGui g(mDelegate);
  EXPECT_FALSE(g.LoadSVG("later.svg").IsValid());
  EXPECT_EQ(GetStaticSVGCache().Size(), 0); // a miss caches nothing

  const std::string svg = "<svg width='30' height='10'><rect width='5' height='5'/></svg>";
  AddTestResource("later.svg", "svg", std::vector<unsigned char>(svg.begin(), svg.end()));
  const ISVG first = g.LoadSVG("later.svg");
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(first.W(), 30.f);
  ClearTestResources();
  // Cached under the name as written: found again without the resource.
  EXPECT_EQ(g.LoadSVG("later.svg").mImage, first.mImage);
  EXPECT_FALSE(g.LoadSVG("LATER.svg").IsValid()); // another spelling is another name
  EXPECT_EQ(GetStaticSVGCache().Size(), 1);

  // From memory: the data is not looked at once the name is cached.
  EXPECT_EQ(g.LoadSVG("later.svg", "junk", 4, "px", 72.f).mImage, first.mImage);
  // Bytes that do not parse: invalid, not cached. The copy is NUL-terminated
  // whatever the bytes, so the parser never reads past them.
  const char notTerminated[] = {'<', 's', 'v', 'g', ' ', 'w', 'i', 'd', 't', 'h', '=', '\'', '1'};
  EXPECT_FALSE(g.LoadSVG("bad.svg", notTerminated, sizeof(notTerminated), "px", 72.f).IsValid());
  EXPECT_EQ(GetStaticSVGCache().Size(), 1);
}

TEST_F(GfxResources, TheCachesEmptyWhenTheLastEditorGoes)
{
  const std::string svg = "<svg width='1' height='1'/>";
  {
    ResourceGui first(mDelegate);
    {
      ResourceGui second(mDelegate);
      ASSERT_TRUE(second.LoadSVG("one.svg", svg.data(), static_cast<int>(svg.size()), "px", 72.f).IsValid());
      const std::vector<unsigned char> bytes = Image(2, 2);
      ASSERT_TRUE(second.LoadBitmap("one.png", bytes.data(), static_cast<int>(bytes.size()), 1, false, 1).IsValid());
    }
    EXPECT_EQ(GetStaticSVGCache().Size(), 1);
    EXPECT_EQ(GetStaticBitmapCache().Size(), 1);
  }
  EXPECT_EQ(GetStaticSVGCache().Size(), 0);
  EXPECT_EQ(GetStaticBitmapCache().Size(), 0);
}

TEST_F(GfxResources, LoadFontThroughThePlatformAndTheBackend)
{
  RecordingGui g(mDelegate);
  EXPECT_TRUE(g.LoadFont("Roboto-Regular", "Roboto-Regular.ttf"));
  ASSERT_EQ(g.fontsRegistered.size(), 1u);
  EXPECT_EQ(g.fontsRegistered[0], "Roboto-Regular=Roboto-Regular.ttf");
  g.makeFonts = false; // the platform cannot make it (a missing file)
  EXPECT_FALSE(g.LoadFont("Missing", "missing.ttf"));
  g.makeFonts = true;
  g.acceptFonts = false; // the backend refuses it (a font that fails the check)
  EXPECT_FALSE(g.LoadFont("Bad", "bad.ttf"));
  EXPECT_EQ(g.fontsRegistered.size(), 1u);
  EXPECT_EQ(g.fontsCached.size(), 1u);
}

} // namespace
