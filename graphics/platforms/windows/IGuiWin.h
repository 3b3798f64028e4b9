#pragma once
// IGuiWin: the editor's graphics object on Windows. A Win32 child window with its own WGL
// context under the NanoVG backend; window messages become the graphics core's input events,
// and a display tick (vertical-blank thread or window timer) paints exactly the dirty area.
//
// Native text entry and menus, fonts, dialogs, clipboard, cursor shapes, tooltips and URLs
// are the platform services (IGuiWinTextEntry, IGuiWinMenus, IGuiWinFonts, IGuiWinDialogs,
// IGuiWinClipboard and the tooltips in IGuiWinServices).

#include <windows.h>

#include <functional>

#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/platforms/windows/RedrawClock.h"
#include "graphics/platforms/windows/WinGLContext.h"
#include "graphics/platforms/windows/WinInput.h"

namespace plugkit {
namespace gui {

class IGuiWin : public IGuiNanoVG
{
public:
  class Font; // the platform font (WinFonts.h)

  // Text entry states of a native edit box.
  enum ETextEntryState : int32_t
  {
    kTextEntryNone = 0,
    kTextEntryEditing = 1,
    kTextEntryDrawn = 2,
    kTextEntryCancel = 3,
    kTextEntryCommit = 4
  };

  IGuiWin(IGuiEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);
  ~IGuiWin() override;

  // --- Window ---------------------------------------------------------------------------
  void* OpenWindow(void* pParentWnd) override;
  void CloseWindow() override;
  void* GetWindow() override { return mWindow; }
  bool WindowIsOpen() override { return mWindow != nullptr; }
  void PlatformResize(bool parentHasResized) override;
  bool PlatformSupportsMultiTouch() const override;
  float GetPlatformWindowScale() const override { return mScreenScale; }
  void SetWinModuleHandle(void* pInstance) override { mModule = static_cast<HINSTANCE>(pInstance); }
  void* GetWinModuleHandle() override { return mModule; }

  // --- Cursor ---------------------------------------------------------------------------
  void GetMouseLocation(float& x, float& y) const override;
  void HideMouseCursor(bool hide = true, bool lock = true) override;
  void MoveMouseCursor(float x, float y) override;

  // --- GL context -------------------------------------------------------------------------
  bool ActivateGLContext() override;
  bool DeactivateGLContext() override;
  void ResizeDrawTarget() override;

  // --- Platform services ------------------------------------------------------------------
  void ForceEndTextEntry() override;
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
  const char* GetPlatformName() const override { return "win32"; }
  bool RevealPathInFileManager(const char* path, bool select = false) override;
  ECursor SetMouseCursor(ECursor cursorType = kCursorArrow) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, void* pData, int dataSize) override;
  PlatformFontPtr LoadPlatformFont(const char* fontID, const char* fileNameOrResID) override;
  void CachePlatformFont(const char* fontID, const PlatformFont& font) override;
  void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                               const char* str) override;
  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) override;

  // --- Window procedure and display tick ------------------------------------------------------
  static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  /** The display tick: count is the blank's number (0 for the window timer). */
  void OnDisplayTimer(int32_t count);

  // --- Helpers without callers ------------------------------------------------------------
  void SetWindowTitle(const char* title);
  /** The window's screen rectangle less 6 on the right and 23 at the bottom; zero without one. */
  RECT GetWindowBounds() const;
  bool IsCursorLocked() const { return mCursorLock; }

  HWND GetTooltipWindow() const { return mTooltipWindow; }
  /** Remembers the host's top-level window class, so an editor without a parent finds it. */
  void SetTopLevelClassName(const char* name) { mTopLevelClassName.Set(name ? name : ""); }
  /** The host's top-level window: the parent chain's root, or, without a parent, this process's
   * top-level window whose class name was remembered earlier. May stay null. */
  HWND FindTopLevelWindow();

  // --- For tests --------------------------------------------------------------------------
  /** -1: the system version decides whether the vertical-blank thread runs; 0 never; 1 always.
   * Read by the constructor. */
  static void SetVBlankThreadOverrideForTests(int mode);
  /** Number of open editor windows in the process (the window class exists while above 0). */
  static int OpenWindowCount();
  static const wchar_t* WindowClassName() { return L"IPluginWndClass"; }
  /** Called after DrawDirtyRects with the context still current, before the buffers swap. */
  void SetAfterDrawHookForTests(std::function<void()> hook) { mAfterDrawHook = std::move(hook); }
  RedrawClock& GetRedrawClock() { return mClock; }
  const WinGLContext& GetGLContext() const { return mGL; }
  bool TabletInput() const { return mTabletInput; }
  float CursorLockX() const { return mCursorLockX; }
  float CursorLockY() const { return mCursorLockY; }

protected:
  /** Hands a committed text entry to the control in text entry; the text-entry services
   * replace this with the control's value parsing. */
  virtual void CommitTextEntry(const char* text);

private:
  LRESULT HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OnMouseMove(WPARAM wParam, const IMouseInfo& info, float prevX, float prevY);
  void OnKey(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled);
  void OnTouch(HWND hWnd, WPARAM wParam, LPARAM lParam);
  void OnPaint(HWND hWnd);
  // Draws the areas with the GL context current and presents the frame when it changed the
  // window.
  void DrawAndPresent(IRECTList& rects);
  void DestroyEditWindow();
  static LRESULT CALLBACK EditSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void HideTooltip();
  void ShowTooltip();
  void SetTooltipText(const char* text);
  /** After a mouse move: a new control under the mouse hides the tip and asks for a hover. */
  void FollowTooltipTarget();
  void RegisterWindowClass();
  void UnregisterWindowClass();

  HINSTANCE mModule = nullptr;
  HWND mWindow = nullptr;
  HWND mEditWindow = nullptr;
  WNDPROC mEditDefaultProc = nullptr;
  HFONT mEditBoxFont = nullptr;
  const IParam* mEditedParam = nullptr;
  IText mEditTextStyle;
  HWND mTooltipWindow = nullptr;
  HWND mParentWindow = nullptr;
  HWND mTopLevelWindow = nullptr;
  StringBuf mTopLevelClassName;
  DWORD mProcessId = 0;
  WinGLContext mGL;
  RedrawClock mClock;
  IRECT mEditBounds;
  int32_t mTextEntryState = kTextEntryNone;
  bool mTooltipShown = false;
  float mCursorLockX = 0.f;
  float mCursorLockY = 0.f;
  int32_t mTooltipControlIdx = -1;
  TouchTracker mTouchPoints;
  // Set while this window releases the capture itself (a button-up), so the capture-changed
  // notice of that release does not end the controls' capture before the up reaches them.
  bool mReleasingOwnCapture = false;
  std::function<void()> mAfterDrawHook;
};

} // namespace gui
} // namespace plugkit
