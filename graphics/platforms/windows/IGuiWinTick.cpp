// IGuiWin's display tick and paint.

#include "graphics/platforms/windows/IGuiWin.h"

#include "graphics/platforms/windows/WinPaint.h"
#include "graphics/platforms/windows/WinScale.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace gui {

void IGuiWin::OnDisplayTimer(int32_t count)
{
  if (!mClock.AcceptTick(count))
    return;

  if (mEditWindow && mTextEntryState != kTextEntryNone)
  {
    if (mTextEntryState == kTextEntryCancel)
    {
      DestroyEditWindow();
      mInTextEntry = nullptr;
    }
    else if (mTextEntryState == kTextEntryCommit)
    {
      wchar_t wide[256] = {};
      GetWindowTextW(mEditWindow, wide, 256);
      StringBuf text;
      UTF16ToUTF8(text, wide);
      // The value's action may close the editor.
      const std::weak_ptr<const bool> alive = mAlive;
      CommitTextEntry(text.Get());
      if (alive.expired())
        return;
      DestroyEditWindow();
      SetAllControlsDirty();
    }
    mTextEntryState = kTextEntryNone;
    return;
  }

  // A scale change waits while a drag holds the capture.
  if (!GetCapture())
  {
    const float scale = GetScaleForHWND(mWindow);
    if (scale != mScreenScale)
      SetScreenScale(scale);
  }

  IRECTList rects;
  if (!IsDirty(rects))
    return;
  SetAllControlsClean();
  if (mEditWindow)
  {
    const float scale = GetTotalScale();
    InvalidateDirtyRects(mWindow, rects, scale);
    const RECT editRect = ToWindowPixels(mEditBounds, scale);
    ValidateRect(mWindow, &editRect);
    UpdateWindow(mWindow);
    mTextEntryState = kTextEntryDrawn;
  }
  else
  {
    // The tick draws its dirty areas itself: the frame a synchronous paint of exactly those
    // areas would draw, without invalidating, painting and validating (each a request to the
    // window system, which under Wine costs more than an idle frame). An update the window was
    // waiting for anyway (an expose) stays pending and comes as a paint of its own.
    DrawAndPresent(rects);
    mClock.AfterPaint(count);
  }
}

void IGuiWin::DrawAndPresent(IRECTList& rects)
{
  // Without a drawing context nothing is drawn, and no GL call is made.
  if (!GetDrawContext())
    return;
  // The context is made current only once the frame needs OpenGL: under Wine every switch to
  // and from it has the driver flush and copy the window's buffer to the X server, even for a
  // frame that drew nothing.
  BeginDeferredActivation();
  DrawDirtyRects(rects);
  if (mAfterDrawHook && ActivateForFrame())
    mAfterDrawHook();
  if (!EndDeferredActivation())
    return;
  // A frame that only repeated what the window shows leaves it alone: no swap, which would
  // copy the whole back buffer to the screen.
  if (FrameChangedWindow())
    SwapBuffers(static_cast<HDC>(GetPlatformContext()));
  DeactivateGLContext();
}

void IGuiWin::OnPaint(HWND hWnd)
{
  IRECTList rects;
  if (ReadUpdateRegion(hWnd, GetTotalScale(), rects) && GetDrawContext())
  {
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    // The window system asks for these pixels (exposed, resized, the text entry's tick): what
    // the window shows there is not known to be this editor's last frame.
    RenderNextFrameWhole();
    DrawAndPresent(rects);
    EndPaint(hWnd, &ps);
  }
  ValidateRect(hWnd, nullptr);
}

} // namespace gui
} // namespace plugkit
