#pragma once
// The product bundle's editor in a real window, as a host shows it: a top-level window of the
// host and the plug-in's view attached to it. Windows (Wine) only.

#ifdef _WIN32

#include <gtest/gtest.h>

#include <windows.h>

#include "tests/hosts/common/HostWindow.h"
#include "tests/hosts/vst3/HostedPlugin.h"
#include "tests/hosts/vst3/PluginModule.h"

namespace vst3host {

using hosttest::ClientSize;
using hosttest::DrainMessages;
using hosttest::HostWindow;
using hosttest::PumpUntil;

struct EditorFixture : ::testing::Test
{
  void SetUp() override
  {
    // A bundle that does not load is a broken deliverable: the test fails, never skips.
    ASSERT_TRUE(PluginModule::Product().Loaded())
        << "product bundle does not load: " << PluginModule::Product().Error();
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

#endif // _WIN32
