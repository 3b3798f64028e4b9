// The main window: a modeless dialog whose client area is the plug-in's editor. It opens the
// editor when it initialises, keeps its client area the editor's pixel size (also across DPI
// changes), serves the menu, and ends the program when it is destroyed.

#include <cmath>
#include <cstdio>
#include <string>

#include "graphics/controls/Utf16Text.h"
#include "graphics/IGui.h"
#include "graphics/platforms/windows/WinScale.h"
#include "plugkit/APP/IPluginAPP.h"
#include "plugkit/APP/win/AppCloseDeferral.h"
#include "plugkit/APP/win/AppDialogs.h"
#include "plugkit/APP/win/AppResourceIds.h"

namespace plugkit {

namespace {

HWND gMainWindow = nullptr;

// Serves the audio device's requests to make its stream again, which its own thread only leaves.
constexpr UINT_PTR kDeviceRequestTimer = 1;
constexpr UINT kDeviceRequestPeriodMs = 50;

int ShowBox(HWND owner, const char* text, const char* caption, UINT type)
{
  const std::u16string t = gui::Utf8ToUtf16(text), c = gui::Utf8ToUtf16(caption);
  return MessageBoxW(owner, reinterpret_cast<const wchar_t*>(t.c_str()), reinterpret_cast<const wchar_t*>(c.c_str()),
                     type);
}

// The editor's size in device pixels: its window's, or the delegate's size at the window's scale
// while no editor window exists.
SIZE EditorPixelSize(HWND hwnd, IPluginAPP& plug)
{
  if (gui::IGui* ui = plug.GetUI())
  {
    RECT r = {};
    if (HWND editor = static_cast<HWND>(ui->GetWindow()); editor && GetWindowRect(editor, &r))
      return SIZE{r.right - r.left, r.bottom - r.top};
  }
  const float scale = gui::GetScaleForHWND(hwnd);
  return SIZE{static_cast<LONG>(std::lround(plug.GetEditorWidth() * scale)),
              static_cast<LONG>(std::lround(plug.GetEditorHeight() * scale))};
}

// Sizes the window so that its client area is the editor: at the suggested position, or centred
// on the primary screen. The frame and menu are measured, and measured again after the move
// (the menu bar may wrap differently at the new width).
void FitWindowToEditor(HWND hwnd, IPluginAPP& plug, const RECT* suggested)
{
  const SIZE editor = EditorPixelSize(hwnd, plug);
  for (int pass = 0; pass < 2; ++pass)
  {
    RECT window = {}, client = {};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    if (pass > 0 && client.right == editor.cx && client.bottom == editor.cy)
      return;
    const int w = (window.right - window.left) - client.right + editor.cx;
    const int h = (window.bottom - window.top) - client.bottom + editor.cy;
    int x = 0, y = 0;
    if (pass > 0)
    {
      x = window.left;
      y = window.top;
    }
    else if (suggested)
    {
      x = suggested->left;
      y = suggested->top;
    }
    else
    {
      x = GetSystemMetrics(SM_CXSCREEN) / 2 - editor.cx / 2;
      y = GetSystemMetrics(SM_CYSCREEN) / 2 - editor.cy / 2;
    }
    SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void OpenEditor(HWND hwnd, IPluginAPP& plug)
{
  // IGuiEditorDelegate::OpenWindow makes the graphics, re-applies a remembered size and scale,
  // and opens the editor window (its layout adds the transport bar).
  plug.OpenWindow(hwnd);
  FitWindowToEditor(hwnd, plug, nullptr);
  ShowWindow(hwnd, SW_SHOW);
}

// Quit, or a close from outside (the system's "End task", an installer). Under a loop that a
// handler of the program's sits beneath, the close waits until that handler has returned:
// closing destroys the host and the plug-in.
void CloseMainWindow(HWND hwnd)
{
  if (DeferMainWindowClose())
    return;
  DestroyWindow(hwnd);
}

void OnCommand(HWND hwnd, int id)
{
  AppHost* host = AppHost::Get();
  IPluginAPP* plug = host ? host->GetPlug() : nullptr;
  switch (id)
  {
    case ID_ABOUT:
      if (!plug || !plug->OnAboutBoxRequested())
      {
        // The name and the version as three numbers: "KGravelstomp 1.0.2".
        char caption[128] = {};
        if (plug)
        {
          const unsigned packed = static_cast<unsigned>(plug->GetPluginVersion(false));
          std::snprintf(caption, sizeof(caption), "%s %u.%u.%u", plug->GetPluginName(), packed >> 16,
                        (packed >> 8) & 0xFFu, packed & 0xFFu);
        }
        ShowBox(hwnd, "Korvel Gravelstomp: overdrive, amplifier, delay and reverb for guitar.", caption, MB_OK);
      }
      break;
    case ID_PREFERENCES:
      if (host)
      {
        // This handler is set aside while the dialog runs: a close under Preferences alone
        // destroys the host with the dialog, so the host is asked for again once the dialog has
        // returned. Under another handler of the program's, the close waits for that one.
        INT_PTR ended;
        {
          const CloseSafeLoopScope preferencesLoop;
          ended = DialogBoxParamW(GetAppInstance(), MAKEINTRESOURCEW(IDD_DIALOG_PREF), hwnd, PreferencesProc, 0);
        }
        if (AppHost* stillThere = AppHost::Get(); stillThere && ended == IDOK)
          stillThere->SaveSettings();
      }
      break;
    case ID_QUIT: CloseMainWindow(hwnd); break;
    case ID_READ_MANUAL:
      if (!plug || !plug->OnHelpRequested())
        ShowBox(hwnd, "See the manual", plug ? plug->GetPluginName() : "", MB_OK);
      break;
    default: break; // the debug menu's commands keep their accelerators and do nothing
  }
}

} // namespace

HWND GetMainWindow() { return gMainWindow; }

INT_PTR CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  const MessageHandlerScope handling;
  AppHost* host = AppHost::Get();
  IPluginAPP* plug = host ? host->GetPlug() : nullptr;
  switch (msg)
  {
    case WM_INITDIALOG:
      gMainWindow = hwnd;
      if (plug)
      {
        host->SetMainWindow(hwnd);
        OpenEditor(hwnd, *plug);
      }
      SetTimer(hwnd, kDeviceRequestTimer, kDeviceRequestPeriodMs, nullptr);
      return TRUE;

    case WM_TIMER:
      if (wParam != kDeviceRequestTimer)
        return FALSE;
      if (host && host->ServiceDeviceRequests())
        ShowStreamInPreferences(*host);
      return TRUE;

    case WM_SIZE:
      if (wParam != SIZE_RESTORED && wParam != SIZE_MAXIMIZED)
        return FALSE;
      if (plug)
      {
        const float scale = gui::GetScaleForHWND(hwnd);
        plug->OnParentWindowResize(static_cast<int>(LOWORD(lParam) / scale), static_cast<int>(HIWORD(lParam) / scale));
      }
      return TRUE;

    case WM_GETMINMAXINFO:
    {
      if (!plug)
        return TRUE;
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      const float scale = gui::GetScaleForHWND(hwnd);
      info->ptMinTrackSize.x = static_cast<LONG>(plug->GetMinWidth() * scale);
      info->ptMinTrackSize.y = static_cast<LONG>(plug->GetMinHeight() * scale);
      info->ptMaxTrackSize.x = static_cast<LONG>(plug->GetMaxWidth() * scale);
      info->ptMaxTrackSize.y = static_cast<LONG>(plug->GetMaxHeight() * scale);
      return FALSE;
    }

    case WM_DPICHANGED:
      if (plug)
      {
        if (plug->GetUI())
          plug->SetScreenScale(gui::GetScaleForHWND(hwnd));
        // The client area becomes the editor's size in pixels at the new scale; its logical size
        // would cut the editor off.
        FitWindowToEditor(hwnd, *plug, reinterpret_cast<const RECT*>(lParam));
      }
      return FALSE;

    case WM_CLOSE: CloseMainWindow(hwnd); return TRUE;

    case WM_DESTROY:
      KillTimer(hwnd, kDeviceRequestTimer);
      if (plug)
        plug->CloseWindow();
      gMainWindow = nullptr;
      if (host)
        host->SetMainWindow(nullptr);
      AppHost::Destroy();
      PostQuitMessage(0);
      return TRUE;

    case WM_COMMAND: OnCommand(hwnd, LOWORD(wParam)); return TRUE;

    default: return FALSE;
  }
}

} // namespace plugkit
