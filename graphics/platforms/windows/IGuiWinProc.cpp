// IGuiWin's window procedure: mouse, wheel, key, touch and drop messages in graphics units.

#include "graphics/platforms/windows/IGuiWin.h"

#include <memory>
#include <vector>

namespace plugkit {
namespace gui {

// The window's pointer to its IGuiWin is stored in GWLP_USERDATA on WM_CREATE, from the create
// parameter, and read back for every later message; the drawing clock and file drops are started
// there too. Messages reaching a window that is not this object's current mWindow, or arriving
// before the pointer is set, go to the default procedure.
LRESULT CALLBACK IGuiWin::WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_CREATE)
  {
    auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* self = static_cast<IGuiWin*>(create->lpCreateParams);
    SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (self)
      self->mClock.Start(hWnd, self->mFPS);
    SetFocus(hWnd);
    DragAcceptFiles(hWnd, TRUE);
    return 0;
  }
  auto* self = reinterpret_cast<IGuiWin*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  if (!self || hWnd != self->mWindow)
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  return self->HandleMessage(hWnd, msg, wParam, lParam);
}

LRESULT IGuiWin::HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // While the edit box is being edited, a left or right press on the editor only marks the entry
  // cancelled. Every other message, paint and timer included, gets default handling until the
  // state leaves kTextEntryEditing.
  if (mEditWindow && mTextEntryState == kTextEntryEditing)
  {
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN)
    {
      mTextEntryState = kTextEntryCancel;
      return 0;
    }
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  }

  bool penOrTouch = false;
  if (IsTabletTestedMessage(msg))
  {
    // Each tested message resets mTabletInput from the signature in its extra info. Pen or touch
    // input drops the cursor lock.
    penOrTouch = HasPenOrTouchSignature(GetMessageExtraInfo());
    mTabletInput = penOrTouch;
    if (mTabletInput)
      mCursorLock = false;
  }

  // Every mouse handler converts the pointer and remembers it as the last cursor position;
  // the drag needs the position from before this message.
  const float prevX = mCursorX;
  const float prevY = mCursorY;
  // Called only by the mouse cases, so other messages never move the remembered cursor position.
  auto pointer = [&] {
    const IMouseInfo info =
        MouseInfoFromMessage(wParam, lParam, GetTotalScale(), GetDelegate()->ReadsLiveModifierKeys());
    mCursorX = info.x;
    mCursorY = info.y;
    return info;
  };

  switch (msg)
  {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND: return 0;
    case WM_PAINT: OnPaint(hWnd); return 0;
    case WM_CLOSE: CloseWindow(); return 0;
    case WM_SETCURSOR: SetMouseCursor(GetMouseCursor()); return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    {
      bool handled = false;
      OnKey(hWnd, msg, wParam, lParam, handled);
      if (handled)
        return 0;
      return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
    case WM_TIMER:
      // Only the redraw clock's timer draws a frame; any other timer is swallowed.
      if (wParam == RedrawClock::kTimerID)
        OnDisplayTimer(0);
      return 0;
    case WM_MOUSEMOVE:
    {
      if (penOrTouch)
        return 0;
      OnMouseMove(wParam, pointer(), prevX, prevY);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    {
      if (penOrTouch)
        return 0;
      const IMouseInfo info = pointer();
      HideTooltip();
      // With an edit box open but not in the editing state, a press commits the entry instead of
      // reaching the controls.
      if (mEditWindow)
      {
        mTextEntryState = kTextEntryCommit;
        return 0;
      }
      SetFocus(hWnd);
      // Capture is taken before OnMouseDown so a drag that leaves the window still sends its moves
      // and release here.
      SetCapture(hWnd);
      OnMouseDown(std::vector<IMouseInfo>{info});
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
      const IMouseInfo info = pointer();
      // ReleaseCapture sends WM_CAPTURECHANGED before it returns. The flag keeps that message from
      // ending the controls' capture before OnMouseUp sees the release.
      mReleasingOwnCapture = true;
      ReleaseCapture();
      mReleasingOwnCapture = false;
      OnMouseUp(std::vector<IMouseInfo>{info});
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture mid-drag: the controls' capture ends with it.
      if (!mReleasingOwnCapture && reinterpret_cast<HWND>(lParam) != hWnd)
        ReleaseMouseCapture();
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    {
      if (penOrTouch)
        return 0;
      const IMouseInfo info = pointer();
      // Capture is taken only when the double click was handled, so an unhandled one leaves no
      // drag behind it.
      if (OnMouseDblClick(info.x, info.y, info.ms))
        SetCapture(hWnd);
      return 0;
    }
    case WM_MOUSEWHEEL:
    {
      if (mEditWindow)
      {
        mTextEntryState = kTextEntryCancel;
        return 0;
      }
      // The position is in screen pixels.
      IMouseInfo info = pointer();
      RECT r = {};
      GetWindowRect(hWnd, &r);
      const float scale = GetTotalScale();
      // Example: at scale 2, a pointer at screen x 500 converts to 250. With the window's left
      // edge at 300, 300 / 2 = 150 is taken off, leaving 100 units, which equals (500 − 300) / 2.
      info.x -= static_cast<float>(r.left) / scale;
      info.y -= static_cast<float>(r.top) / scale;
      // The pointer call stored the screen-based position, so the corrected one replaces it.
      mCursorX = info.x;
      mCursorY = info.y;
      OnMouseWheel(info.x, info.y, info.ms, WheelNotches(wParam));
      return 0;
    }
    case WM_DROPFILES:
    {
      StringBuf path;
      POINT at = {};
      if (ReadDroppedFile(reinterpret_cast<HDROP>(wParam), path, at))
        OnDrop(path.Get(), static_cast<float>(at.x), static_cast<float>(at.y));
      return 0;
    }
    case WM_TOUCH: OnTouch(hWnd, wParam, lParam); return 0;
    case WM_MOUSEHOVER: ShowTooltip(); return 0;
    case WM_MOUSELEAVE:
      HideTooltip();
      OnMouseOut();
      return 0;
    case RedrawClock::kVBlankMessage: OnDisplayTimer(static_cast<int32_t>(wParam)); return 0;
    default: return DefWindowProcW(hWnd, msg, wParam, lParam);
  }
}

void IGuiWin::OnMouseMove(WPARAM wParam, const IMouseInfo& info, float prevX, float prevY)
{
  // With neither the left nor the right button held, the move is a hover. Once OnMouseOver reports
  // true, a leave request makes WM_MOUSELEAVE arrive, and that calls OnMouseOut.
  if (!(wParam & (MK_LBUTTON | MK_RBUTTON)))
  {
    if (OnMouseOver(info.x, info.y, info.ms))
    {
      TRACKMOUSEEVENT track = {};
      track.cbSize = sizeof(track);
      track.dwFlags = TME_LEAVE;
      track.hwndTrack = mWindow;
      track.dwHoverTime = HOVER_DEFAULT;
      TrackMouseEvent(&track);
      FollowTooltipTarget();
    }
    return;
  }
  // A drag is reported only while this window holds the capture that a press took.
  if (GetCapture() != mWindow)
    return;
  // A native text entry has the keyboard and the pointer's attention.
  if (mInTextEntry && !GetTextEntryControl())
    return;
  IMouseInfo drag = info;
  // Example: a previous position of (10, 20) and a new one of (12.5, 20) give dX 2.5 and dY 0, and
  // the drag is sent. A move with no change at all is dropped.
  drag.dX = info.x - prevX;
  drag.dY = info.y - prevY;
  if (drag.dX == 0.f && drag.dY == 0.f)
    return;
  // The drag handler may close the editor, and then nothing of it, the cursor lock included, is
  // touched.
  const std::weak_ptr<const bool> alive = mAlive;
  OnMouseDrag(std::vector<IMouseInfo>{drag});
  if (!alive.expired() && mCursorLock)
  {
    // The lock point is saved before the cursor is moved and written back after it, so the lock
    // point stays the same whatever MoveMouseCursor does.
    const float lockX = mCursorLockX;
    const float lockY = mCursorLockY;
    MoveMouseCursor(lockX, lockY);
    mCursorLockX = lockX;
    mCursorLockY = lockY;
  }
}

void IGuiWin::OnKey(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled)
{
  // Key messages carry no position, so the current cursor is read and brought into graphics units.
  // Example: at scale 1.5, client x 300 gives x 200.
  POINT p = {};
  GetCursorPos(&p);
  ScreenToClient(hWnd, &p);
  const float scale = GetTotalScale();
  const float x = static_cast<float>(p.x) / scale;
  const float y = static_cast<float>(p.y) / scale;

  IKeyPress key;
  if (KeyPressFromMessage(wParam, lParam, key))
    handled = msg == WM_KEYDOWN ? OnKeyDown(x, y, key) : OnKeyUp(x, y, key);
  if (handled)
    return;
  // Keys the editor does not use belong to the host (its shortcuts, its transport).
  HWND root = GetAncestor(hWnd, GA_ROOT);
  // Keys that no key press could be made from, and keys the editor left unhandled, are sent to the
  // top-level window when that is some other window. The caller then also gives them default
  // handling.
  if (root && root != hWnd)
    SendMessageW(root, msg, wParam, lParam);
}

void IGuiWin::OnTouch(HWND hWnd, WPARAM wParam, LPARAM lParam)
{
  // The low word holds the number of touch points.
  const UINT n = LOWORD(wParam);
  if (n == 0)
    return;
  std::vector<TOUCHINPUT> inputs(n);
  HTOUCHINPUT handle = reinterpret_cast<HTOUCHINPUT>(lParam);
  const BOOL read = ReadTouchInput(handle, n, inputs.data());
  // The handle is closed right after the read, whether or not the read succeeded.
  CloseTouchInputHandle(handle);
  if (!read)
    return;
  const float scale = GetTotalScale();
  std::vector<TouchTracker::Touch> touches;
  touches.reserve(n);
  for (const TOUCHINPUT& in : inputs)
  {
    // TOUCHINPUT positions are in hundredths of a screen pixel. Example: x 51234 becomes pixel
    // 512, which is then made client-relative and divided by the scale.
    POINT p = {in.x / 100, in.y / 100};
    ScreenToClient(hWnd, &p);
    TouchTracker::Touch t;
    t.id = static_cast<uint64_t>(in.dwID);
    t.x = static_cast<float>(p.x) / scale;
    t.y = static_cast<float>(p.y) / scale;
    t.radius = (in.dwMask & TOUCHINPUTMASKF_CONTACTAREA) ? static_cast<float>(in.cxContact) : 0.f;
    t.down = (in.dwFlags & TOUCHEVENTF_DOWN) != 0;
    // A point flagged as both down and up counts only as down.
    t.up = !t.down && (in.dwFlags & TOUCHEVENTF_UP) != 0;
    touches.push_back(t);
  }
  std::vector<IMouseInfo> downs, ups, moves;
  mTouchPoints.Process(touches, downs, ups, moves);
  // A press may close the editor (its handler runs a dialog the host closes it under): the
  // releases and moves of the same message then have nothing left to reach.
  const std::weak_ptr<const bool> alive = mAlive;
  if (!downs.empty())
    OnMouseDown(downs);
  if (!ups.empty() && !alive.expired())
    OnMouseUp(ups);
  if (!moves.empty() && !alive.expired())
    OnMouseDrag(moves);
}

} // namespace gui
} // namespace plugkit
