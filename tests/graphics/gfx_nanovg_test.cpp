// The NanoVG backend's context, framebuffers, bitmaps and fonts on the headless GL platform.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "graphics/FontData.h"
#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class NanoVGBackend : public HeadlessGuiTest
{};

TEST_F(NanoVGBackend, AnswersItsFixedQueries)
{
  auto gui = Open(20, 20);
  EXPECT_STREQ(gui->GetBackendName(), "NanoVG | GL2");
  EXPECT_EQ(gui->GetAlphaChannelIndex(), 3);
  EXPECT_TRUE(gui->BitmapRowsFlipped());
  EXPECT_EQ(gui->GetPixelColor(3, 4), IColor(255, 0, 0, 0));
  EXPECT_NE(gui->GetDrawContext(), nullptr);
}

TEST_F(NanoVGBackend, BitmapExtensionsAreFoundInAnyCaseAnywhereInTheText)
{
  HeadlessGui gui(mDelegate, 10, 10);
  struct Case
  {
    const char* ext;
    bool supported;
  } cases[] = {{"png", true},
               {"PNG", true},
               {"JpEg", true},
               {"jpg", true},
               {"x.png.bak", true},
               {"gif", false},
               {"svg", false},
               {"", false},
               {nullptr, false},
               // Only the first 31 characters are looked at.
               {"0123456789012345678901234567890png", false}};
  for (const Case& c : cases)
    EXPECT_EQ(gui.IsBitmapExtensionSupported(c.ext), c.supported) << (c.ext ? c.ext : "(null)");
}

TEST_F(NanoVGBackend, FramebufferSizesFollowDrawAndScreenScale)
{
  // 801 units at draw scale 1.25 make a frame of 1001 units, at screen scale 2 a window of
  // 2002 pixels; the main framebuffer really exists at that size.
  auto gui = Open(801, 401);
  gui->SetScales(1.25f, 2.f);
  EXPECT_EQ(gui->FrameWidth(), 1001);
  EXPECT_EQ(gui->FrameHeight(), 501);
  EXPECT_EQ(gui->WindowPixelWidth(), 2002);
  EXPECT_EQ(gui->WindowPixelHeight(), 1002);
  ASSERT_TRUE(gui->HasMainFramebuffer());
  int w = 0, h = 0;
  gui->GetMainFramebufferSize(w, h);
  EXPECT_EQ(w, 2002);
  EXPECT_EQ(h, 1002);

  gui->SetScales(1.f, 1.f);
  gui->GetMainFramebufferSize(w, h);
  EXPECT_EQ(w, 801);
  EXPECT_EQ(h, 401);
}

TEST_F(NanoVGBackend, NoFrameBeginsWithoutAContext)
{
  HeadlessGui gui(mDelegate, 20, 20); // never opened
  EXPECT_EQ(gui.GetDrawContext(), nullptr);
  gui.BeginFrame();
  EXPECT_FALSE(gui.IsInDraw());
  gui.FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 10, 10));
  gui.EndFrame();
  EXPECT_FALSE(gui.IsInDraw());

  IRECT bounds(0, 0, 100, 20);
  EXPECT_EQ(gui.MeasureText(IText(14.f), "abc", bounds), 0.f);
  EXPECT_EQ(bounds, IRECT());

  // A layer bitmap without a context is invalid, not a crash.
  std::unique_ptr<APIBitmap> bitmap(gui.CreateAPIBitmap(8, 8, 1.f, 1.0));
  EXPECT_EQ(bitmap->GetBitmap(), 0);
}

TEST_F(NanoVGBackend, AFailedFramebufferGivesAnInvalidBitmap)
{
  auto gui = Open(20, 20);
  for (const int size : {0, -5, 1 << 20})
  {
    std::unique_ptr<APIBitmap> bitmap(gui->CreateAPIBitmap(size, size, 1.f, 1.0));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetBitmap(), 0) << size;
    EXPECT_EQ(bitmap->GetWidth(), 0) << size;
    EXPECT_EQ(dynamic_cast<IGuiNanoVG::Bitmap*>(bitmap.get())->GetFBO(), nullptr);
  }
  std::unique_ptr<APIBitmap> good(gui->CreateAPIBitmap(16, 8, 2.f, 1.25));
  EXPECT_GT(good->GetBitmap(), 0);
  EXPECT_EQ(good->GetWidth(), 16);
  EXPECT_EQ(good->GetHeight(), 8);
  EXPECT_EQ(good->GetScale(), 2.f);
  EXPECT_EQ(good->GetDrawScale(), 1.25f);
}

TEST_F(NanoVGBackend, ALayerBitmapMadeInAFrameLetsTheFrameGoOn)
{
  auto gui = Open(20, 10);
  std::unique_ptr<APIBitmap> made;
  gui->DrawFrame([&] {
    gui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 10, 10));
    made.reset(gui->CreateAPIBitmap(8, 8, 1.f, 1.0));
    gui->FillRect(IColor(255, 0, 255, 0), IRECT(10, 0, 20, 10));
  });
  const std::vector<uint8_t> px = gui->ReadWindow();
  const Pixel left = PixelAt(px, 20, 5, 5), right = PixelAt(px, 20, 15, 5);
  EXPECT_EQ(left.r, 255);
  EXPECT_EQ(left.a, 255);
  EXPECT_EQ(right.g, 255);
  EXPECT_EQ(right.a, 255);

  // Outside a frame the new framebuffer stays bound.
  std::unique_ptr<APIBitmap> outside(gui->CreateAPIBitmap(8, 8, 1.f, 1.0));
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), dynamic_cast<IGuiNanoVG::Bitmap*>(outside.get())->GetFBO()->fbo);
}

TEST_F(NanoVGBackend, LayerFramebuffersReleasedInAFrameWaitForItsEnd)
{
  auto gui = Open(20, 20);
  gui->DrawFrame([&] {
    std::unique_ptr<APIBitmap> bitmap(gui->CreateAPIBitmap(16, 16, 1.f, 1.0));
    ASSERT_GT(bitmap->GetBitmap(), 0);
    EXPECT_TRUE(gui->IsInDraw());
    bitmap.reset();
    EXPECT_EQ(gui->NFramebuffersToDelete(), 1);
  });
  EXPECT_EQ(gui->NFramebuffersToDelete(), 0);

  // Outside a frame the deletion is immediate.
  std::unique_ptr<APIBitmap> bitmap(gui->CreateAPIBitmap(16, 16, 1.f, 1.0));
  bitmap.reset();
  EXPECT_EQ(gui->NFramebuffersToDelete(), 0);
}

// The backend's dashes are path segments it adds itself; a dash length far below a pixel must not
// turn into tens of millions of them, and coordinates that are not numbers add none.
class SegmentCountingGui : public HeadlessGui
{
public:
  using HeadlessGui::HeadlessGui;
  void PathMoveTo(float x, float y) override
  {
    ++moves;
    HeadlessGui::PathMoveTo(x, y);
  }
  void PathLineTo(float x, float y) override
  {
    ends.push_back({x, y});
    HeadlessGui::PathLineTo(x, y);
  }
  int moves = 0;
  std::vector<std::pair<float, float>> ends; // where each dash ends
};

TEST_F(NanoVGBackend, DashCountsStayBoundedWhateverTheDashLength)
{
  const IColor white(255, 255, 255, 255);
  {
    SegmentCountingGui gui(mDelegate, 40, 40);
    gui.DrawDottedLine(white, 0, 6, 40, 6, nullptr, 1.f, 1e-6f); // 40 million dash lengths
    EXPECT_GT(gui.ends.size(), 1000u);
    EXPECT_LE(gui.ends.size(), 32768u);
  }
  {
    SegmentCountingGui gui(mDelegate, 40, 40);
    gui.DrawDottedRect(white, IRECT(1, 1, 11, 11), nullptr, 1.f, 1e-7f);
    EXPECT_LE(gui.ends.size(), 4u * 65537u);
    // Each edge is still dashed up to its far corner.
    auto reaches = [&](float x, float y) {
      for (const auto& e : gui.ends)
        if (std::fabs(e.first - x) < 0.1f && std::fabs(e.second - y) < 0.1f)
          return true;
      return false;
    };
    EXPECT_TRUE(reaches(11, 1));
    EXPECT_TRUE(reaches(11, 11));
    EXPECT_TRUE(reaches(1, 11));
    EXPECT_TRUE(reaches(1, 1));
  }
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 4; ++i)
  {
    SegmentCountingGui gui(mDelegate, 40, 40);
    if (i == 0)
      gui.DrawDottedLine(white, 0, 6, nan, 6, nullptr, 1.f, 3.f);
    if (i == 1)
      gui.DrawDottedLine(white, 0, 6, inf, 6, nullptr, 1.f, 3.f);
    if (i == 2)
      gui.DrawDottedRect(white, IRECT(1, 1, nan, 11), nullptr, 1.f, 3.f);
    if (i == 3)
      gui.DrawDottedRect(white, IRECT(-3e38f, 1, 3e38f, 11), nullptr, 1.f, 3.f);
    EXPECT_EQ(gui.moves, 0) << i;
    EXPECT_TRUE(gui.ends.empty()) << i;
  }
}

TEST_F(NanoVGBackend, TextOfAnUnknownFontCoversNothing)
{
  auto gui = Open(100, 40);
  for (const float angle : {0.f, 90.f})
  {
    IRECT bounds(10, 10, 90, 30);
    IText text(14.f, COLOR_BLACK, "NoSuchFont", kAlignCenter, kVAlignMiddle, angle);
    EXPECT_EQ(gui->MeasureText(text, "Hello", bounds), 0.f);
    EXPECT_EQ(bounds, IRECT()) << angle;
  }
}

TEST_F(NanoVGBackend, FontsComeFromTheProcessWideCache)
{
  const std::string roboto = RobotoPath();
  ASSERT_FALSE(roboto.empty()) << "Roboto-Regular.ttf not found (scripts/setup.sh)";
  auto first = Open(100, 40);
  EXPECT_FALSE(first->LoadFont("Missing", (roboto + ".nope").c_str()));
  ASSERT_TRUE(first->LoadFont("Roboto-Regular", roboto.c_str()));
  EXPECT_EQ(first->mFontDataRequests, 1);
  // Asking the same context again, or a second editor, reads no font data again.
  EXPECT_TRUE(first->LoadFont("Roboto-Regular", roboto.c_str()));
  auto second = Open(100, 40);
  EXPECT_TRUE(second->LoadFont("Roboto-Regular", roboto.c_str()));
  EXPECT_EQ(first->mFontDataRequests + second->mFontDataRequests, 1);
  EXPECT_EQ(IGuiNanoVG::GetFontCache().Find("Roboto-Regular", 1.0) != nullptr, true);

  IRECT bounds(0, 0, 100, 40);
  EXPECT_GT(second->MeasureText(IText(14.f), "Hello", bounds), 10.f);

  // Bytes that are no font are refused and not cached.
  std::vector<unsigned char> junk(64, 0x5a);
  EXPECT_FALSE(second->LoadFont("Junk", junk.data(), static_cast<int>(junk.size())));
  EXPECT_EQ(IGuiNanoVG::GetFontCache().Find("Junk", 1.0), nullptr);

  // The last editor to go empties the cache.
  first.reset();
  EXPECT_NE(IGuiNanoVG::GetFontCache().Find("Roboto-Regular", 1.0), nullptr);
  second.reset();
  EXPECT_EQ(IGuiNanoVG::GetFontCache().Size(), 0);
}

TEST_F(NanoVGBackend, ImagesAreDecodedWithTheContextActive)
{
  auto gui = Open(20, 20);
  // A 2 x 1 PNG: one red and one half-transparent blue pixel.
  const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 0, 255, 128};
  const std::string path = OutputPath("gfx_nanovg_two_pixels.png");
  ASSERT_TRUE(WritePNG(path, pixels, 2, 1));

  std::unique_ptr<APIBitmap> fromFile(gui->LoadAPIBitmap(path.c_str(), 1, plugkit::kFilePath, "png"));
  EXPECT_GT(fromFile->GetBitmap(), 0);
  EXPECT_EQ(fromFile->GetWidth(), 2);
  EXPECT_EQ(fromFile->GetHeight(), 1);
  EXPECT_EQ(fromFile->GetScale(), 1.f);
  EXPECT_GT(gui->mActivations, 0);
  EXPECT_EQ(gui->mActivations, gui->mDeactivations);

  // A missing file or bytes that are no image give no image.
  std::unique_ptr<APIBitmap> missing(gui->LoadAPIBitmap((path + ".nope").c_str(), 1, plugkit::kFilePath, "png"));
  EXPECT_EQ(missing->GetBitmap(), 0);
  const char junk[] = "not an image at all";
  std::unique_ptr<APIBitmap> bad(gui->LoadAPIBitmap("junk", junk, sizeof(junk), 1));
  EXPECT_EQ(bad->GetBitmap(), 0);
}

TEST_F(NanoVGBackend, LoadBitmapKeepsImagesInTheEditorsStoreByNameAndScale)
{
  auto gui = Open(20, 20);
  std::vector<uint8_t> rgba(8 * 4 * 4, 255);
  const std::string plain = OutputPath("gfx_nanovg_knob.png");
  const std::string doubled = OutputPath("gfx_nanovg_knob@2x.png");
  ASSERT_TRUE(WritePNG(plain, rgba, 8, 4));
  ASSERT_TRUE(WritePNG(doubled, std::vector<uint8_t>(16 * 8 * 4, 255), 16, 8));

  const IBitmap one = gui->LoadBitmap(plain.c_str(), 2, true, 1);
  ASSERT_TRUE(one.IsValid());
  EXPECT_EQ(one.W(), 8);
  EXPECT_EQ(one.H(), 4);
  EXPECT_EQ(one.N(), 2);
  EXPECT_STREQ(one.GetResourceName(), plain.c_str());
  // The same name and scale comes from the store.
  EXPECT_EQ(gui->LoadBitmap(plain.c_str(), 1, false, 1).GetAPIBitmap(), one.GetAPIBitmap());
  EXPECT_EQ(gui->NCachedBitmaps(), 1);

  // Target scale 2 finds the 2x variant: twice the pixels, the same logical size.
  const IBitmap two = gui->LoadBitmap(plain.c_str(), 1, false, 2);
  ASSERT_TRUE(two.IsValid());
  EXPECT_EQ(two.GetAPIBitmap()->GetWidth(), 16);
  EXPECT_EQ(two.GetScale(), 2.f);
  EXPECT_EQ(two.W(), 8);
  EXPECT_EQ(gui->NCachedBitmaps(), 2);

  // An extension the backend cannot decode is refused even when the file exists; so is a name
  // that is not found, and a file that is no image.
  const std::string svg = OutputPath("gfx_nanovg_knob.svg");
  if (FILE* f = std::fopen(svg.c_str(), "wb"))
  {
    std::fputs("<svg xmlns='http://www.w3.org/2000/svg'/>", f);
    std::fclose(f);
  }
  EXPECT_FALSE(gui->LoadBitmap(svg.c_str()).IsValid());
  EXPECT_FALSE(gui->LoadBitmap(OutputPath("gfx_nanovg_none.png").c_str()).IsValid());
  const std::string fake = OutputPath("gfx_nanovg_fake.png");
  if (FILE* f = std::fopen(fake.c_str(), "wb"))
  {
    std::fputs("not a png", f);
    std::fclose(f);
  }
  EXPECT_FALSE(gui->LoadBitmap(fake.c_str()).IsValid());
  EXPECT_EQ(gui->NCachedBitmaps(), 2);

  // The store goes with the view.
  gui->Close();
  EXPECT_EQ(gui->NCachedBitmaps(), 0);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
