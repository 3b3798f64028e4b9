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
      CommitTextEntry(text.Get());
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
  const float scale = GetTotalScale();
  InvalidateDirtyRects(mWindow, rects, scale);
  if (mEditWindow)
  {
    const RECT editRect = ToWindowPixels(mEditBounds, scale);
    ValidateRect(mWindow, &editRect);
    UpdateWindow(mWindow);
    mTextEntryState = kTextEntryDrawn;
  }
  else
  {
    UpdateWindow(mWindow);
    mClock.AfterPaint(count);
  }
}

void IGuiWin::OnPaint(HWND hWnd)
{
  IRECTList rects;
  if (ReadUpdateRegion(hWnd, GetTotalScale(), rects) && GetDrawContext())
  {
    PAINTSTRUCT ps;
    BeginPaint(hWnd, &ps);
    if (ActivateGLContext())
    {
      DrawDirtyRects(rects);
      if (mAfterDrawHook)
        mAfterDrawHook();
      SwapBuffers(static_cast<HDC>(GetPlatformContext()));
    }
    DeactivateGLContext();
    EndPaint(hWnd, &ps);
  }
  ValidateRect(hWnd, nullptr);
}

} // namespace gui
} // namespace plugkit
