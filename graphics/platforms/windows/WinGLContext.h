#pragma once
// The editor window's own WGL context, made current around every piece of GL work and handed
// back afterwards, so a host's own GL work on the same thread is not disturbed.

#include <windows.h>

namespace plugkit {
namespace gui {

class WinGLContext
{
public:
  WinGLContext() = default;
  ~WinGLContext() { Destroy(); }
  WinGLContext(const WinGLContext&) = delete;
  WinGLContext& operator=(const WinGLContext&) = delete;

  /** On the window's device context: the nearest pixel format to a double-buffered RGBA
   * 32-bit one with 24 depth and 8 stencil bits, a new context made current, the GL entry
   * points loaded, a pending GL error discarded. True only when all of it worked, so the
   * caller may create the drawing backend; the context stays current either way. Nothing at
   * all happens without a window. */
  bool Create(HWND window);

  /** Remembers the thread's current device and GL contexts, then makes this context current on
   * the window's device context; when that fails, none is current (false). */
  bool Activate(HWND window);
  /** Releases the window's device context and makes the remembered ones current again. */
  bool Deactivate(HWND window, HDC windowDC);

  /** No context current, the context deleted. */
  void Destroy();

  HGLRC Get() const { return mContext; }
  bool IsUsable() const { return mUsable; }
  /** The pixel format's swap copies the back buffer to the window and keeps it. */
  bool SwapCopies() const { return mSwapCopies; }

private:
  HGLRC mContext = nullptr;
  HGLRC mPrevContext = nullptr;
  HDC mPrevDC = nullptr;
  bool mUsable = false;
  bool mSwapCopies = false;
};

} // namespace gui
} // namespace plugkit
