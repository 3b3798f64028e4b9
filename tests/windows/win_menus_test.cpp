// Native popup menus: ids, labels, column breaks and states read back from the built menu, and
// one menu tracked for real with keys posted from a helper thread.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "graphics/platforms/windows/WinMenus.h"
#include "graphics/platforms/windows/WinText.h"
#include "win_gui_fixture.h"
#include "win_menu_driver.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

struct NativeItem
{
  std::string label;
  UINT id = 0;
  UINT type = 0;
  UINT state = 0;
  HMENU submenu = nullptr;
};

// Reads the item by position, since TRUE selects position rather than id. A cch of 255 leaves room
// for the terminator in the 256-character buffer, and the label is converted to UTF-8 for
// comparison. If the read fails, a default item is returned.
NativeItem ReadItem(HMENU menu, int pos)
{
  wchar_t text[256] = {};
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 255;
  NativeItem out;
  if (!GetMenuItemInfoW(menu, pos, TRUE, &info))
    return out;
  StringBuf utf8;
  UTF16ToUTF8(utf8, text);
  out.label = utf8.Get();
  out.id = info.wID;
  out.type = info.fType;
  out.state = info.fState;
  out.submenu = info.hSubMenu;
  return out;
}

TEST(WinMenus, IdsRunThroughTheRootThenEachSubmenuAndFindLeadsBack)
{
  IPopupMenu root;
  root.AddItem("one");
  IPopupMenu* sub = new IPopupMenu();
  sub->AddItem("sub a");
  sub->AddItem("sub b");
  root.AddItem("two", sub);
  root.AddItem("three");

  int nextId = 0;
  HMENU native = BuildNativeMenu(root, nextId);
  ASSERT_NE(native, nullptr);
  // The root's three items take ids 0 to 2 before the submenu's items take 3 and 4, so nextId ends
  // at 5, the next free id.
  EXPECT_EQ(nextId, 5);
  ASSERT_EQ(GetMenuItemCount(native), 3);
  EXPECT_EQ(ReadItem(native, 0).id, 0u);
  EXPECT_EQ(ReadItem(native, 2).id, 2u);
  const NativeItem two = ReadItem(native, 1);
  EXPECT_EQ(two.label, "two");
  ASSERT_NE(two.submenu, nullptr);
  EXPECT_EQ(ReadItem(two.submenu, 0).id, 3u);
  EXPECT_EQ(ReadItem(two.submenu, 1).id, 4u);
  EXPECT_EQ(ReadItem(two.submenu, 1).label, "sub b");
  DestroyMenu(native);

  struct Case
  {
    int id;
    IPopupMenu* menu;
    int idx;
  };
  // Each case gives an id, the menu that should own it and its index there. Id 5 was never
  // assigned, so the lookup must return null. idx and counter are reset for every lookup because
  // the search accumulates into them.
  const Case cases[] = {{0, &root, 0}, {2, &root, 2}, {3, sub, 0}, {4, sub, 1}, {5, nullptr, -1}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.id);
    int idx = -1, counter = 0;
    EXPECT_EQ(FindMenuForItemId(c.id, idx, counter, root), c.menu);
    if (c.menu)
    {
      EXPECT_EQ(idx, c.idx);
    }
  }
}

TEST(WinMenus, LabelsAreNumberedShowTheirAmpersandsAndCutAtWholeCharacters)
{
  IPopupMenu menu;
  menu.SetPrefix(2);
  menu.AddItem("first");
  menu.AddItem("a&b");
  int nextId = 0;
  HMENU native = BuildNativeMenu(menu, nextId);
  ASSERT_NE(native, nullptr);
  // A prefix of 2 numbers items with two digits and a colon. The ampersand is doubled so the
  // native menu shows it literally instead of treating it as a mnemonic marker.
  EXPECT_EQ(ReadItem(native, 0).label, "01: first");
  EXPECT_EQ(ReadItem(native, 1).label, "02: a&&b");
  DestroyMenu(native);

  // 49 ASCII bytes then a two-byte character: the character would be split at byte 50.
  const std::string longText = std::string(49, 'x') + "\xC3\xBC" + "tail";
  StringBuf label;
  MakeNativeMenuLabel(longText.c_str(), 0, 1, label);
  EXPECT_EQ(std::string(label.Get()), std::string(49, 'x'));
  // 48 bytes plus the two-byte character make exactly 50 bytes, so the character is kept whole. In
  // the case before, 49 plus 2 is 51 bytes, so the label is cut back to the last whole character
  // and "tail" is dropped.
  MakeNativeMenuLabel((std::string(48, 'x') + "\xC3\xBC").c_str(), 0, 1, label);
  EXPECT_EQ(std::string(label.Get()), std::string(48, 'x') + "\xC3\xBC");

  native = CreatePopupMenu();
  menu.Clear();
  menu.SetPrefix(0);
  menu.AddItem(longText.c_str());
  nextId = 0;
  DestroyMenu(native);
  native = BuildNativeMenu(menu, nextId);
  EXPECT_EQ(ReadItem(native, 0).label, std::string(49, 'x')); // converted, not lost
  DestroyMenu(native);
}

TEST(WinMenus, ColumnBreaksEveryCountBelow160ItemsAndItemStates)
{
  for (int items : {25, 160})
  {
    SCOPED_TRACE(items);
    IPopupMenu menu;
    menu.SetColumns(10);
    for (int i = 0; i < items; ++i)
      menu.AddItem("item");
    int nextId = 0;
    HMENU native = BuildNativeMenu(menu, nextId);
    ASSERT_NE(native, nullptr);
    for (int i = 0; i < items; ++i)
    {
      // With 10 items per column, 25 items break before items 10 and 20. At 160 items no item
      // carries a column break.
      const bool breaks = items < 160 && (i == 10 || i == 20);
      EXPECT_EQ((ReadItem(native, i).type & MFT_MENUBARBREAK) != 0, breaks) << i;
    }
    DestroyMenu(native);
  }

  IPopupMenu menu;
  menu.AddItem("greyed", IPopupMenu::Item::kDisabled);
  menu.AddItem("title", IPopupMenu::Item::kTitle);
  menu.AddItem("checked", IPopupMenu::Item::kChecked);
  menu.AddSeparator();
  int nextId = 0;
  HMENU native = BuildNativeMenu(menu, nextId);
  ASSERT_NE(native, nullptr);
  // A disabled item reads back greyed, while a title reads back disabled. A checked item is
  // checked and not greyed, and the separator shows in the type rather than the state.
  EXPECT_TRUE(ReadItem(native, 0).state & MFS_GRAYED);
  EXPECT_TRUE(ReadItem(native, 1).state & MFS_DISABLED);
  EXPECT_TRUE(ReadItem(native, 2).state & MFS_CHECKED);
  EXPECT_FALSE(ReadItem(native, 2).state & MFS_GRAYED);
  EXPECT_TRUE(ReadItem(native, 3).type & MFT_SEPARATOR);
  DestroyMenu(native);
}

class WinMenuTracking : public WinGuiTest
{};

// The tracked menu runs its own loop on this thread; a helper thread presses the keys, each once
// the menu has taken the one before. The pointer rests away from where the menus open, so no
// item is highlighted by hovering. A menu that never gets where it is sent is closed.
TEST_F(WinMenuTracking, KeysChooseTheSubmenusSecondItemAndItsFunctionRunsOnce)
{
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10);
  std::unique_ptr<IGuiWin> gui = OpenEditor(mDelegate);
  ASSERT_NE(gui->GetWindow(), nullptr);
  HWND editor = static_cast<HWND>(gui->GetWindow());
  SetForegroundWindow(sHost);

  IPopupMenu root;
  root.AddItem("one");
  IPopupMenu* sub = new IPopupMenu();
  int calls = 0;
  sub->SetFunction([&](IPopupMenu*) { ++calls; });
  sub->AddItem("sub a");
  sub->AddItem("sub b");
  root.AddItem("two", sub);
  root.AddItem("three");

  std::atomic<bool> shown{false}, driven{false};
  std::thread driver([&] {
    shown = WaitForShownMenu() != nullptr;
    // The driver highlights position 1 ("two") and opens it with Right. It requires exactly two
    // menus, highlights position 1 ("sub b"), chooses it with Return and waits for all menus to
    // close. Any failed step ends the chain early.
    driven = shown && HighlightInInnermostMenu(1) && PressMenuKey(VK_RIGHT) && ShownMenus().size() == 2 &&
        HighlightInInnermostMenu(1) && PressMenuKey(VK_RETURN) && WaitForNoMenu();
    if (!driven)
      PostMessageW(editor, WM_CANCELMODE, 0, 0);
  });
  bool isAsync = false;
  // The call runs the menu's modal loop on this thread and returns only when the menu closes,
  // which is why the keys come from the driver thread and the join follows. It returns the submenu
  // holding the chosen item, and because it returns synchronously, isAsync stays false.
  IPopupMenu* chosen = gui->CreatePlatformPopupMenu(root, IRECT(10.f, 10.f, 100.f, 30.f), isAsync);
  driver.join();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(driven);
  EXPECT_EQ(chosen, sub);
  EXPECT_EQ(sub->GetChosenItemIdx(), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(isAsync);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
