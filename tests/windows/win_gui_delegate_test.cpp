// The editor delegate's road into IGuiWin: the product's graphics function makes the object,
// the delegate opens it in the host's window and closes and deletes it again.

#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class MakingDelegate : public TestDelegate
{
public:
  MakingDelegate()
  {
    mMakeGraphicsFunc = [this]() -> IEditorView* {
      auto* gui = new IGuiWin(*this, 800, 400, 60, 1.f);
      gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
      return gui;
    };
  }
};

class WinGuiDelegate : public WinGuiTest
{};

TEST_F(WinGuiDelegate, OpensThroughTheGraphicsFunctionAndRemembersTheSizeOnClose)
{
  const int before = IGuiWin::OpenWindowCount();
  MakingDelegate delegate;
  HWND window = static_cast<HWND>(delegate.OpenWindow(sHost));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(GetParent(window), sHost);
  EXPECT_EQ(delegate.layouts, 1);
  ASSERT_NE(delegate.GetUI(), nullptr);
  delegate.GetUI()->Resize(700, 350, 1.f);

  delegate.CloseWindow();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(delegate.GetUI(), nullptr);
  EXPECT_EQ(delegate.GetLastWidth(), 700);
  EXPECT_EQ(delegate.GetLastHeight(), 350);
  EXPECT_EQ(IGuiWin::OpenWindowCount(), before);

  // Opening again starts at the remembered size.
  window = static_cast<HWND>(delegate.OpenWindow(sHost));
  ASSERT_NE(window, nullptr);
  RECT r = {};
  GetClientRect(window, &r);
  EXPECT_EQ(r.right, 700);
  EXPECT_EQ(r.bottom, 350);
  delegate.CloseWindow();
}

TEST_F(WinGuiDelegate, CloseMessageClosesTheWindowAndTheDelegateStillCleansUp)
{
  const int before = IGuiWin::OpenWindowCount();
  MakingDelegate delegate;
  HWND window = static_cast<HWND>(delegate.OpenWindow(sHost));
  ASSERT_NE(window, nullptr);
  SendMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(IGuiWin::OpenWindowCount(), before);
  EXPECT_FALSE(delegate.GetUI()->WindowIsOpen());
  delegate.CloseWindow();
  EXPECT_EQ(delegate.GetUI(), nullptr);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
