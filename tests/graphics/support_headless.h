#pragma once

// A headless platform for the NanoVG backend: IGuiNanoVG on an offscreen OpenGL context (EGL on
// Mesa natively, WGL on a hidden window under Windows), whose default framebuffer stands in for
// the editor window and can be read back. The platform operations are inert; the ones the
// backend relies on (GL context activation, fonts from files or memory) work and are counted.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "tests/graphics/support_glcontext.h"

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

// A font made from bytes; counts how often the backend asks for its data.
class HeadlessFont : public PlatformFont
{
public:
  HeadlessFont(std::vector<unsigned char> bytes, int* pDataRequests)
    : mBytes(std::move(bytes)), mDataRequests(pDataRequests)
  {
  }
  std::unique_ptr<FontData> GetFontData() const override;

private:
  std::vector<unsigned char> mBytes;
  int* mDataRequests;
};

class HeadlessGui : public IGuiNanoVG
{
public:
  HeadlessGui(IGuiEditorDelegate& delegate, int width, int height, float drawScale = 1.f)
    : IGuiNanoVG(delegate, width, height, 60, drawScale)
  {
  }
  ~HeadlessGui() override;

  // Makes the GL context (a window of the editor's pixel size), initialises the view and the
  // main framebuffer. False when no OpenGL context can be had on this machine.
  bool Open();
  // Ends the view and frees the context (also done by the destructor).
  void Close();
  const std::string& GLError() const { return mGL.Error(); }

  // Changes the scales as a platform would (the window follows, then the draw target).
  void SetScales(float drawScale, float screenScale);

  // Makes a layer the drawing target and back, as the layer stack does (identity transform,
  // clip to the target, empty path).
  void PushLayerForTest(ILayer* layer);
  void PopLayerForTest();

  // One frame: BeginFrame, identity transform, the whole editor as clip, the drawing, EndFrame.
  void DrawFrame(const std::function<void()>& draw);

  // One display tick as the platform layer runs it: IsDirty, SetAllControlsClean,
  // DrawDirtyRects. True when something was drawn; drawn receives the areas.
  bool Tick(IRECTList* drawn = nullptr);

  // The window's pixels as RGBA, rows top-down, in device pixels.
  std::vector<uint8_t> ReadWindow() const { return mGL.ReadPixels(); }
  int WindowWidth() const { return mGL.Width(); }
  int WindowHeight() const { return mGL.Height(); }

  // Set before Open: the main framebuffer is never made, as if the driver refused it.
  bool mRefuseMainFramebuffer = false;
  // The scale the platform reports for the window (its DPI scale).
  float mWindowScale = 1.f;
  int mActivations = 0;
  int mDeactivations = 0;
  int mFontDataRequests = 0;

  // --- Platform operations ---------------------------------------------------------
  void ResizeDrawTarget() override;
  bool ActivateGLContext() override;
  bool DeactivateGLContext() override;

  void GetMouseLocation(float& x, float& y) const override { x = mCursorX; y = mCursorY; }
  void HideMouseCursor(bool hide, bool lock) override { mCursorHidden = hide; mCursorLock = hide && lock; }
  void MoveMouseCursor(float x, float y) override { mCursorX = x; mCursorY = y; }
  void ForceEndTextEntry() override {}
  // In the platform layer's order: the drawing context, the window's screen
  // scale (mWindowScale), the layout, all controls dirty, OnEditorOpened last.
  // Null when no OpenGL context can be had.
  void* OpenWindow(void* parent) override;
  // All controls removed with the context current, then the view ends.
  void CloseWindow() override;
  void* GetWindow() override { return mViewOpen ? this : nullptr; }
  float GetPlatformWindowScale() const override { return mWindowScale; }
  bool GetTextFromClipboard(StringBuf& str) override { str.Set(""); return false; }
  bool SetTextInClipboard(const char*) override { return false; }
  void UpdateTooltips() override {}
  EMsgBoxResult ShowMessageBox(const char*, const char*, EMsgBoxType, IMsgBoxCompletionHandlerFunc) override
  {
    return kCANCEL;
  }
  void PromptForFile(StringBuf&, StringBuf&, EFileAction, const char*, IFileDialogCompletionHandlerFunc) override {}
  void PromptForDirectory(StringBuf&, IFileDialogCompletionHandlerFunc) override {}
  bool PromptForColor(IColor&, const char*, IColorPickerHandlerFunc) override { return false; }
  bool OpenURL(const char*, const char*, const char*, const char*) override { return false; }
  PlatformFontPtr LoadPlatformFont(const char*, const char*, ETextStyle) override { return nullptr; }
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override;
  void CachePlatformFont(const char*, const PlatformFont&) override {}
  void CreatePlatformTextEntry(int, const IText&, const IRECT&, int, const char*) override {}
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu&, const IRECT&, bool& isAsync) override
  {
    isAsync = false;
    return nullptr;
  }

private:
  HeadlessGLContext mGL;
  bool mViewOpen = false;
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
