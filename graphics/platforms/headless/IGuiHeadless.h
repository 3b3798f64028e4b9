#pragma once

// The headless platform: IGuiNanoVG on an offscreen OpenGL context (EGL on Mesa natively, WGL
// on a hidden window under Windows), whose default framebuffer stands in for the editor window
// and can be read back. It is the editor's platform wherever no windowing layer exists (native
// builds). Operations that need a desktop (menus, dialogs, clipboard, text entry, tooltips,
// URLs) are inert; the GL context, fonts from files, resources or memory, and the frame loop work.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/platforms/headless/HeadlessGLContext.h"

namespace plugkit {
namespace gui {

class IGuiHeadless : public IGuiNanoVG
{
public:
  IGuiHeadless(IGuiEditorDelegate& delegate, int width, int height, float drawScale = 1.f)
      : IGuiNanoVG(delegate, width, height, 60, drawScale)
  {}
  ~IGuiHeadless() override;

  // Makes the GL context (a window of the editor's pixel size), initialises the view and the
  // main framebuffer. False when no OpenGL context can be had on this machine.
  bool Open();
  // Ends the view and frees the context (also done by the destructor).
  void Close();
  const std::string& GLError() const { return mGL.Error(); }

  // Changes the scales as a platform would (the window follows, then the draw target).
  void SetScales(float drawScale, float screenScale);

  // One frame: BeginFrame, identity transform, the whole editor as clip, the drawing, EndFrame.
  void DrawFrame(const std::function<void()>& draw);

  // One display tick as a platform layer runs it: IsDirty, SetAllControlsClean,
  // DrawDirtyRects. True when something was drawn; drawn receives the areas.
  bool Tick(IRECTList* drawn = nullptr);

  // The window's pixels as RGBA, rows top-down, in device pixels.
  std::vector<uint8_t> ReadWindow() const { return mGL.ReadPixels(); }
  int WindowWidth() const { return mGL.Width(); }
  int WindowHeight() const { return mGL.Height(); }

  // The scale the platform reports for the window (its DPI scale).
  float mWindowScale = 1.f;

  // --- Platform operations ---------------------------------------------------------
  void ResizeDrawTarget() override;
  bool ActivateGLContext() override { return mGL.MakeCurrent(); }
  bool DeactivateGLContext() override { return true; }

  void GetMouseLocation(float& x, float& y) const override
  {
    x = mCursorX;
    y = mCursorY;
  }
  void HideMouseCursor(bool hide, bool lock) override
  {
    mCursorHidden = hide;
    mCursorLock = hide && lock;
  }
  void MoveMouseCursor(float x, float y) override
  {
    mCursorX = x;
    mCursorY = y;
  }
  void ForceEndTextEntry() override {}
  // In the platform layer's order: the drawing context, the window's screen
  // scale (mWindowScale), the layout, all controls dirty, OnEditorOpened last.
  // Null when no OpenGL context can be had.
  void* OpenWindow(void* parent) override;
  // All controls removed with the context current, then the view ends.
  void CloseWindow() override;
  void* GetWindow() override { return mViewOpen ? this : nullptr; }
  float GetPlatformWindowScale() const override { return mWindowScale; }
  bool GetTextFromClipboard(StringBuf& str) override
  {
    str.Set("");
    return false;
  }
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

protected:
  // The window follows the editor's pixel size, as a platform window would.
  void FollowEditorSize();

  // When set, the fonts this platform makes count their data requests here.
  int* mFontDataCounter = nullptr;

private:
  HeadlessGLContext mGL;
  bool mViewOpen = false;
};

} // namespace gui
} // namespace plugkit
