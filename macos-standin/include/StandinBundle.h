#pragma once
// Test hooks of the bundle stand-in (CFBundle calls in <CoreFoundation/CoreFoundation.h>).

namespace standin {

/** Makes the macOS-shaped bundle folder at path known, as if the host had loaded it; false when
 * it has no readable Contents/Info.plist. Registering the same folder again changes nothing. */
bool RegisterBundle(const char* path);
/** Makes the bundle at path the main bundle (null: the main executable's, as at start). */
bool SetMainBundle(const char* path);

} // namespace standin
