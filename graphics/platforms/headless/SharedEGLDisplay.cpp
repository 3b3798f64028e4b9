#include "graphics/platforms/headless/SharedEGLDisplay.h"

#ifndef _WIN32

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include "graphics/nanovg/gl/KeepGLDriverLoaded.h"

namespace plugkit {
namespace gui {

namespace {

bool Initialised(EGLDisplay display) { return eglQueryString(display, EGL_VERSION) != nullptr; }

// Runs an EGL function with this argument when the process exits, and only then. Registered
// with no module as its owner, glibc runs it from exit() alone: a handler std::atexit registers
// from a shared object runs when the host unloads that object too. Our module may be gone by
// then, so the handler is libEGL's own function, and libEGL stays loaded for it.
// glibc calls it as void(void*): an EGLBoolean(EGLDisplay) or EGLBoolean(void) called that way
// gets its one pointer where it reads it and returns an int nobody reads, which the SysV x86-64
// and AArch64 calling conventions of the native builds allow.
template <typename EGLFunction>
void CallAtProcessExit(EGLFunction function, void* argument)
{
  Dl_info library = {};
  if (dladdr(reinterpret_cast<void*>(function), &library) && library.dli_fname)
    dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  using ExitHandler = void (*)(void*);
  abi::__cxa_atexit(reinterpret_cast<ExitHandler>(reinterpret_cast<void (*)()>(function)), argument, nullptr);
}

// Mesa's driver threads (the rasterizer's, the compute pool's, the shader cache's) belong to the
// display and end only when it is terminated with no context current. Left running past main,
// they are what LeakSanitizer's exit check has to stop, and its tracer has crashed doing so.
// Registered after the sanitizer runtime's own exit handler, these run before the leak check,
// last registered first: the display is terminated, then the exiting thread lets go of its
// current context, the last hold on the display, which ends it.
void EndAtProcessExit(EGLDisplay display)
{
  CallAtProcessExit(eglReleaseThread, nullptr);
  CallAtProcessExit(eglTerminate, display);
}

EGLDisplay InitialiseDisplay()
{
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay display = getPlatformDisplay
      ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
      : EGL_NO_DISPLAY;
  if (display == EGL_NO_DISPLAY)
    return EGL_NO_DISPLAY;
  // Mesa gives every caller the same display and does not count its initialisations: whoever
  // initialises it first ends it (another copy of this module, or the host).
  const bool first = !Initialised(display);
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor))
    return EGL_NO_DISPLAY;
  // Terminating the display would otherwise unload the driver with the heap its globals hold.
  KeepGLDriverLoaded();
  if (first)
    EndAtProcessExit(display);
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
  if (display == EGL_NO_DISPLAY)
  {
    error = "no surfaceless EGL display (Mesa's libegl-mesa0 and libgl1-mesa-dri)";
    return EGL_NO_DISPLAY;
  }
  // Ended, it stays so: initialised again by an editor that a later exit handler opens, it would
  // start the driver's threads again before the leak check.
  if (!Initialised(display))
  {
    error = "the EGL display has ended with the process";
    return EGL_NO_DISPLAY;
  }
  return display;
}

} // namespace gui
} // namespace plugkit

#endif
