#pragma once
// The window services the device-free core of the standalone program needs: an error box and a
// window title. Under Windows they are the Win32 calls; native builds print the box and keep
// titles to themselves.

namespace plugkit {

/** A modal box with an OK button, owned by owner (a window handle, or null). */
void ShowErrorBox(void* owner, const char* text, const char* caption);
/** Sets the window's text (UTF-8). */
void SetWindowTitleText(void* window, const char* text);

} // namespace plugkit
