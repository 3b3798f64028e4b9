#pragma once

// IPopupMenu: the platform-neutral model of a popup menu. It holds a title,
// a list of items (each may own a submenu), a numbering mode, the index of
// the chosen item and a completion function called with the menu once a
// choice is made. It draws nothing; a presenter (the in-window menu control
// or the platform's native menu) shows it and writes the choice back.
// Menus are used on the user-interface thread only.

#include <functional>
#include <initializer_list>

#include "plugkit/PtrArray.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

class IPopupMenu;

using IPopupFunction = std::function<void(IPopupMenu*)>;

class IPopupMenu
{
public:
  class Item
  {
  public:
    enum EFlags : int
    {
      kNoFlags = 0,
      kDisabled = 1, // greyed, cannot be chosen
      kTitle = 2,    // a heading
      kChecked = 4,  // shown with a check mark
      kSeparator = 8 // a separator line; its text is ignored
    };

    explicit Item(const char* text, int flags = kNoFlags, int tag = -1);
    // Takes ownership of submenu (may be null).
    Item(const char* text, IPopupMenu* submenu, int flags = kNoFlags, int tag = -1);
    // Deletes the submenu, recursively.
    ~Item();

    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    const char* GetText() const { return mText.Get(); }
    void SetText(const char* text) { mText.Set(text); }
    int GetTextLength() const { return mText.GetLength(); }
    int GetFlags() const { return mFlags; }
    void SetFlags(int flags) { mFlags = flags; }
    int GetTag() const { return mTag; }
    void SetTag(int tag) { mTag = tag; }

    bool GetEnabled() const { return !(mFlags & kDisabled); }
    bool GetChecked() const { return (mFlags & kChecked) != 0; }
    bool GetIsTitle() const { return (mFlags & kTitle) != 0; }
    bool GetIsSeparator() const { return (mFlags & kSeparator) != 0; }
    // Whether a presenter may choose this item: not disabled, not a
    // separator, not a title and not a submenu holder.
    bool GetIsChoosable() const;

    void SetEnabled(bool enabled) { SetFlag(kDisabled, !enabled); }
    void SetChecked(bool checked) { SetFlag(kChecked, checked); }
    void SetTitle(bool title) { SetFlag(kTitle, title); }

    IPopupMenu* GetSubmenu() const { return mSubmenu; }
    // Replaces (and deletes) the submenu; takes ownership of the new one.
    void SetSubmenu(IPopupMenu* submenu);

  private:
    void SetFlag(int flag, bool on) { mFlags = on ? (mFlags | flag) : (mFlags & ~flag); }

    StringBuf mText;
    IPopupMenu* mSubmenu = nullptr;
    int mFlags = kNoFlags;
    int mTag = -1;
  };

  // Numbering of the item texts when shown.
  enum EPrefix : int
  {
    kPrefixNone = 0,
    kPrefixOneDigit = 1,   // "%1d: "
    kPrefixTwoDigits = 2,  // "%02d: "
    kPrefixThreeDigits = 3 // "%03d: "
  };

  // An empty menu: no title, no items, no function.
  IPopupMenu();
  // A null title gives an empty title; one plain item per text, in order.
  IPopupMenu(const char* title, std::initializer_list<const char*> items = {}, IPopupFunction func = nullptr);
  // Deletes every item (the last first, each with its submenu).
  virtual ~IPopupMenu();

  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // Appends (or inserts at index, clamped to 0..count) an item and takes
  // ownership; returns it. A null item adds nothing and returns null.
  Item* AddItem(Item* item, int index = -1);
  Item* AddItem(const char* text, int flags = Item::kNoFlags, int tag = -1);
  // An item that opens submenu (owned).
  Item* AddItem(const char* text, IPopupMenu* submenu, int tag = -1);
  Item* AddSeparator(int index = -1);
  // Removes and deletes the item at index; nothing for an index out of range.
  void RemoveItem(int index);

  int NItems() const { return mMenuItems.GetSize(); }
  // Null when index is outside the list.
  Item* GetItem(int index) const { return mMenuItems.Get(index); }
  // Index of item in this menu's own list, -1 when absent.
  int GetIndexOfItem(const Item* item) const { return mMenuItems.Find(item); }
  // The text of item index, "" when there is none.
  const char* GetItemText(int index) const;
  bool HasSubmenus() const;

  // Per-item flags by index; out-of-range indices are ignored (false).
  void CheckItem(int index, bool checked);
  // Checks item index and unchecks every other item.
  void CheckItemAlone(int index);
  bool IsItemChecked(int index) const;
  void SetItemEnabled(int index, bool enabled);

  // Sets the prefix to none and deletes every item (the last first, each with
  // its submenu). Title, columns, chosen index and function stay.
  void Clear();

  void SetChosenItemIdx(int index) { mChosenItemIdx = index; }
  int GetChosenItemIdx() const { return mChosenItemIdx; }
  // The chosen item, null when nothing (or an index outside the list) is chosen.
  Item* GetChosenItem() const { return mMenuItems.Get(mChosenItemIdx); }

  // Records a pick of item index in this menu and calls the completion
  // function, as presenters do. False (nothing stored, no call) when the item
  // does not exist or cannot be chosen.
  bool ChooseItem(int index);

  void SetPrefix(int prefix) { mPrefix = prefix; }
  int GetPrefix() const { return mPrefix; }
  void SetColumns(int columns) { mColumns = columns; }
  int GetColumns() const { return mColumns; }
  void SetTitle(const char* title) { mTitle.Set(title); }
  const char* GetTitle() const { return mTitle.Get(); }

  // The text of item index as shown: with the number prefix in force (numbers
  // count from 1 and separators take one) or the plain text. "" for an index
  // out of range.
  void GetDisplayText(int index, StringBuf& out) const;

  void SetFunction(IPopupFunction func) { mPopupFunc = std::move(func); }
  IPopupFunction GetFunction() const { return mPopupFunc; }
  // Calls the function with this menu; nothing when it is empty.
  void ExecFunction();

private:
  int mColumns = 0;
  int mPrefix = kPrefixNone;
  int mChosenItemIdx = -1;
  PtrArray<Item> mMenuItems;
  IPopupFunction mPopupFunc;
  StringBuf mTitle;
};

} // namespace gui
} // namespace plugkit
