#include "graphics/platforms/windows/WinGLContext.h"

#include "graphics/nanovg/gl/GLLoader.h"

namespace plugkit {
namespace gui {

bool WinGLContext::Create(HWND window)
{
  mUsable = false;
  mSwapCopies = false;
  if (!window)
    return false;
  HDC dc = GetDC(window);
  if (!dc)
    return false;

  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(pfd);
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 24;
  pfd.cStencilBits = 8;
  pfd.iLayerType = PFD_MAIN_PLANE;
  const int format = ChoosePixelFormat(dc, &pfd);
  const bool formatSet = format != 0 && SetPixelFormat(dc, format, &pfd);
  // A format whose swap copies the back buffer leaves it as it was: frames then need to
  // present only what they redrew.
  PIXELFORMATDESCRIPTOR chosen = {};
  mSwapCopies = formatSet && DescribePixelFormat(dc, format, sizeof(chosen), &chosen) != 0 &&
      (chosen.dwFlags & PFD_SWAP_COPY) != 0;

  bool loaded = false;
  if (formatSet)
  {
    mContext = wglCreateContext(dc);
    if (mContext && wglMakeCurrent(dc, mContext))
    {
      loaded = plugkitLoadGLFunctions() != 0;
      glGetError();
    }
  }
  ReleaseDC(window, dc);
  mUsable = formatSet && mContext && loaded;
  return mUsable;
}

bool WinGLContext::Activate(HWND window)
{
  mPrevDC = wglGetCurrentDC();
  mPrevContext = wglGetCurrentContext();
  if (mContext && window && wglMakeCurrent(GetDC(window), mContext))
    return true;
  // GL calls meant for this context must never land in the host's: with none current they do
  // nothing.
  wglMakeCurrent(nullptr, nullptr);
  return false;
}

bool WinGLContext::Deactivate(HWND window, HDC windowDC)
{
  if (window && windowDC)
    ReleaseDC(window, windowDC);
  return wglMakeCurrent(mPrevDC, mPrevContext) != FALSE;
}

void WinGLContext::Destroy()
{
  if (!mContext)
    return;
  if (wglGetCurrentContext() == mContext)
    wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(mContext);
  mContext = nullptr;
  mUsable = false;
}

} // namespace gui
} // namespace plugkit
