// Modal dialogs of IGuiWin (message boxes, file, folder and colour choosers), URLs and the
// file manager. Each dialog calls its completion function, when one is given, before it returns.

#include <windows.h>

#include <commdlg.h>
#include <shlobj.h>
#include <wininet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinShell.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace gui {

namespace {

constexpr int kMaxPatternText = 126;
constexpr int kMaxDefaultExtension = 15;
constexpr int kPathUnits = 260;
constexpr int kUrlUnits = 4096;

// The colour chooser's custom colours, kept between calls.
COLORREF sCustomColors[16] = {};

// ShellExecuteW's HINSTANCE as an integer, so callers can test it against 32 (above is success).
INT_PTR SystemShellOpen(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                        const wchar_t* directory, int show)
{
  return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, verb, file, parameters, directory, show));
}

bool SystemConnectionCheck()
{
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

ShellOpenFunc sShellOpen = &SystemShellOpen;
ConnectionCheckFunc sConnectionCheck = &SystemConnectionCheck;

// Converts into a zeroed buffer of capacity units and returns the text up to its first null; null
// input gives an empty string.
std::wstring Wide(const char* text, int capacity)
{
  std::vector<wchar_t> buffer(static_cast<size_t>(capacity), 0);
  UTF8ToUTF16(buffer.data(), text ? text : "", capacity);
  return buffer.data();
}

UINT_PTR CALLBACK ChooseColorHookProc(HWND dialog, UINT msg, WPARAM, LPARAM lParam)
{
  if (msg == WM_INITDIALOG && lParam)
  {
    const CHOOSECOLORW* cc = reinterpret_cast<const CHOOSECOLORW*>(lParam);
    // PromptForColor passes its prompt text through lCustData.
    const char* prompt = reinterpret_cast<const char*>(cc->lCustData);
    if (prompt && prompt[0])
    {
      // The title and the starting colour are sent only for a non-empty prompt; returning 0 leaves
      // the rest of the dialog's setup to the default handling.
      SetWindowTextW(dialog, Wide(prompt, 1024).c_str());
      static const UINT setRGB = RegisterWindowMessageW(L"commdlg_SetRGBColor");
      SendMessageW(dialog, setRGB, 0, static_cast<LPARAM>(cc->rgbResult));
    }
  }
  return 0;
}

} // namespace

// Null restores the system function; the previous one comes back so a test can put it back.
ShellOpenFunc SetShellOpenFunc(ShellOpenFunc func)
{
  const ShellOpenFunc previous = sShellOpen;
  sShellOpen = func ? func : &SystemShellOpen;
  return previous;
}

ConnectionCheckFunc SetConnectionCheckFunc(ConnectionCheckFunc func)
{
  const ConnectionCheckFunc previous = sConnectionCheck;
  sConnectionCheck = func ? func : &SystemConnectionCheck;
  return previous;
}

INT_PTR ShellOpen(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                  const wchar_t* directory, int show)
{
  return sShellOpen(owner, verb, file, parameters, directory, show);
}

bool IsConnectedToInternet() { return sConnectionCheck(); }

// Turns a space-separated list into the dialog's filter pair. Example: "wav aif" gives patterns
// "*.wav;*.aif", a filter of those patterns twice, each ending in a null, and the default
// extension "wav".
void MakeFileDialogFilter(const char* extensions, std::wstring& filter, std::wstring& defaultExtension)
{
  filter.clear();
  defaultExtension.clear();
  if (!extensions || !extensions[0])
    return;
  std::string patterns;
  std::string first;
  bool sawFirst = false;
  const char* p = extensions;
  while (*p)
  {
    // Runs of spaces, also leading and trailing ones, yield no empty patterns.
    while (*p == ' ')
      ++p;
    const char* start = p;
    while (*p && *p != ' ')
      ++p;
    if (p == start)
      continue;
    const std::string ext(start, p);
    if (!sawFirst)
    {
      first = ext;
      sawFirst = true;
    }
    const std::string pattern = (patterns.empty() ? "*." : ";*.") + ext;
    // A list too long for the dialog keeps its whole patterns that fit.
    if (static_cast<int>(patterns.size() + pattern.size()) > kMaxPatternText)
      break;
    patterns += pattern;
  }
  if (patterns.empty())
    return;
  const std::wstring wide = Wide(patterns.c_str(), kMaxPatternText + 1);
  filter = wide;
  filter.push_back(L'\0');
  filter += wide;
  filter.push_back(L'\0'); // the final terminator follows from c_str()
  // A first extension longer than the limit gives no default extension, while its pattern may
  // still be in the filter.
  if (static_cast<int>(first.size()) <= kMaxDefaultExtension)
    defaultExtension = Wide(first.c_str(), kMaxDefaultExtension + 1);
}

EMsgBoxResult IGuiWin::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                      IMsgBoxCompletionHandlerFunc completionHandler)
{
  ReleaseMouseCapture();
  HWND owner = FindTopLevelWindow();
  const std::wstring text = Wide(str, kUrlUnits);
  const std::wstring title = Wide(caption, 1024);
  // Type and answer are cast straight to and from Win32 values, so EMsgBoxType and EMsgBoxResult
  // must hold MessageBoxW's flag and answer numbers. The owner may be null.
  const EMsgBoxResult result =
      static_cast<EMsgBoxResult>(MessageBoxW(owner, text.c_str(), title.c_str(), static_cast<UINT>(type)));
  if (completionHandler)
    completionHandler(result);
  return result;
}

void IGuiWin::PromptForFile(StringBuf& fileName, StringBuf& path, EFileAction action, const char* ext,
                            IFileDialogCompletionHandlerFunc completionHandler)
{
  // Without a window, the file name is emptied and the completion function is not called.
  if (!mWindow)
  {
    fileName.Set("");
    return;
  }
  wchar_t file[kPathUnits] = {};
  if (fileName.GetLength() > 0)
    UTF8ToUTF16(file, fileName.Get(), kPathUnits);
  wchar_t folder[kPathUnits] = {};
  UTF8ToUTF16(folder, path.Get(), kPathUnits);

  std::wstring filter, defaultExtension;
  MakeFileDialogFilter(ext, filter, defaultExtension);

  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = mWindow;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.lpstrFile = file;
  ofn.nMaxFile = kPathUnits - 1;
  ofn.lpstrInitialDir = folder[0] ? folder : nullptr;
  ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();

  // The dialog's loop dispatches the host's messages, and with them a close of the editor: the
  // answer still goes to the caller, but nothing of the editor is touched afterwards.
  const std::weak_ptr<const bool> alive = mAlive;
  // Both branches need an existing folder; opening also needs an existing file, saving asks before
  // overwriting.
  BOOL confirmed;
  if (action == kFileSave)
  {
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    confirmed = GetSaveFileNameW(&ofn);
  }
  else
  {
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    confirmed = GetOpenFileNameW(&ofn);
  }

  if (confirmed)
  {
    StringBuf full;
    // For "C:\a\b.wav", fileName becomes the whole path and path becomes "C:\a\" (drive and folder
    // with the trailing separator).
    UTF16ToUTF8(full, file);
    wchar_t drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
    _wsplitpath_s(file, drive, _MAX_DRIVE, dir, _MAX_DIR, nullptr, 0, nullptr, 0);
    const std::wstring folderOnly = std::wstring(drive) + dir;
    UTF16ToUTF8(path, folderOnly.c_str());
    fileName.Set(full.Get());
  }
  else
  {
    // On cancel only the file name is emptied; path keeps what the caller passed.
    fileName.Set("");
  }
  if (completionHandler)
    completionHandler(fileName, path);
  if (!alive.expired())
    ReleaseMouseCapture();
}

void IGuiWin::PromptForDirectory(StringBuf& dir, IFileDialogCompletionHandlerFunc completionHandler)
{
  const std::weak_ptr<const bool> alive = mAlive;
  // OLE is set up only for the browse dialog and undone before the completion function runs.
  OleInitialize(nullptr);
  BROWSEINFOW bi = {};
  bi.hwndOwner = mWindow;
  bi.lpszTitle = L"Choose a Directory";
  bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
  LPITEMIDLIST chosen = SHBrowseForFolderW(&bi);
  if (chosen)
  {
    wchar_t folder[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, folder))
    {
      // The folder is returned with a trailing backslash; when the chosen item has no file-system
      // path, dir keeps its old value.
      std::wstring withSeparator = std::wstring(folder) + L"\\";
      UTF16ToUTF8(dir, withSeparator.c_str());
    }
    CoTaskMemFree(chosen);
  }
  else
  {
    dir.Set("");
  }
  OleUninitialize();
  if (completionHandler)
  {
    // The folder dialog has no file name, so the completion function gets an empty one.
    StringBuf empty;
    completionHandler(empty, dir);
  }
  if (!alive.expired())
    ReleaseMouseCapture();
}

bool IGuiWin::PromptForColor(IColor& color, const char* str, IColorPickerHandlerFunc func)
{
  ReleaseMouseCapture();
  if (!mWindow)
    return false;
  CHOOSECOLORW cc = {};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = mWindow;
  cc.rgbResult = RGB(color.R, color.G, color.B);
  cc.lpCustColors = sCustomColors;
  cc.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR | CC_SOLIDCOLOR | CC_ENABLEHOOK;
  cc.lCustData = reinterpret_cast<LPARAM>(str);
  cc.lpfnHook = &ChooseColorHookProc;
  // The chooser's loop dispatches the host's messages, and with them a close of the editor.
  const std::weak_ptr<const bool> alive = mAlive;
  // On cancel the colour is left as it was and the handler is not called.
  if (!ChooseColorW(&cc))
    return false;
  color.R = GetRValue(cc.rgbResult);
  color.G = GetGValue(cc.rgbResult);
  color.B = GetBValue(cc.rgbResult);
  // The colour is written back even when the editor was closed during the dialog; only the handler
  // is skipped then.
  if (func && !alive.expired())
    func(color);
  return true;
}

bool IGuiWin::OpenURL(const char* url, const char* msgWindowTitle, const char* confirmMsg, const char* errMsgOnFailure)
{
  // Read once: the editor may be closed while the confirmation is up.
  HWND owner = mWindow;
  const std::wstring title = Wide(msgWindowTitle, 1024);
  // Any answer other than Yes ends the call without opening anything.
  if (confirmMsg && MessageBoxW(owner, Wide(confirmMsg, kUrlUnits).c_str(), title.c_str(), MB_YESNO) != IDYES)
    return false;
  // The owner read before the confirmation is dropped if that window is gone by now.
  if (!IsWindow(owner))
    owner = nullptr;
  if (IsConnectedToInternet())
  {
    const std::wstring wideUrl = Wide(url, kUrlUnits);
    return ShellOpen(owner, L"open", wideUrl.c_str(), nullptr, nullptr, SW_SHOWNORMAL) > 32;
  }
  // Offline, the optional error message is shown and nothing is opened.
  if (errMsgOnFailure)
    MessageBoxW(owner, Wide(errMsgOnFailure, kUrlUnits).c_str(), title.c_str(), MB_OK);
  return false;
}

bool IGuiWin::RevealPathInFileManager(const char* path, bool select)
{
  if (!path || !path[0])
    return false;
  // "/select," makes the file manager show the item selected in its folder rather than open it.
  std::string arguments = select ? "/select," : "";
  arguments += "\"";
  arguments += path;
  arguments += "\\\"";
  wchar_t systemDir[kUrlUnits] = {};
  // The system folder becomes the working directory, with a separator added only when it fits in
  // the buffer.
  const UINT n = GetSystemDirectoryW(systemDir, kUrlUnits - 2);
  if (n > 0 && n < kUrlUnits - 2)
    wcscat(systemDir, L"\\");
  const std::wstring wideArguments = Wide(arguments.c_str(), kUrlUnits);
  return ShellOpen(nullptr, L"open", L"explorer.exe", wideArguments.c_str(), systemDir, SW_SHOWNORMAL) > 32;
}

} // namespace gui
} // namespace plugkit
