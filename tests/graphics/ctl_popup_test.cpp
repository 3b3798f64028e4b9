// The in-window popup menu control driven by synthetic events on the test
// clock: placement, cells and panel, choices delivered through the graphics,
// the refused second request while closing, submenu panels after their delay,
// scrolling of a menu taller than the editor, an editor too small for one
// cell; pixels of panel and separator on the headless backend.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IPopupMenuControl.h"
#include "graphics/GuiClock.h"
#include "support_headless.h"
#include "support_recording.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

struct TestClock
{
  TestClock()
  {
    SetGuiClockForTesting([this] { return now; });
  }
  ~TestClock() { SetGuiClockForTesting(nullptr); }
  double now = 1000.0;
};

// A control that asks for menus and records what comes back.
struct MenuAsker : IControl
{
  explicit MenuAsker(const IRECT& r) : IControl(r) {}
  void Draw(IGui&) override {}
  void OnPopupMenuChoice(IPopupMenu* menu, int) override { choices.push_back(menu ? menu->GetChosenItemIdx() : -1); }
  std::vector<int> choices;
};

IPopupMenuControl* Popup(IGui& g) { return dynamic_cast<IPopupMenuControl*>(g.GetPopupMenuControl()); }

template <class Gui>
void Advance(Gui& gui, TestClock& clock, double ms)
{
  // The frame loop's animation step, one frame per 10 ms.
  for (double t = 0; t < ms; t += 10.0)
  {
    clock.now += 10.0;
    IRECTList rects;
    gui.IsDirty(rects);
  }
}

struct PopupControl : ::testing::Test
{
  PopupControl()
  {
    gui.AttachPopupMenuControl();
    asker = new MenuAsker(IRECT(10.f, 10.f, 60.f, 30.f));
    gui.AttachControl(asker);
    menu.SetFunction([this](IPopupMenu* m) { completions.push_back(m->GetChosenItemIdx()); });
  }
  void Open(IPopupMenu& m, const IRECT& anchor) { gui.CreatePopupMenu(*asker, m, anchor, 0); }
  void Click(float x, float y)
  {
    gui.OnMouseDown({IMouseInfo{x, y, IMouseMod(true)}});
    gui.OnMouseUp({IMouseInfo{x, y, IMouseMod(true)}});
  }
  void Over(float x, float y) { gui.OnMouseOver(x, y, IMouseMod()); }

  TestClock clock;
  RecordingDelegate delegate{2};
  RecordingGui gui{delegate, 800, 400};
  MenuAsker* asker = nullptr;
  IPopupMenu menu{"", {"one", "two", "three"}};
  std::vector<int> completions;
};

TEST_F(PopupControl, ThreeItemsNearTheTopLeftOpenBelowTheAnchor)
{
  const IRECT anchor(10.f, 10.f, 60.f, 30.f);
  Open(menu, anchor);
  IPopupMenuControl* p = Popup(gui);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kExpanding);
  EXPECT_FALSE(p->IsHidden());
  ASSERT_EQ(p->NPanels(), 1);
  const auto& panel = *p->GetPanel(0);
  ASSERT_EQ(panel.NCells(), 3);
  EXPECT_EQ(p->GetCalloutDirection(), IPopupMenuControl::kCalloutBelow);
  // Cells 14 high (the text size), 2 apart, the first 5 inside the panel, which starts at the anchor's bottom.
  EXPECT_FLOAT_EQ(panel.mCellBounds[0].T, anchor.B + 5.f);
  EXPECT_FLOAT_EQ(panel.mCellBounds[0].H(), 14.f);
  EXPECT_FLOAT_EQ(panel.mCellBounds[1].T - panel.mCellBounds[0].B, 2.f);
  EXPECT_FLOAT_EQ(panel.mCellBounds[2].T - panel.mCellBounds[1].B, 2.f);
  // Widest text "three" is 5 x 7 = 35 wide; 28 more for the check, text and marker room.
  EXPECT_FLOAT_EQ(panel.mCellBounds[0].W(), 35.f + 28.f);
  IRECT cells = panel.mCellBounds[0].Union(panel.mCellBounds[2]);
  EXPECT_EQ(panel.mPanelBounds, cells.GetPadded(5.f));
  EXPECT_EQ(panel.mShadowBounds, cells.GetPadded(15.f));
  EXPECT_EQ(p->GetRECT(), panel.mShadowBounds);
  EXPECT_EQ(p->GetTargetRECT(), panel.mPanelBounds);
  // Fading in over 100 ms, then open at the full opacity.
  Advance(gui, clock, 50.0);
  EXPECT_GT(panel.mBlend.mWeight, 0.f);
  EXPECT_LT(panel.mBlend.mWeight, 0.95f);
  Advance(gui, clock, 60.0);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kExpanded);
  EXPECT_FLOAT_EQ(panel.mBlend.mWeight, 0.95f);
}

TEST_F(PopupControl, ClickOnAnItemDeliversItThroughTheGraphicsAndTheCompletion)
{
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  IPopupMenuControl* p = Popup(gui);
  // Before it is fully open, clicks go to the ordinary controls.
  EXPECT_NE(gui.GetInPopupMenu(), nullptr);
  Advance(gui, clock, 110.0);
  const IRECT cell = p->GetPanel(0)->mCellBounds[1];
  Over(cell.MW(), cell.MH());
  EXPECT_EQ(p->GetMouseCell(), &p->GetPanel(0)->mCellBounds[1]);
  Click(cell.MW(), cell.MH());
  EXPECT_EQ(asker->choices, std::vector<int>{1});
  EXPECT_EQ(completions, std::vector<int>{1});
  EXPECT_EQ(gui.GetInPopupMenu(), nullptr);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kFlickering);
  EXPECT_TRUE(p->IsHidden());

  // A second request while it closes is ignored; after three 100 ms steps it opens again.
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  EXPECT_EQ(gui.GetInPopupMenu(), nullptr);
  Advance(gui, clock, 150.0);
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  EXPECT_NE(p->GetState(), IPopupMenuControl::kExpanding);
  Advance(gui, clock, 200.0);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kCollapsed);
  EXPECT_EQ(p->NPanels(), 0);
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kExpanding);
}

TEST_F(PopupControl, RequestWhileOpenLeavesTheAnswerToTheFirstAsker)
{
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  IPopupMenuControl* p = Popup(gui);
  Advance(gui, clock, 110.0);
  auto* other = new MenuAsker(IRECT(300.f, 300.f, 320.f, 320.f));
  gui.AttachControl(other);
  IPopupMenu second("", {"x"});
  gui.CreatePopupMenu(*other, second, IRECT(300.f, 300.f, 320.f, 320.f), 0);
  EXPECT_EQ(gui.GetInPopupMenu(), asker);
  const IRECT cell = p->GetPanel(0)->mCellBounds[2];
  Over(cell.MW(), cell.MH());
  Click(cell.MW(), cell.MH());
  EXPECT_EQ(asker->choices, std::vector<int>{2});
  EXPECT_TRUE(other->choices.empty());
}

TEST_F(PopupControl, OutsideDisabledTitleAndSeparatorChooseNothing)
{
  IPopupMenu m("", {"a", "b"});
  m.AddItem("disabled", IPopupMenu::Item::kDisabled);
  m.AddItem("title", IPopupMenu::Item::kTitle);
  m.AddSeparator();
  const int targets[] = {-1, 2, 3, 4};
  for (int target : targets)
  {
    Open(m, IRECT(10.f, 10.f, 60.f, 30.f));
    IPopupMenuControl* p = Popup(gui);
    Advance(gui, clock, 110.0);
    ASSERT_EQ(p->GetState(), IPopupMenuControl::kExpanded);
    const IRECT cell =
        target < 0 ? IRECT(700.f, 300.f, 710.f, 310.f) : p->GetPanel(0)->mCellBounds[static_cast<size_t>(target)];
    Over(cell.MW(), cell.MH());
    Click(cell.MW(), cell.MH());
    Advance(gui, clock, 400.0);
  }
  EXPECT_EQ(asker->choices, (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(PopupControl, HoveredSubmenuItemShowsItsPanelAfter180Milliseconds)
{
  IPopupMenu m("", {"a", "b"});
  auto* sub = new IPopupMenu("", {"x", "y"});
  m.AddItem("more", sub);
  Open(m, IRECT(10.f, 10.f, 60.f, 30.f));
  IPopupMenuControl* p = Popup(gui);
  Advance(gui, clock, 110.0);
  const IRECT cell = p->GetPanel(0)->mCellBounds[2];
  Over(cell.MW(), cell.MH());
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kSubMenuAppearing);
  ASSERT_EQ(p->NPanels(), 2);
  const auto& subPanel = *p->GetPanel(1);
  // The anchor lies in the left half: the submenu opens to the right of its cell.
  EXPECT_GE(subPanel.mPanelBounds.L, cell.R);
  EXPECT_EQ(subPanel.mParentIdx, 0);
  Advance(gui, clock, 170.0);
  EXPECT_FLOAT_EQ(subPanel.mBlend.mWeight, 0.f);
  Advance(gui, clock, 20.0);
  EXPECT_FLOAT_EQ(subPanel.mBlend.mWeight, 0.95f);
  Advance(gui, clock, 30.0);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kExpanded);
  // A click on the item holding the submenu chooses nothing.
  Click(cell.MW(), cell.MH());
  EXPECT_EQ(asker->choices, std::vector<int>{-1});
}

TEST_F(PopupControl, SubmenuOpensLeftForAnAnchorInTheRightHalf)
{
  IPopupMenu m("", {"a"});
  m.AddItem("more", new IPopupMenu("", {"x"}));
  Open(m, IRECT(700.f, 10.f, 750.f, 30.f));
  IPopupMenuControl* p = Popup(gui);
  Advance(gui, clock, 110.0);
  const IRECT cell = p->GetPanel(0)->mCellBounds[1];
  Over(cell.MW(), cell.MH());
  ASSERT_EQ(p->NPanels(), 2);
  EXPECT_LE(p->GetPanel(1)->mPanelBounds.R, cell.L);
}

TEST_F(PopupControl, TallMenuScrollsOneItemPerMovementWithinItsEnds)
{
  RecordingGui small(delegate, 800, 100);
  small.AttachPopupMenuControl();
  auto* a = new MenuAsker(IRECT(10.f, 10.f, 20.f, 20.f));
  small.AttachControl(a);
  IPopupMenu m;
  for (int i = 0; i < 30; ++i)
    m.AddItem(("item " + std::to_string(i)).c_str());
  small.CreatePopupMenu(*a, m, IRECT(10.f, 10.f, 20.f, 20.f), 0);
  IPopupMenuControl* p = Popup(small);
  Advance(small, clock, 110.0);
  auto& panel = *p->GetPanel(0);
  ASSERT_TRUE(panel.mScroller);
  // (100 - 5) - (0 + 5 + 10) = 80 of room, 16 per cell.
  EXPECT_EQ(panel.NCells(), 5);
  const IRECT last = panel.mCellBounds[4];
  const IRECT first = panel.mCellBounds[0];
  for (int i = 1; i <= 40; ++i)
  {
    small.OnMouseOver(last.MW(), last.MH(), IMouseMod());
    EXPECT_EQ(panel.mScrollItemOffset, std::min(i, 25));
  }
  for (int i = 1; i <= 40; ++i)
  {
    small.OnMouseOver(first.MW(), first.MH(), IMouseMod());
    EXPECT_EQ(panel.mScrollItemOffset, std::max(25 - i, 0));
  }
  // A click on a middle cell chooses the item it shows.
  small.OnMouseOver(last.MW(), last.MH(), IMouseMod());
  small.OnMouseOver(last.MW(), last.MH(), IMouseMod());
  const IRECT mid = panel.mCellBounds[2];
  small.OnMouseOver(mid.MW(), mid.MH(), IMouseMod());
  small.OnMouseDown({IMouseInfo{mid.MW(), mid.MH(), IMouseMod(true)}});
  EXPECT_EQ(a->choices, std::vector<int>{4});
}

TEST_F(PopupControl, EditorTooSmallForOneCellOpensWithoutCells)
{
  RecordingGui tiny(delegate, 200, 20);
  tiny.AttachPopupMenuControl();
  auto* a = new MenuAsker(IRECT(0.f, 0.f, 10.f, 10.f));
  tiny.AttachControl(a);
  IPopupMenu m("", {"a", "b", "c"});
  tiny.CreatePopupMenu(*a, m, IRECT(0.f, 0.f, 10.f, 10.f), 0);
  IPopupMenuControl* p = Popup(tiny);
  Advance(tiny, clock, 110.0);
  ASSERT_EQ(p->NPanels(), 1);
  EXPECT_EQ(p->GetPanel(0)->NCells(), 0);
  tiny.OnMouseOver(5.f, 5.f, IMouseMod());
  p->Draw(tiny);
  tiny.OnMouseDown({IMouseInfo{5.f, 5.f, IMouseMod(true)}});
  EXPECT_EQ(a->choices, std::vector<int>{-1});
}

TEST_F(PopupControl, WheelDoesNothingAndASecondAttachIsIgnored)
{
  IControl* first = gui.GetPopupMenuControl();
  gui.AttachPopupMenuControl();
  EXPECT_EQ(gui.GetPopupMenuControl(), first);
  Open(menu, IRECT(10.f, 10.f, 60.f, 30.f));
  Advance(gui, clock, 110.0);
  IPopupMenuControl* p = Popup(gui);
  gui.OnMouseWheel(20.f, 40.f, IMouseMod(), 1.f);
  EXPECT_EQ(p->GetState(), IPopupMenuControl::kExpanded);
  gui.RemovePopupMenuControl();
  EXPECT_EQ(gui.GetPopupMenuControl(), nullptr);
}

// --- Pixels ------------------------------------------------------------------------------------

struct PopupPixels : HeadlessGuiTest
{};

TEST_F(PopupPixels, PanelIsWhiteAndTheSeparatorAQuarterGrey)
{
  TestClock clock;
  auto gui = Open(200, 200);
  ASSERT_TRUE(gui->LoadFont("Roboto-Regular", RobotoPath().c_str()));
  gui->AttachPopupMenuControl();
  auto* a = new MenuAsker(IRECT(10.f, 10.f, 30.f, 20.f));
  gui->AttachControl(a);
  IPopupMenu m("", {"alpha", "beta"});
  m.AddSeparator();
  m.AddItem("gamma");
  gui->CreatePopupMenu(*a, m, IRECT(10.f, 10.f, 30.f, 20.f), 0);
  IPopupMenuControl* p = Popup(*gui);
  Advance(*gui, clock, 110.0);
  const auto& panel = *p->GetPanel(0);
  ASSERT_EQ(panel.NCells(), 4);
  gui->DrawFrame([&] { p->Draw(*gui); });
  const auto px = gui->ReadWindow();
  const int w = gui->WindowWidth();
  // Panel margin, right of the cells: white at 0.95 over nothing.
  const Pixel inPanel =
      PixelAt(px, w, static_cast<int>(panel.mPanelBounds.R - 2), static_cast<int>(panel.mPanelBounds.MH()));
  EXPECT_GT(inPanel.r, 230);
  EXPECT_GT(inPanel.a, 230);
  // The separator cell: light grey at a quarter over the white panel.
  const IRECT sep = panel.mCellBounds[2];
  const Pixel s = PixelAt(px, w, static_cast<int>(sep.MW()), static_cast<int>(sep.MH()));
  EXPECT_LT(s.r, inPanel.r);
  EXPECT_GT(s.r, 200);
  // The shadow darkens the area below the panel, outside it.
  const Pixel shadow =
      PixelAt(px, w, static_cast<int>(panel.mPanelBounds.MW()), static_cast<int>(panel.mPanelBounds.B + 3));
  EXPECT_GT(shadow.a, 0);
  EXPECT_LT(shadow.r, 200);
  WritePNG(OutputPath("ctl_popup_panel.png"), px, w, gui->WindowHeight());
  gui->RemoveAllControls();
}

} // namespace
