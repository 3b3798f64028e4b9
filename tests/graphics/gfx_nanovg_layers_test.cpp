// The NanoVG backend's layers: drawing into a layer's framebuffer, reading its pixels, and the
// shadow composited behind it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class NanoVGLayers : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGui = std::make_unique<HeadlessGui>(mDelegate, 40, 40);
    ASSERT_TRUE(mGui->Open()) << "no OpenGL context: " << mGui->GLError();
  }

  // A layer over r, at the editor's scales, as the layer stack makes one.
  ILayerPtr MakeLayer(const IRECT& r)
  {
    const float s = mGui->GetTotalScale();
    APIBitmap* bitmap =
        mGui->CreateAPIBitmap(static_cast<int>(std::ceil(r.W() * s)), static_cast<int>(std::ceil(r.H() * s)),
                              mGui->GetScreenScale(), mGui->GetDrawScale());
    return std::make_unique<ILayer>(bitmap, r, nullptr, IRECT());
  }

  void DrawLayer(const ILayerPtr& layer, const IBlend* blend = nullptr)
  {
    const IBitmap bitmap(layer->mBitmap.get(), 1, false, "");
    mGui->DrawBitmap(bitmap, layer->Bounds(), 0, 0, blend);
  }

  Pixel At(const std::vector<uint8_t>& px, int x, int y) { return PixelAt(px, mGui->WindowWidth(), x, y); }

  HeadlessDelegate mDelegate;
  std::unique_ptr<HeadlessGui> mGui;
};

TEST_F(NanoVGLayers, DrawingIntoALayerLandsWhereTheLayerIsDrawn)
{
  for (const float drawScale : {1.f, 2.f})
  {
    mGui->SetScales(drawScale, 1.f);
    ILayerPtr layer;
    mGui->DrawFrame([&] {
      layer = MakeLayer(IRECT(10, 10, 30, 30));
      mGui->PushLayerForTest(layer.get());
      // Editor units, whatever the layer's place.
      mGui->FillRect(IColor(255, 255, 0, 0), IRECT(10, 10, 20, 20));
      mGui->PopLayerForTest();
      DrawLayer(layer);
    });
    const std::vector<uint8_t> px = mGui->ReadWindow();
    const int s = static_cast<int>(drawScale);
    EXPECT_EQ(At(px, 15 * s, 15 * s).r, 255) << drawScale;
    EXPECT_EQ(At(px, 15 * s, 15 * s).a, 255) << drawScale;
    EXPECT_EQ(At(px, 25 * s, 25 * s).a, 0) << drawScale;
    EXPECT_EQ(At(px, 5 * s, 5 * s).a, 0) << drawScale;
  }
}

TEST_F(NanoVGLayers, WhatIsDrawnIntoAFailedLayerIsThrownAway)
{
  mGui->DrawFrame([&] {
    mGui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 40, 40));
    ILayer failed(mGui->CreateAPIBitmap(0, 0, 1.f, 1.0), IRECT(0, 0, 40, 40), nullptr, IRECT());
    mGui->PushLayerForTest(&failed);
    mGui->FillRect(IColor(255, 0, 0, 255), IRECT(0, 0, 40, 40));
    mGui->PopLayerForTest();
    // Drawing after the layer goes to the window again.
    mGui->FillRect(IColor(255, 0, 255, 0), IRECT(30, 30, 40, 40));
  });
  const std::vector<uint8_t> px = mGui->ReadWindow();
  const Pixel p = At(px, 10, 10);
  EXPECT_EQ(p.r, 255);
  EXPECT_EQ(p.b, 0);
  EXPECT_EQ(At(px, 35, 35).g, 255);
}

TEST_F(NanoVGLayers, LayerPixelsAreReadBottomRowFirst)
{
  ILayerPtr layer;
  RawBitmapData data(4096);
  mGui->DrawFrame([&] {
    layer = MakeLayer(IRECT(0, 0, 8, 4));
    mGui->PushLayerForTest(layer.get());
    mGui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 8, 2)); // the top half
    mGui->PopLayerForTest();
    mGui->GetLayerBitmapData(layer, data);
  });
  ASSERT_EQ(data.GetSize(), 8 * 4 * 4);
  const uint8_t* bytes = data.Get();
  // Row 0 of the buffer is the layer's bottom row.
  EXPECT_EQ(bytes[3], 0);
  EXPECT_EQ(bytes[(3 * 8) * 4 + 0], 255);
  EXPECT_EQ(bytes[(3 * 8) * 4 + 3], 255);
}

// The mask the shadow is made from, rows top-down, as the blur leaves it (here unblurred).
RawBitmapData TopDownMask(HeadlessGui& gui, const ILayerPtr& layer)
{
  RawBitmapData data(4096);
  gui.GetLayerBitmapData(layer, data);
  const int w = layer->mBitmap->GetWidth(), h = layer->mBitmap->GetHeight();
  RawBitmapData mask(4096);
  mask.Resize(w * h * 4);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w * 4; ++i)
      mask.Get()[y * w * 4 + i] = data.Get()[(h - 1 - y) * w * 4 + i];
  return mask;
}

TEST_F(NanoVGLayers, AShadowGoesUnderTheLayerAtItsOffset)
{
  for (const bool foreground : {true, false})
  {
    auto gui = std::make_unique<HeadlessGui>(mDelegate, 40, 40);
    ASSERT_TRUE(gui->Open());
    mGui.swap(gui);
    ILayerPtr layer;
    mGui->DrawFrame([&] {
      layer = MakeLayer(IRECT(0, 0, 40, 40));
      mGui->PushLayerForTest(layer.get());
      mGui->FillRect(IColor(255, 255, 255, 255), IRECT(10, 10, 20, 20));
      mGui->PopLayerForTest();
      RawBitmapData mask = TopDownMask(*mGui, layer);
      const IShadow shadow(IPattern(IColor(255, 0, 0, 255)), 0.f, 5.f, 5.f, 1.f, foreground);
      mGui->ApplyShadowMask(layer, mask, shadow);
      DrawLayer(layer);
    });
    const std::vector<uint8_t> px = mGui->ReadWindow();
    // Where only the shadow is: blue.
    EXPECT_EQ(At(px, 22, 22).b, 255) << foreground;
    EXPECT_EQ(At(px, 22, 22).r, 0) << foreground;
    // The content itself stays on top, or is gone without the foreground.
    if (foreground)
      EXPECT_EQ(At(px, 12, 12).r, 255);
    else
      EXPECT_EQ(At(px, 12, 12).a, 0);
    // Where the content was and the shadow also is: content on top, or shadow alone.
    EXPECT_EQ(At(px, 17, 17).r, foreground ? 255 : 0) << foreground;
    EXPECT_EQ(At(px, 30, 30).a, 0) << foreground;
  }
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Layer work between frames (a layer made, drawn into and read back, as bitmap rescaling does)
// leaves some framebuffer bound; the next frame still keeps what the window showed outside the
// areas it redraws.
TEST_F(NanoVGLayers, LayerWorkBetweenFramesKeepsTheEditorsPixels)
{
  mGui->DrawFrame([&] { mGui->FillRect(IColor(255, 255, 0, 0), IRECT(0, 0, 40, 40)); });

  ILayerPtr layer = MakeLayer(IRECT(0, 0, 8, 8));
  mGui->PushLayerForTest(layer.get());
  mGui->FillRect(IColor(255, 0, 255, 0), IRECT(0, 0, 8, 8));
  mGui->PopLayerForTest();
  RawBitmapData data(4096);
  mGui->GetLayerBitmapData(layer, data);
  ILayerPtr fresh = MakeLayer(IRECT(0, 0, 4, 4)); // a new framebuffer stays bound
  // A window's back buffer holds nothing of the last frame after a swap: only the main
  // framebuffer keeps the editor's pixels. (Whatever the layer work left bound stays bound.)
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));

  // Only a small area is redrawn.
  mGui->DrawFrame([&] { mGui->FillRect(IColor(255, 0, 0, 255), IRECT(30, 30, 40, 40)); });
  const std::vector<uint8_t> px = mGui->ReadWindow();
  EXPECT_EQ(At(px, 10, 10).r, 255);
  EXPECT_EQ(At(px, 10, 10).a, 255);
  EXPECT_EQ(At(px, 35, 35).b, 255);
  ASSERT_EQ(data.GetSize(), 8 * 8 * 4);
  EXPECT_EQ(data.Get()[1], 255); // the layer holds its green
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
