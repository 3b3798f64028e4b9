// The loader names the functions themselves (on macOS it takes their linked addresses).
#define PLUGKIT_GL_LOADER
#include "graphics/nanovg/gl/GLLoader.h"

#include <cstring>
#include <string>

#if !defined(_WIN32) && !defined(__APPLE__)
#include <EGL/egl.h>
#endif

extern "C" {
#define PLUGKIT_GL_DEFINE(name, type) PlugkitGL##name##Proc plugkit_gl##name = nullptr;
PLUGKIT_GL_FUNCTIONS(PLUGKIT_GL_DEFINE)
PLUGKIT_GL_OPTIONAL_FUNCTIONS(PLUGKIT_GL_DEFINE)
#undef PLUGKIT_GL_DEFINE
}

namespace {

PlugkitGLLookUpFunc sLookUpOverride = nullptr;

#if defined(__APPLE__)
// The OpenGL framework is linked and exports every entry point (no WGL or EGL to ask): the
// address of the function of that name.
void* LinkedEntryPoint(const char* name)
{
#define PLUGKIT_GL_LINKED(fn, type)                                                                                    \
  if (std::strcmp(name, "gl" #fn) == 0)                                                                                \
    return reinterpret_cast<void*>(&gl##fn);
  PLUGKIT_GL_FUNCTIONS(PLUGKIT_GL_LINKED)
  PLUGKIT_GL_OPTIONAL_FUNCTIONS(PLUGKIT_GL_LINKED)
#undef PLUGKIT_GL_LINKED
  return nullptr;
}
#endif

void* LookUp(const char* name)
{
  if (sLookUpOverride)
    return sLookUpOverride(name);
#ifdef _WIN32
  PROC p = wglGetProcAddress(name);
  // Some drivers answer small sentinel values instead of null for unknown names.
  const auto v = reinterpret_cast<intptr_t>(p);
  if (v == 0 || v == 1 || v == 2 || v == 3 || v == -1)
  {
    // What the context does not offer may still be one of opengl32's own exports.
    HMODULE gl = GetModuleHandleA("opengl32.dll");
    return gl ? reinterpret_cast<void*>(GetProcAddress(gl, name)) : nullptr;
  }
  return reinterpret_cast<void*>(p);
#elif defined(__APPLE__)
  return LinkedEntryPoint(name);
#else
  return reinterpret_cast<void*>(eglGetProcAddress(name));
#endif
}

// Framebuffer objects may only be offered through the older extension on some drivers; the
// signatures are the same.
void* LookUpWithFallback(const char* base)
{
  const std::string core = std::string("gl") + base;
  if (void* p = LookUp(core.c_str()))
    return p;
  if (void* p = LookUp((core + "EXT").c_str()))
    return p;
  return LookUp((core + "ARB").c_str());
}

} // namespace

extern "C" void plugkitSetGLLookUp(PlugkitGLLookUpFunc lookUp) { sLookUpOverride = lookUp; }

extern "C" int plugkitLoadGLFunctions(void)
{
  int ok = 1;
#define PLUGKIT_GL_LOAD(name, type)                                                                                    \
  plugkit_gl##name = reinterpret_cast<PlugkitGL##name##Proc>(LookUpWithFallback(#name));                               \
  if (!plugkit_gl##name)                                                                                               \
    ok = 0;
  PLUGKIT_GL_FUNCTIONS(PLUGKIT_GL_LOAD)
#undef PLUGKIT_GL_LOAD
#define PLUGKIT_GL_LOAD_OPTIONAL(name, type)                                                                           \
  plugkit_gl##name = reinterpret_cast<PlugkitGL##name##Proc>(LookUpWithFallback(#name));
  PLUGKIT_GL_OPTIONAL_FUNCTIONS(PLUGKIT_GL_LOAD_OPTIONAL)
#undef PLUGKIT_GL_LOAD_OPTIONAL
  return ok;
}
