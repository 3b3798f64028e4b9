#pragma once
// The product bundle's editor in a real window, as a host shows it: a top-level window of the
// host and the plug-in's view attached to it. Windows (Wine) only.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/hosts/vst3/HostedPlugin.h"
#include "tests/hosts/vst3/PluginModule.h"

namespace vst3host {

/** A plain top-level window that stands for the host's editor frame. */
class HostWindow
{
public:
  HostWindow()
  {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"Vst3HostEditorFrame";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    mWindow = CreateWindowExW(0, wc.lpszClassName, L"VST3 host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 600,
                              nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow()
  {
    if (mWindow)
      DestroyWindow(mWindow);
  }
  HWND Get() const { return mWindow; }

private:
  HWND mWindow = nullptr;
};

/** Handles this thread's pending messages; bounded by the queue's contents, never waits. */
inline void DrainMessages()
{
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

/** Handles messages until done() holds or a generous bound passes (a failure bound, not
 * pacing); whether it held. */
template <typename Done>
bool PumpUntil(Done done, ULONGLONG timeoutMs = 10000)
{
  const ULONGLONG start = GetTickCount64();
  while (!done())
  {
    if (GetTickCount64() - start > timeoutMs)
      return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    DrainMessages();
  }
  return true;
}

inline SIZE ClientSize(HWND w)
{
  RECT r = {};
  GetClientRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

struct EditorFixture : ::testing::Test
{
  void SetUp() override
  {
    // A bundle that does not load is a broken deliverable: the test fails, never skips.
    ASSERT_TRUE(PluginModule::Product().Loaded()) << "product bundle does not load: "
                                                  << PluginModule::Product().Error();
    ASSERT_NE(host.Get(), nullptr);
  }

  /** Creates and attaches the product's view in the host window; the editor's child window. */
  HWND Open(HostedPlugin& plug)
  {
    view = plug.mController->createView("editor");
    if (!view)
      return nullptr;
    view->setFrame(&frame);
    if (view->attached(host.Get(), kPlatformTypeHWND) != kResultOk)
      return nullptr;
    DrainMessages();
    return GetWindow(host.Get(), GW_CHILD);
  }

  void Close()
  {
    if (!view)
      return;
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
    view = nullptr;
    DrainMessages();
  }

  // A failed test may leave the view open; it still goes before the host window.
  void TearDown() override { Close(); }

  HostWindow host;
  PlugFrame frame;
  IPlugView* view = nullptr;
};

} // namespace vst3host

#endif  // _WIN32
