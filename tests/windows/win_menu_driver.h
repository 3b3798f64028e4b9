#pragma once
// Drives the system's popup menus from a helper thread while the test thread sits in the menu's
// own loop. A key is pressed only once the menu has taken the one before it (its highlight or
// its open submenus changed), never after a pause, so a loaded machine cannot run two keys into
// one step. Every wait is bounded only against a fault.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace plugkit {
namespace gui {
namespace test {

/** Long enough for any loaded machine; reached only when a menu never does what it is told. */
constexpr int kMenuFaultMs = 60000;

struct ShownMenu
{
  HWND window = nullptr;
  HMENU menu = nullptr;
  int highlighted = -1; // the position of the highlighted item, or -1

  bool operator==(const ShownMenu& o) const
  {
    return window == o.window && menu == o.menu && highlighted == o.highlighted;
  }
};

inline int HighlightedPosition(HMENU menu)
{
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i)
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE)
      return i;
  return -1;
}

inline BOOL CALLBACK CollectShownMenuProc(HWND window, LPARAM param)
{
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (pid == GetCurrentProcessId() && wcscmp(name, L"#32768") == 0 && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  return TRUE;
}

/** This process's shown popup menus, the one first opened first: each next one is the submenu
 * of the item highlighted in the one before. */
inline std::vector<ShownMenu> ShownMenus()
{
  std::vector<HWND> windows;
  EnumWindows(CollectShownMenuProc, reinterpret_cast<LPARAM>(&windows));
  std::vector<ShownMenu> shown;
  for (HWND window : windows)
  {
    DWORD_PTR menu = 0;
    // The menu's loop answers sent messages; a window gone meanwhile answers nothing.
    if (!SendMessageTimeoutW(window, MN_GETHMENU, 0, 0, SMTO_NORMAL, kMenuFaultMs, &menu) || !menu)
      continue;
    const HMENU handle = reinterpret_cast<HMENU>(menu);
    shown.push_back({window, handle, HighlightedPosition(handle)});
  }
  const auto depth = [&](const ShownMenu& m) {
    int d = 0;
    for (const ShownMenu* child = &m;;)
    {
      const auto parent = std::find_if(shown.begin(), shown.end(), [&](const ShownMenu& p) {
        return p.highlighted >= 0 && GetSubMenu(p.menu, p.highlighted) == child->menu;
      });
      if (parent == shown.end() || d > static_cast<int>(shown.size()))
        return d;
      child = &*parent;
      ++d;
    }
  };
  std::stable_sort(shown.begin(), shown.end(),
                   [&](const ShownMenu& a, const ShownMenu& b) { return depth(a) < depth(b); });
  return shown;
}

/** Waits until ready(ShownMenus()) holds; false when it never did (a fault). */
inline bool WaitForMenus(const std::function<bool(const std::vector<ShownMenu>&)>& ready)
{
  for (int waited = 0;; waited += 5)
  {
    if (ready(ShownMenus()))
      return true;
    if (waited >= kMenuFaultMs)
      return false;
    Sleep(5);
  }
}

/** The first shown menu once one shows; null when none did (a fault). */
inline HWND WaitForShownMenu()
{
  HWND root = nullptr;
  WaitForMenus([&](const std::vector<ShownMenu>& shown) {
    root = shown.empty() ? nullptr : shown.front().window;
    return root != nullptr;
  });
  return root;
}

/** Waits until no menu is shown; false when one stayed (a fault). */
inline bool WaitForNoMenu()
{
  return WaitForMenus([](const std::vector<ShownMenu>& shown) { return shown.empty(); });
}

/** Presses key in the innermost shown menu and waits until the menus have taken it. False when
 * no menu was shown or it never changed. */
inline bool PressMenuKey(WPARAM key)
{
  const std::vector<ShownMenu> before = ShownMenus();
  if (before.empty())
    return false;
  PostMessageW(before.back().window, WM_KEYDOWN, key, 0);
  return WaitForMenus([&](const std::vector<ShownMenu>& now) { return now != before; });
}

/** Moves the highlight of the innermost shown menu down to position (skipping what the menu
 * skips), opening nothing. False when it never got there. */
inline bool HighlightInInnermostMenu(int position)
{
  for (int presses = 0; presses <= 256; ++presses)
  {
    const std::vector<ShownMenu> shown = ShownMenus();
    if (shown.empty())
      return false;
    if (shown.back().highlighted == position)
      return true;
    if (!PressMenuKey(VK_DOWN))
      return false;
  }
  return false;
}

} // namespace test
} // namespace gui
} // namespace plugkit
