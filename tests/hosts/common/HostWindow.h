#pragma once
// What every test host needs to show a plug-in's editor under Windows (Wine): a top-level window
// standing for the host's editor frame, and the message pump. Windows only.

#ifdef _WIN32

#include <windows.h>

namespace hosttest {

/** A plain top-level window that stands for the host's editor frame. */
class HostWindow
{
public:
  explicit HostWindow(const wchar_t* title = L"Test host")
  {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlugkitTestHostFrame";
    RegisterClassW(&wc); // fails harmlessly when already registered
    mWindow = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 600, nullptr,
                              nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow()
  {
    if (mWindow)
      DestroyWindow(mWindow);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Get() const { return mWindow; }

private:
  HWND mWindow = nullptr;
};

/** Handles this thread's pending messages; bounded by the queue's contents, never waits. */
inline void DrainMessages()
{
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

/** Handles messages until done() holds or a generous bound passes (a failure bound, not
 * pacing); whether it held. */
template <typename Done>
bool PumpUntil(Done done, ULONGLONG timeoutMs = 10000)
{
  const ULONGLONG start = GetTickCount64();
  while (!done())
  {
    if (GetTickCount64() - start > timeoutMs)
      return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    DrainMessages();
  }
  return true;
}

inline SIZE ClientSize(HWND w)
{
  RECT r = {};
  GetClientRect(w, &r);
  return {r.right - r.left, r.bottom - r.top};
}

/** Mouse coordinates of a window message. */
inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

/** A left-button drag sent straight to a window: down at the start, moves in steps, up at the end. */
inline void Drag(HWND w, int x0, int y0, int x1, int y1, int steps = 3)
{
  SendMessageW(w, WM_MOUSEMOVE, 0, At(x0, y0));
  SendMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, At(x0, y0));
  for (int s = 1; s <= steps; ++s)
    SendMessageW(w, WM_MOUSEMOVE, MK_LBUTTON, At(x0 + (x1 - x0) * s / steps, y0 + (y1 - y0) * s / steps));
  SendMessageW(w, WM_LBUTTONUP, 0, At(x1, y1));
}

} // namespace hosttest

#endif // _WIN32
