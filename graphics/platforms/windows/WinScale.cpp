/*
 * Works out a window's display scale from its DPI. GetDpiForWindow is resolved from user32 at run
 * time and cached, and a test hook takes precedence over it. The file also wraps the system's
 * version check.
 */
#include "graphics/platforms/windows/WinScale.h"

#include <atomic>

namespace plugkit {
namespace gui {

namespace {
// Atomics let the cached lookup and the test hook be read and set from any thread without a lock.
std::atomic<DpiForWindowFunc> sDpiForWindow{nullptr};
std::atomic<DpiForWindowFunc> sTestDpiForWindow{nullptr};
} // namespace

void SetDpiForWindowForTests(DpiForWindowFunc func) { sTestDpiForWindow.store(func); }

float GetScaleForHWND(HWND window)
{
  DpiForWindowFunc func = sTestDpiForWindow.load();
  if (!func)
  {
    func = sDpiForWindow.load();
    if (!func)
    {
      if (HMODULE user32 = GetModuleHandleA("user32.dll"))
        func = reinterpret_cast<DpiForWindowFunc>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
      sDpiForWindow.store(func);
    }
  }
  if (!func)
    return 1.f;
  const UINT dpi = func(window);
  // 0 means the call gave no DPI; for example, 144 DPI gives 1.5.
  if (dpi == 96 || dpi == 0)
    return 1.f;
  return static_cast<float>(dpi) / 96.f;
}

bool IsOSVersionAtLeast(DWORD major, DWORD minor, WORD servicePackMajor)
{
  OSVERSIONINFOEXW info = {};
  info.dwOSVersionInfoSize = sizeof(info);
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.wServicePackMajor = servicePackMajor;
  ULONGLONG mask = 0;
  mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

} // namespace gui
} // namespace plugkit
