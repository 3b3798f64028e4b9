// The product's editor through its VST3 view in this process (native builds, also under the
// sanitizers): the view opens the editor on the test platform, and input is handed to the
// editor's graphics object directly, standing in for the window messages the Windows test
// sends (vst3_editor_window_test.cpp).
#include <gtest/gtest.h>

#ifndef _WIN32

#include <string>
#include <vector>

#include "graphics/IGui.h"
#include "plugin/KorvelGravelstomp.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "tests/hosts/vst3/HostedPlugin.h"

using namespace vst3host;
using plugkit::gui::IMouseInfo;
using plugkit::gui::IMouseMod;

namespace {

constexpr ParamID kMixerGain = 11;
constexpr float kMixerGainX = 626.f, kMixerGainY = 66.f;
constexpr IMouseMod kLeft(true, false, false, false, false);
constexpr IMouseMod kRight(false, true, false, false, false);

HostApplication& Host()
{
  static HostApplication host; // made on first use: the SDK's interface ids are static objects
  return host;
}

struct InProcessEditor : ::testing::Test
{
  /** A product instance with a new handler and its view attached to a stand-in parent. */
  void Open(bool offer3 = true)
  {
    Close();
    handler = std::make_unique<ComponentHandler>(true, offer3);
    product = korvel::MakePlug(plugkit::InstanceInfo());
    plug = std::make_unique<HostedPlugin>(static_cast<IAudioProcessor*>(product), &Host(), handler.get());
    view = plug->mController->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parent, kPlatformTypeHWND), kResultOk);
    gui = product->GetUI();
    ASSERT_NE(gui, nullptr);
  }

  void Close()
  {
    if (view)
    {
      EXPECT_EQ(view->removed(), kResultOk);
      EXPECT_EQ(product->GetUI(), nullptr);
      view->setFrame(nullptr);
      view->release();
      view = nullptr;
    }
    plug.reset();
  }

  void TearDown() override { Close(); }

  std::unique_ptr<ComponentHandler> handler; // outlives the instance that holds it
  int parent = 0;
  PlugFrame frame;
  korvel::KorvelGravelstomp* product = nullptr;
  std::unique_ptr<HostedPlugin> plug;
  IPlugView* view = nullptr;
  plugkit::gui::IGui* gui = nullptr;
};

} // namespace

TEST_F(InProcessEditor, SizeScaleAndCornerDrag)
{
  Open();
  ViewRect r;
  ASSERT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.getWidth(), 800);
  EXPECT_EQ(r.getHeight(), 400);

  // The corner resizer scales by the pointer's ratio to where it went down: 1.5 both ways.
  gui->OnMouseDown({IMouseInfo(798.f, 398.f, kLeft)});
  gui->OnMouseDrag({IMouseInfo(1197.f, 597.f, kLeft, 399.f, 199.f)});
  gui->OnMouseUp({IMouseInfo(1197.f, 597.f, kLeft)});
  ASSERT_FALSE(frame.mResizes.empty());
  EXPECT_EQ(frame.mResizes.back().getWidth(), 1200);
  EXPECT_EQ(frame.mResizes.back().getHeight(), 600);
  ASSERT_EQ(view->getSize(&r), kResultTrue);
  EXPECT_EQ(r.getWidth(), 1200);

  // Content scale 2 on top: twice the pixels per editor unit (the window's pixel size is the
  // Windows test's, the test platform has no window).
  IPlugViewContentScaleSupport* scale = nullptr;
  ASSERT_EQ(view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scale)), kResultOk);
  EXPECT_EQ(scale->setContentScaleFactor(2.f), kResultTrue);
  scale->release();
  EXPECT_FLOAT_EQ(gui->GetTotalScale(), 3.f);
}

TEST_F(InProcessEditor, DragOnMixerGainEditsParameter11)
{
  Open();
  gui->OnMouseDown({IMouseInfo(kMixerGainX, kMixerGainY, kLeft)});
  gui->OnMouseDrag({IMouseInfo(kMixerGainX, kMixerGainY - 30.f, kLeft, 0.f, -30.f)});
  gui->OnMouseUp({IMouseInfo(kMixerGainX, kMixerGainY - 30.f, kLeft)});
  std::vector<std::string> order;
  for (const ComponentHandler::Call& c : handler->mCalls)
    if (c.what == "begin" || c.what == "perform" || c.what == "end")
    {
      EXPECT_EQ(c.id, kMixerGain) << c.what;
      if (order.empty() || order.back() != c.what)
        order.push_back(c.what);
    }
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "perform", "end"}));
}

TEST_F(InProcessEditor, RightClickOpensTheHostMenuOnlyWithHandler3)
{
  for (bool offer3 : {true, false})
  {
    SCOPED_TRACE(offer3 ? "with IComponentHandler3" : "without");
    Open(offer3);
    gui->OnMouseDown({IMouseInfo(kMixerGainX, kMixerGainY, kRight)});
    gui->OnMouseUp({IMouseInfo(kMixerGainX, kMixerGainY, kRight)});
    if (offer3)
    {
      EXPECT_EQ(handler->Count("menu"), 1);
      EXPECT_EQ(handler->mMenuParam, kMixerGain);
      EXPECT_EQ(handler->mMenuView, view);
      ASSERT_EQ(handler->mMenu.mPopups.size(), 1u);
      EXPECT_EQ(handler->mMenu.mPopups[0].first, static_cast<UCoord>(kMixerGainX));
      EXPECT_EQ(handler->mMenu.mPopups[0].second, static_cast<UCoord>(kMixerGainY));
    }
    else
    {
      EXPECT_EQ(handler->Count("menu"), 0);
    }
  }
}

#endif // !_WIN32
