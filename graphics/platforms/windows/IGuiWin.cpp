// IGuiWin: construction, the window's life, sizing and scale, the cursor and the GL context.

#include "graphics/platforms/windows/IGuiWin.h"

#include <cmath>

#include "graphics/platforms/windows/WinFonts.h"
#include "graphics/platforms/windows/WinScale.h"
#include "plugkit/IGuiEditorDelegate.h"

namespace plugkit {
namespace gui {

namespace {

int sOpenWindowCount = 0;
int sVBlankThreadOverride = -1;

// System metric of the digitizer (SM_DIGITIZER) and its multi-input bit (NID_MULTI_INPUT).
constexpr int kDigitizerMetric = 94;
constexpr int kMultiInputBit = 0x40;

bool UseVBlankThread()
{
  if (sVBlankThreadOverride >= 0)
    return sVBlankThreadOverride != 0;
  return IsOSVersionAtLeast(6, 2, 0);
}

} // namespace

IGuiWin::IGuiWin(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale)
    : IGuiNanoVG(delegate, width, height, fps, scale), mClock(UseVBlankThread())
{
  // Installed fonts are always locked before edit-box fonts.
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  StaticCache<EditBoxFont>& editFonts = EditBoxFontCache();
  ScopedLock lockInstalled(installed.GetMutex());
  ScopedLock lockEditFonts(editFonts.GetMutex());
  installed.Retain();
  editFonts.Retain();
}

IGuiWin::~IGuiWin()
{
  DestroyEditWindow();
  CloseWindow();
  // The last editor of the process removes the installed fonts and frees the edit-box fonts.
  StaticCache<FontResourceHandle>& installed = InstalledFontCache();
  StaticCache<EditBoxFont>& editFonts = EditBoxFontCache();
  ScopedLock lockInstalled(installed.GetMutex());
  ScopedLock lockEditFonts(editFonts.GetMutex());
  installed.Release();
  editFonts.Release();
}

void IGuiWin::SetVBlankThreadOverrideForTests(int mode) { sVBlankThreadOverride = mode; }

int IGuiWin::OpenWindowCount() { return sOpenWindowCount; }

void IGuiWin::RegisterWindowClass()
{
  WNDCLASSW wc = {};
  wc.style = CS_DBLCLKS | CS_OWNDC;
  wc.lpfnWndProc = &IGuiWin::WndProc;
  wc.hInstance = mModule;
  wc.lpszClassName = WindowClassName();
  RegisterClassW(&wc);
}

void IGuiWin::UnregisterWindowClass() { UnregisterClassW(WindowClassName(), mModule); }

void* IGuiWin::OpenWindow(void* pParentWnd)
{
  HWND parent = static_cast<HWND>(pParentWnd);
  mParentWindow = parent;
  // The first size uses the whole part of the parent's scale; the first display tick then
  // follows the exact scale.
  int screenScale = static_cast<int>(GetScaleForHWND(parent));
  if (screenScale < 1)
    screenScale = 1;
  int x = 0, y = 0;
  int w = static_cast<int>(mWidth * mDrawScale) * screenScale;
  int h = static_cast<int>(mHeight * mDrawScale) * screenScale;

  if (mWindow)
  {
    // The old window's place in the parent's client coordinates, which the new child window
    // is positioned in (a parent with a border would otherwise move it by the border each time).
    RECT windowRect = {};
    GetWindowRect(mWindow, &windowRect);
    POINT origin = {windowRect.left, windowRect.top};
    ScreenToClient(parent, &origin);
    CloseWindow();
    x = origin.x;
    y = origin.y;
    w = windowRect.right - windowRect.left;
    h = windowRect.bottom - windowRect.top;
  }

  if (sOpenWindowCount++ == 0)
    RegisterWindowClass();

  mWindow = CreateWindowExW(0, WindowClassName(), L"IPlugin", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                            x, y, w, h, parent, nullptr, mModule, this);

  if (!mWindow)
  {
    // Nothing is drawn anywhere: no screen device context, no pixel format on it.
    if (--sOpenWindowCount == 0)
      UnregisterWindowClass();
    return nullptr;
  }

  HDC dc = GetDC(mWindow);
  SetPlatformContext(dc);
  ReleaseDC(mWindow, dc); // the class's own device context stays valid

  // What the host had current comes back once the editor is set up.
  HDC hostDC = wglGetCurrentDC();
  HGLRC hostContext = wglGetCurrentContext();
  if (mGL.Create(mWindow))
  {
    OnViewInitialized(GetPlatformContext());
    // The back buffer is double-buffered; it still holds the last frame where the swap copies.
    SetWindowKeepsPixels(mGL.SwapCopies());
  }

  SetScreenScale(static_cast<float>(screenScale));
  mDelegate.LayoutUI(this);
  if (wglGetCurrentContext() != hostContext)
    wglMakeCurrent(hostDC, hostContext);

  if (mEnableMultiTouch && (GetSystemMetrics(kDigitizerMetric) & kMultiInputBit))
    RegisterTouchWindow(mWindow, 0);

  SetAllControlsDirty();
  UpdateTooltips();
  mDelegate.OnEditorOpened();
  return mWindow;
}

void IGuiWin::CloseWindow()
{
  if (!mWindow)
    return;
  mClock.Stop(mWindow);
  // An editor closed mid-drag must not leave the host with a hidden system cursor.
  ReleaseMouseCapture();
  // A value box still open goes with its own window procedure back in place; a stale handle
  // left behind would keep this editor from ever opening a box again.
  DestroyEditWindow();
  mTextEntryState = kTextEntryNone;

  ActivateGLContext();
  // Controls may own GL objects (layers, images): they go while the context is current.
  RemoveAllControls();
  OnViewDestroyed();
  DeactivateGLContext();
  mGL.Destroy();
  SetPlatformContext(nullptr);

  if (mTooltipWindow)
  {
    DestroyWindow(mTooltipWindow);
    mTooltipWindow = nullptr;
  }
  mTooltipShown = false;
  mTooltipControlIdx = -1;

  // Messages sent while the window goes no longer reach this object.
  SetWindowLongPtrW(mWindow, GWLP_USERDATA, 0);
  DestroyWindow(mWindow);
  mWindow = nullptr;
  if (--sOpenWindowCount == 0)
    UnregisterWindowClass();
}

void IGuiWin::PlatformResize(bool parentHasResized)
{
  if (!mWindow)
    return;
  const int wantedW = static_cast<int>(static_cast<float>(static_cast<int>(mWidth * mDrawScale)) * mScreenScale);
  const int wantedH = static_cast<int>(static_cast<float>(static_cast<int>(mHeight * mDrawScale)) * mScreenScale);
  RECT r = {};
  GetWindowRect(mWindow, &r);
  const int dw = wantedW - (r.right - r.left);
  const int dh = wantedH - (r.bottom - r.top);

  auto isChild = [](HWND w) {
    return (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) && !(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_MDICHILD);
  };
  HWND parent = nullptr, grandparent = nullptr;
  RECT parentRect = {}, grandRect = {};
  if (isChild(mWindow))
  {
    parent = GetParent(mWindow);
    GetWindowRect(parent, &parentRect);
    if (parent && isChild(parent))
    {
      grandparent = GetParent(parent);
      GetWindowRect(grandparent, &grandRect);
    }
  }
  if (dw == 0 && dh == 0)
    return;

  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE;
  SetWindowPos(mWindow, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top + dh, kFlags);
  if (!parentHasResized)
  {
    if (parent)
      SetWindowPos(parent, nullptr, 0, 0, parentRect.right - parentRect.left + dw,
                   parentRect.bottom - parentRect.top + dh, kFlags);
    if (grandparent)
      SetWindowPos(grandparent, nullptr, 0, 0, grandRect.right - grandRect.left + dw,
                   grandRect.bottom - grandRect.top + dh, kFlags);
  }
}

bool IGuiWin::PlatformSupportsMultiTouch() const { return (GetSystemMetrics(kDigitizerMetric) & kMultiInputBit) != 0; }

void IGuiWin::GetMouseLocation(float& x, float& y) const
{
  POINT p = {};
  GetCursorPos(&p);
  ScreenToClient(mWindow, &p);
  const float scale = GetTotalScale();
  x = static_cast<float>(p.x) / scale;
  y = static_cast<float>(p.y) / scale;
}

void IGuiWin::HideMouseCursor(bool hide, bool lock)
{
  if (mCursorHidden == hide)
    return;
  if (hide)
  {
    mCursorLockX = mCursorX;
    mCursorLockY = mCursorY;
    ShowCursor(FALSE);
    mCursorHidden = true;
    mCursorLock = lock && !mTabletInput;
  }
  else
  {
    if (mCursorLock)
      MoveMouseCursor(mCursorLockX, mCursorLockY);
    ShowCursor(TRUE);
    mCursorHidden = false;
    mCursorLock = false;
  }
}

void IGuiWin::MoveMouseCursor(float x, float y)
{
  if (mTabletInput)
    return;
  const float scale = GetTotalScale();
  POINT p = {static_cast<LONG>(std::lround(x * scale)), static_cast<LONG>(std::lround(y * scale))};
  ClientToScreen(mWindow, &p);
  if (!SetCursorPos(p.x, p.y))
    return;
  GetCursorPos(&p);
  ScreenToClient(mWindow, &p);
  mCursorX = mCursorLockX = static_cast<float>(p.x) / scale;
  mCursorY = mCursorLockY = static_cast<float>(p.y) / scale;
}

bool IGuiWin::ActivateGLContext() { return mGL.Activate(mWindow); }

bool IGuiWin::DeactivateGLContext() { return mGL.Deactivate(mWindow, static_cast<HDC>(GetPlatformContext())); }

void IGuiWin::ResizeDrawTarget()
{
  ActivateGLContext();
  IGuiNanoVG::ResizeDrawTarget();
  DeactivateGLContext();
}

void IGuiWin::SetWindowTitle(const char* title)
{
  if (mWindow)
    SetWindowTextA(mWindow, title ? title : "");
}

RECT IGuiWin::GetWindowBounds() const
{
  RECT r = {};
  if (!mWindow)
    return r;
  GetWindowRect(mWindow, &r);
  r.right -= 6;
  r.bottom -= 23;
  return r;
}

} // namespace gui
} // namespace plugkit
