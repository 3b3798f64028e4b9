/*
 * Implements the popup menu model: each item owns its text and any submenu, and the menu owns its
 * items, deleting them when it removes one, when it is cleared and when it is destroyed, so
 * deleting the root menu tears down the whole tree. Every AddItem form builds an item and passes
 * it to the pointer form, which alone inserts it into the list and checks that the list took it.
 * ChooseItem is the one path that stores a choice and then runs the completion function, and
 * GetDisplayText adds the optional number prefix when a presenter shows the items.
 */
#include "graphics/IPopupMenu.h"

#include <utility>

namespace plugkit {
namespace gui {

namespace {

constexpr int kTextGranularity = 128;
constexpr int kListGranularity = 4096;

} // namespace

// --- Item ---------------------------------------------------------------------

IPopupMenu::Item::Item(const char* text, int flags, int tag)
    : mText(text, 0, kTextGranularity), mFlags(flags), mTag(tag)
{}

IPopupMenu::Item::Item(const char* text, IPopupMenu* submenu, int flags, int tag)
    : mText(text, 0, kTextGranularity), mSubmenu(submenu), mFlags(flags), mTag(tag)
{}

IPopupMenu::Item::~Item() { delete mSubmenu; }

bool IPopupMenu::Item::GetIsChoosable() const
{
  // A submenu holder is never choosable, even if enabled; the checked flag plays no part, so a
  // checked enabled plain item can be chosen.
  return !(mFlags & (kDisabled | kSeparator | kTitle)) && mSubmenu == nullptr;
}

void IPopupMenu::Item::SetSubmenu(IPopupMenu* submenu)
{
  // Without this check, setting the same submenu again would delete it and keep a dangling
  // pointer.
  if (submenu == mSubmenu)
    return;
  delete mSubmenu;
  mSubmenu = submenu;
}

// --- Menu ---------------------------------------------------------------------

IPopupMenu::IPopupMenu() : mMenuItems(kListGranularity), mTitle(nullptr, 0, kTextGranularity) {}

IPopupMenu::IPopupMenu(const char* title, std::initializer_list<const char*> items, IPopupFunction func)
    : mMenuItems(kListGranularity), mPopupFunc(std::move(func)), mTitle(title, 0, kTextGranularity)
{
  // Each text becomes an item with no flags and tag -1.
  for (const char* text : items)
    AddItem(text);
}

IPopupMenu::~IPopupMenu() { mMenuItems.Empty(true); }

IPopupMenu::Item* IPopupMenu::AddItem(Item* item, int index)
{
  if (!item)
    return nullptr;
  const int before = mMenuItems.GetSize();
  // With 3 items, an index of -1, 3 or 7 appends, while index 1 inserts before the current second
  // item.
  if (index < 0 || index >= before)
    mMenuItems.Add(item);
  else
    mMenuItems.Insert(index, item);
  // The list reports no failure itself, so a size that did not grow by one is the only sign that
  // it did not take the item.
  if (mMenuItems.GetSize() != before + 1)
  {
    // Out of memory: the list did not take the item, so it is not ours to keep.
    delete item;
    return nullptr;
  }
  return item;
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, int flags, int tag)
{
  return AddItem(new Item(text, flags, tag));
}

IPopupMenu::Item* IPopupMenu::AddItem(const char* text, IPopupMenu* submenu, int tag)
{
  return AddItem(new Item(text, submenu, Item::kNoFlags, tag));
}

// The empty text is never shown because separators ignore their text; the tag stays -1.
IPopupMenu::Item* IPopupMenu::AddSeparator(int index) { return AddItem(new Item("", Item::kSeparator), index); }

void IPopupMenu::RemoveItem(int index) { mMenuItems.Delete(index, true); }

const char* IPopupMenu::GetItemText(int index) const
{
  const Item* item = GetItem(index);
  // An empty text rather than null, so callers can pass the result straight on.
  return item ? item->GetText() : "";
}

bool IPopupMenu::HasSubmenus() const
{
  // GetItem cannot return null here because i stays below the item count.
  for (int i = 0; i < NItems(); ++i)
    if (GetItem(i)->GetSubmenu())
      return true;
  return false;
}

void IPopupMenu::CheckItem(int index, bool checked)
{
  if (Item* item = GetItem(index))
    item->SetChecked(checked);
}

void IPopupMenu::CheckItemAlone(int index)
{
  // An index outside the list unchecks every item; -1, for example, clears all checks.
  for (int i = 0; i < NItems(); ++i)
    GetItem(i)->SetChecked(i == index);
}

bool IPopupMenu::IsItemChecked(int index) const
{
  const Item* item = GetItem(index);
  return item && item->GetChecked();
}

void IPopupMenu::SetItemEnabled(int index, bool enabled)
{
  if (Item* item = GetItem(index))
    item->SetEnabled(enabled);
}

void IPopupMenu::Clear()
{
  // Items are deleted together with their submenus.
  mPrefix = kPrefixNone;
  mMenuItems.Empty(true);
}

bool IPopupMenu::ChooseItem(int index)
{
  const Item* item = GetItem(index);
  // A rejected pick leaves the previous chosen index in place and calls nothing.
  if (!item || !item->GetIsChoosable())
    return false;
  // The index is stored before the call so the function can read the choice through GetChosenItem.
  mChosenItemIdx = index;
  ExecFunction();
  return true;
}

void IPopupMenu::GetDisplayText(int index, StringBuf& out) const
{
  const Item* item = GetItem(index);
  if (!item)
  {
    out.Set("");
    return;
  }
  const char* format = nullptr;
  switch (mPrefix)
  {
    case kPrefixOneDigit: format = "%1d: %s"; break;
    case kPrefixTwoDigits: format = "%02d: %s"; break;
    case kPrefixThreeDigits: format = "%03d: %s"; break;
    // Any other prefix value falls through to the plain text.
    default: break;
  }
  if (!format)
  {
    out.Set(item->GetText());
    return;
  }
  // Numbers count from 1 in list order, separators included. The number part
  // needs at most 11 characters and ": " two more.
  const int maxLength = 16 + item->GetTextLength();
  // Index 4 with the two-digit prefix and text "Gain" gives "05: Gain"; %1d only sets a minimum
  // width, so index 11 shows as "12: ".
  out.SetFormatted(maxLength, format, index + 1, item->GetText());
}

void IPopupMenu::ExecFunction()
{
  // An empty function is skipped, so a menu without one can still be chosen from.
  if (mPopupFunc)
    mPopupFunc(this);
}

} // namespace gui
} // namespace plugkit
