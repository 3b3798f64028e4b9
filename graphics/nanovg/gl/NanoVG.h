// The NanoVG API with its OpenGL 2 renderer and framebuffer utility, for C++ code.
#pragma once

#include "graphics/nanovg/gl/GLLoader.h"

#include "nanovg.h"
#ifndef NANOVG_GL2
#define NANOVG_GL2 1
#endif
#include "nanovg_gl.h"
extern "C" {
#include "nanovg_gl_utils.h"
}

// While keep is set, NanoVG's renderer leaves the GL scissor test (on this thread) as the caller
// set it instead of turning it off at every flush.
extern "C" void plugkitNanoVGKeepScissor(int keep);
