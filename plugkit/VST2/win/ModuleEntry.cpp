// The loader's entry of a VST2 module on Windows. Compiled only into the module itself (a
// DllMain in a static library would be dropped or doubled).

#include <windows.h>

#include "plugkit/ModuleHandle.h"

/** Records the module's handle, so the editor finds the artwork and fonts embedded in it. */
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
  if (reason == DLL_PROCESS_ATTACH)
    plugkit::SetPluginModuleHandle(instance);
  return TRUE;
}
