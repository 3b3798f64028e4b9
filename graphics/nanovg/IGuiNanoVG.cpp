// The NanoVG backend's context, frames and framebuffers: the NanoVG context follows the
// platform's GL context, every frame is drawn into the main framebuffer and copied to the window,
// and every layer draws into a framebuffer of its own.

#include "graphics/nanovg/IGuiNanoVG.h"

#include <algorithm>
#include <cmath>

#include "graphics/FontData.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "plugkit/Trace.h"

namespace plugkit {
namespace gui {

StaticCache<FontData>& IGuiNanoVG::GetFontCache()
{
  static StaticCache<FontData> cache;
  return cache;
}

// --- Bitmap ----------------------------------------------------------------------

IGuiNanoVG::Bitmap::Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, int width, int height,
                           const unsigned char* pRGBA, float scale, float drawScale)
    : mGraphics(pGraphics), mVG(pContext)
{
  if (mGraphics)
    mGraphics->mLiveBitmaps.push_back(this);
  int image = 0;
  if (mVG && width > 0 && height > 0)
    image = nvgCreateImageRGBA(mVG, width, height, 0, pRGBA);
  if (image > 0)
    SetBitmap(image, width, height, scale, drawScale);
  else
    SetBitmap(0, 0, 0, scale, drawScale);
}

IGuiNanoVG::Bitmap::Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, const char* name, double scale, int imageID,
                           bool shared)
    : mGraphics(pGraphics), mVG(pContext), mShared(shared)
{
  if (mGraphics)
    mGraphics->mLiveBitmaps.push_back(this);
  (void)name;
  int width = 0, height = 0;
  if (mVG && imageID > 0)
    nvgImageSize(mVG, imageID, &width, &height);
  SetBitmap(imageID > 0 ? imageID : 0, width, height, static_cast<float>(scale), 1.f);
}

IGuiNanoVG::Bitmap::Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, int width, int height, float scale,
                           float drawScale)
    : mGraphics(pGraphics), mVG(pContext)
{
  if (mGraphics)
    mGraphics->mLiveBitmaps.push_back(this);
  if (mVG && width > 0 && height > 0)
    mFBO = nvgluCreateFramebuffer(mVG, width, height, 0);
  if (!mFBO)
  {
    // Nothing may be drawn into or from a framebuffer that does not exist.
    if (mVG)
      Trace("plugkit::gui::IGuiNanoVG::Bitmap", __LINE__, "no framebuffer of %d x %d pixels", width, height);
    SetBitmap(0, 0, 0, scale, drawScale);
    return;
  }
  nvgluBindFramebuffer(mFBO);
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  nvgBeginFrame(mVG, static_cast<float>(width), static_cast<float>(height), 1.f);
  nvgEndFrame(mVG);
  SetBitmap(mFBO->image, width, height, scale, drawScale);
}

IGuiNanoVG::Bitmap::~Bitmap()
{
  if (mGraphics)
  {
    std::vector<Bitmap*>& live = mGraphics->mLiveBitmaps;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  if (mShared || mDetached)
    return;
  if (mFBO)
  {
    if (mGraphics)
      mGraphics->DeleteFramebuffer(mFBO);
    else
      nvgluDeleteFramebuffer(mFBO);
  }
  else if (mVG && GetBitmap() > 0)
  {
    nvgDeleteImage(mVG, GetBitmap());
  }
}

void IGuiNanoVG::Bitmap::Detach()
{
  if (!mShared && mVG)
  {
    if (mFBO)
      nvgluDeleteFramebuffer(mFBO);
    else if (GetBitmap() > 0)
      nvgDeleteImage(mVG, GetBitmap());
  }
  mFBO = nullptr;
  mVG = nullptr;
  mGraphics = nullptr;
  mDetached = true;
  SetBitmap(0, 0, 0, GetScale(), GetDrawScale());
}

// --- Life cycle --------------------------------------------------------------------

IGuiNanoVG::IGuiNanoVG(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale)
    : IGui(delegate, width, height, fps, scale)
{
  // NanoVG images belong to one GL context: the loaders keep them in this editor's store.
  SetBitmapStore(mBitmapCache);
  StaticCache<FontData>& fonts = GetFontCache();
  ScopedLock lock(fonts.GetMutex());
  fonts.Retain();
}

IGuiNanoVG::~IGuiNanoVG()
{
  // Controls may own layers whose framebuffers belong to this object and to the NanoVG context:
  // they go first, while both exist (the window is gone: the cursor is not touched).
  mCursorHidden = false;
  mCapturedMap.clear();
  RemoveAllControls();
  // A platform that never reported the view's end still gets the context's resources freed.
  FreeDrawingResources();
  {
    StaticCache<FontData>& fonts = GetFontCache();
    ScopedLock lock(fonts.GetMutex());
    fonts.Release();
    FlushDeletedFramebuffers();
  }
  mBitmapCache.Clear();
}

void IGuiNanoVG::OnViewInitialized(void* pContext)
{
  IGui::OnViewInitialized(pContext);
  if (mVG)
    return;
  // NanoVG's renderer calls OpenGL 2 and framebuffer functions that must be loaded from the
  // context first; without them there is no drawing context and no frame begins.
  if (!plugkitLoadGLFunctions())
  {
    Trace("plugkit::gui::IGuiNanoVG::OnViewInitialized", __LINE__, "OpenGL entry points missing");
    return;
  }
  mVG = nvgCreateGL2(NVG_ANTIALIAS);
  if (!mVG)
    Trace("plugkit::gui::IGuiNanoVG::OnViewInitialized", __LINE__, "no NanoVG context");
  mTap.Attach(mVG, this);
  mRenderedAreas.Forget();
  mRepeatedAreasSkipped = 0;
  mRenderNextWhole = true;
  // A single-buffered surface is drawn in place: what a frame does not touch stays.
  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  mWindowKeepsPixels = doubleBuffered == GL_FALSE;
  mWindowStale = true;
}

void IGuiNanoVG::OnViewDestroyed()
{
  RemoveAllControls();
  FreeDrawingResources();
}

void IGuiNanoVG::FreeDrawingResources()
{
  ScopedLock lock(mBitmapCache.GetMutex());
  mBitmapCache.Clear();
  // The bitmaps still held elsewhere (layers of controls, bitmaps a caller made) lose their
  // images now, while the context exists, and never touch it or this object again.
  const std::vector<Bitmap*> live = mLiveBitmaps;
  mLiveBitmaps.clear();
  for (Bitmap* bitmap : live)
    bitmap->Detach();
  if (!mVG)
    return;
  mInDraw = false;
  mDiscardingFrame = false;
  mHasDrawArea = false;
  plugkitNanoVGKeepScissor(0);
  FlushDeletedFramebuffers();
  mRenderedAreas.Forget();
  if (mMainFrameBuffer)
  {
    nvgluDeleteFramebuffer(mMainFrameBuffer);
    mMainFrameBuffer = nullptr;
  }
  mTap.Detach();
  nvgDeleteGL2(mVG);
  mVG = nullptr;
}

// --- Sizes -------------------------------------------------------------------------

int IGuiNanoVG::FrameWidth() const { return static_cast<int>(static_cast<float>(mWidth) * mDrawScale); }

int IGuiNanoVG::FrameHeight() const { return static_cast<int>(static_cast<float>(mHeight) * mDrawScale); }

int IGuiNanoVG::WindowPixelWidth() const { return IGui::WindowWidth(); }

int IGuiNanoVG::WindowPixelHeight() const { return IGui::WindowHeight(); }

void IGuiNanoVG::GetMainFramebufferSize(int& width, int& height) const
{
  width = height = 0;
  if (mVG && mMainFrameBuffer)
    nvgImageSize(mVG, mMainFrameBuffer->image, &width, &height);
}

// --- Main framebuffer and frames -------------------------------------------------------

void IGuiNanoVG::ResizeDrawTarget()
{
  if (mMainFrameBuffer)
  {
    DeleteFramebuffer(mMainFrameBuffer);
    mMainFrameBuffer = nullptr;
  }
  // The next frame copies the new framebuffer whole, whatever it redraws; the new one holds
  // nothing drawn yet.
  mWindowStale = true;
  mRenderedAreas.Forget();
  if (!mVG)
    return;
  const int width = WindowPixelWidth();
  const int height = WindowPixelHeight();
  if (width <= 0 || height <= 0)
    return;
  mMainFrameBuffer = nvgluCreateFramebuffer(mVG, width, height, 0);
  if (!mMainFrameBuffer)
  {
    // Frames then go straight to the window (see BeginFrame).
    Trace("plugkit::gui::IGuiNanoVG::ResizeDrawTarget", __LINE__, "no main framebuffer of %d x %d pixels", width,
          height);
    return;
  }
  // A new framebuffer starts transparent rather than with whatever the memory held.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, mMainFrameBuffer->fbo);
  glViewport(0, 0, width, height);
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void IGuiNanoVG::BeginMainNanoVGFrame()
{
  // Without a main framebuffer the frame goes straight to the window.
  if (mGLActive)
    nvgluBindFramebuffer(mMainFrameBuffer);
  nvgBeginFrame(mVG, static_cast<float>(FrameWidth()), static_cast<float>(FrameHeight()), mScreenScale);
}

void IGuiNanoVG::FinishNanoVGFrame()
{
  if (mDiscardingFrame)
  {
    nvgCancelFrame(mVG);
    mDiscardingFrame = false;
  }
  else
  {
    nvgEndFrame(mVG);
  }
}

void IGuiNanoVG::BeginFrame()
{
  mFrameChangedWindow = false;
  // No frame begins without a drawing context.
  if (!mVG)
    return;
  // A platform that resized before the context existed has no main framebuffer yet; without
  // one the frame draws straight into the window.
  if (!mMainFrameBuffer && ActivateForFrame())
    ResizeDrawTarget();
  mInDraw = true;
  mDiscardingFrame = false;
  mHasDrawArea = false;
  mAreaClearPending = false;
  mFlushEndsArea = false;
  mFrameRenderedAreas.clear();
  mSkipRepeats = !mRenderNextWhole;
  mRenderNextWhole = false;
  IGui::BeginFrame();
#if defined(__APPLE__)
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mInitialFBO);
#else
  // Layer work between frames (a layer made, drawn into or read back) leaves its own or the
  // main framebuffer bound; the frame starts from its own target. The window's framebuffer is
  // not bound unless drawn into: binding it has the driver check the window (a round trip to
  // the X server under Wine), which a frame that repeats what it shows does not need.
  if (mGLActive)
    nvgluBindFramebuffer(mMainFrameBuffer);
#endif
  if (mGLActive)
    glViewport(0, 0, WindowPixelWidth(), WindowPixelHeight());
  // Drawn straight into the window, the frame starts from a clear one. With the main framebuffer
  // the window is written when the frame is presented, which clears it where it needs to.
  if (!mMainFrameBuffer)
    ClearBound();
  BeginMainNanoVGFrame();
}

void IGuiNanoVG::BeginDrawArea(const IRECT& area)
{
  if (!mVG || !mInDraw || !mLayers.empty())
    return;
  // What was recorded for the previous area renders under that area's scissor.
  FinishDrawArea();
  mDrawArea = area;
  mHasDrawArea = true;
  ConfineRendering(true);
  // The area is drawn afresh: partly covered pixels (anti-aliased edges at fractional scales)
  // would otherwise grow more opaque with every redraw. The clear waits for the area's first
  // rendering, which does not come when the drawing repeats what the area holds.
  if (mGLActive)
    nvgluBindFramebuffer(mMainFrameBuffer);
  mAreaClearPending = mMainFrameBuffer != nullptr;
  mAreaMixed = false;
  BeginMainNanoVGFrame();
}

void IGuiNanoVG::FinishDrawArea()
{
  mFlushEndsArea = mHasDrawArea && mLayers.empty() && mMainFrameBuffer && !mDiscardingFrame;
  FinishNanoVGFrame();
  mFlushEndsArea = false;
  mAreaClearPending = false;
}

void IGuiNanoVG::ClearPendingArea()
{
  if (!mAreaClearPending)
    return;
  mAreaClearPending = false;
  if (ActivateForFrame())
    ClearBound();
  mFrameRenderedAreas.push_back(mDrawArea);
}

bool IGuiNanoVG::ShouldRender(uint64_t callsHash, int calls)
{
  if (mFlushEndsArea)
  {
    // The area's whole drawing, the area still as the last rendering left it (unless mixed).
    mFlushEndsArea = false;
    RenderedAreas::Area pixels;
    AreaToPixels(mDrawArea, pixels.x, pixels.y, pixels.width, pixels.height);
    const uint64_t textures = mTap.TextureChanges();
    if (mAreaClearPending && !mAreaMixed && mSkipRepeats && mRenderedAreas.Holds(pixels, callsHash, textures))
    {
      mAreaClearPending = false;
      ++mRepeatedAreasSkipped;
      return false;
    }
    ClearPendingArea();
    if (mAreaMixed)
      mRenderedAreas.Overwritten(pixels);
    else
      mRenderedAreas.Rendered(pixels, callsHash, textures);
    if (calls > 0)
      ActivateForFrame();
    return true;
  }
  // Any other flush (a layer begun or ended, a bitmap made) comes while the main framebuffer is
  // still bound: the area is cleared before it receives its first part. What it renders may be
  // a layer any area shows, so no record holds any more.
  ClearPendingArea();
  if (mHasDrawArea)
    mAreaMixed = true;
  if (calls > 0)
  {
    mRenderedAreas.Forget();
    ActivateForFrame();
    // Drawn in a frame but outside any area the frame loop gave (a frame drawn whole by its
    // caller): where it landed is not known, so the window receives all of it.
    if (mInDraw && !mHasDrawArea)
      mWindowStale = true;
  }
  return true;
}

void IGuiNanoVG::RenderNextFrameWhole()
{
  mRenderNextWhole = true;
  mWindowStale = true;
}

void IGuiNanoVG::BeginDeferredActivation()
{
  mActivationDeferred = true;
  mActivatedForFrame = false;
  mGLActive = false;
}

bool IGuiNanoVG::EndDeferredActivation()
{
  const bool activated = mActivatedForFrame;
  mActivationDeferred = false;
  mActivatedForFrame = false;
  mGLActive = true;
  return activated;
}

bool IGuiNanoVG::ActivateForFrame()
{
  if (mGLActive)
    return true;
  if (!mActivationDeferred || mActivatedForFrame)
    return false;
  mActivatedForFrame = true;
  if (!ActivateGLContext())
    return false;
  mGLActive = true;
  // What the frame set up so far without GL: the main framebuffer (or the window) as target,
  // and the area being drawn as scissor.
  if (mInDraw)
  {
    nvgluBindFramebuffer(mMainFrameBuffer);
    glViewport(0, 0, WindowPixelWidth(), WindowPixelHeight());
    ConfineRendering(mLayers.empty());
  }
  return true;
}

void IGuiNanoVG::AreaToPixels(const IRECT& area, int& x, int& y, int& width, int& height) const
{
  // The frame loop's areas lie on whole device pixels: their edges times the scale are whole
  // numbers but for rounding errors.
  const float s = GetTotalScale();
  const int windowWidth = WindowPixelWidth();
  const int windowHeight = WindowPixelHeight();
  const int left = std::max(0, static_cast<int>(std::lround(area.L * s)));
  const int top = std::max(0, static_cast<int>(std::lround(area.T * s)));
  const int right = std::min(windowWidth, static_cast<int>(std::lround(area.R * s)));
  const int bottom = std::min(windowHeight, static_cast<int>(std::lround(area.B * s)));
  x = left;
  y = windowHeight - bottom;
  width = std::max(0, right - left);
  height = std::max(0, bottom - top);
}

void IGuiNanoVG::ConfineRendering(bool confine)
{
  if (!confine || !mInDraw || !mHasDrawArea || !mLayers.empty() || !mMainFrameBuffer)
  {
    plugkitNanoVGKeepScissor(0);
    if (mGLActive)
      glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Without GL yet, the scissor is set when the context is activated.
  if (!mGLActive)
    return;
  int x, y, width, height;
  AreaToPixels(mDrawArea, x, y, width, height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
  plugkitNanoVGKeepScissor(1);
}

void IGuiNanoVG::ClearBound()
{
  glClearColor(0.f, 0.f, 0.f, 0.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void IGuiNanoVG::EndFrame()
{
  if (!mVG || !mInDraw)
    return;
  FinishDrawArea();
  mHasDrawArea = false;
  ConfineRendering(false);
  if (mMainFrameBuffer)
  {
    PresentMainFramebuffer();
  }
  else
  {
    // Drawn straight into a window that was cleared: only the dirty areas are there, so the
    // next frame draws everything again.
    SetAllControlsDirty();
    mFrameChangedWindow = true;
  }
  mInDraw = false;
  if (NFramebuffersToDelete() > 0)
    ActivateForFrame();
  FlushDeletedFramebuffers();
}

void IGuiNanoVG::PresentMainFramebuffer()
{
  // Every area repeated what it held: the window already shows this frame.
  mFrameChangedWindow = mWindowStale || !mFrameRenderedAreas.empty();
  if (!mFrameChangedWindow || !ActivateForFrame())
    return;
#if !defined(__APPLE__)
  if (glBlitFramebuffer && mDrawOffsetX == 0.f && mDrawOffsetY == 0.f)
  {
    // A copy, not a draw: no shading or blending per pixel, and every pixel it covers replaced.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mMainFrameBuffer->fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool onlyDrawn = mWindowKeepsPixels && !mWindowStale;
    if (onlyDrawn)
    {
      for (const IRECT& area : mFrameRenderedAreas)
      {
        int x, y, width, height;
        AreaToPixels(area, x, y, width, height);
        glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      }
    }
    else
    {
      const int width = WindowPixelWidth();
      const int height = WindowPixelHeight();
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    mWindowStale = false;
    return;
  }
#endif
  // Drawn with blending over the window, which must be clear first; the window then holds the
  // whole frame only where it keeps its pixels.
  nvgluBindFramebuffer(nullptr);
  ClearBound();
  const float width = static_cast<float>(FrameWidth());
  const float height = static_cast<float>(FrameHeight());
  nvgBeginFrame(mVG, width, height, mScreenScale);
  const NVGpaint paint = nvgImagePattern(mVG, 0.f, 0.f, width, height, 0.f, mMainFrameBuffer->image, 1.f);
  nvgSave(mVG);
  nvgResetTransform(mVG);
  nvgTranslate(mVG, mDrawOffsetX, mDrawOffsetY);
  nvgBeginPath(mVG);
  nvgRect(mVG, 0.f, 0.f, width, height);
  nvgFillPaint(mVG, paint);
  nvgFill(mVG);
  nvgRestore(mVG);
#if defined(__APPLE__)
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mInitialFBO));
#endif
  nvgEndFrame(mVG);
  mWindowStale = true;
}

// --- Framebuffer deletion -------------------------------------------------------------

void IGuiNanoVG::DeleteFramebuffer(NVGLUframebuffer* pBuffer)
{
  if (!pBuffer)
    return;
  if (mInDraw)
  {
    // The frame being built may still draw from or into it.
    ScopedLock lock(mMutex);
    mFBOStack.push_back(pBuffer);
  }
  else
  {
    nvgluDeleteFramebuffer(pBuffer);
  }
}

void IGuiNanoVG::FlushDeletedFramebuffers()
{
  ScopedLock lock(mMutex);
  while (!mFBOStack.empty())
  {
    NVGLUframebuffer* pBuffer = mFBOStack.back();
    mFBOStack.pop_back();
    nvgluDeleteFramebuffer(pBuffer);
  }
}

int IGuiNanoVG::NFramebuffersToDelete()
{
  ScopedLock lock(mMutex);
  return static_cast<int>(mFBOStack.size());
}

// --- Layers ---------------------------------------------------------------------------

void IGuiNanoVG::UpdateLayer()
{
  if (!mVG || !ActivateForFrame())
    return;
  FinishNanoVGFrame();
  // A layer is drawn whole; the main framebuffer again only within the area being drawn.
  ConfineRendering(mLayers.empty());
  if (mLayers.empty())
  {
    glViewport(0, 0, WindowPixelWidth(), WindowPixelHeight());
    BeginMainNanoVGFrame();
    return;
  }
  const ILayer* top = mLayers.back();
  const IRECT& r = top->Bounds();
  const double s = GetTotalScale();
  const Bitmap* bitmap = dynamic_cast<const Bitmap*>(top->GetAPIBitmap());
  const float frameWidth = r.W() * mDrawScale;
  const float frameHeight = r.H() * mDrawScale;
  if (!bitmap || !bitmap->GetFBO())
  {
    // A layer without a framebuffer: what is drawn into it is thrown away at the next switch,
    // rather than landing in whatever framebuffer happens to be bound.
    nvgBeginFrame(mVG, frameWidth, frameHeight, mScreenScale);
    mDiscardingFrame = true;
    return;
  }
  glViewport(0, 0, static_cast<int>(r.W() * s), static_cast<int>(r.H() * s));
  nvgluBindFramebuffer(bitmap->GetFBO());
  nvgBeginFrame(mVG, frameWidth, frameHeight, mScreenScale);
}

APIBitmap* IGuiNanoVG::CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable)
{
  (void)cacheable;
  ActivateForFrame();
  if (mVG && mInDraw)
  {
    FinishNanoVGFrame();
    // The new framebuffer is cleared whole.
    ConfineRendering(false);
  }
  Bitmap* bitmap = new Bitmap(this, mVG, width, height, scale, static_cast<float>(drawScale));
  if (mVG && mInDraw)
  {
    // Drawing goes on where it was.
    glViewport(0, 0, WindowPixelWidth(), WindowPixelHeight());
    ConfineRendering(mLayers.empty());
    BeginMainNanoVGFrame();
  }
  return bitmap;
}

} // namespace gui
} // namespace plugkit
