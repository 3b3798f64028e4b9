#pragma once
// The window services the device-free core of the standalone program needs: an error box, a
// window title and a close asked of a window. Under Windows they are the Win32 calls; native
// builds print the box and keep titles and closes to themselves.

namespace plugkit {

/** A modal box with an OK button, owned by owner (a window handle, or null). */
void ShowErrorBox(void* owner, const char* text, const char* caption);
/** Sets the window's text (UTF-8). */
void SetWindowTitleText(void* window, const char* text);
/** Asks the window to close, through its message queue (nothing without a window). */
void PostCloseToWindow(void* window);

} // namespace plugkit
