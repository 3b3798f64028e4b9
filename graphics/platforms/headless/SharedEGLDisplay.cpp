#include "graphics/platforms/headless/SharedEGLDisplay.h"

#ifndef _WIN32

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

#include "graphics/nanovg/gl/KeepGLDriverLoaded.h"

namespace plugkit {
namespace gui {

namespace {

EGLDisplay gDisplay = EGL_NO_DISPLAY;
bool gDisplayEnded = false;

// Mesa's driver threads (the rasterizer's, the compute pool's, the shader cache's) belong to the
// display and end only when it is terminated with no context current. Left running past main,
// they are what LeakSanitizer's exit check has to stop, and its tracer has crashed doing so.
void EndDisplay()
{
  eglMakeCurrent(gDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglTerminate(gDisplay);
  eglReleaseThread();
  gDisplayEnded = true;
}

EGLDisplay InitialiseDisplay()
{
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay
      ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
      : EGL_NO_DISPLAY;
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
    return EGL_NO_DISPLAY;
  // Terminating the display would otherwise unload the driver with the heap its globals hold.
  KeepGLDriverLoaded();
  gDisplay = display;
  // Registered after the sanitizer runtime's own exit handler, so this one runs before the leak
  // check; registered from a module, it runs when the host unloads the module.
  std::atexit(EndDisplay);
  return display;
}

} // namespace

// One display for the process, ended at its exit: initialising Mesa's display is far slower than
// making a context (tens of milliseconds, which every editor opening would pay again if the
// display ended with the last context), and terminating it would end the contexts of every other
// editor in the process too.
void* SharedEGLDisplay(std::string& error)
{
  static const EGLDisplay display = InitialiseDisplay();
  if (gDisplayEnded)
  {
    error = "the EGL display has ended with the process";
    return EGL_NO_DISPLAY;
  }
  if (display == EGL_NO_DISPLAY)
    error = "no surfaceless EGL display (Mesa's libegl-mesa0 and libgl1-mesa-dri)";
  return display;
}

} // namespace gui
} // namespace plugkit

#endif
