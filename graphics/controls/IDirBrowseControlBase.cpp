// The folder menu base: scanning folders into a sorted menu tree and the list
// of the files found.

#include "graphics/controls/IDirBrowseControlBase.h"

#include <cctype>
#include <cstring>

#include "graphics/controls/DirScanner.h"

namespace plugkit {
namespace gui {

namespace {
// Returns the difference of the first differing lowercased characters, or 0 at a common end. For
// example, "Apple" against "apricot" compares p with r and is negative.
int CompareNoCase(const char* a, const char* b)
{
  for (;; ++a, ++b)
  {
    const int x = std::tolower(static_cast<unsigned char>(*a));
    const int y = std::tolower(static_cast<unsigned char>(*b));
    if (x != y || !x)
      return x - y;
  }
}
} // namespace

IDirBrowseControlBase::IDirBrowseControlBase(const IRECT& bounds, const char* extension, bool showFileExtensions,
                                             bool showEmptySubmenus)
    : IControl(bounds),
      mShowEmptySubmenus(showEmptySubmenus),
      mShowFileExtensions(showFileExtensions),
      mExtension(extension ? extension : "")
{}

IDirBrowseControlBase::~IDirBrowseControlBase() = default;

void IDirBrowseControlBase::AddScanFolder(const char* folder, const char* label)
{
  mPaths.emplace_back(folder ? folder : "");
  mPathLabels.emplace_back(label ? label : "");
}

// Everything is cleared first, so calling this again rebuilds from scratch. A single folder fills
// the main menu directly, several folders each get a labelled submenu in the order they were
// added, and no folders give an empty menu.
void IDirBrowseControlBase::BuildMenu()
{
  mFiles.clear();
  mItems.clear();
  mMainMenu.Clear();
  mSelectedItemIndex = -1;
  if (mPaths.size() == 1)
    ScanDirectory(mPaths[0].c_str(), mMainMenu);
  else
  {
    for (size_t i = 0; i < mPaths.size(); ++i)
    {
      auto* submenu = new IPopupMenu();
      if (mMainMenu.GetFunction())
        submenu->SetFunction(mMainMenu.GetFunction());
      mMainMenu.AddItem(mPathLabels[i].c_str(), submenu);
      ScanDirectory(mPaths[i].c_str(), *submenu);
    }
  }
  // The leaf items, collected depth-first in menu order, are gathered only after the whole tree is
  // built.
  CollectLeafItems(mMainMenu);
}

void IDirBrowseControlBase::CollectLeafItems(const IPopupMenu& menu)
{
  for (int i = 0; i < menu.NItems(); ++i)
  {
    IPopupMenu::Item* item = menu.GetItem(i);
    if (item->GetSubmenu())
      CollectLeafItems(*item->GetSubmenu());
    else
      mItems.push_back(item);
  }
}

void IDirBrowseControlBase::PruneEmptySubmenus(IPopupMenu& menu)
{
  // The loop walks backwards so that a removal never shifts an item not yet visited. Each level is
  // pruned after its own scan, so a folder holding only empty folders becomes empty itself and is
  // pruned by its parent.
  for (int i = menu.NItems() - 1; i >= 0; --i)
  {
    const IPopupMenu* sub = menu.GetItem(i)->GetSubmenu();
    if (sub && sub->NItems() == 0)
      menu.RemoveItem(i);
  }
}

IPopupMenu::Item* IDirBrowseControlBase::InsertSorted(IPopupMenu& menu, IPopupMenu::Item* item)
{
  // A binary search for the position. Items "a" and "c" with "b" inserted: mid 1 gives "c", so hi
  // becomes 1; mid 0 gives "a", so lo becomes 1, and "b" goes at index 1. An equal name is placed
  // at the matching item's position.
  int lo = 0;
  int hi = menu.NItems();
  while (lo < hi)
  {
    const int mid = (lo + hi) / 2;
    const int cmp = CompareNoCase(menu.GetItem(mid)->GetText(), item->GetText());
    if (cmp == 0)
    {
      lo = mid;
      break;
    }
    if (cmp < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  // A position past the last item uses the appending form.
  if (lo >= menu.NItems())
    return menu.AddItem(item);
  return menu.AddItem(item, lo);
}

void IDirBrowseControlBase::ScanDirectory(const char* path, IPopupMenu& menu)
{
  std::vector<std::string> chain;
  ScanInto(path ? path : "", menu, chain);
}

void IDirBrowseControlBase::ScanInto(const std::string& path, IPopupMenu& menu, std::vector<std::string>& chain)
{
  DirScanner scanner;
  // A folder that cannot be opened adds nothing and leaves the chain untouched.
  if (scanner.First(path.c_str()) != 0)
    return;
  // The folders being scanned, resolved: an entry that leads back to one of
  // them, or above, would repeat the tree until the path grows too long.
  chain.push_back(DirScanner::RealPath(path.empty() ? std::string("/") : path));
  const size_t extLen = mExtension.size();
  do
  {
    const char* name = scanner.GetCurrentName();
    // This skips empty names and every name starting with a dot, including the current and parent
    // entries.
    if (!name[0] || name[0] == '.')
      continue;
    const int kind = scanner.IsDirectory();
    if (kind != DirScanner::kNotFolder)
    {
      if (kind == DirScanner::kLinkToScannedOrAncestor)
        continue;
      const std::string full = scanner.GetCurrentFullName();
      const std::string real = DirScanner::RealPath(full);
      bool loops = false;
      // A folder whose resolved path is one already being scanned, or an ancestor of one, is left
      // out.
      for (const std::string& scanned : chain)
        if (DirScanner::IsSameOrAncestor(real, scanned))
          loops = true;
      if (loops)
        continue;
      auto* submenu = new IPopupMenu();
      if (menu.GetFunction())
        submenu->SetFunction(menu.GetFunction());
      InsertSorted(menu, new IPopupMenu::Item(name, submenu));
      ScanInto(full, *submenu, chain);
      continue;
    }
    if (extLen == 0)
      continue;
    const char* found = std::strstr(name, mExtension.c_str());
    if (!found)
      continue;
    const size_t p = static_cast<size_t>(found - name);
    // Only the first occurrence of the extension is checked. It must end the name and have at
    // least one character before it: with "wav", "kick.wav" matches at 5 but "wavwav" is skipped.
    if (p < 1 || std::strlen(found) != extLen)
      continue;
    std::string label = name;
    // One character before the extension is dropped too, so "kick.wav" becomes "kick". With p
    // below 2, the full name is kept, so the label is never empty.
    if (!mShowFileExtensions && p >= 2)
      label = std::string(name, p - 1);
    InsertSorted(menu,
                 new IPopupMenu::Item(label.c_str(), IPopupMenu::Item::kNoFlags, static_cast<int>(mFiles.size())));
    mFiles.push_back(scanner.GetCurrentFullName());
  } while (scanner.Next());
  if (!mShowEmptySubmenus)
    PruneEmptySubmenus(menu);
  scanner.Close();
  // Popping this folder means its sibling folders are not checked against it.
  chain.pop_back();
}

} // namespace gui
} // namespace plugkit
