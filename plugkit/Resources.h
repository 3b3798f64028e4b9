#pragma once
// Finding and reading resources that travel with the module (embedded on Windows, files in the
// bundle on macOS). Declarations only: each platform layer supplies the definitions.

#include "plugkit/StringBuf.h"

namespace plugkit {

/** Where a resource was found. */
enum EResourceSource
{
  kNotFound = 0, // nothing found
  kFilePath = 1, // a file; the location is its path
  kEmbedded = 2, // a resource inside the module; the location is the name to load it by
};

/** Finds the resource name of the given type (case-insensitive): the module's own resources
 * win over a file at the path name. 0 at once for a null or empty name. bundleID and
 * sharedSubPath are used where resources are files in a bundle. */
EResourceSource LocateResource(const char* name, const char* type, StringBuf& location, const char* bundleID,
                               void* module, const char* sharedSubPath);

/** The bytes of an embedded resource, owned by the module and valid while it is loaded; null
 * when missing, shorter than 8 bytes (size untouched) or not lockable (size 0). */
const unsigned char* LoadEmbeddedResource(const char* name, const char* type, int& size, void* module);

} // namespace plugkit
