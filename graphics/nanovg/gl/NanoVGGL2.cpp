// NanoVG's OpenGL 2 renderer and its framebuffer utility, built against our GL loader.
// The utility only compiles its framebuffer code when told that framebuffer objects are
// available; the loader provides them on every platform we build for.
#include "graphics/nanovg/gl/GLLoader.h"
#include "nanovg.h"
#define NANOVG_GL2_IMPLEMENTATION 1
#define NANOVG_FBO_VALID 1
#include "nanovg_gl.h"
extern "C" {
#include "nanovg_gl_utils.h"
}
