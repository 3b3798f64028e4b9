#pragma once

// UTF-8 paths to the UTF-16 the Windows file calls take (Windows builds only).

#ifdef _WIN32
#include <memory>

namespace plugkit {

// Null for a null path or one that is not valid UTF-8: no file call then sees a guessed name.
std::unique_ptr<wchar_t[]> WidePath(const char* path);

} // namespace plugkit
#endif
