// The AAX modules' entry: the product behind the wrapper's creation procedure and description,
// and (Windows) the loader's entry that records the module handle for the embedded artwork.

#include "plugin/KorvelGravelstomp.h"
#include "plugkit/AAX/IPluginAAX_Describe.h"

#if defined(_WIN32)
#include <windows.h>

#include "plugkit/ModuleHandle.h"

/** Records the module's handle on every call, so the editor finds the artwork and fonts
 * embedded in it. */
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/)
{
  plugkit::SetPluginModuleHandle(instance);
  return TRUE;
}
#endif

namespace plugkit {

IPluginAAX* MakeAAXPlugin(const InstanceInfo& info) { return korvel::MakePlug(info); }

AAXEffectIdentity MakeAAXEffectIdentity() { return {korvel::MakeKorvelConfig(), "com.Korvel.aax.KorvelGravelstomp"}; }

} // namespace plugkit
