#pragma once
// Folder paths on macOS, in UTF-8. Standard folders are the first of the system's search for
// that kind and domain, with "~" expanded to the home folder (HOME). A folder that cannot be
// resolved gives "" unless said otherwise.

#include "plugkit/StringBuf.h"

namespace plugkit {

/** The executable of the bundle with that identifier; path unchanged when there is no such
 * bundle or it has no executable. */
void BundleExecutablePath(StringBuf& path, const char* bundleID);
/** The folder holding that bundle, with a trailing "/"; unchanged when there is no such bundle. */
void BundleFolderPath(StringBuf& path, const char* bundleID);
/** That bundle's resource folder ("" when there is no such bundle). */
void BundleResourcesPath(StringBuf& path, const char* bundleID);

void DesktopPath(StringBuf& path);
void HomeFolderPath(StringBuf& path);
void MusicFolderPath(StringBuf& path);
/** The user's (local false) or the computer's (local true) Library folder followed by
 * "/Audio/Presets/maker/plugin/" (at most 1024 characters). */
void PresetsFolderPath(StringBuf& path, const char* maker, const char* plugin, bool local);
/** The user's Application Support folder followed by "/name" (at most 1024 characters). */
void AppSupportFolderPath(StringBuf& path, const char* name);
/** The Application Support folder of the system (system true) or of the user. */
void SupportFolderPath(StringBuf& path, bool system);
/** The shared container of an application group: "Group Containers/id" in the user's Library. */
void AppGroupContainerPath(StringBuf& path, const char* groupID);

/** The home folder lies in an app sandbox's container ("Library/Containers/" in its path). */
bool IsSandboxed();
/** The process is an out-of-process extension ("XPC" in its name). */
bool IsOutOfProcessExtension();
/** The main bundle is an AUv3 extension ("AUv3" in its identifier). */
bool IsAUv3Bundle();

} // namespace plugkit
