#pragma once

// IDirBrowseControlBase: a control base for picking a file from one or more
// folders. It scans the folders recursively for names ending in an extension
// and builds a popup menu mirroring the folder tree, with the full paths of
// the files found; an item's tag indexes that list. A derived control draws
// itself, shows the menu and maps the chosen item back to its file.

#include <string>
#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/IPopupMenu.h"

namespace plugkit {
namespace gui {

class IDirBrowseControlBase : public IControl
{
public:
  // extension: the ending file names must have ("fxp" or ".fxp").
  IDirBrowseControlBase(const IRECT& bounds, const char* extension, bool showFileExtensions = true,
                        bool showEmptySubmenus = false);
  ~IDirBrowseControlBase() override;

  // Appends a folder to scan and the label of its submenu.
  void AddScanFolder(const char* folder, const char* label);
  // Rebuilds the main menu, the file list and the leaf items from the folders:
  // one folder fills the main menu directly, several give one labelled
  // submenu each, in the order added.
  void BuildMenu();
  // Appends, depth first in item order, every item without a submenu.
  void CollectLeafItems(const IPopupMenu& menu);
  // Removes every item whose submenu has no items.
  static void PruneEmptySubmenus(IPopupMenu& menu);
  // Fills the menu from one folder, recursively. Folders reached through a
  // link that leads back to a folder being scanned (or an ancestor of it) are
  // not entered.
  void ScanDirectory(const char* path, IPopupMenu& menu);

  int NItems() const { return static_cast<int>(mItems.size()); }
  IPopupMenu::Item* GetItem(int i) const { return mItems[static_cast<size_t>(i)]; }
  int NFiles() const { return static_cast<int>(mFiles.size()); }
  const char* GetFile(int i) const { return mFiles[static_cast<size_t>(i)].c_str(); }
  IPopupMenu& GetMainMenu() { return mMainMenu; }
  int GetSelectedItemIndex() const { return mSelectedItemIndex; }
  void SetSelectedItemIndex(int idx) { mSelectedItemIndex = idx; }

  // Inserts item at its place in the menu's case-insensitive order (a binary
  // search; an equal text found by the search takes the place).
  static IPopupMenu::Item* InsertSorted(IPopupMenu& menu, IPopupMenu::Item* item);

protected:
  void ScanInto(const std::string& path, IPopupMenu& menu, std::vector<std::string>& chain);

  bool mShowEmptySubmenus;
  bool mShowFileExtensions;
  int mSelectedItemIndex = -1;
  IPopupMenu mMainMenu;
  std::vector<std::string> mPaths;
  std::vector<std::string> mPathLabels;
  std::vector<std::string> mFiles;
  std::vector<IPopupMenu::Item*> mItems; // not owned: the menus own their items
  std::string mExtension;
};

} // namespace gui
} // namespace plugkit
