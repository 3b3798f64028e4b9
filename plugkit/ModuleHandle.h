#pragma once
// The instance handle of the module the plug-in lives in (a Windows DLL), recorded by the
// module's entry so that the editor finds the artwork and fonts embedded in that module.
// Null until an entry records it, and on platforms without module handles.

namespace plugkit {

void SetPluginModuleHandle(void* module);
void* GetPluginModuleHandle();

} // namespace plugkit
