// Popup menu model: construction, numbering prefixes, ownership of submenus,
// choices and the completion function.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "graphics/IPopupMenu.h"

using namespace plugkit::gui;
using plugkit::StringBuf;

namespace {

// Counts live menus so that tests can see submenus being freed.
int gLiveMenus = 0;

// The destructor is an override, so a submenu deleted through its owning menu still decrements the
// counter.
class CountedMenu : public IPopupMenu
{
public:
  explicit CountedMenu(const char* title = nullptr) : IPopupMenu(title) { ++gLiveMenus; }
  ~CountedMenu() override { --gLiveMenus; }
};

} // namespace

TEST(GfxMenu, BuiltFromTextsWithoutTitle)
{
  // A null title reads back as an empty string, and items built from texts are enabled, with tag
  // -1, flags 0 and no submenu.
  IPopupMenu m(nullptr, {"a", "b", "c"});
  EXPECT_STREQ(m.GetTitle(), "");
  ASSERT_EQ(m.NItems(), 3);
  const char* texts[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i)
  {
    const IPopupMenu::Item* item = m.GetItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->GetText(), texts[i]);
    EXPECT_TRUE(item->GetEnabled());
    EXPECT_EQ(item->GetTag(), -1);
    EXPECT_EQ(item->GetFlags(), 0);
    EXPECT_EQ(item->GetSubmenu(), nullptr);
  }
  EXPECT_EQ(m.GetChosenItemIdx(), -1);
  EXPECT_EQ(m.GetChosenItem(), nullptr);
  EXPECT_EQ(m.GetItem(3), nullptr);
  EXPECT_EQ(m.GetItem(-1), nullptr);
  EXPECT_EQ(m.GetPrefix(), 0);
  EXPECT_EQ(m.GetColumns(), 0);

  const IPopupMenu empty;
  EXPECT_EQ(empty.NItems(), 0);
  EXPECT_STREQ(empty.GetTitle(), "");
  EXPECT_FALSE(empty.GetFunction());
}

TEST(GfxMenu, PrefixNumbersEveryItemIncludingSeparators)
{
  IPopupMenu m("Numbers");
  for (int i = 0; i < 12; ++i)
  {
    // Index 6 is a separator, but it still takes a number in the prefix sequence.
    if (i == 6)
      m.AddSeparator();
    else
      m.AddItem(("item" + std::to_string(i)).c_str());
  }
  StringBuf text;
  m.SetPrefix(IPopupMenu::kPrefixTwoDigits);
  for (int i = 0; i < 12; ++i)
  {
    m.GetDisplayText(i, text);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%02d: %s", i + 1, m.GetItemText(i));
    EXPECT_STREQ(text.Get(), expected);
  }
  m.GetDisplayText(0, text);
  EXPECT_STREQ(text.Get(), "01: item0");
  m.GetDisplayText(11, text);
  EXPECT_STREQ(text.Get(), "12: item11");
  EXPECT_TRUE(m.GetItem(6)->GetIsSeparator());
  m.GetDisplayText(6, text);
  EXPECT_STREQ(text.Get(), "07: "); // the separator holds number 7

  struct Case
  {
    int prefix;
    const char* expected;
  };
  // For item 11 (number 12), prefixes 1 and 2 both give "12: " because the number already has two
  // digits; 3 pads it to "012: "; 0 and the out-of-range 7 give no prefix.
  const Case cases[] = {{0, "item11"}, {1, "12: item11"}, {2, "12: item11"}, {3, "012: item11"}, {7, "item11"}};
  for (const Case& c : cases)
  {
    m.SetPrefix(c.prefix);
    m.GetDisplayText(11, text);
    EXPECT_STREQ(text.Get(), c.expected) << c.prefix;
  }
  m.SetPrefix(1);
  m.GetDisplayText(0, text);
  // Prefix 1 does not pad, so the first item reads "1: ".
  EXPECT_STREQ(text.Get(), "1: item0");
  m.GetDisplayText(12, text);
  // An index past the last item yields empty text.
  EXPECT_STREQ(text.Get(), "");
}

TEST(GfxMenu, ClearDeletesSubmenusAndKeepsTitle)
{
  // The counter is global, so each test that reads it resets it first.
  gLiveMenus = 0;
  IPopupMenu m("Title", {"x"});
  CountedMenu* sub = new CountedMenu("sub");
  sub->AddItem("leaf", new CountedMenu("leaf-sub"));
  m.AddItem("folder", sub, 5);
  m.SetPrefix(2);
  m.SetColumns(4);
  m.SetChosenItemIdx(1);
  bool called = false;
  m.SetFunction([&](IPopupMenu*) { called = true; });
  // Only sub and leaf-sub are counted, because m itself is a plain IPopupMenu.
  EXPECT_EQ(gLiveMenus, 2);
  EXPECT_TRUE(m.HasSubmenus());

  // Clear frees the nested levels too (sub owns leaf-sub) and resets the prefix, but keeps the
  // title, columns, chosen index and completion function.
  m.Clear();
  EXPECT_EQ(gLiveMenus, 0);
  EXPECT_EQ(m.NItems(), 0);
  EXPECT_EQ(m.GetPrefix(), 0);
  EXPECT_STREQ(m.GetTitle(), "Title");
  EXPECT_EQ(m.GetColumns(), 4);
  EXPECT_EQ(m.GetChosenItemIdx(), 1);
  EXPECT_EQ(m.GetChosenItem(), nullptr); // index past the now empty list
  m.ExecFunction();
  EXPECT_TRUE(called);
}

TEST(GfxMenu, DeletingADeepMenuFreesEveryLevel)
{
  gLiveMenus = 0;
  {
    CountedMenu root("root");
    CountedMenu* l1 = new CountedMenu;
    CountedMenu* l2 = new CountedMenu;
    CountedMenu* l3 = new CountedMenu;
    l2->AddItem("3", l3);
    l1->AddItem("2", l2);
    root.AddItem("1", l1);
    root.AddItem("plain");
    // root counts as well, so four menus are alive; leaving the scope destroys root, which frees
    // l1, then l2, then l3.
    EXPECT_EQ(gLiveMenus, 4);
  }
  EXPECT_EQ(gLiveMenus, 0);

  // Replacing and removing items free their submenus too.
  IPopupMenu m;
  IPopupMenu::Item* item = m.AddItem("a", new CountedMenu);
  // Replacing a submenu deletes the old one, so two allocations leave one alive.
  item->SetSubmenu(new CountedMenu);
  EXPECT_EQ(gLiveMenus, 1);
  m.RemoveItem(0);
  EXPECT_EQ(gLiveMenus, 0);
  m.RemoveItem(5); // out of range: nothing
}

TEST(GfxMenu, ChoicesAndCompletion)
{
  IPopupMenu m("t", {"a", "b"});
  m.AddItem("disabled", IPopupMenu::Item::kDisabled);
  m.AddItem("title", IPopupMenu::Item::kTitle);
  m.AddSeparator();
  m.AddItem("folder", new IPopupMenu(nullptr, {"inner"}));

  EXPECT_EQ(m.GetChosenItem(), nullptr);
  int calls = 0;
  IPopupMenu* seen = nullptr;
  m.SetFunction([&](IPopupMenu* menu) {
    ++calls;
    seen = menu;
  });

  // Items that cannot be chosen leave the menu untouched.
  for (int idx : {2, 3, 4, 5, 6, -1})
    EXPECT_FALSE(m.ChooseItem(idx)) << idx;
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(m.GetChosenItemIdx(), -1);

  EXPECT_TRUE(m.ChooseItem(1));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(seen, &m);
  ASSERT_NE(m.GetChosenItem(), nullptr);
  EXPECT_STREQ(m.GetChosenItem()->GetText(), "b");

  // A menu closed without a choice reports -1 and no item.
  m.SetChosenItemIdx(-1);
  EXPECT_EQ(m.GetChosenItem(), nullptr);

  // The function copy is independent of the menu.
  IPopupFunction copy = m.GetFunction();
  m.SetFunction(nullptr);
  m.ExecFunction(); // empty: nothing happens
  copy(&m);
  EXPECT_EQ(calls, 2);
}

TEST(GfxMenu, ItemFlagsAndInsertion)
{
  IPopupMenu m(nullptr, {"a", "c"});
  // Inserting at index 1 gives a, b, c; the negative index then appends "first" as item 3.
  m.AddItem(new IPopupMenu::Item("b"), 1);
  m.AddItem(new IPopupMenu::Item("first"), -5); // negative index appends
  EXPECT_STREQ(m.GetItemText(1), "b");
  EXPECT_STREQ(m.GetItemText(3), "first");
  // A null item is refused and the count stays at four.
  EXPECT_EQ(m.AddItem(static_cast<IPopupMenu::Item*>(nullptr)), nullptr);
  EXPECT_EQ(m.NItems(), 4);

  // CheckItemAlone checks item 2 and unchecks every other item.
  m.CheckItemAlone(2);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m.IsItemChecked(i), i == 2);
  m.CheckItem(0, true);
  EXPECT_TRUE(m.IsItemChecked(0));
  // Disabling sets exactly the kDisabled flag, since the item's flags were 0 before.
  m.SetItemEnabled(1, false);
  EXPECT_FALSE(m.GetItem(1)->GetEnabled());
  EXPECT_EQ(m.GetItem(1)->GetFlags(), IPopupMenu::Item::kDisabled);
  m.CheckItem(42, true); // ignored
  EXPECT_FALSE(m.IsItemChecked(42));
  EXPECT_EQ(m.GetIndexOfItem(m.GetItem(3)), 3);
  EXPECT_EQ(m.GetIndexOfItem(nullptr), -1);
}
