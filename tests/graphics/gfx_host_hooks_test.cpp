// What a host format adds to the editor, through the editor delegate's hooks: a click on a
// parameter control is offered to the host first, a right click may open the host's menu for
// the parameter, and the host highlights the controls of a parameter.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/IPopupMenu.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_recording.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// A format that may take clicks and shows parameter menus through the host.
class HostDelegate : public RecordingDelegate
{
public:
  // Records each offer with its modifiers and answers with takesClicks. A test can flip that flag
  // to make the host take or decline clicks.
  bool OfferParamClickToHost(int paramIdx, const HostClickMods& mods) override
  {
    offers.push_back({paramIdx, mods});
    return takesClicks;
  }
  bool OpenHostParamMenu(int paramIdx, const HostMenuItem* items, int nItems, float x, float y,
                         std::function<void(int)> onChoice) override
  {
    // With hostMenus off, returning false tells the editor this format has no host menu, and
    // nothing is recorded.
    if (!hostMenus)
      return false;
    menuParam = paramIdx;
    menuItems.clear();
    // Copies the text and disabled flag of each item, so the test can check them after this call
    // has returned.
    for (int i = 0; i < nItems; ++i)
      menuItems.push_back({items[i].text, items[i].disabled});
    menuX = x;
    menuY = y;
    // Keeps the choice callback so the test can fire it later, including after the control or the
    // whole editor has gone.
    choose = std::move(onChoice);
    return true;
  }

  struct Offer
  {
    int paramIdx;
    HostClickMods mods;
  };
  struct Item
  {
    std::string text;
    bool disabled;
  };
  std::vector<Offer> offers;
  bool takesClicks = true;
  bool hostMenus = false;
  int menuParam = -1;
  std::vector<Item> menuItems;
  float menuX = 0.f;
  float menuY = 0.f;
  // choose stays empty until a host menu has been opened.
  std::function<void(int)> choose;
};

// A knob with two items of its own, the second greyed; the choices that reach it are recorded
// outside it (so a choice after its deletion would show), and so is its deletion.
class MenuKnob : public TestKnob
{
public:
  // chosenLog belongs to the test and outlives the knob. deletedCount is optional and is bumped in
  // the destructor when it is given.
  MenuKnob(const IRECT& r, int paramIdx, std::vector<int>& chosenLog, int* deletedCount = nullptr)
      : TestKnob(r, paramIdx), chosen(chosenLog), deleted(deletedCount)
  {}
  ~MenuKnob() override
  {
    if (deleted)
      ++*deleted;
  }
  void FillContextMenu(IPopupMenu& menu) override
  {
    // Two items are offered; the second is passed kDisabled, so the host should receive it greyed.
    menu.AddItem("Default");
    menu.AddItem("Learn", IPopupMenu::Item::kDisabled);
  }
  void OnContextMenuChoice(int itemIdx) override { chosen.push_back(itemIdx); }
  std::vector<int>& chosen;
  int* deleted;
};

TEST(HostHooks, TheHostMayTakeAClickOnAParameterControl)
{
  HostDelegate dlg;
  RecordingGui g(dlg, 200, 100);
  TestKnob* knob = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(10, 10, 50, 50), 2)));
  TestKnob* plain = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(60, 10, 100, 50))));

  // A left click with shift, ctrl and alt on the knob bound to parameter 2. The host takes it, so
  // the knob logs nothing, no edit begins and nothing is captured.
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(true, false, true, true, true))});
  ASSERT_EQ(dlg.offers.size(), 1u);
  EXPECT_EQ(dlg.offers[0].paramIdx, 2);
  EXPECT_FALSE(dlg.offers[0].mods.right);
  EXPECT_TRUE(dlg.offers[0].mods.shift && dlg.offers[0].mods.ctrl && dlg.offers[0].mods.alt);
  EXPECT_TRUE(knob->log.empty()) << "taken by the host: the control never hears of it";
  EXPECT_TRUE(dlg.begun.empty());
  EXPECT_EQ(g.NCaptured(), 0);

  // The control with no parameter is never offered to the host and gets the down directly.
  g.OnMouseDown({IMouseInfo(70, 20, IMouseMod(true))});
  EXPECT_EQ(dlg.offers.size(), 1u) << "unbound controls are not offered";
  EXPECT_EQ(plain->log, std::vector<std::string>{"down"});

  dlg.takesClicks = false;
  // Releasing the plain knob frees its capture before the next click arrives.
  g.OnMouseUp({IMouseInfo(70, 20, IMouseMod(true))});
  // The host now declines. A right click is still offered first, with only the right flag set, and
  // then still does not reach the control.
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(false, true))});
  ASSERT_EQ(dlg.offers.size(), 2u);
  EXPECT_TRUE(dlg.offers[1].mods.right);
  EXPECT_FALSE(dlg.offers[1].mods.shift || dlg.offers[1].mods.ctrl || dlg.offers[1].mods.alt);
  EXPECT_TRUE(knob->log.empty()) << "declined right click: the editor's own menu, not the control";
  // A declined left click falls through to the knob, which logs it and begins an edit on parameter
  // 2.
  g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(true))});
  EXPECT_EQ(knob->log, std::vector<std::string>{"down"});
  EXPECT_EQ(dlg.begun, std::vector<int>{2});
}

TEST(HostHooks, RightClickOpensTheHostMenuWhereTheFormatHasOne)
{
  HostDelegate dlg;
  dlg.takesClicks = false;
  dlg.hostMenus = true;
  // The editor is built at draw scale 1.5 and then given screen scale 2. The host menu position is
  // therefore 100 x 1.5 x 2 = 300 and 50 x 1.5 x 2 = 150.
  RecordingGui g(dlg, 800, 400, 60, 1.5f);
  g.SetScreenScale(2.0f);
  std::vector<int> chosen;
  auto* knob = static_cast<MenuKnob*>(g.AttachControl(new MenuKnob(IRECT(50, 20, 150, 120), 2, chosen)));

  g.OnMouseDown({IMouseInfo(100, 50, IMouseMod(false, true))});
  EXPECT_EQ(dlg.menuParam, 2);
  ASSERT_EQ(dlg.menuItems.size(), 2u);
  EXPECT_EQ(dlg.menuItems[0].text, "Default");
  EXPECT_FALSE(dlg.menuItems[0].disabled);
  EXPECT_TRUE(dlg.menuItems[1].disabled);
  EXPECT_EQ(dlg.menuX, 300.f); // 100 x 1.5 x 2
  EXPECT_EQ(dlg.menuY, 150.f);
  EXPECT_TRUE(knob->log.empty()) << "the control never sees the right click";
  EXPECT_TRUE(dlg.begun.empty()) << "no edit begins";
  ASSERT_TRUE(dlg.choose);
  // Choosing item 0 through the host's callback reaches the knob's OnContextMenuChoice.
  dlg.choose(0);
  EXPECT_EQ(chosen, std::vector<int>{0});
}

TEST(HostHooks, AHostMenuChoiceAfterTheControlOrEditorWentReachesNothing)
{
  HostDelegate dlg;
  dlg.hostMenus = true;
  dlg.takesClicks = false;
  std::vector<int> chosen;
  {
    RecordingGui g(dlg, 200, 100);
    int deleted = 0;
    auto* knob = static_cast<MenuKnob*>(g.AttachControl(new MenuKnob(IRECT(10, 10, 50, 50), 1, chosen, &deleted)));
    g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(false, true))});
    // A copy of the callback is taken before the knob is removed, then fired afterwards.
    const std::function<void(int)> afterRemoval = dlg.choose;
    g.RemoveControl(knob);
    // deleted reaching 1 shows the removal destroyed the knob, so chosen staying empty means the
    // stale callback was dropped.
    ASSERT_EQ(deleted, 1);
    afterRemoval(0);
    EXPECT_TRUE(chosen.empty()) << "the removed control is not reached";

    // A fresh knob opens a second host menu, replacing dlg.choose. The editor is destroyed when
    // the block closes, while dlg, declared outside it, lives on.
    g.AttachControl(new MenuKnob(IRECT(10, 10, 50, 50), 1, chosen));
    g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(false, true))});
  }
  dlg.choose(1);
  EXPECT_TRUE(chosen.empty()) << "the editor is gone";
}

TEST(HostHooks, HostHighlightsReachTheControlsOfAParameter)
{
  RecordingDelegate dlg;
  RecordingGui g(dlg, 200, 100);
  TestKnob* knob = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(10, 10, 50, 50), 2)));
  TestKnob* other = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(60, 10, 100, 50), 3)));
  // The highlight is set through IEditorView, the interface handed to the host side.
  IEditorView& view = g;
  // Parameter 2 with colour argument 1 is expected to highlight only the knob bound to 2, in
  // COLOR_BLUE, and to leave parameter 3's control alone.
  view.SetParamHighlight(2, true, 1);
  EXPECT_TRUE(knob->GetParamHighlighted());
  EXPECT_EQ(knob->GetParamHighlightColor(), COLOR_BLUE);
  EXPECT_FALSE(other->GetParamHighlighted());
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
