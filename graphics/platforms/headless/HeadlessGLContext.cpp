/*
 * Owns an offscreen OpenGL context and its default framebuffer, made on the shared EGL display
 * natively and on a hidden window with WGL under Windows. Create first clears any earlier state,
 * then fills mHandles in order and calls Destroy on each failure, so no partial setup is kept.
 * Resize makes the context current on a new surface or window before freeing the old one, so a
 * failed resize leaves the previous one in use. Destroy frees handles in reverse order and zeroes
 * the size and mValid. ReadPixels turns GL's bottom-up rows into top-down rows.
 */
#include "graphics/platforms/headless/HeadlessGLContext.h"

#include "graphics/nanovg/gl/GLLoader.h"
#include "graphics/platforms/headless/SharedEGLDisplay.h"

#include <algorithm>

#ifndef _WIN32
#include <EGL/egl.h>
#endif

namespace plugkit {
namespace gui {

HeadlessGLContext::~HeadlessGLContext() { Destroy(); }

std::vector<uint8_t> HeadlessGLContext::ReadPixels() const
{
  // Sized in size_t from the stored size; after Destroy both are 0 and the buffers are empty.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(mWidth) * mHeight * 4);
  std::vector<uint8_t> topDown(bottomUp.size());
  // Without a valid context, returns a zero-filled buffer and never touches GL.
  if (!mValid || bottomUp.empty())
    return topDown;
  // Reads the default framebuffer even when the renderer left its own framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Rows land exactly width * 4 bytes apart, whatever pack alignment earlier code set.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Waits until all queued drawing has completed before the read.
  glFinish();
  glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t row = static_cast<size_t>(mWidth) * 4;
  // Row y of the result is GL row height - 1 - y; with a height of 3, row 0 takes GL row 2 and row
  // 2 takes GL row 0.
  for (int y = 0; y < mHeight; y++)
    std::copy(bottomUp.begin() + (mHeight - 1 - y) * row, bottomUp.begin() + (mHeight - y) * row,
              topDown.begin() + y * row);
  return topDown;
}

#ifndef _WIN32

// mHandles: display, config, context, surface.

bool HeadlessGLContext::Create(int width, int height)
{
  // Frees any earlier context, so calling Create twice does not leak it.
  Destroy();
  EGLDisplay display = SharedEGLDisplay(mError);
  if (display == EGL_NO_DISPLAY)
    return false;
  // Stored first so that each later failure's Destroy can reach the display; Destroy never
  // terminates it, since the display is shared.
  mHandles[0] = display;
  // Selects desktop OpenGL for this thread's next eglCreateContext; EGL's default API is OpenGL
  // ES.
  if (!eglBindAPI(EGL_OPENGL_API))
  {
    mError = "desktop OpenGL not offered by EGL";
    Destroy();
    return false;
  }
  // A pbuffer-capable config with 8 bits per channel and an 8-bit stencil; no depth buffer is
  // requested.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_STENCIL_SIZE,
                                  8,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Asks for just the first matching config.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1)
  {
    mError = "no RGBA8 + stencil pbuffer config";
    Destroy();
    return false;
  }
  mHandles[1] = config;
  // Compatibility profile, so the calls of NanoVG's GL 2 renderer remain available.
  const EGLint contextAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                   EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT)
  {
    mError = "eglCreateContext failed";
    Destroy();
    return false;
  }
  mHandles[2] = context;
  // Set before Resize, which refuses to run on an invalid object; Resize then makes the first
  // surface and makes it current.
  mValid = true;
  if (!Resize(width, height))
  {
    Destroy();
    return false;
  }
  return true;
}

bool HeadlessGLContext::Resize(int width, int height)
{
  if (!mValid)
    return false;
  EGLDisplay display = mHandles[0];
  // Sizes are clamped to at least 1, so Resize(0, 300) makes a 1 x 300 surface.
  if (width < 1)
    width = 1;
  if (height < 1)
    height = 1;
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, mHandles[1], surfaceAttribs);
  if (surface == EGL_NO_SURFACE)
  {
    mError = "eglCreatePbufferSurface failed";
    return false;
  }
  // The new surface is made current before the old one is destroyed, so a failure leaves the
  // previous surface bound and current.
  if (!eglMakeCurrent(display, surface, surface, mHandles[2]))
  {
    eglDestroySurface(display, surface);
    mError = "eglMakeCurrent failed";
    return false;
  }
  // No old surface exists yet when Create calls this.
  if (mHandles[3])
    eglDestroySurface(display, mHandles[3]);
  mHandles[3] = surface;
  mWidth = width;
  mHeight = height;
  return true;
}

bool HeadlessGLContext::MakeCurrent()
{
  // Short-circuits on an invalid object, so empty handles never reach EGL.
  return mValid && eglMakeCurrent(mHandles[0], mHandles[3], mHandles[3], mHandles[2]);
}

void HeadlessGLContext::ReleaseCurrent()
{
  // Handles are kept, so MakeCurrent can bind the context again later.
  if (mHandles[0])
    eglMakeCurrent(mHandles[0], EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void HeadlessGLContext::Destroy()
{
  EGLDisplay display = mHandles[0];
  if (display)
  {
    // The context is released first, because EGL defers freeing a surface or context that is still
    // current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mHandles[3])
      eglDestroySurface(display, mHandles[3]);
    if (mHandles[2])
      eglDestroyContext(display, mHandles[2]);
  }
  for (auto& h : mHandles)
    h = nullptr;
  mValid = false;
  // A zero size makes ReadPixels return an empty buffer.
  mWidth = mHeight = 0;
}

#else // _WIN32

// mHandles: window, device context, GL context.

namespace {
const wchar_t* kWindowClass = L"PlugkitHeadlessGL";

bool RegisterWindowClass()
{
  // Registration runs at most once per process; a class already registered under this name also
  // counts as success.
  static bool registered = false;
  if (registered)
    return true;
  WNDCLASSW wc = {};
  // CS_OWNDC gives each window a private device context that keeps the pixel format set on it.
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kWindowClass;
  registered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}

// A hidden window of at least 1 x 1 pixels (the size is raised in place when smaller) with an
// RGBA + stencil pixel format, and its device context.
bool MakeWindow(int& width, int& height, HWND& window, HDC& dc, std::string& error)
{
  if (width < 1)
    width = 1;
  if (height < 1)
    height = 1;
  window = CreateWindowExW(0, kWindowClass, L"", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  if (!window)
  {
    error = "CreateWindow failed";
    return false;
  }
  dc = GetDC(window);
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cAlphaBits = 8;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 8;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  // On failure the DC and window are released and the outputs nulled, so the caller holds nothing.
  if (format == 0 || !SetPixelFormat(dc, format, &pfd))
  {
    error = "no RGBA + stencil pixel format";
    ReleaseDC(window, dc);
    DestroyWindow(window);
    window = nullptr;
    dc = nullptr;
    return false;
  }
  return true;
}

} // namespace

bool HeadlessGLContext::Create(int width, int height)
{
  Destroy();
  if (!RegisterWindowClass())
  {
    mError = "RegisterClass failed";
    return false;
  }
  // Never shown: the back buffer of a hidden window is drawn into and read back.
  HWND window = nullptr;
  HDC dc = nullptr;
  // MakeWindow may raise width and height to 1, and the raised values are the ones stored below.
  if (!MakeWindow(width, height, window, dc, mError))
    return false;
  mHandles[0] = window;
  mHandles[1] = dc;
  HGLRC context = wglCreateContext(dc);
  if (!context || !wglMakeCurrent(dc, context))
  {
    // Not yet in mHandles, so Destroy cannot free this context; it is deleted here.
    if (context)
      wglDeleteContext(context);
    mError = "wglCreateContext failed";
    Destroy();
    return false;
  }
  mHandles[2] = context;
  mWidth = width;
  mHeight = height;
  mValid = true;
  return true;
}

bool HeadlessGLContext::Resize(int width, int height)
{
  if (!mValid)
    return false;
  // A hidden window's drawable does not follow a change of the window's size everywhere (Wine):
  // the context moves to a new window of the new size instead, keeping its objects.
  HWND window = nullptr;
  HDC dc = nullptr;
  if (!MakeWindow(width, height, window, dc, mError))
    return false;
  // The context is bound to the new window before the old one goes, so on failure the old window
  // keeps its binding.
  if (!wglMakeCurrent(dc, static_cast<HGLRC>(mHandles[2])))
  {
    ReleaseDC(window, dc);
    DestroyWindow(window);
    mError = "wglMakeCurrent on the resized window failed";
    return false;
  }
  ReleaseDC(static_cast<HWND>(mHandles[0]), static_cast<HDC>(mHandles[1]));
  DestroyWindow(static_cast<HWND>(mHandles[0]));
  mHandles[0] = window;
  mHandles[1] = dc;
  mWidth = width;
  mHeight = height;
  return true;
}

bool HeadlessGLContext::MakeCurrent()
{
  return mValid && wglMakeCurrent(static_cast<HDC>(mHandles[1]), static_cast<HGLRC>(mHandles[2]));
}

// Releases whatever context is current on the calling thread, not only this one.
void HeadlessGLContext::ReleaseCurrent() { wglMakeCurrent(nullptr, nullptr); }

void HeadlessGLContext::Destroy()
{
  // Context first, then the DC, then the window that owns it.
  if (mHandles[2])
  {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(static_cast<HGLRC>(mHandles[2]));
  }
  if (mHandles[1])
    ReleaseDC(static_cast<HWND>(mHandles[0]), static_cast<HDC>(mHandles[1]));
  if (mHandles[0])
    DestroyWindow(static_cast<HWND>(mHandles[0]));
  for (auto& h : mHandles)
    h = nullptr;
  mValid = false;
  mWidth = mHeight = 0;
}

#endif

} // namespace gui
} // namespace plugkit
