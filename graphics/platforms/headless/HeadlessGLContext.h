// An offscreen OpenGL context: EGL (Mesa, surfaceless platform, pbuffer surface) natively, WGL
// on a hidden window under Windows. Its default framebuffer plays
// the editor window: it is resized to the window's pixel size and read back after a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plugkit {
namespace gui {

class HeadlessGLContext
{
public:
  HeadlessGLContext() = default;
  ~HeadlessGLContext();
  HeadlessGLContext(const HeadlessGLContext&) = delete;
  HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

  // Creates the context with a default framebuffer of width x height pixels (RGBA8, stencil 8)
  // and makes it current. False (with Error() telling why) when no context can be had.
  bool Create(int width, int height);
  // Gives the default framebuffer a new pixel size; the context stays current.
  bool Resize(int width, int height);
  bool MakeCurrent();
  void ReleaseCurrent();
  void Destroy();

  bool IsValid() const { return mValid; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  const std::string& Error() const { return mError; }

  // RGBA bytes of the default framebuffer, rows top-down (row 0 is the top of the window).
  std::vector<uint8_t> ReadPixels() const;

private:
  bool mValid = false;
  int mWidth = 0;
  int mHeight = 0;
  std::string mError;
  // Platform handles (EGLDisplay/EGLConfig/EGLContext/EGLSurface or HWND/HDC/HGLRC).
  void* mHandles[4] = {nullptr, nullptr, nullptr, nullptr};
};

} // namespace gui
} // namespace plugkit
