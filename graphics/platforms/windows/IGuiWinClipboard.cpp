// Clipboard text, cursor shapes and the host's top-level window of IGuiWin.

#include <cstring>
#include <vector>

#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace gui {

namespace {

// Carries the search's inputs and its answer through EnumWindows' LPARAM to
// FindTopLevelWindowProc.
struct TopLevelSearch
{
  DWORD processId = 0;
  const char* className = nullptr;
  HWND found = nullptr;
};

// Class names longer than 128 characters come back cut by GetClassNameA; every name this file
// compares is read here, so both sides are cut alike.
void ReadWindowClassName(HWND window, StringBuf& name)
{
  char buffer[129] = {};
  GetClassNameA(window, buffer, sizeof(buffer));
  name.Set(buffer);
}

// Called once for each top-level window by EnumWindows; returning FALSE ends the enumeration at
// the first window of this process whose class name matches exactly (case counts).
BOOL CALLBACK FindTopLevelWindowProc(HWND window, LPARAM param)
{
  TopLevelSearch& search = *reinterpret_cast<TopLevelSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search.processId)
    return TRUE;
  StringBuf name;
  ReadWindowClassName(window, name);
  if (strcmp(name.Get(), search.className) != 0)
    return TRUE;
  search.found = window;
  return FALSE;
}

} // namespace

HWND IGuiWin::FindTopLevelWindow()
{
  // A window once found is kept for good; a search that found nothing runs again on the next call.
  if (mTopLevelWindow)
    return mTopLevelWindow;
  if (mParentWindow)
  {
    // Walks up to the root of the parent chain and remembers its class, so later calls on this
    // object without a parent could search by it.
    HWND window = mParentWindow;
    while (HWND parent = GetParent(window))
      window = parent;
    mTopLevelWindow = window;
    ReadWindowClassName(window, mTopLevelClassName);
  }
  else if (mTopLevelClassName.GetLength() > 0)
  {
    mProcessId = GetCurrentProcessId();
    TopLevelSearch search;
    search.processId = mProcessId;
    search.className = mTopLevelClassName.Get();
    // With no match, search.found stays null and so does mTopLevelWindow.
    EnumWindows(FindTopLevelWindowProc, reinterpret_cast<LPARAM>(&search));
    mTopLevelWindow = search.found;
  }
  return mTopLevelWindow;
}

bool IGuiWin::GetTextFromClipboard(StringBuf& str)
{
  bool ok = false;
  if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(nullptr))
  {
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT))
    {
      if (const wchar_t* text = static_cast<const wchar_t*>(GlobalLock(block)))
      {
        // An empty clipboard text converts to "" and still counts.
        ok = UTF16ToUTF8(str, text) > 0;
        GlobalUnlock(block);
      }
    }
    CloseClipboard();
  }
  if (!ok)
    str.Set("");
  return ok;
}

bool IGuiWin::SetTextInClipboard(const char* str)
{
  // The owner may still be null when FindTopLevelWindow has not run or found nothing.
  if (!OpenClipboard(mTopLevelWindow))
    return false;
  EmptyClipboard();
  bool placed = false;
  // A null or empty text leaves the clipboard emptied, and the call returns false.
  if (str && str[0])
  {
    const int units = UTF8ToUTF16(nullptr, str, 0);
    if (units > 0)
    {
      if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(units) * sizeof(wchar_t)))
      {
        wchar_t* text = static_cast<wchar_t*>(GlobalLock(block));
        const bool converted = text && UTF8ToUTF16(text, str, units) == units;
        if (text)
          GlobalUnlock(block);
        // Once SetClipboardData succeeds the system owns the block; on any failure it is freed
        // here.
        placed = converted && SetClipboardData(CF_UNICODETEXT, block) != nullptr;
        if (!placed)
          GlobalFree(block);
      }
    }
  }
  CloseClipboard();
  return placed;
}

ECursor IGuiWin::SetMouseCursor(ECursor cursorType)
{
  // Cursor types not listed below fall back to the arrow.
  LPCWSTR shape = IDC_ARROW;
  switch (cursorType)
  {
    case kCursorIBeam: shape = IDC_IBEAM; break;
    case kCursorWait: shape = IDC_WAIT; break;
    case kCursorCross: shape = IDC_CROSS; break;
    case kCursorUpArrow: shape = IDC_UPARROW; break;
    case kCursorSizeNWSE: shape = IDC_SIZENWSE; break;
    case kCursorSizeNESW: shape = IDC_SIZENESW; break;
    case kCursorSizeWE: shape = IDC_SIZEWE; break;
    case kCursorSizeNS: shape = IDC_SIZENS; break;
    case kCursorSizeAll: shape = IDC_SIZEALL; break;
    case kCursorNo: shape = IDC_NO; break;
    case kCursorHand: shape = IDC_HAND; break;
    case kCursorAppStarting: shape = IDC_APPSTARTING; break;
    case kCursorHelp: shape = IDC_HELP; break;
    default: break;
  }
  SetCursor(LoadCursorW(nullptr, shape));
  // The base class records the type, and its answer is what the caller gets.
  return IGui::SetMouseCursor(cursorType);
}

} // namespace gui
} // namespace plugkit
