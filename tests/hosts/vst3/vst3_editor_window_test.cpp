// The product bundle's editor in a real window, as a host shows it: a top-level window of the
// host, the plug-in's view attached to it, and window messages sent straight to the editor's
// child window. Windows (Wine) only: natively the product's VST3 variant has no editor.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/hosts/vst3/EditorWindowFixture.h"

using namespace vst3host;

namespace {

constexpr ParamID kMixerGain = 11;
constexpr int kMixerGainX = 626, kMixerGainY = 66;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

} // namespace

TEST_F(EditorFixture, AttachedOpensAnEditorWindowOfTheViewSizeAndRemovedClosesIt)
{
  HostedPlugin plug(nullptr, nullptr, true, &PluginModule::Product());
  ASSERT_TRUE(plug.Valid());
  EXPECT_EQ(plug.mController->createView("Editor"), nullptr);
  HWND editor = Open(plug);
  ASSERT_NE(view, nullptr);
  ViewRect r;
  ASSERT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.getWidth(), 800);
  EXPECT_EQ(r.getHeight(), 400);
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetParent(editor), host.Get());
  SIZE s = ClientSize(editor);
  EXPECT_EQ(s.cx, 800);
  EXPECT_EQ(s.cy, 400);
  // The editor paints itself (its artwork comes from the bundle's own resources).
  ShowWindow(host.Get(), SW_SHOW);
  InvalidateRect(editor, nullptr, FALSE);
  EXPECT_TRUE(PumpUntil([&] { return !GetUpdateRect(editor, nullptr, FALSE); }));

  // A content scale of 2 (a high-density screen): the same editor on twice the pixels.
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
  scale->release();
  // Read before any message is handled: the editor's display tick follows the window's own
  // DPI (96 here), as it does when the user moves the window to another screen.
  s = ClientSize(editor);
  EXPECT_EQ(s.cx, 1600);
  EXPECT_EQ(s.cy, 800);
  // The host is told the new size in pixels, and the view reports it from then on.
  ASSERT_FALSE(frame.mResizes.empty());
  EXPECT_EQ(frame.mResizes.back().getWidth(), 1600);
  EXPECT_EQ(frame.mResizes.back().getHeight(), 800);
  ASSERT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.getWidth(), 1600);
  EXPECT_EQ(r.getHeight(), 800);

  Close();
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(GetWindow(host.Get(), GW_CHILD), nullptr);
}

TEST_F(EditorFixture, CornerDragAsksThePlugFrameAndOutlivesRemoval)
{
  HostedPlugin plug(nullptr, nullptr, true, &PluginModule::Product());
  HWND editor = Open(plug);
  ASSERT_NE(editor, nullptr);
  // The corner resizer (bottom right) scales the editor by the ratio of the pointer to where
  // it went down: from (798, 398) to (1197, 597) is 1.5 both ways, 1200 x 600 pixels.
  SendMessageW(editor, WM_MOUSEMOVE, 0, At(798, 398));
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, At(798, 398));
  for (int step = 1; step <= 3; ++step)
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, At(798 + 133 * step, 398 + 66 * step + (step == 3 ? 1 : 0)));
  SendMessageW(editor, WM_LBUTTONUP, 0, At(1197, 597));
  DrainMessages();
  ASSERT_FALSE(frame.mResizes.empty());
  EXPECT_EQ(frame.mResizes.back().getWidth(), 1200);
  EXPECT_EQ(frame.mResizes.back().getHeight(), 600);
  const SIZE s = ClientSize(editor);
  EXPECT_EQ(s.cx, 1200);
  EXPECT_EQ(s.cy, 600);
  ViewRect r;
  ASSERT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.getWidth(), 1200);

  // Removed and reopened: the editor keeps the size the user gave it.
  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(IsWindow(editor));
  ASSERT_EQ(view->attached(host.Get(), kPlatformTypeHWND), kResultOk);
  editor = GetWindow(host.Get(), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  const SIZE again = ClientSize(editor);
  EXPECT_EQ(again.cx, 1200);
  EXPECT_EQ(again.cy, 600);
  Close(); // before the instance goes
}

TEST_F(EditorFixture, DragOnMixerGainEditsParameter11)
{
  ComponentHandler handler;
  HostedPlugin plug(nullptr, &handler, true, &PluginModule::Product());
  HWND editor = Open(plug);
  ASSERT_NE(editor, nullptr);
  SendMessageW(editor, WM_MOUSEMOVE, 0, At(kMixerGainX, kMixerGainY));
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, At(kMixerGainX, kMixerGainY));
  for (int step = 1; step <= 3; ++step)
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, At(kMixerGainX, kMixerGainY - 10 * step));
  SendMessageW(editor, WM_LBUTTONUP, 0, At(kMixerGainX, kMixerGainY - 30));
  DrainMessages();

  std::vector<std::string> order;
  for (const ComponentHandler::Call& c : handler.mCalls)
  {
    if (c.what == "begin" || c.what == "perform" || c.what == "end")
    {
      EXPECT_EQ(c.id, kMixerGain) << c.what;
      if (order.empty() || order.back() != c.what)
        order.push_back(c.what);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "perform", "end"}));
  EXPECT_EQ(handler.Count("begin"), 1);
  EXPECT_EQ(handler.Count("end"), 1);
  Close();
}

TEST_F(EditorFixture, HostMenuPopsAtThePixelPointUnderContentScale2)
{
  ComponentHandler handler;
  HostedPlugin plug(nullptr, &handler, true, &PluginModule::Product());
  HWND editor = Open(plug);
  ASSERT_NE(editor, nullptr);
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  scale->setContentScaleFactor(2.f);
  scale->release();
  // Sent straight away, before the display tick could follow the window's own DPI again.
  SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, At(2 * kMixerGainX, 2 * kMixerGainY));
  SendMessageW(editor, WM_RBUTTONUP, 0, At(2 * kMixerGainX, 2 * kMixerGainY));
  EXPECT_EQ(handler.mMenuParam, kMixerGain);
  ASSERT_EQ(handler.mMenu.mPopups.size(), 1u);
  EXPECT_EQ(handler.mMenu.mPopups[0].first, 2 * kMixerGainX);
  EXPECT_EQ(handler.mMenu.mPopups[0].second, 2 * kMixerGainY);
  Close();
}

TEST_F(EditorFixture, RightClickOpensTheHostMenuOnlyWithHandler3)
{
  for (bool offer3 : {true, false})
  {
    SCOPED_TRACE(offer3 ? "with IComponentHandler3" : "without");
    ComponentHandler handler(true, offer3);
    {
      HostedPlugin plug(nullptr, &handler, true, &PluginModule::Product());
      HWND editor = Open(plug);
      ASSERT_NE(editor, nullptr);
      SendMessageW(editor, WM_MOUSEMOVE, 0, At(kMixerGainX, kMixerGainY));
      SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, At(kMixerGainX, kMixerGainY));
      SendMessageW(editor, WM_RBUTTONUP, 0, At(kMixerGainX, kMixerGainY));
      DrainMessages();
      if (offer3)
      {
        EXPECT_EQ(handler.Count("menu"), 1);
        EXPECT_EQ(handler.mMenuParam, kMixerGain);
        EXPECT_EQ(handler.mMenuView, view);
        ASSERT_EQ(handler.mMenu.mPopups.size(), 1u);
        EXPECT_EQ(handler.mMenu.mPopups[0].first, kMixerGainX);
        EXPECT_EQ(handler.mMenu.mPopups[0].second, kMixerGainY);
      }
      else
      {
        EXPECT_EQ(handler.Count("menu"), 0);
        EXPECT_TRUE(handler.mMenu.mPopups.empty());
      }
      Close();
    }
  }
}

#endif // _WIN32
