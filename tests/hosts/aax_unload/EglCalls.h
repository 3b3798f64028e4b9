#pragma once
// EGL and GL as the unload test calls them, from a libEGL it loads itself, and the GL contexts
// it reads: the editors' and its own.

#include <EGL/egl.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <type_traits>

namespace aaxhosttest {

// The EGL and GL calls the test makes, from a libEGL it loads for itself and lets go at its end:
// the program links no EGL, so once the copies are unloaded only what the module keeps loaded
// is there for the display's exit work, as in a host that uses no EGL of its own.
class Egl
{
public:
  Egl() : mLibrary(dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL))
  {
    Find("eglGetCurrentDisplay", getCurrentDisplay);
    Find("eglGetCurrentContext", getCurrentContext);
    Find("eglGetCurrentSurface", getCurrentSurface);
    Find("eglMakeCurrent", makeCurrent);
    Find("eglBindAPI", bindAPI);
    Find("eglQueryAPI", queryAPI);
    Find("eglChooseConfig", chooseConfig);
    Find("eglCreateContext", createContext);
    Find("eglDestroyContext", destroyContext);
    Find("eglCreatePbufferSurface", createPbufferSurface);
    Find("eglDestroySurface", destroySurface);
    auto getProcAddress = reinterpret_cast<decltype(&eglGetProcAddress)>(Symbol("eglGetProcAddress"));
    auto gl = [&](const char* name, auto& call) {
      call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(getProcAddress ? getProcAddress(name) : nullptr);
      mComplete = mComplete && call;
    };
    gl("glClearColor", clearColor);
    gl("glClear", clear);
    gl("glReadPixels", readPixels);
    gl("glGetError", getError);
  }
  ~Egl()
  {
    if (mLibrary)
      dlclose(mLibrary);
  }
  Egl(const Egl&) = delete;
  Egl& operator=(const Egl&) = delete;

  bool Complete() const { return mLibrary && mComplete; }

  decltype(&eglGetCurrentDisplay) getCurrentDisplay = nullptr;
  decltype(&eglGetCurrentContext) getCurrentContext = nullptr;
  decltype(&eglGetCurrentSurface) getCurrentSurface = nullptr;
  decltype(&eglMakeCurrent) makeCurrent = nullptr;
  decltype(&eglBindAPI) bindAPI = nullptr;
  decltype(&eglQueryAPI) queryAPI = nullptr;
  decltype(&eglChooseConfig) chooseConfig = nullptr;
  decltype(&eglCreateContext) createContext = nullptr;
  decltype(&eglDestroyContext) destroyContext = nullptr;
  decltype(&eglCreatePbufferSurface) createPbufferSurface = nullptr;
  decltype(&eglDestroySurface) destroySurface = nullptr;
  decltype(&glClearColor) clearColor = nullptr;
  decltype(&glClear) clear = nullptr;
  decltype(&glReadPixels) readPixels = nullptr;
  decltype(&glGetError) getError = nullptr;

private:
  void* Symbol(const char* name) const { return mLibrary ? dlsym(mLibrary, name) : nullptr; }
  template <typename F>
  void Find(const char* name, F& call)
  {
    call = reinterpret_cast<F>(Symbol(name));
    mComplete = mComplete && call;
  }

  void* mLibrary;
  bool mComplete = true;
};

// A GL context with the surface it draws on.
struct GLTarget
{
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;

  static GLTarget Current(const Egl& egl)
  {
    return {egl.getCurrentDisplay(), egl.getCurrentContext(), egl.getCurrentSurface(EGL_DRAW)};
  }
  // Whether the context, made current, clears its surface to a colour that reads back.
  bool Draws(const Egl& egl) const
  {
    if (context == EGL_NO_CONTEXT || !egl.makeCurrent(display, surface, surface, context))
      return false;
    egl.clearColor(0.f, 1.f, 0.f, 1.f);
    egl.clear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    egl.readPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return egl.getError() == GL_NO_ERROR && pixel[0] == 0 && pixel[1] == 255 && pixel[2] == 0;
  }
};

// The host's own context on the editors' display: desktop OpenGL, which a thread EGL lets go of
// no longer has (it falls back to OpenGL ES), on a 1 x 1 pixel pbuffer.
struct HostContext
{
  HostContext(const Egl& egl, EGLDisplay display) : mEgl(egl)
  {
    target.display = display;
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!egl.bindAPI(EGL_OPENGL_API) || !egl.chooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
      return;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    target.context = egl.createContext(display, config, EGL_NO_CONTEXT, nullptr);
    target.surface = egl.createPbufferSurface(display, config, surfaceAttribs);
  }
  ~HostContext()
  {
    mEgl.makeCurrent(target.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (target.surface != EGL_NO_SURFACE)
      mEgl.destroySurface(target.display, target.surface);
    if (target.context != EGL_NO_CONTEXT)
      mEgl.destroyContext(target.display, target.context);
  }
  bool MakeCurrent() const
  {
    return target.context != EGL_NO_CONTEXT && target.surface != EGL_NO_SURFACE &&
        mEgl.makeCurrent(target.display, target.surface, target.surface, target.context);
  }

  GLTarget target;

private:
  const Egl& mEgl;
};

} // namespace aaxhosttest
