// NanoVG's OpenGL 2 renderer and its framebuffer utility, built against our GL loader.
// The utility only compiles its framebuffer code when told that framebuffer objects are
// available; the loader provides them on every platform we build for.
#include "graphics/nanovg/gl/GLLoader.h"
#include "nanovg.h"

// The renderer turns the GL scissor test off whenever it flushes a frame. While the backend
// confines a frame to the area being redrawn, that test stays as the backend set it; every
// other capability the renderer switches passes through.
namespace {
thread_local bool sKeepScissor = false;
void RendererDisable(GLenum capability)
{
  if (capability == GL_SCISSOR_TEST && sKeepScissor)
    return;
  glDisable(capability);
}
} // namespace

extern "C" void plugkitNanoVGKeepScissor(int keep) { sKeepScissor = keep != 0; }

#define glDisable RendererDisable
#define NANOVG_GL2_IMPLEMENTATION 1
#define NANOVG_FBO_VALID 1
#include "nanovg_gl.h"
extern "C" {
#include "nanovg_gl_utils.h"
}
#undef glDisable
