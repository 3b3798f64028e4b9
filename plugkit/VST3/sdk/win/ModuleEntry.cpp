// The entry points every VST3 module on Windows carries beside GetPluginFactory. Compiled only
// into the module itself (a DllMain in a static library would be dropped or doubled).

#include <windows.h>

#include "plugkit/ModuleHandle.h"

namespace {
HINSTANCE gDllInstance = nullptr;
} // namespace

extern "C" {

/** The loader calls it with the module's handle. The framework gets the handle at once, not
 * only in InitDll: some hosts never call InitDll, and the editor still has to find the
 * embedded artwork. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
  if (reason == DLL_PROCESS_ATTACH)
  {
    gDllInstance = instance;
    plugkit::SetPluginModuleHandle(instance);
  }
  return TRUE;
}

__declspec(dllexport) bool InitDll()
{
  plugkit::SetPluginModuleHandle(gDllInstance);
  return true;
}

__declspec(dllexport) bool ExitDll() { return true; }

} // extern "C"
