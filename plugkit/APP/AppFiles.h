#pragma once
// The few file-system services of the standalone program, UTF-8 paths on every platform.

#include "plugkit/StringBuf.h"

namespace plugkit {

/** The user's local application-data folder (Windows: the shell's, not created; elsewhere
 * $XDG_DATA_HOME or ~/.local/share); empty when unknown. */
void GetLocalAppDataFolder(StringBuf& folder);
/** The platform's path separator. */
char PathSeparator();
bool FolderExists(const char* path);
bool FileExists(const char* path);
/** Creates the folder (its parent must exist); true when it exists afterwards. */
bool CreateFolder(const char* path);

} // namespace plugkit
