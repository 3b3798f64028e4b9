#pragma once

// The standalone program's windows: the main window (a modeless dialog whose client area holds
// the plug-in's editor), the Preferences dialog and the program's entry. All of them run on the
// UI thread and work on the process's one AppHost.

#include <windows.h>

#include <string>

#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/AudioBackend.h"

namespace plugkit {

/** The main window's caption before the editor names the current file, and the single-instance
 * mutex's name. */
constexpr const char* kAppWindowName = "KorvelGravelstomp";

INT_PTR CALLBACK MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PreferencesProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

/** The module holding the dialogs (the program's, or a test's): the one RunApp was given, else
 * the process's executable. */
HINSTANCE GetAppInstance();
void SetAppInstance(HINSTANCE instance);

/** The program's main window, null while there is none. */
HWND GetMainWindow();

/** The sample rates both devices list (the input's order); empty unless both were probed. */
void FillSampleRateCombo(AppHost& host, HWND dlg, const AudioDeviceInfo& input, const AudioDeviceInfo& output);
void FillAudioDeviceCombos(AppHost& host, HWND dlg);
void FillAudioCombos(AppHost& host, HWND dlg);
/** False when a MIDI object is missing (the MIDI combos stay empty). */
bool FillMidiCombos(AppHost& host, HWND dlg);
/** An open Preferences dialog selects the working buffer size and rate again (after the stream
 * was made again at another size); nothing when none is open. */
void ShowStreamInPreferences(AppHost& host);
/** The text of one combo item, UTF-8. */
void ReadComboText(HWND dlg, int comboId, int itemIndex, StringBuf& out);

/** The main window (dialog 40001 from the instance's resources) with the editor in it, without
 * the debug menu; null when it cannot be made. The AppHost must be installed. */
HWND CreateMainWindow(HINSTANCE instance);

/** What the program's message loop does with each message it takes from the queue: the
 * accelerators, dialog navigation and dispatch, a close of the main window deferred while
 * a handler of the program's runs (see AppCloseDeferral.h). */
void ProcessAppMessage(MSG& msg, HACCEL accelerators);

/** Everything the program's WinMain does, with the product's plug-in made by makePlugin.
 * Returns the exit code, always 0. */
int RunApp(HINSTANCE instance, const AppHost::PluginFactory& makePlugin, int showCommand);

} // namespace plugkit
