#pragma once

// The headless platform as the tests drive it: counts of GL context switches and font data
// requests, a switch that makes the main framebuffer fail, direct access to the layer stack,
// and the test data paths, pixel helpers and fixture of the pixel tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/platforms/headless/IGuiHeadless.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {
namespace test {

class HeadlessDelegate : public IGuiEditorDelegate
{
public:
  HeadlessDelegate() : IGuiEditorDelegate(0) {}
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
};

class HeadlessGui : public IGuiHeadless
{
public:
  HeadlessGui(IGuiEditorDelegate& delegate, int width, int height, float drawScale = 1.f)
      : IGuiHeadless(delegate, width, height, drawScale)
  {
    mFontDataCounter = &mFontDataRequests;
  }

  // Makes a layer the drawing target and back, as the layer stack does (identity transform,
  // clip to the target, empty path).
  void PushLayerForTest(ILayer* layer) { PushLayer(layer); }
  void PopLayerForTest() { PopLayer(); }

  // Set before Open: the main framebuffer is never made, as if the driver refused it.
  bool mRefuseMainFramebuffer = false;
  int mActivations = 0;
  int mDeactivations = 0;
  int mFontDataRequests = 0;

  void ResizeDrawTarget() override;
  bool ActivateGLContext() override
  {
    ++mActivations;
    return IGuiHeadless::ActivateGLContext();
  }
  bool DeactivateGLContext() override
  {
    ++mDeactivations;
    return IGuiHeadless::DeactivateGLContext();
  }
};

// Where test data lives and where tests write what a person may look at.
std::string RobotoPath();
std::string OutputPath(const char* fileName);

// Pixel helpers over a top-down RGBA buffer.
struct Pixel
{
  int r, g, b, a;
};
Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y);

// Writes a top-down RGBA buffer as a PNG; false when it cannot be written.
bool WritePNG(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

// Fixture for tests that draw: opens headless editors on one delegate, and a
// missing OpenGL context fails the test with the platform's reason.
class HeadlessGuiTest : public ::testing::Test
{
protected:
  std::unique_ptr<HeadlessGui> Open(int width, int height, float drawScale = 1.f)
  {
    auto gui = std::make_unique<HeadlessGui>(mDelegate, width, height, drawScale);
    EXPECT_TRUE(gui->Open()) << "no OpenGL context: " << gui->GLError();
    return gui;
  }

  HeadlessDelegate mDelegate;
};

} // namespace test
} // namespace gui
} // namespace plugkit
