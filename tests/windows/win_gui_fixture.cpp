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
    WinGuiTestAccess::HostKeys().push_back(m);
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}
} // namespace

std::vector<MSG>& WinGuiTestAccess::HostKeys()
{
  return WinGuiTest::sHostKeys;
}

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
  ReleaseCapture();
}

std::unique_ptr<IGuiWin> WinGuiTest::OpenEditor(TestDelegate& delegate, float drawScale)
{
  auto gui = std::make_unique<IGuiWin>(delegate, 800, 400, 60, drawScale);
  gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
  EXPECT_NE(gui->OpenWindow(sHost), nullptr);
  return gui;
}

} // namespace test
} // namespace gui
} // namespace plugkit
