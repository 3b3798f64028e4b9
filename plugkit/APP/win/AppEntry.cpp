// The program's entry: one instance per user session (a named mutex), the application host and
// its audio stream, the main window with the editor, and the message loop with the keyboard
// accelerators and dialog navigation.

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <memory>
#include <optional>

#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/APP/ui/IPluginAPPEditor.h"
#include "plugkit/APP/ui/IVTransportControl.h"
#include "plugkit/APP/win/AppCloseDeferral.h"
#include "plugkit/APP/win/AppDialogs.h"
#include "plugkit/APP/win/AppResourceIds.h"
#include "plugkit/APP/win/SingleInstance.h"
#include "plugkit/ModuleHandle.h"

namespace plugkit {

namespace {

HINSTANCE gInstance = nullptr;

constexpr const wchar_t* kMutexName = L"KorvelGravelstomp";
constexpr const wchar_t* kDialogClass = L"#32770";

// The running instance's main window: a top-level dialog whose caption is the program's name,
// alone or followed by " - " and the current file.
BOOL CALLBACK FindRunningMainWindow(HWND hwnd, LPARAM lParam)
{
  wchar_t className[16] = {};
  wchar_t title[64] = {};
  GetClassNameW(hwnd, className, 16);
  GetWindowTextW(hwnd, title, 64);
  const size_t n = std::wcslen(kMutexName);
  const bool named =
      std::wcsncmp(title, kMutexName, n) == 0 && (title[n] == L'\0' || std::wcsncmp(title + n, L" - ", 3) == 0);
  if (std::wcscmp(className, kDialogClass) == 0 && named)
  {
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
  }
  return TRUE;
}

void BringRunningInstanceForward()
{
  HWND running = nullptr;
  EnumWindows(FindRunningMainWindow, reinterpret_cast<LPARAM>(&running));
  if (running)
    SetForegroundWindow(running);
}

// Per-monitor DPI awareness (version 2) where the system has it; looked up once.
void MakeDpiAware()
{
  using SetContextFunc = BOOL(WINAPI*)(HANDLE);
  static const auto setContext = [] {
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    return user32 ? reinterpret_cast<SetContextFunc>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))
                  : nullptr;
  }();
  if (setContext)
    setContext(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)));
}

// The dialog a message belongs to for keyboard navigation: the outermost dialog up the parent
// chain, stopping at the first that is not a child window.
HWND NavigationDialog(HWND window)
{
  HWND found = nullptr;
  for (HWND w = window; w; w = GetParent(w))
  {
    wchar_t className[16] = {};
    GetClassNameW(w, className, 16);
    if (std::wcscmp(className, kDialogClass) != 0)
      continue;
    found = w;
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_CHILD))
      break;
  }
  return found;
}

int MessageLoop(HACCEL accelerators)
{
  for (;;)
  {
    MSG msg = {};
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0)
      return 0;
    if (got < 0)
    {
      Sleep(10);
      continue;
    }
    ProcessAppMessage(msg, accelerators);
  }
}

} // namespace

void ProcessAppMessage(MSG& msg, HACCEL accelerators)
{
  HWND main = GetMainWindow();
  // An accelerator is sent to the main window, which counts its own handler.
  if (main && msg.hwnd && TranslateAcceleratorW(main, accelerators, &msg))
    return;
  // The editor's windows and the timers are handlers of the program's too, though the main
  // window does not see them: a loop they run (a file dialog, a box, a menu) defers a close.
  std::optional<MessageHandlerScope> handling;
  if (msg.hwnd != main || !main)
    handling.emplace();
  if (!msg.hwnd)
  {
    DispatchMessageW(&msg);
    return;
  }
  if (main && IsDialogMessageW(main, &msg))
    return;
  if (HWND dialog = NavigationDialog(msg.hwnd); dialog && IsDialogMessageW(dialog, &msg))
    return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

HWND CreateMainWindow(HINSTANCE instance)
{
  HWND main = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_DIALOG_MAIN), GetDesktopWindow(), MainWindowProc, 0);
  if (main)
  {
    // The debug menu is not part of the program (its accelerators stay and do nothing).
    DeleteMenu(GetMenu(main), 1, MF_BYPOSITION);
    DrawMenuBar(main);
  }
  return main;
}

HINSTANCE GetAppInstance() { return gInstance ? gInstance : GetModuleHandleW(nullptr); }
void SetAppInstance(HINSTANCE instance) { gInstance = instance; }

int RunApp(HINSTANCE instance, const AppHost::PluginFactory& makePlugin, int showCommand)
{
  (void)showCommand; // the main window shows itself once the editor is in it
  HANDLE mutex = nullptr;
  if (!ClaimSingleInstance(kMutexName, mutex))
  {
    BringRunningInstanceForward();
    return 0;
  }
  SetAppInstance(instance);
  // The artwork, fonts and dialogs are in the program's own module.
  SetPluginModuleHandle(instance);

  try
  {
    InitCommonControls();
    RegisterWindowMessageW(L"MSWHEEL_ROLLMSG");
    IPluginAPPEditor::SetTransportBarFactory(&gui::IVTransportControl::Make);

    AppHost::Install(std::make_unique<AppHost>(makePlugin));
    AppHost::Get()->Initialise();
    // Audio runs before any window exists.
    AppHost::Get()->SwitchAudioDevices();

    HACCEL accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_ACCELERATORS));
    MakeDpiAware();
    // Without its main window the program would wait for a quit that never comes.
    if (CreateMainWindow(instance))
      MessageLoop(accelerators);
  }
  catch (...)
  {}
  if (HWND main = GetMainWindow())
    DestroyWindow(main);
  AppHost::Destroy();
  ReleaseSingleInstance(mutex);
  return 0;
}

} // namespace plugkit
