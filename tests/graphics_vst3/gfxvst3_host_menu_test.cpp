// The graphics editor on the VST3 wrapper: a right click on a parameter control asks the host
// for its menu of the parameter, and the control's own items come back to the control through
// the wrapper's context-menu target.
#include <gtest/gtest.h>

#include "graphics/IPopupMenu.h"
#include "plugkit/VST3/VST3MenuTarget.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "tests/graphics/support_recording.h"
#include "tests/hosts/vst3/HostObjects.h"
#include "tests/vst3_plugin/TestPlug.h"

using namespace plugkit::gui;
using plugkit::gui::test::RecordingGui;
using plugkit::gui::test::TestControl;

namespace {

// A control with two items of its own, the second greyed; it records the host's choice.
class MenuControl : public TestControl
{
public:
  using TestControl::TestControl;
  void FillContextMenu(IPopupMenu& menu) override
  {
    menu.AddItem("Default");
    menu.AddItem("Learn", IPopupMenu::Item::kDisabled);
  }
  void OnContextMenuChoice(int itemIdx) override { chosen.push_back(itemIdx); }
  std::vector<int> chosen;
};

struct Editor
{
  explicit Editor(bool offer3) : handler(true, offer3)
  {
    plug = new plugkit::test::TestPlug(plugkit::InstanceInfo());
    plug->initialize(&host);
    plug->setComponentHandler(&handler);
    view = plug->createView("editor");
    gui = std::make_unique<RecordingGui>(*plug, 800, 400, 60, 1.5f);
  }
  ~Editor()
  {
    gui.reset();
    view->release();
    plug->terminate();
    plug->release();
  }
  Steinberg::Vst::HostApplication host;
  vst3host::ComponentHandler handler;
  plugkit::test::TestPlug* plug;
  Steinberg::IPlugView* view;
  std::unique_ptr<RecordingGui> gui;
};

} // namespace

TEST(GraphicsVST3, MenuTargetCountsAndPassesTheChoiceOn)
{
  std::vector<int> chosen;
  auto* target = new plugkit::VST3MenuTarget([&chosen](int itemIdx) { chosen.push_back(itemIdx); });
  Steinberg::Vst::IContextMenuTarget* asked = nullptr;
  ASSERT_EQ(target->queryInterface(Steinberg::Vst::IContextMenuTarget::iid, reinterpret_cast<void**>(&asked)),
            Steinberg::kResultOk);
  EXPECT_EQ(asked, target);
  Steinberg::FUnknown* unknown = nullptr;
  ASSERT_EQ(target->queryInterface(Steinberg::FUnknown::iid, reinterpret_cast<void**>(&unknown)), Steinberg::kResultOk);
  void* other = reinterpret_cast<void*>(1);
  EXPECT_EQ(target->queryInterface(Steinberg::Vst::IComponentHandler::iid, &other), Steinberg::kNoInterface);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(target->executeMenuItem(1), Steinberg::kResultOk);
  EXPECT_EQ(chosen, std::vector<int>{1});
  EXPECT_EQ(target->addRef(), 4u); // its maker's reference and the two answers
  EXPECT_EQ(target->release(), 3u);
  EXPECT_EQ(unknown->release(), 2u);
  EXPECT_EQ(asked->release(), 1u);
  EXPECT_EQ(target->release(), 0u); // gone (ASan sees a leak or a double free otherwise)
}

TEST(GraphicsVST3, RightClickOpensTheHostMenu)
{
  for (bool offer3 : {true, false})
  {
    Editor e(offer3);
    e.gui->SetScreenScale(2.0f);
    int deleted = 0;
    auto* control = new MenuControl(IRECT(50, 20, 150, 120), 2);
    control->deleted = &deleted;
    e.gui->AttachControl(control);
    IMouseInfo right;
    right.x = 100.f;
    right.y = 50.f;
    right.ms.R = true;
    const double before = e.plug->GetParam(2)->Value();
    e.gui->OnMouseDown({right});
    EXPECT_EQ(e.plug->GetParam(2)->Value(), before);
    EXPECT_EQ(e.handler.Count("begin"), 0); // no edit begins
    if (!offer3)
    {
      EXPECT_EQ(e.handler.Count("menu"), 0);
      continue;
    }
    ASSERT_EQ(e.handler.Count("menu"), 1);
    EXPECT_EQ(e.handler.mMenuParam, 2u);
    EXPECT_EQ(e.handler.mMenuView, e.view);
    ASSERT_EQ(e.handler.mMenu.mItems.size(), 2u);
    EXPECT_EQ(e.handler.mMenu.mItems[1].first.flags, Steinberg::Vst::IContextMenuItem::kIsDisabled);
    ASSERT_EQ(e.handler.mMenu.mPopups.size(), 1u);
    EXPECT_EQ(e.handler.mMenu.mPopups[0].first, 300); // 100 x 1.5 x 2
    EXPECT_EQ(e.handler.mMenu.mPopups[0].second, 150);
    e.handler.mMenu.mItems[0].second->executeMenuItem(0);
    EXPECT_EQ(control->chosen, std::vector<int>{0});
    // The host's hold on the target never ends the control's life; a choice after the editor
    // closed reaches nothing.
    EXPECT_EQ(deleted, 0);
    e.gui.reset();
    EXPECT_EQ(deleted, 1);
    e.handler.mMenu.mItems[0].second->executeMenuItem(0);
  }
}
