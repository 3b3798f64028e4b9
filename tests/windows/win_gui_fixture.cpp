/*
 * Builds the suite's shared host: one shown top-level window whose procedure keeps every key-down
 * and key-up it receives in sHostKeys, so tests can see which keys an editor passed on. Each test
 * starts with that record cleared and the vertical-blank thread override at 0, and ends with it at
 * -1 and any mouse capture released. OpenEditor makes an editor at 800 x 400 with the given draw
 * scale and opens it in the host.
 */
#include "win_gui_fixture.h"

#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace test {

HWND WinGuiTest::sHost = nullptr;
std::vector<HGLRC>* RecordingControl::sDestroyedUnder = nullptr;
std::vector<MSG> WinGuiTest::sHostKeys;

namespace {
LRESULT CALLBACK HostProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_KEYDOWN || msg == WM_KEYUP)
  {
    MSG m = {};
    m.hwnd = hWnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    // HostProc is a free function and cannot reach the protected static, so it goes through the
    // friend WinGuiTestAccess.
    WinGuiTestAccess::HostKeys().push_back(m);
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}
} // namespace

std::vector<MSG>& WinGuiTestAccess::HostKeys() { return WinGuiTest::sHostKeys; }

void WinGuiTest::SetUpTestSuite()
{
  WNDCLASSW wc = {};
  wc.lpfnWndProc = &HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PlugkitTestHost";
  RegisterClassW(&wc);
  sHost = CreateWindowW(L"PlugkitTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 900, 600, nullptr,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(sHost, SW_SHOWNA);
  UpdateWindow(sHost);
}

void WinGuiTest::TearDownTestSuite()
{
  DestroyWindow(sHost);
  sHost = nullptr;
}

void WinGuiTest::SetUp()
{
  ASSERT_NE(sHost, nullptr);
  sHostKeys.clear();
  IGuiWin::SetVBlankThreadOverrideForTests(0);
}

void WinGuiTest::TearDown()
{
  IGuiWin::SetVBlankThreadOverrideForTests(-1);
  // A test that leaves a button down would otherwise hand its capture to the next one.
  ReleaseCapture();
}

std::unique_ptr<IGuiWin> WinGuiTest::OpenEditor(TestDelegate& delegate, float drawScale)
{
  auto gui = std::make_unique<IGuiWin>(delegate, 800, 400, 60, drawScale);
  gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
  // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning void.
  EXPECT_NE(gui->OpenWindow(sHost), nullptr);
  return gui;
}

void WinGuiTest::ExpectFirstTickRescalesTo144DpiUnlessCaptured()
{
  auto gui = OpenEditor(mDelegate);
  HWND w = static_cast<HWND>(gui->GetWindow());
  EXPECT_EQ(gui->GetScreenScale(), 1.f);
  RECT r = {};
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 800);

  // A drag holds the capture: the scale waits.
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
  // The redraw clock's timer message runs a tick directly; with the left button still down the
  // scale stays 1.
  Send(*gui, WM_TIMER, RedrawClock::kTimerID, 0);
  EXPECT_EQ(gui->GetScreenScale(), 1.f);
  Send(*gui, WM_LBUTTONUP, 0, MAKELPARAM(300, 30));

  Send(*gui, WM_TIMER, RedrawClock::kTimerID, 0);
  // After the release the next tick takes 1.5, so 800 x 400 becomes 1200 x 600.
  EXPECT_FLOAT_EQ(gui->GetScreenScale(), 1.5f);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 1200);
  EXPECT_EQ(r.bottom, 600);
}

} // namespace test
} // namespace gui
} // namespace plugkit
