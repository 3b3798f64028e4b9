// Value prompts, menus, text entry and host gestures, driven by synthetic
// clicks through the graphics' real input dispatch.

#include <gtest/gtest.h>

#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVKnobControls.h"
#include "plugkit/IParam.h"
#include "support_recording.h"
#include "support_scripted.h"

using namespace plugkit;
using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

using ScriptedGui = Scripted<RecordingGui>;

struct PromptFixture : ::testing::Test
{
  PromptFixture()
  {
    dlg.GetParam(kBool)->InitBool("Enabled", true);
    dlg.GetParam(kMs)->InitDouble("Time", 250.0, 0.0, 1000.0, 1.0, "ms");
    dlg.GetParam(kEnum)->InitEnum("Mode", 1, {"A", "B", "C"});
    dlg.GetParam(3)->InitDouble("Level", 0.0, 0.0, 1.0, 0.01);
  }

  void Click(float x, float y, bool right = false)
  {
    IMouseMod mod(!right, right);
    g.OnMouseDown({IMouseInfo{x, y, mod}});
    g.OnMouseUp({IMouseInfo{x, y, mod}});
  }

  // Every begun gesture was ended exactly once.
  void ExpectPaired()
  {
    std::vector<int> b = dlg.begun, e = dlg.ended;
    std::sort(b.begin(), b.end());
    std::sort(e.begin(), e.end());
    EXPECT_EQ(b, e);
  }

  enum
  {
    kBool = 0,
    kMs = 1,
    kEnum = 2
  };
  RecordingDelegate dlg{4};
  ScriptedGui g{dlg, 800, 400};
};

// A control that counts what the prompts give back.
struct EntryControl : ITextControl
{
  explicit EntryControl(const IRECT& r) : ITextControl(r, "x") { SetIgnoreMouse(false); }
  void OnTextEntryDone(const char* text, int valIdx) override
  {
    done = text;
    doneIdx = valIdx;
  }
  void FillContextMenu(IPopupMenu& menu) override
  {
    for (const char* item : items)
      menu.AddItem(item);
  }
  void OnContextMenuChoice(int idx) override { contextChoice = idx; }
  std::string done;
  int doneIdx = -99;
  std::vector<const char*> items;
  int contextChoice = -99;
};

} // namespace

TEST_F(PromptFixture, BooleanCaptionOpensTwoItemMenuWithCurrentChecked)
{
  auto* caption = new ICaptionControl(IRECT(10, 10, 110, 40), kBool);
  g.AttachControl(caption);
  caption->SetValue(1.0); // as the editor delegate hands it on opening
  g.menuChoice = 0;       // the user picks "off"
  Click(20, 20);
  EXPECT_EQ(g.menusShown, 1);
  EXPECT_EQ(g.lastMenuTitle, "Enabled");
  ASSERT_EQ(g.lastMenuItems, (std::vector<std::string>{"off", "on"}));
  EXPECT_EQ(g.lastMenuChecked, (std::vector<bool>{false, true}));
  EXPECT_EQ(caption->GetValue(0), 0.0);
  EXPECT_EQ(dlg.GetParam(kBool)->Value(), 0.0);
  // The menu's own completion and the prompt's close end the gesture once.
  EXPECT_EQ(dlg.begun, std::vector<int>{kBool});
  ExpectPaired();
  EXPECT_EQ(g.GetInPopupMenu(), nullptr);
}

TEST_F(PromptFixture, DismissedMenuGivesNullAndKeepsValue)
{
  struct MenuWatch : ICaptionControl
  {
    using ICaptionControl::ICaptionControl;
    void OnPopupMenuChoice(IPopupMenu* menu, int valIdx) override
    {
      sawNull = menu == nullptr;
      ICaptionControl::OnPopupMenuChoice(menu, valIdx);
    }
    bool sawNull = false;
  };
  auto* caption = new MenuWatch(IRECT(10, 10, 110, 40), kEnum);
  g.AttachControl(caption);
  g.menuChoice = -1;
  Click(20, 20);
  EXPECT_TRUE(caption->sawNull);
  EXPECT_EQ(dlg.GetParam(kEnum)->Value(), 1.0);
  ExpectPaired();

  // An asynchronous menu completes later: still one end per begin.
  g.menusAsync = true;
  g.menuChoice = 2;
  Click(20, 20);
  g.FinishAsyncMenu();
  EXPECT_EQ(dlg.GetParam(kEnum)->Value(), 2.0);
  ExpectPaired();
}

TEST_F(PromptFixture, NumberPromptOpensTextEntryWithLabelAndCommitSetsParam)
{
  auto* caption = new ICaptionControl(IRECT(10, 10, 110, 40), kMs);
  caption->SetPromptShowsParamLabel(true);
  g.AttachControl(caption);
  Click(20, 20);
  ASSERT_TRUE(g.editBox.open);
  EXPECT_EQ(g.editBox.str, "250 ms");
  EXPECT_EQ(g.editBox.paramIdx, kMs);
  EXPECT_EQ(g.GetInTextEntry(), caption);
  g.CommitEditBox("400");
  EXPECT_DOUBLE_EQ(dlg.GetParam(kMs)->Value(), 400.0);
  EXPECT_EQ(g.GetInTextEntry(), nullptr);
  ExpectPaired();

  // A cancelled entry changes nothing and lets go of the control.
  Click(20, 20);
  g.CancelEditBox();
  EXPECT_EQ(g.GetInTextEntry(), nullptr);
  EXPECT_DOUBLE_EQ(dlg.GetParam(kMs)->Value(), 400.0);
  g.SetControlValueAfterTextEdit("10"); // nothing is open: ignored
  EXPECT_DOUBLE_EQ(dlg.GetParam(kMs)->Value(), 400.0);
}

TEST_F(PromptFixture, TextForUnboundValueReachesOnTextEntryDone)
{
  auto* c = new EntryControl(IRECT(10, 10, 110, 40));
  g.AttachControl(c);
  g.CreateTextEntry(*c, c->GetText(), c->GetRECT(), "abc", 0);
  EXPECT_EQ(g.editBox.paramIdx, -1);
  g.CommitEditBox("typed");
  EXPECT_EQ(c->done, "typed");
  EXPECT_EQ(c->doneIdx, 0);
}

TEST_F(PromptFixture, ContextMenus)
{
  auto* c = new EntryControl(IRECT(10, 10, 110, 40));
  c->BindParam(3, 0);
  g.AttachControl(c);

  // Empty: not shown, but the prompt menu is cleared.
  g.GetPromptMenu().AddItem("stale");
  Click(20, 20, true);
  EXPECT_EQ(g.menusShown, 0);
  EXPECT_EQ(g.GetPromptMenu().NItems(), 0);

  // With items: a right click shows it; a dismissal gives -1, a choice its index.
  c->items = {"one", "two"};
  Click(20, 20, true);
  EXPECT_EQ(g.menusShown, 1);
  EXPECT_EQ(c->contextChoice, -1);
  EXPECT_EQ(g.lastMenuBounds, IRECT(20, 20, 20, 20));
  g.menuChoice = 1;
  Click(20, 20, true);
  EXPECT_EQ(c->contextChoice, 1);
  // A right click begins no gesture, so none is ended.
  EXPECT_TRUE(dlg.begun.empty());
  EXPECT_TRUE(dlg.ended.empty());
}

TEST_F(PromptFixture, VectorKnobValueClickPromptsAndDragKeepsGesturesPaired)
{
  auto* knob = new IVKnobControl(IRECT(100, 100, 200, 220), kMs, "", DEFAULT_STYLE, true);
  g.AttachControl(knob);
  const IRECT v = knob->GetValueRect();
  ASSERT_FALSE(v.Empty());
  Click(v.MW(), v.MH());
  EXPECT_TRUE(g.editBox.open);
  g.CommitEditBox("100");
  EXPECT_DOUBLE_EQ(dlg.GetParam(kMs)->Value(), 100.0);

  const IRECT w = knob->GetWidgetRect();
  IMouseMod mod(true);
  g.OnMouseDown({IMouseInfo{w.MW(), w.MH(), mod}});
  g.OnMouseDrag({IMouseInfo{w.MW(), w.MH() - 10.f, mod, 0.f, -10.f}});
  g.OnMouseUp({IMouseInfo{w.MW(), w.MH() - 10.f, mod}});
  EXPECT_GT(dlg.GetParam(kMs)->Value(), 100.0);
  ExpectPaired();
  EXPECT_EQ(g.NOpenGestures(kMs), 0);
}
