#pragma once
// Pumps this thread's messages until a condition holds, at most for a generous time (a
// failure bound, not a pacing assumption).

#include <windows.h>

#include <functional>

namespace plugkit {
namespace test {

inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
  const ULONGLONG start = GetTickCount64();
  while (!done())
  {
    if (GetTickCount64() - start > timeoutMs)
      return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return true;
}

} // namespace test
} // namespace plugkit
