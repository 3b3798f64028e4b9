#pragma once
// Resources on macOS are files: in the plug-in bundle's resource folder, or in a shared folder
// under the user's Music folder (Music/<sub-path>/Resources). LocateResource (plugkit/Resources.h)
// tries the bundle, then the shared folder, then the name as a path; it never finds embedded
// resources. Both searches take the name only when its extension (the part after its last ".",
// or the whole name without one) equals the type, ignoring case; the file looked for ends in
// the type as given, so its case follows the type.

#include "plugkit/StringBuf.h"

namespace plugkit {

/** Looks for name in the resource folder of the bundle with that identifier (for an AUv3
 * extension, the Resources folder of the application holding it); path is the file found, or
 * empty. */
bool FindResourceInBundle(const char* name, const char* type, StringBuf& path, const char* bundleID);
/** Looks for the name's last component in Music/<sharedSubPath>/Resources; never with an empty
 * sub-path. path is the file found, or empty. */
bool FindResourceInSharedFolder(const char* name, const char* type, StringBuf& path, const char* sharedSubPath);

} // namespace plugkit
