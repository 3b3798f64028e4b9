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
