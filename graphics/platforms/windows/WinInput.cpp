/*
 * Turns Win32 input messages into graphics-unit records: mouse position and modifiers, wheel
 * notches, the dropped file, key presses and touches. It also converts rectangles between window
 * pixels and graphics units, rounding outward both ways. Touch records are read through a
 * replaceable function pointer, and TouchTracker keeps each touch's last position across calls so
 * that moves carry deltas.
 */
#include "graphics/platforms/windows/WinInput.h"

#include <shellapi.h>

#include <cmath>

#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace gui {

bool IsTabletTestedMessage(UINT message)
{
  return (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK) || message == WM_MOUSEHOVER ||
      message == WM_MOUSELEAVE;
}

bool AltKeyDown(bool live)
{
  if (live)
    return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0;
  return (GetKeyState(VK_MENU) & 0x8000) != 0;
}

IMouseInfo MouseInfoFromMessage(WPARAM wParam, LPARAM lParam, float totalScale, bool liveAlt)
{
  // The cast to short keeps the sign, so a point left of or above the client area is negative:
  // 0xFFF6 becomes -10, and at scale 2 that is -5.
  const float x = static_cast<float>(static_cast<short>(LOWORD(lParam))) / totalScale;
  const float y = static_cast<float>(static_cast<short>(HIWORD(lParam))) / totalScale;
  const IMouseMod mod((wParam & MK_LBUTTON) != 0, (wParam & MK_RBUTTON) != 0, (wParam & MK_SHIFT) != 0,
                      (wParam & MK_CONTROL) != 0, AltKeyDown(liveAlt));
  return IMouseInfo(x, y, mod);
}

float WheelNotches(WPARAM wParam)
{
  const int delta = static_cast<short>(HIWORD(wParam));
  // The division is done in integers before the float conversion: 240 gives 2, 180 gives 1 and -90
  // gives 0.
  return static_cast<float>(delta / WHEEL_DELTA);
}

bool ReadDroppedFile(HDROP drop, StringBuf& path, POINT& point)
{
  path.Set("");
  point = POINT{0, 0};
  if (!drop)
    return false;
  wchar_t wide[1024] = {};
  // Only the first file (index 0) is read, into at most 1024 wide characters.
  const UINT n = DragQueryFileW(drop, 0, wide, 1024);
  DragQueryPoint(drop, &point);
  // The drop handle is released before the count is checked, so it is released on every path that
  // got a handle.
  DragFinish(drop);
  if (n == 0)
    return false;
  UTF16ToUTF8(path, wide);
  return path.GetLength() > 0;
}

bool KeyPressFromMessage(WPARAM virtualKey, LPARAM lParam, IKeyPress& key)
{
  BYTE keyboard[256] = {};
  GetKeyboardState(keyboard);
  WORD chars[2] = {};
  // Bits 16 to 23 of lParam hold the scan code.
  const UINT scanCode = (static_cast<UINT>(lParam) >> 16) & 0xFF;
  const int n = ToAscii(static_cast<UINT>(virtualKey), scanCode, keyboard, chars, 0);
  if (n == 2)
    return false;
  // Only the low byte of the character is kept; zero characters give empty text.
  char text[2] = {n == 1 ? static_cast<char>(chars[0] & 0xFF) : '\0', '\0'};
  key = IKeyPress(text, static_cast<int>(virtualKey), (GetKeyState(VK_SHIFT) & 0x8000) != 0,
                  (GetKeyState(VK_CONTROL) & 0x8000) != 0, (GetKeyState(VK_MENU) & 0x8000) != 0);
  return true;
}

RECT ToWindowPixels(const IRECT& r, float scale)
{
  RECT out;
  // Outward rounding makes the pixel rectangle cover the whole unit rectangle: L 10.3 at scale 1.5
  // gives 15.45, floored to 15; R 20.1 gives 30.15, ceiled to 31.
  out.left = static_cast<LONG>(std::floor(r.L * scale));
  out.top = static_cast<LONG>(std::floor(r.T * scale));
  out.right = static_cast<LONG>(std::ceil(r.R * scale));
  out.bottom = static_cast<LONG>(std::ceil(r.B * scale));
  return out;
}

IRECT ToGraphicsUnits(const RECT& r, float scale)
{
  // Example: pixels 15 to 31 at scale 1.5 give units 10 to 21 (31 / 1.5 is 20.67, ceiled).
  return IRECT(std::floor(static_cast<float>(r.left) / scale), std::floor(static_cast<float>(r.top) / scale),
               std::ceil(static_cast<float>(r.right) / scale), std::ceil(static_cast<float>(r.bottom) / scale));
}

namespace {
BOOL SystemTouchInput(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs)
{
  return GetTouchInputInfo(handle, count, inputs, sizeof(TOUCHINPUT));
}
TouchInputReader sTouchInputReader = &SystemTouchInput;
} // namespace

TouchInputReader SetTouchInputReader(TouchInputReader reader)
{
  const TouchInputReader previous = sTouchInputReader;
  // Passing null restores the system reader, so the pointer is never null.
  sTouchInputReader = reader ? reader : &SystemTouchInput;
  return previous;
}

BOOL ReadTouchInput(HTOUCHINPUT handle, UINT count, TOUCHINPUT* inputs)
{
  return sTouchInputReader(handle, count, inputs);
}

void TouchTracker::Process(const std::vector<Touch>& touches, std::vector<IMouseInfo>& downs,
                           std::vector<IMouseInfo>& ups, std::vector<IMouseInfo>& moves)
{
  for (const Touch& t : touches)
  {
    IMouseMod mod;
    mod.touchID = t.id;
    mod.touchRadius = t.radius;
    IMouseInfo info(t.x, t.y, mod);
    if (t.down)
    {
      downs.push_back(info);
      // Storing the position at touch-down gives the touch's first move its deltas.
      mTouchPoints[t.id] = info;
    }
    else if (t.up)
    {
      // An up forgets the id, so the up record carries zero deltas.
      mTouchPoints.erase(t.id);
      ups.push_back(info);
    }
    else
    {
      auto it = mTouchPoints.find(t.id);
      if (it != mTouchPoints.end())
      {
        // Example: a touch stored at x 100 that now reads 104 gets dX 4.
        info.dX = info.x - it->second.x;
        info.dY = info.y - it->second.y;
      }
      moves.push_back(info);
      mTouchPoints[t.id] = info;
    }
  }
}

} // namespace gui
} // namespace plugkit
