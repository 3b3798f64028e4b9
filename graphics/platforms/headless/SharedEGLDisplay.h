// The one surfaceless EGL display (Mesa) that every headless OpenGL context of the process is
// made on; natively only, the contexts under Windows being WGL's.
#pragma once

#include <string>

namespace plugkit {
namespace gui {

// The display (an EGLDisplay), initialised on first use and ended when the process exits, or
// when the host unloads the module this code is in. Null, with error telling why, when Mesa
// offers none or it has already ended.
void* SharedEGLDisplay(std::string& error);

} // namespace gui
} // namespace plugkit
