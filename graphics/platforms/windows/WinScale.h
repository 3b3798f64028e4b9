#pragma once
// The window's DPI scale and the system version test.

#include <windows.h>

namespace plugkit {
namespace gui {

/** The window's scale: its DPI over 96 (exactly 1 at 96), from user32's GetDpiForWindow looked
 * up by name; 1 while that function is not found (looked up again at the next call). */
float GetScaleForHWND(HWND window);

/** Replaces the DPI look-up (tests); null restores GetDpiForWindow. */
using DpiForWindowFunc = UINT(WINAPI*)(HWND);
void SetDpiForWindowForTests(DpiForWindowFunc func);

/** The system version test: major, minor and service-pack major at least these. */
bool IsOSVersionAtLeast(DWORD major, DWORD minor, WORD servicePackMajor);

} // namespace gui
} // namespace plugkit
