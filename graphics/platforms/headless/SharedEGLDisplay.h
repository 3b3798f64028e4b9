// The one surfaceless EGL display (Mesa) that every headless OpenGL context of the process is
// made on; natively only, the contexts under Windows being WGL's.
#pragma once

#include <string>

namespace plugkit {
namespace gui {

// The display (an EGLDisplay), initialised on first use and ended when the process exits, never
// when the host unloads a module this code is in: the other modules of the process draw on the
// same display. Null, with error telling why, when Mesa offers none or it has already ended.
void* SharedEGLDisplay(std::string& error);

} // namespace gui
} // namespace plugkit
