/*
 * Converts UTF-8 text to UTF-16 for the Win32 message box and window-title calls; builds without
 * Windows print the error box to stderr and ignore titles.
 */
#include "plugkit/APP/AppWindows.h"

#include <cstdio>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugkit {

#ifdef _WIN32
namespace {

std::unique_ptr<wchar_t[]> Wide(const char* text)
{
  // With a length of -1 and no buffer, the call returns the size needed including the terminating
  // NUL, or 0 on failure.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text ? text : "", -1, nullptr, 0);
  // The buffer is zero-filled and at least one character long, so a failed conversion still yields
  // an empty string.
  std::unique_ptr<wchar_t[]> w(new wchar_t[static_cast<size_t>(n > 0 ? n : 1)]());
  if (n > 0)
    MultiByteToWideChar(CP_UTF8, 0, text ? text : "", -1, w.get(), n);
  return w;
}

} // namespace

void ShowErrorBox(void* owner, const char* text, const char* caption)
{
  MessageBoxW(static_cast<HWND>(owner), Wide(text).get(), Wide(caption).get(), MB_OK);
}

void SetWindowTitleText(void* window, const char* text)
{
  if (window)
    SetWindowTextW(static_cast<HWND>(window), Wide(text).get());
}

#else

void ShowErrorBox(void*, const char* text, const char* caption) { std::fprintf(stderr, "%s: %s\n", caption, text); }

void SetWindowTitleText(void*, const char*) {}

#endif

} // namespace plugkit
