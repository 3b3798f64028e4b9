// OpenGL entry points beyond version 1.1, loaded at run time.
//
// The system OpenGL libraries only export version 1.1 (opengl32 on Windows); everything newer
// (shaders, buffers, framebuffer objects) must be asked of the current context. This header
// includes the platform's GL headers and then redirects each newer function name to a pointer
// that plugkitLoadGLFunctions() fills, so NanoVG's GL2 renderer and our own code call them unchanged.
// On macOS the OpenGL framework exports every entry point: the pointers are the linked functions.
// Usable from C (NanoVG's renderer) and C++.
#pragma once

#ifdef _WIN32
#include <windows.h>
// <windows.h> renames LoadBitmap (a user32 function) to LoadBitmapW, which would rename the
// graphics context's LoadBitmap in every file that sees this header.
#undef LoadBitmap
#endif
#if defined(__APPLE__)
#define GL_SILENCE_DEPRECATION
#include <OpenGL/gl.h>
#include <OpenGL/glext.h>
#else
#include <GL/gl.h>
#include <GL/glext.h>
#endif

// X(name, pointer type) for every function the NanoVG GL2 renderer, its framebuffer utility and
// the backend use beyond OpenGL 1.1.
#define PLUGKIT_GL_FUNCTIONS(X)                                                                                        \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                             \
  X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                                     \
  X(StencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                                                                     \
  X(AttachShader, PFNGLATTACHSHADERPROC)                                                                               \
  X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                                   \
  X(CompileShader, PFNGLCOMPILESHADERPROC)                                                                             \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)                                                                             \
  X(CreateShader, PFNGLCREATESHADERPROC)                                                                               \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                             \
  X(DeleteShader, PFNGLDELETESHADERPROC)                                                                               \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                                     \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                               \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                                       \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                                                                                 \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                                   \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                                                                                 \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)                                                                               \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                                                                                     \
  X(Uniform2fv, PFNGLUNIFORM2FVPROC)                                                                                   \
  X(Uniform4fv, PFNGLUNIFORM4FVPROC)                                                                                   \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                                                                                   \
  X(BindBuffer, PFNGLBINDBUFFERPROC)                                                                                   \
  X(BufferData, PFNGLBUFFERDATAPROC)                                                                                   \
  X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                             \
  X(GenBuffers, PFNGLGENBUFFERSPROC)                                                                                   \
  X(DisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                                       \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                                         \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                                 \
  X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                                         \
  X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                                       \
  X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                                           \
  X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                                   \
  X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                                 \
  X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                                         \
  X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                               \
  X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                                         \
  X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                                       \
  X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)

// Entry points the backend uses when the context offers them and does without otherwise (left
// null then): copying the main framebuffer to the window without a draw.
#define PLUGKIT_GL_OPTIONAL_FUNCTIONS(X) X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)

// The pointer type of each entry point: the extension header's type, or on macOS, whose headers
// declare the functions themselves but not those types, the type of the function.
#if defined(__APPLE__)
#define PLUGKIT_GL_TYPEDEF(name, type) typedef __typeof__(&gl##name) PlugkitGL##name##Proc;
#else
#define PLUGKIT_GL_TYPEDEF(name, type) typedef type PlugkitGL##name##Proc;
#endif
PLUGKIT_GL_FUNCTIONS(PLUGKIT_GL_TYPEDEF)
PLUGKIT_GL_OPTIONAL_FUNCTIONS(PLUGKIT_GL_TYPEDEF)
#undef PLUGKIT_GL_TYPEDEF

#ifdef __cplusplus
extern "C" {
#endif

#define PLUGKIT_GL_DECLARE(name, type) extern PlugkitGL##name##Proc plugkit_gl##name;
PLUGKIT_GL_FUNCTIONS(PLUGKIT_GL_DECLARE)
PLUGKIT_GL_OPTIONAL_FUNCTIONS(PLUGKIT_GL_DECLARE)
#undef PLUGKIT_GL_DECLARE

// Loads every entry point above from the context current on this thread. Returns 1 when all the
// required ones were found, 0 otherwise (then nothing may draw: NanoVG would call a null
// pointer); a missing optional one only stays null.
int plugkitLoadGLFunctions(void);

// Replaces how a name is looked up (tests simulate a driver without some entry point); null
// restores the platform's own look-up.
typedef void* (*PlugkitGLLookUpFunc)(const char* name);
void plugkitSetGLLookUp(PlugkitGLLookUpFunc lookUp);

#ifdef __cplusplus
}
#endif

// The names used in code resolve to the loaded pointers (the loader itself names the functions).
#ifndef PLUGKIT_GL_LOADER
#define glActiveTexture plugkit_glActiveTexture
#define glBlendFuncSeparate plugkit_glBlendFuncSeparate
#define glStencilOpSeparate plugkit_glStencilOpSeparate
#define glAttachShader plugkit_glAttachShader
#define glBindAttribLocation plugkit_glBindAttribLocation
#define glCompileShader plugkit_glCompileShader
#define glCreateProgram plugkit_glCreateProgram
#define glCreateShader plugkit_glCreateShader
#define glDeleteProgram plugkit_glDeleteProgram
#define glDeleteShader plugkit_glDeleteShader
#define glGetProgramInfoLog plugkit_glGetProgramInfoLog
#define glGetProgramiv plugkit_glGetProgramiv
#define glGetShaderInfoLog plugkit_glGetShaderInfoLog
#define glGetShaderiv plugkit_glGetShaderiv
#define glGetUniformLocation plugkit_glGetUniformLocation
#define glLinkProgram plugkit_glLinkProgram
#define glShaderSource plugkit_glShaderSource
#define glUniform1i plugkit_glUniform1i
#define glUniform2fv plugkit_glUniform2fv
#define glUniform4fv plugkit_glUniform4fv
#define glUseProgram plugkit_glUseProgram
#define glBindBuffer plugkit_glBindBuffer
#define glBufferData plugkit_glBufferData
#define glDeleteBuffers plugkit_glDeleteBuffers
#define glGenBuffers plugkit_glGenBuffers
#define glDisableVertexAttribArray plugkit_glDisableVertexAttribArray
#define glEnableVertexAttribArray plugkit_glEnableVertexAttribArray
#define glVertexAttribPointer plugkit_glVertexAttribPointer
#define glBindFramebuffer plugkit_glBindFramebuffer
#define glBindRenderbuffer plugkit_glBindRenderbuffer
#define glCheckFramebufferStatus plugkit_glCheckFramebufferStatus
#define glDeleteFramebuffers plugkit_glDeleteFramebuffers
#define glDeleteRenderbuffers plugkit_glDeleteRenderbuffers
#define glFramebufferRenderbuffer plugkit_glFramebufferRenderbuffer
#define glFramebufferTexture2D plugkit_glFramebufferTexture2D
#define glGenFramebuffers plugkit_glGenFramebuffers
#define glGenRenderbuffers plugkit_glGenRenderbuffers
#define glRenderbufferStorage plugkit_glRenderbufferStorage
#define glBlitFramebuffer plugkit_glBlitFramebuffer
#endif // PLUGKIT_GL_LOADER
