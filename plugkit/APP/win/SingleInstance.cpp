#include "plugkit/APP/win/SingleInstance.h"

namespace plugkit {

bool ClaimSingleInstance(const wchar_t* name, HANDLE& mutex)
{
  SetLastError(ERROR_SUCCESS);
  mutex = CreateMutexW(nullptr, FALSE, name);
  const DWORD error = GetLastError();
  if (mutex && error == ERROR_ALREADY_EXISTS)
  {
    CloseHandle(mutex);
    mutex = nullptr;
    return false;
  }
  // Held by a process of another security context: it exists, so another instance runs.
  return mutex || error != ERROR_ACCESS_DENIED;
}

void ReleaseSingleInstance(HANDLE mutex)
{
  if (!mutex)
    return;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
}

} // namespace plugkit
