#pragma once
// Drives the system's modal dialogs from a helper thread while the test thread sits in the
// dialog's own loop. Every wait is bounded: a dialog that never shows fails the test, one that
// stays open is closed, so no test can hang.

#include <windows.h>

#include <dlgs.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace plugkit {
namespace gui {
namespace test {

struct DialogSearch
{
  std::vector<HWND> exclude;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindDialogProc(HWND window, LPARAM param)
{
  auto& search = *reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (pid != GetCurrentProcessId() || wcscmp(name, L"#32770") != 0 || !IsWindowVisible(window))
    return TRUE;
  for (HWND e : search.exclude)
    if (e == window)
      return TRUE;
  search.found = window;
  return FALSE;
}

/** A shown dialog (#32770) of this process other than those excluded; null after timeoutMs. */
inline HWND WaitForDialog(std::vector<HWND> exclude = {}, int timeoutMs = 5000)
{
  for (int waited = 0;; waited += 10)
  {
    DialogSearch search;
    search.exclude = exclude;
    EnumWindows(FindDialogProc, reinterpret_cast<LPARAM>(&search));
    if (search.found || waited >= timeoutMs)
      return search.found;
    Sleep(10);
  }
}

struct TitledDialogSearch
{
  const wchar_t* title;
  HWND found = nullptr;
};

inline BOOL CALLBACK FindTitledDialogProc(HWND window, LPARAM param)
{
  auto& search = *reinterpret_cast<TitledDialogSearch*>(param);
  DialogSearch any;
  FindDialogProc(window, reinterpret_cast<LPARAM>(&any));
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  if (any.found && wcscmp(title, search.title) == 0)
  {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

/** A shown dialog of this process with exactly this title; null after timeoutMs. */
inline HWND WaitForDialogTitled(const wchar_t* title, int timeoutMs = 5000)
{
  for (int waited = 0;; waited += 10)
  {
    TitledDialogSearch search{title};
    EnumWindows(FindTitledDialogProc, reinterpret_cast<LPARAM>(&search));
    if (search.found || waited >= timeoutMs)
      return search.found;
    Sleep(10);
  }
}

inline void PressButton(HWND dialog, int id)
{
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

/** The file dialog's file-name box. */
inline HWND FileNameBox(HWND dialog)
{
  HWND box = GetDlgItem(dialog, cmb13);
  return box ? box : GetDlgItem(dialog, edt1);
}

inline std::wstring WindowText(HWND window)
{
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

/** Runs script on a helper thread, then cancels any dialog of this process still shown (the
 * test thread would otherwise stay in its loop); the destructor joins. */
class DialogDriver
{
public:
  explicit DialogDriver(std::function<void()> script)
      : mThread([script] {
          script();
          for (int i = 0; i < 20; ++i)
          {
            Sleep(100);
            HWND left = WaitForDialog({}, 0);
            if (!left)
              break;
            PostMessageW(left, WM_CLOSE, 0, 0);
            PressButton(left, IDCANCEL);
          }
        })
  {}
  ~DialogDriver() { mThread.join(); }

private:
  std::thread mThread;
};

} // namespace test
} // namespace gui
} // namespace plugkit
