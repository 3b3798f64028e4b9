// The product editor in a host window: the native popup menus of a caption and of LOAD, driven
// by keys from a helper thread. Windows (Wine) only.
#include <gtest/gtest.h>

#ifdef _WIN32

#include "tests/hosts/vst3/EditorPrompts.h"

using namespace vst3host;

TEST_F(EditorPrompts, TheCaptionValueMenuShowsTheCurrentNoteAndTheChoiceReachesThePlugIn)
{
  ASSERT_EQ(StateValue(*plug, "Delay sync Left"), 8.0); // "1/8"
  HMENU shown = nullptr;
  int items = -1;
  bool eighthChecked = false, otherChecked = false;
  bool menuShown = false;
  RECT placed = {};
  {
    DialogDriver driver([&] {
      // Read in the menu's own loop, before the keys choose item 5 ("1/4").
      HWND menu = WaitForShownMenu();
      if (menu)
      {
        GetWindowRect(menu, &placed);
        shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        items = GetMenuItemCount(shown);
        for (int i = 0; i < items; ++i)
        {
          const bool checked = (GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
          if (i == 8)
            eighthChecked = checked;
          else if (checked)
            otherChecked = true;
        }
      }
      menuShown = PressMenuKeys(editor, Downs(6));
    });
    Click(kLeftCaptionX, kLeftCaptionY);
  }
  ASSERT_TRUE(menuShown);
  // It opens under the caption's left edge (the caption spans 629..677 by 156..178).
  POINT anchor = {629, 178};
  ClientToScreen(editor, &anchor);
  EXPECT_EQ(placed.left, anchor.x);
  EXPECT_EQ(placed.top, anchor.y);
  EXPECT_EQ(items, 17);
  EXPECT_TRUE(eighthChecked);
  EXPECT_FALSE(otherChecked);
  EXPECT_EQ(StateValue(*plug, "Delay sync Left"), 5.0);
  EXPECT_NEAR(LastPerformed(kDelayNoteLeft), 5.0 / 16.0, 1e-9);

  // Dismissed: nothing changes.
  const std::string before = StateText(*plug);
  {
    DialogDriver driver([&] { menuShown = PressMenuKeys(editor, {VK_ESCAPE}); });
    Click(kLeftCaptionX, kLeftCaptionY);
  }
  EXPECT_TRUE(menuShown);
  EXPECT_EQ(StateText(*plug), before);
}

TEST_F(EditorPrompts, TheLoadMenuRestoresTheChosenFactoryPreset)
{
  // "Load custom preset", a separator, then the 19 slots: the first key reaches item 0, the
  // second skips the separator to slot 0, and each further key moves one slot on; slot 12 is
  // "EXP - My fuzzy soda".
  bool menuShown = false;
  int items = -1, checkedItems = 0;
  std::string first, chosen;
  bool separator = false;
  {
    DialogDriver driver([&] {
      if (HWND menu = WaitForShownMenu())
      {
        HMENU shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        items = GetMenuItemCount(shown);
        first = MenuLabel(shown, 0);
        chosen = MenuLabel(shown, 14);
        separator = (GetMenuState(shown, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0;
        for (int i = 0; i < items; ++i)
          checkedItems += (GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) ? 1 : 0;
      }
      menuShown = PressMenuKeys(editor, Downs(14));
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(menuShown);
  EXPECT_EQ(items, 21);
  EXPECT_EQ(first, "Load custom preset");
  EXPECT_TRUE(separator);
  EXPECT_EQ(chosen, "EXP - My fuzzy soda");
  EXPECT_EQ(checkedItems, 0);
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), -30.756962, 1e-9);
  EXPECT_NEAR(StateValue(*plug, "TS9 Level"), 2.230053, 1e-9);
  EXPECT_NEAR(StateValue(*plug, "Amp Distortion"), 1.339698, 1e-9);
  EXPECT_EQ(StateValue(*plug, "Dealy time Right"), 99.0);
  // The host hears that every value changed, and reads the new ones from the controller.
  EXPECT_TRUE(HostToldValuesChanged());
  EXPECT_NEAR(plug->mController->getParamNormalized(kMixerGain), (-30.756962 + 100.0) / 200.0, 1e-9);
}

#endif // _WIN32
