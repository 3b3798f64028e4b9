// The tooltip window: made with the editor, and its text following the control under the mouse
// on hover, hidden by a press or the mouse leaving.

#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class WinTooltips : public WinGuiTest
{
protected:
  std::wstring TipText(HWND tip, HWND editor)
  {
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = editor;
    tool.uId = reinterpret_cast<UINT_PTR>(editor);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return text;
  }
};

TEST_F(WinTooltips, HoverShowsTheControlsTipAndAPressOrLeavingHidesIt)
{
  auto gui = std::make_unique<IGuiWin>(mDelegate, 800, 400);
  gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
  gui->EnableTooltips(true);
  ASSERT_NE(gui->OpenWindow(sHost), nullptr);
  HWND editor = static_cast<HWND>(gui->GetWindow());
  HWND tip = gui->GetTooltipWindow();
  ASSERT_NE(tip, nullptr);
  wchar_t className[32] = {};
  GetClassNameW(tip, className, 32);
  EXPECT_STREQ(className, L"tooltips_class32");
  // A popup made with a child window as owner is owned by that child's top-level window.
  EXPECT_EQ(GetWindow(tip, GW_OWNER), GetAncestor(editor, GA_ROOT));
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 250);

  mDelegate.left->SetTooltip("Left tip");
  mDelegate.right->SetTooltip("Right tip");
  Send(*gui, WM_MOUSEMOVE, 0, MAKELPARAM(50, 50));
  Send(*gui, WM_MOUSEHOVER, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(TipText(tip, editor), L"Left tip");

  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  Send(*gui, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  EXPECT_EQ(TipText(tip, editor), L"");

  Send(*gui, WM_MOUSEMOVE, 0, MAKELPARAM(400, 50));
  Send(*gui, WM_MOUSEHOVER, 0, MAKELPARAM(400, 50));
  EXPECT_EQ(TipText(tip, editor), L"Right tip");
  Send(*gui, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(TipText(tip, editor), L"");
}

TEST_F(WinTooltips, NoTooltipWindowWhileTooltipsAreOff)
{
  std::unique_ptr<IGuiWin> gui = OpenEditor(mDelegate);
  EXPECT_EQ(gui->GetTooltipWindow(), nullptr);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
