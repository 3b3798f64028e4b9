#pragma once
// IGuiMac: the editor's graphics object on macOS. A Cocoa OpenGL view (IGuiMacView.h) inside
// the host's parent view under the NanoVG backend; the view turns AppKit events into the
// graphics core's input calls and redraws the dirty areas on a run-loop timer at the frame rate.
//
// Plain C++ header: the Objective-C objects are held as untyped pointers, so C++ code (the
// product's graphics factory, tests) can include it.

#include <memory>

#include "graphics/nanovg/IGuiNanoVG.h"

namespace plugkit {
namespace gui {

class IGuiMac : public IGuiNanoVG
{
public:
  IGuiMac(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale);
  ~IGuiMac() override;

  // --- Platform operations, in the order of the graphics core's table -----------------------
  void AttachPlatformView(const IRECT& r, void* pView) override;
  void RemovePlatformView(void* pView) override;
  void GetMouseLocation(float& x, float& y) const override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void MoveMouseCursor(float x, float y) override;
  ECursor SetMouseCursor(ECursor cursorType = kCursorArrow) override;
  void ForceEndTextEntry() override;
  void* OpenWindow(void* pParent) override;
  void CloseWindow() override;
  void* GetWindow() override { return mView; }
  bool WindowIsOpen() override { return mView != nullptr; }
  bool GetTextFromClipboard(StringBuf& str) override;
  bool SetTextInClipboard(const char* str) override;
  void UpdateTooltips() override;
  EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                               IMsgBoxCompletionHandlerFunc completionHandler = nullptr) override;
  void PromptForFile(StringBuf& fileName, StringBuf& path, EFileAction action = kFileOpen, const char* ext = "",
                     IFileDialogCompletionHandlerFunc completionHandler = nullptr) override;
  void PromptForDirectory(StringBuf& dir, IFileDialogCompletionHandlerFunc completionHandler = nullptr) override;
  bool PromptForColor(IColor& color, const char* str = "", IColorPickerHandlerFunc func = nullptr) override;
  bool OpenURL(const char* url, const char* msgWindowTitle = nullptr, const char* confirmMsg = nullptr,
               const char* errMsgOnFailure = nullptr) override;
  const char* GetPlatformName() const override { return "Cocoa"; }
  bool RevealPathInFileManager(const char* path, bool select = false) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override;
  void CachePlatformFont(const char* fontID, const PlatformFont& font) override;
  const char* GetBundleIdentifier() const override { return mBundleID.Get(); }
  void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                               const char* str) override;
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) override;
  void PlatformResize(bool parentHasResized) override;
  bool IsPlatformDarkMode() const override;

  // --- Used by the view ---------------------------------------------------------------------
  /** For every mouse event: while the cursor is hidden and locked (and the last event was not
   * from a tablet) the cursor goes back to the lock point and prevX/prevY get the stored
   * position; otherwise (x, y) is stored and reported as the previous position. */
  void ApplyCursorLock(float x, float y, float& prevX, float& prevY);
  void SetTabletInput(bool tablet) { mTabletInput = tablet; }
  /** True while this object removes its own view (closing, replacing the view, or being
   * destroyed): the view's removal must then not ask the editor delegate to close the editor,
   * which would close or delete this object under its own feet. */
  bool IsTearingDownView() const { return mTearingDown; }
  /** The view's text entry ended: no control is being edited any more. */
  void ClearTextEntryState() { CancelTextEntry(); }

  void SetBundleIdentifier(const char* id) { mBundleID.Set(id ? id : ""); }
  void SetSharedResourcesSubPath(const char* subPath) { mResourceSubPath.Set(subPath ? subPath : ""); }

  // --- Helpers without callers in this deliverable ---------------------------------------
  /** Graphics point to screen point (AppKit's bottom-left origin); through the view's window. */
  void ViewPointToScreen(float x, float y, double& sx, double& sy) const;
  /** The reverse, divided by the draw scale. */
  void ScreenPointToView(double sx, double sy, float& x, float& y) const;
  /** Moves the cursor to a screen point as MoveMouseCursor does. */
  void WarpCursorToScreenPoint(double sx, double sy);
  /** 0x10B0, 0x10A0 or the system's version number (0x1040 when unknown); computed once. */
  static int GetSystemVersion();

  // --- For tests ------------------------------------------------------------------------
  double CursorLockX() const { return mCursorLockX; }
  double CursorLockY() const { return mCursorLockY; }
  bool TabletInput() const { return mTabletInput; }

private:
  void TearDownView();
  void RecordCursorPosition();

  void* mView = nullptr; // IGuiView_vKorvelGravelstomp_aax, retained
  double mCursorLockX = 0.0;
  double mCursorLockY = 0.0;
  StringBuf mBundleID{nullptr, 0, 128};
  bool mTearingDown = false;
  // Alive while this view is open; a deferred menu holds a weak reference and touches nothing
  // once it has gone (the editor closed, or another view replaced this one).
  std::shared_ptr<int> mViewToken;
};

} // namespace gui
} // namespace plugkit
