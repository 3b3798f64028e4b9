#pragma once
// GNUstep's X backend makes its GLX contexts on the one X connection it keeps for the process,
// and Mesa ends the driver's threads (llvmpipe's rasterizer and compute pool, the shader cache's
// queue) only when that connection closes: a program that has shown an OpenGL view under GNUstep
// would still have them at LeakSanitizer's exit check, whose tracer has crashed stopping them.
// Plain C++, for test programs of either language.

namespace plugkit {
namespace test {

/** Closes GNUstep's X connection when the process exits, once the program's later exit handlers
 * have run and before the sanitizer runtime's leak check. Call it before the first window is
 * made; calls after the first do nothing. A process that never opened the connection is left
 * as it is. */
void EndGNUstepXConnectionAtExit();

} // namespace test
} // namespace plugkit
