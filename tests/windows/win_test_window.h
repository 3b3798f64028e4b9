#pragma once
// Plain windows for the Windows tests: a top-level host window, and child windows with their
// own device context for GL.

#include <windows.h>

namespace plugkit {
namespace test {

inline HWND MakeTestWindow(const wchar_t* className, HWND parent, int width, int height, WNDPROC proc = nullptr)
{
  WNDCLASSW wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = proc ? proc : &DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = className;
  RegisterClassW(&wc); // fails harmlessly when already registered
  const DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : WS_OVERLAPPEDWINDOW;
  return CreateWindowW(className, L"test", style, 0, 0, width, height, parent, nullptr, GetModuleHandleW(nullptr),
                       nullptr);
}

} // namespace test
} // namespace plugkit
