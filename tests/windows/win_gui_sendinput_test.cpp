// Real input through SendInput under Wine: pen-synthesised mouse messages (their extra
// information reaches GetMessageExtraInfo) and a drag with the cursor hidden and locked.

#include "win_gui_fixture.h"
#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::PumpUntil;

class WinGuiSendInput : public WinGuiTest
{
protected:
  // The editor window's client point (x, y) on the screen.
  static POINT ScreenPoint(IGuiWin& gui, int x, int y)
  {
    POINT p = {x, y};
    ClientToScreen(static_cast<HWND>(gui.GetWindow()), &p);
    return p;
  }
  static void SendMouse(DWORD flags, POINT screen, ULONG_PTR extra = 0)
  {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx =
        static_cast<LONG>((screen.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy =
        static_cast<LONG>((screen.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    in.mi.dwExtraInfo = extra;
    SendInput(1, &in, sizeof(in));
  }
  int Count(const char* what) const
  {
    int n = 0;
    for (const Event& e : mDelegate.log)
      n += e.what == what;
    return n;
  }
};

TEST_F(WinGuiSendInput, PenMoveAndPressAreIgnoredAndSetTabletInput)
{
  auto gui = OpenEditor(mDelegate);
  mDelegate.right->hideCursorWhileDown = true;
  const ULONG_PTR pen = 0xFF515701;
  SendMouse(MOUSEEVENTF_MOVE, ScreenPoint(*gui, 300, 40), pen);
  ASSERT_TRUE(PumpUntil([&] { return gui->TabletInput(); }));
  SendMouse(MOUSEEVENTF_LEFTDOWN, ScreenPoint(*gui, 300, 40), pen);
  SendMouse(MOUSEEVENTF_MOVE, ScreenPoint(*gui, 320, 40), pen);
  // An ordinary move afterwards clears the flag again; everything before it has been handled.
  SendMouse(MOUSEEVENTF_LEFTUP, ScreenPoint(*gui, 320, 40), pen);
  SendMouse(MOUSEEVENTF_MOVE, ScreenPoint(*gui, 330, 40));
  ASSERT_TRUE(PumpUntil([&] { return !gui->TabletInput(); }));
  EXPECT_EQ(Count("down"), 0);
  EXPECT_EQ(Count("drag"), 0);
}

TEST_F(WinGuiSendInput, LockedCursorReturnsToTheLockPointAfterEachMove)
{
  auto gui = OpenEditor(mDelegate);
  mDelegate.right->hideCursorWhileDown = true;
  const POINT start = ScreenPoint(*gui, 300, 40);
  SendMouse(MOUSEEVENTF_MOVE, start);
  SendMouse(MOUSEEVENTF_LEFTDOWN, start);
  ASSERT_TRUE(PumpUntil([&] { return Count("down") == 1; }));
  EXPECT_FALSE(gui->TabletInput());
  EXPECT_TRUE(gui->IsCursorLocked());

  for (int step = 1; step <= 3; ++step)
  {
    SendMouse(MOUSEEVENTF_MOVE, POINT{start.x + 10 * step, start.y + step});
    ASSERT_TRUE(PumpUntil([&] { return Count("drag") >= step; })) << step;
    POINT now = {};
    GetCursorPos(&now);
    EXPECT_EQ(now.x, start.x) << step;
    EXPECT_EQ(now.y, start.y) << step;
  }
  // Every drag step is measured from the lock point.
  for (const Event& e : mDelegate.log)
  {
    if (e.what == "drag")
    {
      EXPECT_GT(e.dX, 0.f);
    }
  }

  SendMouse(MOUSEEVENTF_LEFTUP, start);
  ASSERT_TRUE(PumpUntil([&] { return Count("up") == 1; }));
  EXPECT_FALSE(gui->IsCursorLocked());
  POINT end = {};
  GetCursorPos(&end);
  EXPECT_EQ(end.x, start.x);
  EXPECT_EQ(end.y, start.y);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
