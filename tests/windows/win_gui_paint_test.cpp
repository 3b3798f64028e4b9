// IGuiWin's display tick and paint under Wine: pixels read in-process in the hook after the
// drawing (GDI cannot see GL there), the host's GL context handed back, two editors, the
// vertical-blank thread, the scale followed at the first tick, and the window's life.

#include <cstring>
#include <memory>

#include "graphics/nanovg/gl/GLLoader.h"
#include "graphics/platforms/windows/WinScale.h"
#include "win_gui_fixture.h"
#include "win_pump.h"
#include "win_test_window.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::PumpUntil;

// reads counts hook calls; rgba keeps the last pixel read.
struct PixelProbe
{
  int reads = 0;
  unsigned char rgba[4] = {};
};

// Reads one window pixel (top-down client coordinates) in the after-draw hook.
void ProbeAt(IGuiWin& gui, PixelProbe& probe, int x, int y)
{
  HWND w = static_cast<HWND>(gui.GetWindow());
  // The hook keeps a reference to probe, so probe must outlive every paint until the hook is
  // replaced or the editor closes.
  gui.SetAfterDrawHookForTests([&probe, w, x, y] {
    RECT r = {};
    GetClientRect(w, &r);
    // Relies on the editor's context being current in the hook, with the frame just drawn in the
    // back buffer.
    glReadBuffer(GL_BACK);
    // GL rows count up from the bottom: in a 400 pixel high client, y = 200 reads row 199.
    glReadPixels(x, (r.bottom - r.top) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe.rgba);
    ++probe.reads;
  });
}

// Alpha is not compared.
bool IsColor(const PixelProbe& p, int r, int g, int b) { return p.rgba[0] == r && p.rgba[1] == g && p.rgba[2] == b; }

class WinGuiPaint : public WinGuiTest
{};

TEST_F(WinGuiPaint, DirtiedControlsColourAppearsAfterAFewTicks)
{
  auto gui = OpenEditor(mDelegate);
  ASSERT_TRUE(gui->GetGLContext().IsUsable());
  ASSERT_NE(gui->GetDrawContext(), nullptr);
  PixelProbe probe;
  // (400, 200) lies in the right half, which the layout fills green.
  ProbeAt(*gui, probe, 400, 200);
  ASSERT_TRUE(PumpUntil([&] { return probe.reads > 0 && IsColor(probe, 0, 255, 0); }))
      << int(probe.rgba[0]) << "," << int(probe.rgba[1]) << "," << int(probe.rgba[2]) << " after " << probe.reads;

  mDelegate.right->mColor = IColor(255, 255, 0, 0);
  // No tick function is set here, so the control is marked dirty for a tick to draw it red.
  mDelegate.right->SetDirty(false);
  ASSERT_TRUE(PumpUntil([&] { return IsColor(probe, 255, 0, 0); }));
}

TEST_F(WinGuiPaint, HostContextIsCurrentAgainAfterAPaint)
{
  // A separate window with its own context plays the host's GL drawing.
  HWND hostGLWindow = plugkit::test::MakeTestWindow(L"PlugkitHostGL", nullptr, 64, 64);
  WinGLContext hostGL;
  ASSERT_TRUE(hostGL.Create(hostGLWindow));
  HDC hostDC = GetDC(hostGLWindow);

  // Opening hands the host's context back.
  ASSERT_TRUE(wglMakeCurrent(hostDC, hostGL.Get()));
  auto gui = OpenEditor(mDelegate);
  // Opening made the editor's context current for its setup and then handed the host's back.
  EXPECT_EQ(wglGetCurrentContext(), hostGL.Get());
  PixelProbe probe;
  ProbeAt(*gui, probe, 10, 10);
  ASSERT_TRUE(wglMakeCurrent(hostDC, hostGL.Get()));
  HWND w = static_cast<HWND>(gui->GetWindow());
  // UpdateWindow sends WM_PAINT at once, so exactly one read has happened when it returns.
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(probe.reads, 1);
  EXPECT_EQ(wglGetCurrentContext(), hostGL.Get());
  EXPECT_EQ(wglGetCurrentDC(), hostDC);

  gui->CloseWindow();
  EXPECT_EQ(wglGetCurrentContext(), hostGL.Get());
  hostGL.Destroy();
  DestroyWindow(hostGLWindow);
}

TEST_F(WinGuiPaint, TwoEditorsTwoContextsAndTheClassLivesUntilTheLastCloses)
{
  const int before = IGuiWin::OpenWindowCount();
  auto first = OpenEditor(mDelegate);
  TestDelegate secondDelegate;
  auto second = OpenEditor(secondDelegate);
  SetWindowPos(static_cast<HWND>(second->GetWindow()), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(IGuiWin::OpenWindowCount(), before + 2);
  EXPECT_NE(first->GetGLContext().Get(), second->GetGLContext().Get());

  WNDCLASSW wc;
  first->CloseWindow();
  // The window class is shared: it stays registered while one editor window is still open.
  EXPECT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), IGuiWin::WindowClassName(), &wc));

  PixelProbe probe;
  ProbeAt(*second, probe, 400, 200);
  // Every control dirty, so the second editor paints its full frame after the first has gone.
  second->SetAllControlsDirty();
  ASSERT_TRUE(PumpUntil([&] { return probe.reads > 0 && IsColor(probe, 0, 255, 0); }));

  second->CloseWindow();
  EXPECT_EQ(IGuiWin::OpenWindowCount(), before);
  // Only when no editor was open before the test is this the last window, whose close unregisters
  // the class.
  if (before == 0)
  {
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), IGuiWin::WindowClassName(), &wc));
  }
}

TEST_F(WinGuiPaint, ClosingRemovesTheControlsWithTheContextCurrent)
{
  auto gui = OpenEditor(mDelegate);
  const HGLRC context = gui->GetGLContext().Get();
  ASSERT_NE(context, nullptr);
  std::vector<HGLRC> destroyedUnder;
  RecordingControl::sDestroyedUnder = &destroyedUnder;
  gui->CloseWindow();
  RecordingControl::sDestroyedUnder = nullptr;
  EXPECT_EQ(gui->NControls(), 0);
  // Three controls from TestDelegate's layout (background and two halves); each destructor saw the
  // editor's own context current.
  ASSERT_EQ(destroyedUnder.size(), 3u);
  for (HGLRC c : destroyedUnder)
    EXPECT_EQ(c, context);
  EXPECT_FALSE(gui->WindowIsOpen());
  // The context goes with the window.
  EXPECT_EQ(gui->GetGLContext().Get(), nullptr);
}

TEST_F(WinGuiPaint, ForcedVBlankThreadKeepsTickingAndStopsWithTheWindow)
{
  // Override 1 forces the vertical-blank thread; the fixture's TearDown sets -1 again.
  IGuiWin::SetVBlankThreadOverrideForTests(1);
  auto gui = OpenEditor(mDelegate);
  ASSERT_TRUE(gui->GetRedrawClock().UsesVBlankThread());
  EXPECT_TRUE(gui->GetRedrawClock().ThreadRunning());
  // Something changes at every tick.
  gui->SetDisplayTickFunc([&] { mDelegate.left->SetDirty(false); });
  PixelProbe probe;
  ProbeAt(*gui, probe, 10, 10);
  ASSERT_TRUE(PumpUntil([&] { return probe.reads >= 5; }));
  // (10, 10) lies in the left half, blue.
  EXPECT_TRUE(IsColor(probe, 0, 0, 255));
  gui->CloseWindow();
  // The thread stops with the window, not with the object.
  EXPECT_FALSE(gui->GetRedrawClock().ThreadRunning());
}

// Replaces the DPI query so the 144 DPI path runs on any desktop.
UINT WINAPI Dpi144(HWND) { return 144; }

TEST_F(WinGuiPaint, OpensAtWholeScaleAndTheFirstTickFollowsTheExactOneUnlessCaptured)
{
  SetDpiForWindowForTests(&Dpi144);
  ExpectFirstTickRescalesTo144DpiUnlessCaptured();
  // The helper only uses EXPECT, so this reset always runs and later tests get the real query
  // back.
  SetDpiForWindowForTests(nullptr);
}

TEST_F(WinGuiPaint, OpeningAgainReplacesTheWindowAtItsPlaceAndSize)
{
  auto gui = OpenEditor(mDelegate);
  HWND first = static_cast<HWND>(gui->GetWindow());
  // Placed at (10, 20) in the host and sized 640 x 300 before reopening.
  SetWindowPos(first, nullptr, 10, 20, 640, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  const int open = IGuiWin::OpenWindowCount();
  HWND second = static_cast<HWND>(gui->OpenWindow(sHost));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(IGuiWin::OpenWindowCount(), open);
  // Reopening destroys the first window, keeps the open count and runs the layout again.
  EXPECT_EQ(mDelegate.layouts, 2);
  RECT r = {};
  GetWindowRect(second, &r);
  POINT origin = {r.left, r.top};
  ScreenToClient(sHost, &origin);
  EXPECT_EQ(origin.x, 10);
  EXPECT_EQ(origin.y, 20);
  // The scale step then sizes it to the editor again.
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 400);
}

// The host's view holds the editor: a resize from the editor moves the edges of the view and
// of the window above it by the same amounts when the host has not resized them itself.
TEST_F(WinGuiPaint, ResizeCarriesTheHostsViewAlong)
{
  // The view is 20 wider and 30 taller than the 800 x 400 editor.
  HWND view = plugkit::test::MakeTestWindow(L"PlugkitHostView", sHost, 820, 430);
  ASSERT_NE(view, nullptr);
  RECT topBefore = {};
  GetWindowRect(sHost, &topBefore);
  auto gui = std::make_unique<IGuiWin>(mDelegate, 800, 400, 60, 1.f);
  gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
  ASSERT_NE(gui->OpenWindow(view), nullptr);
  HWND w = static_cast<HWND>(gui->GetWindow());

  // Shrinking the editor by 200 x 100 shrinks the view to 620 x 330 and the top-level window by
  // the same 200 x 100.
  gui->Resize(600, 300, 1.f);
  RECT r = {};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 300);
  GetWindowRect(view, &r);
  EXPECT_EQ(r.right - r.left, 620);
  EXPECT_EQ(r.bottom - r.top, 330);
  RECT topAfter = {};
  GetWindowRect(sHost, &topAfter);
  EXPECT_EQ(topAfter.right - topAfter.left, topBefore.right - topBefore.left - 200);
  EXPECT_EQ(topAfter.bottom - topAfter.top, topBefore.bottom - topBefore.top - 100);
  gui->CloseWindow();
  DestroyWindow(view);
  // The host is shared by the whole suite, so its size is put back for later tests.
  SetWindowPos(sHost, nullptr, 0, 0, topBefore.right - topBefore.left, topBefore.bottom - topBefore.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void* LookUpWithoutFramebuffers(const char* name)
{
  // Every entry point whose name contains "Framebuffer" is reported missing, glGenFramebuffers
  // among them.
  if (std::strstr(name, "Framebuffer"))
    return nullptr;
  return reinterpret_cast<void*>(wglGetProcAddress(name));
}

// A driver without an entry point the backend needs: the editor opens and takes input, but it
// has no drawing context and never paints (no call through a missing pointer).
TEST_F(WinGuiPaint, MissingEntryPointsLeaveTheEditorWithoutDrawing)
{
  plugkitSetGLLookUp(&LookUpWithoutFramebuffers);
  auto gui = OpenEditor(mDelegate);
  // Cleared right after opening so later contexts load every entry point again.
  plugkitSetGLLookUp(nullptr);
  ASSERT_TRUE(gui->WindowIsOpen());
  EXPECT_FALSE(gui->GetGLContext().IsUsable());
  EXPECT_EQ(gui->GetDrawContext(), nullptr);
  PixelProbe probe;
  ProbeAt(*gui, probe, 10, 10);
  HWND w = static_cast<HWND>(gui->GetWindow());
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  // Neither an expose nor a timer tick reaches the after-draw hook.
  Send(*gui, WM_TIMER, RedrawClock::kTimerID, 0);
  EXPECT_EQ(probe.reads, 0);
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
  Send(*gui, WM_LBUTTONUP, 0, MAKELPARAM(300, 30));
  // Input still reaches the controls: one down and one up.
  EXPECT_EQ(mDelegate.log.size(), 2u);
  gui->CloseWindow();
}

// The cursor's display counter (shown at 0 and above), read without changing it.
int CursorDisplayCount()
{
  // ShowCursor returns the new counter: from 0, ShowCursor(TRUE) returns 1, so the count is 0, and
  // ShowCursor(FALSE) puts it back.
  const int count = ShowCursor(TRUE) - 1;
  ShowCursor(FALSE);
  return count;
}

TEST_F(WinGuiPaint, ClosingMidDragShowsAHiddenCursorAgain)
{
  auto gui = OpenEditor(mDelegate);
  mDelegate.right->hideCursorWhileDown = true;
  const int shown = CursorDisplayCount();
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
  // The right half hides the cursor at its down, lowering the counter by one.
  EXPECT_EQ(CursorDisplayCount(), shown - 1);
  gui->CloseWindow();
  // Closing with the button still down must show the cursor again.
  EXPECT_EQ(CursorDisplayCount(), shown);
}

TEST_F(WinGuiPaint, OpenAndCloseManyTimes)
{
  const int before = IGuiWin::OpenWindowCount();
  // Each round runs the vertical-blank thread and is destroyed with the capture still held.
  IGuiWin::SetVBlankThreadOverrideForTests(1);
  for (int i = 0; i < 20; ++i)
  {
    TestDelegate delegate;
    auto gui = OpenEditor(delegate);
    ASSERT_TRUE(gui->GetRedrawClock().ThreadRunning());
    Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
    gui.reset(); // the destructor closes
    EXPECT_EQ(IGuiWin::OpenWindowCount(), before);
  }
}

TEST_F(WinGuiPaint, AWindowThatCannotBeMadeGivesNullAndTheClassCountBack)
{
  const int before = IGuiWin::OpenWindowCount();
  IGuiWin gui(mDelegate, 800, 400, 60, 1.f);
  gui.SetWinModuleHandle(GetModuleHandleW(nullptr));
  // A parent that is no window.
  EXPECT_EQ(gui.OpenWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(0x7FF0))), nullptr);
  // The failed open gives the class count back and leaves every context null.
  EXPECT_EQ(IGuiWin::OpenWindowCount(), before);
  EXPECT_FALSE(gui.WindowIsOpen());
  EXPECT_EQ(gui.GetGLContext().Get(), nullptr);
  EXPECT_EQ(gui.GetDrawContext(), nullptr);
  EXPECT_EQ(gui.GetPlatformContext(), nullptr);
  // The layout never ran, since no window was made.
  EXPECT_EQ(mDelegate.layouts, 0);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
