#pragma once
// Folder paths on Windows, in UTF-8. A folder that cannot be resolved gives "".

#include "plugkit/StringBuf.h"

namespace plugkit {

/** The shell folder's path (a CSIDL folder id; flags are the CSIDL flags ORed into it). */
void KnownFolderPath(StringBuf& path, int folderID, int flags = 0);

/** The common application-data folder (system) or the user's local application-data folder. */
void SupportFolderPath(StringBuf& path, bool system);
void DesktopPath(StringBuf& path);
/** The user profile folder. */
void HomeFolderPath(StringBuf& path);
/** The local application-data folder followed by "\name" (at most 256 characters). */
void AppSupportFolderPath(StringBuf& path, const char* name);
/** The common application-data folder (system) or the user's documents, followed by
 * "\VST3 Presets\maker\plugin" (at most 256 characters). */
void PresetsFolderPath(StringBuf& path, const char* maker, const char* plugin, bool system);

/** The folder of the module's file with its trailing backslash; "" when it cannot be read. A
 * null module is the process's executable. */
void ModuleFolderPath(void* module, StringBuf& path);
/** The folder of the process's executable. */
void HostFolderPath(StringBuf& path);
/** The folder of the plug-in module. */
void PluginFolderPath(StringBuf& path, void* module);

} // namespace plugkit
