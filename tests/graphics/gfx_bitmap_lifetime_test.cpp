// Bitmaps on the NanoVG backend: scale variants drawn on screen, rescaling
// through a layer on the GPU, and every bitmap handle surviving its GL
// context going away (the sanitizer build catches any use of the freed
// context).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/records/Palette.h"
#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_resources.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// A w x h image, red on its left half and blue on its right, written as a PNG file.
std::string WriteHalves(const char* name, int w, int h)
{
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
      p[3] = 255;
    }
  const std::string path = OutputPath(name);
  EXPECT_TRUE(WritePNG(path, rgba, w, h));
  return path;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb"))
  {
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

class BitmapLifetime : public HeadlessGuiTest
{};

TEST_F(BitmapLifetime, A1xImageRescaledTo2xDrawsAtItsSize)
{
  const std::vector<unsigned char> bytes = ReadBytes(WriteHalves("lifetime_halves.png", 8, 4));
  auto gui = Open(20, 10, 2.f); // draw scale 2: the target scale stays the screen's
  // The bytes are the 1x image; a target of 2 renders it again through a layer on the GPU.
  const IBitmap b = gui->LoadBitmap("halves.png", bytes.data(), static_cast<int>(bytes.size()), 1, false, 2);
  ASSERT_TRUE(b.IsValid());
  EXPECT_EQ(b.GetScale(), 2.f);
  EXPECT_EQ(b.W(), 8);
  EXPECT_EQ(b.GetAPIBitmap()->GetWidth(), 16);
  EXPECT_EQ(gui->GetScreenScale(), 1.f);
  EXPECT_EQ(gui->GetDrawScale(), 2.f);
  gui->DrawFrame([&] { gui->DrawBitmap(b, IRECT(0, 0, 8, 4), 0, 0); });
  const std::vector<uint8_t> px = gui->ReadWindow();
  const int w = gui->WindowWidth();
  // At draw scale 2 the 8 x 4 units cover 16 x 8 device pixels: red, then blue.
  const Pixel left = PixelAt(px, w, 3, 4);
  const Pixel right = PixelAt(px, w, 12, 4);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 50);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 50);
  EXPECT_EQ(PixelAt(px, w, 18, 4).a, 0); // nothing beyond it
}

TEST_F(BitmapLifetime, AVariantFoundAtAnotherScaleIsLoadedOnce)
{
  const std::string path = WriteHalves("lifetime_once.png", 4, 4);
  auto gui = Open(20, 20);
  // Only the 1x file exists; asked for at 2 again and again (as a redraw would).
  const IBitmap first = gui->LoadBitmap(path.c_str(), 1, false, 2);
  ASSERT_TRUE(first.IsValid());
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(gui->LoadBitmap(path.c_str(), 1, false, 2).GetAPIBitmap(), first.GetAPIBitmap());
  EXPECT_EQ(gui->NCachedBitmaps(), 1);
}

TEST_F(BitmapLifetime, EveryBitmapHandleSurvivesTheContextGoing)
{
  const std::string path = WriteHalves("lifetime_memory.png", 4, 4);
  const std::vector<unsigned char> bytes = ReadBytes(path);
  ASSERT_FALSE(bytes.empty());
  std::unique_ptr<APIBitmap> callerOwned;
  ILayerPtr kept;
  IBitmap fromMemory;
  auto gui = Open(20, 20);
  {
    fromMemory = gui->LoadBitmap("mem.png", bytes.data(), static_cast<int>(bytes.size()), 1, false, 1);
    ASSERT_TRUE(fromMemory.IsValid());
    EXPECT_EQ(gui->NCachedBitmaps(), 1); // the editor's store owns it
    callerOwned.reset(gui->LoadAPIBitmap("raw.png", bytes.data(), static_cast<int>(bytes.size()), 1));
    ASSERT_GT(callerOwned->GetBitmap(), 0);
    gui->StartLayer(nullptr, IRECT(0, 0, 10, 10), true);
    kept = gui->EndLayer();
    ASSERT_TRUE(kept);
    EXPECT_EQ(gui->NLiveBitmaps(), 3);
  }
  gui->Close(); // the GL context goes first
  EXPECT_EQ(gui->NLiveBitmaps(), 0);
  EXPECT_EQ(gui->NCachedBitmaps(), 0);
  // What is still held is detached: no image, nothing to free in the gone context.
  const auto* raw = dynamic_cast<const IGuiNanoVG::Bitmap*>(callerOwned.get());
  ASSERT_NE(raw, nullptr);
  EXPECT_TRUE(raw->IsDetached());
  EXPECT_EQ(raw->GetBitmap(), 0);
  EXPECT_FALSE(IGui::BitmapIsDrawable(IBitmap(callerOwned.get(), 1, false)));
  callerOwned.reset();
  kept.reset();
  // And after the graphics object itself is gone.
  callerOwned.reset(gui->LoadAPIBitmap("late.png", bytes.data(), static_cast<int>(bytes.size()), 1));
  gui.reset();
  callerOwned.reset();
}

TEST_F(BitmapLifetime, FontsAreLoadedByNameAndMissingOnesRefused)
{
  auto gui = Open(20, 20);
  const std::string roboto = RobotoPath();
  if (roboto.empty())
    GTEST_SKIP() << "Roboto-Regular.ttf not installed";
  EXPECT_TRUE(gui->LoadFont("Roboto-Regular", roboto.c_str()));
  EXPECT_FALSE(gui->LoadFont("Missing", "no-such-font.ttf"));
  // From a module resource of the name, as the product asks for it.
  const std::vector<unsigned char> bytes = ReadBytes(roboto);
  plugkit::test::AddTestResource("Roboto-Regular.ttf", "ttf", bytes);
  EXPECT_TRUE(gui->LoadFont("Roboto-Embedded", "roboto-regular.TTF"));
  // A damaged copy is refused before it reaches the rasteriser.
  std::vector<unsigned char> damaged = bytes;
  damaged[4] = 0x7F; // more table records than there are bytes for
  plugkit::test::AddTestResource("Damaged.ttf", "ttf", damaged);
  EXPECT_FALSE(gui->LoadFont("Damaged", "Damaged.ttf"));
  plugkit::test::ClearTestResources();
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
