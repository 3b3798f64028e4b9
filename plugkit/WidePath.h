#pragma once

// UTF-8 paths to the UTF-16 the Windows file calls take (Windows builds only).

#ifdef _WIN32
#include <memory>
#include <string>

namespace plugkit {

// Null for a null path or one that is not valid UTF-8: no file call then sees a guessed name.
std::unique_ptr<wchar_t[]> WidePath(const char* path);

// The path made whole (from the current folder) in the extended-length form ("\\?\C:\...",
// "\\?\UNC\server\share\..." for a share), which the file calls take past MAX_PATH; one already
// in that form (or a device path, "\\.\") as it is. Empty where WidePath gives null.
std::wstring ExtendedWidePath(const char* path);

} // namespace plugkit
#endif
