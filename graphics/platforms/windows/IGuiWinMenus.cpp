// Native popup menus of IGuiWin: built from the menu model, tracked modally, and the chosen
// item mapped back to its (sub)menu.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinMenus.h"
#include "graphics/platforms/windows/WinText.h"
#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace gui {

namespace {

// More items than this make one long scrolling menu instead of columns.
constexpr int kMaxItemsForColumns = 160;

void AppendItem(HMENU menu, UINT flags, UINT_PTR id, const char* label)
{
  const int units = UTF8ToUTF16(nullptr, label, 0);
  std::vector<wchar_t> wide(static_cast<size_t>(units > 0 ? units : 1), 0);
  UTF8ToUTF16(wide.data(), label, static_cast<int>(wide.size()));
  AppendMenuW(menu, flags, id, wide.data());
}

} // namespace

void MakeNativeMenuLabel(const char* text, int prefix, int position, StringBuf& label)
{
  if (!text)
    text = "";
  char numbered[kMaxMenuLabelBytes + 8] = {};
  const char* formats[] = {"%1d: ", "%02d: ", "%03d: "};
  if (prefix >= 1 && prefix <= 3)
    snprintf(numbered, sizeof(numbered), formats[prefix - 1], position);
  const int numberLength = static_cast<int>(strlen(numbered));
  const int room = kMaxMenuLabelBytes - numberLength;
  const int textLength = room > 0 ? static_cast<int>(Utf8CutLength(text, strlen(text), static_cast<size_t>(room))) : 0;

  std::string out(numbered);
  for (int i = 0; i < textLength; ++i)
  {
    out += text[i];
    if (text[i] == '&')
      out += '&';
  }
  label.Set(out.c_str());
}

HMENU BuildNativeMenu(IPopupMenu& menu, int& nextId)
{
  HMENU native = CreatePopupMenu();
  if (!native)
    return nullptr;
  const int n = menu.NItems();
  const int base = nextId;
  nextId += n;
  const int perColumn = menu.GetColumns();
  StringBuf label;
  for (int j = 1; j <= n; ++j)
  {
    const IPopupMenu::Item* item = menu.GetItem(j - 1);
    if (item->GetIsSeparator())
    {
      AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    MakeNativeMenuLabel(item->GetText(), menu.GetPrefix(), j, label);
    UINT flags = MF_STRING;
    if (n < kMaxItemsForColumns && perColumn > 0 && j - 1 > 0 && (j - 1) % perColumn == 0)
      flags |= MF_MENUBARBREAK;
    if (!item->GetEnabled())
      flags |= MF_GRAYED;
    if (item->GetIsTitle())
      flags |= MF_DISABLED;
    if (item->GetChecked())
      flags |= MF_CHECKED;
    if (IPopupMenu* submenu = item->GetSubmenu())
    {
      if (HMENU child = BuildNativeMenu(*submenu, nextId))
        AppendItem(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(child), label.Get());
    }
    else
    {
      AppendItem(native, flags, static_cast<UINT_PTR>(base + j - 1), label.Get());
    }
  }
  return native;
}

IPopupMenu* FindMenuForItemId(int id, int& itemIdx, int& nextId, IPopupMenu& menu)
{
  const int base = nextId;
  nextId += menu.NItems();
  if (id >= base && id < nextId)
  {
    itemIdx = id - base;
    return &menu;
  }
  for (int i = 0; i < menu.NItems(); ++i)
  {
    if (IPopupMenu* submenu = menu.GetItem(i)->GetSubmenu())
    {
      if (IPopupMenu* found = FindMenuForItemId(id, itemIdx, nextId, *submenu))
        return found;
    }
  }
  return nullptr;
}

IPopupMenu* IGuiWin::CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync)
{
  (void)isAsync; // tracked synchronously: the caller's value stands
  int nextId = 0;
  HMENU native = BuildNativeMenu(menu, nextId);
  if (!native)
    return nullptr;
  const float scale = GetTotalScale();
  POINT anchor = {static_cast<LONG>(bounds.L * scale), static_cast<LONG>(bounds.B * scale)};
  ClientToScreen(mWindow, &anchor);

  IPopupMenu* result = nullptr;
  // The menu's loop dispatches the host's messages, and with them a close of the editor: once
  // that has happened nothing of it is touched (the menu model may have gone with it).
  const std::weak_ptr<const bool> alive = mAlive;
  HWND window = mWindow;
  // Item ids start at 0, which a returned command could not tell from "nothing chosen": the
  // choice is read from the command the menu posts to the window.
  const BOOL tracked = TrackPopupMenu(native, TPM_LEFTBUTTON, anchor.x, anchor.y, 0, window, nullptr);
  DestroyMenu(native);
  if (alive.expired())
    return nullptr;
  if (tracked)
  {
    MSG msg = {};
    if (PeekMessageW(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HIWORD(msg.wParam) == 0)
    {
      int itemIdx = -1;
      int counter = 0;
      result = FindMenuForItemId(LOWORD(msg.wParam), itemIdx, counter, menu);
      if (result)
      {
        result->SetChosenItemIdx(itemIdx);
        result->ExecFunction();
        // The choice's function may run a dialog the editor is closed under.
        if (alive.expired())
          return nullptr;
      }
    }
  }
  if (mWindow)
  {
    RECT all = {0, 0, static_cast<LONG>(static_cast<int>(mWidth * mDrawScale) * mScreenScale),
                static_cast<LONG>(static_cast<int>(mHeight * mDrawScale) * mScreenScale)};
    InvalidateRect(mWindow, &all, FALSE);
  }
  return result;
}

} // namespace gui
} // namespace plugkit
