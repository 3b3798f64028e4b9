#pragma once

// IGuiNanoVG: the drawing backend of the editor, on NanoVG with its OpenGL 2 renderer.
//
// The platform class derives from it, owns the window and its OpenGL context, and drives it:
// OnViewInitialized once the context exists and is current, ResizeDrawTarget whenever the
// window's pixel size changes, BeginFrame ... EndFrame around every redraw, OnViewDestroyed
// before the context goes away. Every call into NanoVG and OpenGL happens with that context
// current on the user-interface thread.
//
// The editor is drawn into an offscreen main framebuffer the size of the window, which keeps its
// pixels from frame to frame; EndFrame copies it to the window. Each area the frame loop draws is
// a GL scissor as well, so a frame renders only its dirty pixels, and an area whose drawing
// repeats exactly what the main framebuffer already holds there is not rendered at all (nor
// presented, when nothing else changed). Layers are framebuffers too. A framebuffer that cannot
// be made is never drawn into or from: a layer whose bitmap failed discards what is drawn into
// it, and without a main framebuffer frames are drawn straight into the window.

#include <cstdint>
#include <vector>

#include "graphics/IGui.h"
#include "graphics/nanovg/NanoVGFrameTap.h"
#include "graphics/nanovg/RenderedAreas.h"
#include "graphics/StaticCache.h"
#include "plugkit/Mutex.h"

struct NVGcontext;
struct NVGLUframebuffer;

#include "graphics/UndefWindowsMacros.h"

namespace plugkit {
namespace gui {

struct FontData;

class IGuiNanoVG : public IGui, private NanoVGFrameTap::Gate
{
public:
  // A NanoVG image: loaded from a file or memory, made from pixels, or the colour image of an
  // offscreen framebuffer (a layer).
  class Bitmap : public APIBitmap
  {
  public:
    // Every bitmap is registered with the graphics object that made it (pGraphics, may be null),
    // which detaches it when its NanoVG context goes, so that a bitmap outliving the context (or
    // the graphics object) never touches either.
    //
    // An RGBA image from width x height pixels (straight alpha, rows top-down).
    Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, int width, int height, const unsigned char* pRGBA, float scale,
           float drawScale);
    // Adopts a NanoVG image (0: no image); its size is asked of NanoVG. A shared image is
    // never deleted here.
    Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, const char* name, double scale, int imageID,
           bool shared = false);
    // A cleared framebuffer of width x height pixels, left bound. When the framebuffer cannot
    // be made the bitmap is invalid: image 0, size 0 x 0, no framebuffer.
    Bitmap(IGuiNanoVG* pGraphics, NVGcontext* pContext, int width, int height, float scale, float drawScale);
    ~Bitmap() override;

    NVGLUframebuffer* GetFBO() const { return mFBO; }
    // True once the context it belonged to has gone: it holds no image any more.
    bool IsDetached() const { return mDetached; }

  private:
    friend class IGuiNanoVG;
    // Frees the image or framebuffer while the context still exists, then forgets the context
    // and the graphics object; the bitmap stays as an invalid one.
    void Detach();

    IGuiNanoVG* mGraphics = nullptr;
    NVGcontext* mVG = nullptr;
    NVGLUframebuffer* mFBO = nullptr;
    bool mShared = false;
    bool mDetached = false;
  };

  IGuiNanoVG(IGuiEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);
  ~IGuiNanoVG() override;

  // --- Overrides, in the order of the IGui table -------------------------------
  void BeginFrame() override;
  void OnViewInitialized(void* pContext) override;
  void OnViewDestroyed() override;
  void EndFrame() override;

  void DrawBitmap(const IBitmap& bitmap, const IRECT& dest, int srcX, int srcY,
                  const IBlend* pBlend = nullptr) override;
  void DrawDottedLine(const IColor& color, float x1, float y1, float x2, float y2, const IBlend* pBlend = nullptr,
                      float thickness = 1.f, float dashLen = 2.f) override;
  void DrawDottedRect(const IColor& color, const IRECT& bounds, const IBlend* pBlend = nullptr, float thickness = 1.f,
                      float dashLen = 2.f) override;

  IColor GetPixelColor(int x, int y) override;
  void* GetDrawContext() override { return mVG; }
  const char* GetBackendName() const override { return "NanoVG | GL2"; }

  // Bitmaps live in this editor's own store, never in the process-wide cache.
  void RetainBitmap(const IBitmap& bitmap, const char* cacheName) override;
  void ReleaseBitmap(const IBitmap& bitmap) override;
  bool IsBitmapExtensionSupported(const char* ext) override;

  void DrawBoxShadow(const IRECT& bounds, const IRECT& outerBounds, float xyDrop = 5.f, float roundness = 0.f,
                     float blur = 10.f, const IBlend* pBlend = nullptr) override;

  void GetLayerBitmapData(const ILayerPtr& layer, RawBitmapData& data) override;
  void ApplyShadowMask(ILayerPtr& layer, RawBitmapData& mask, const IShadow& shadow) override;
  void UpdateLayer() override;

  void PathClear() override;
  void PathClose() override;
  void PathArc(float cx, float cy, float r, float a1, float a2, EWinding winding = kWindingCW) override;
  void PathMoveTo(float x, float y) override;
  void PathLineTo(float x, float y) override;
  void PathSetWinding(bool clockwise) override;
  void PathCubicBezierTo(float c1x, float c1y, float c2x, float c2y, float x2, float y2) override;
  void PathQuadraticBezierTo(float cx, float cy, float x2, float y2) override;

protected:
  void DoPathStroke(const IPattern& pattern, float thickness, const IStrokeOptions& options,
                    const IBlend* pBlend) override;
  void DoPathFill(const IPattern& pattern, const IFillOptions& options, const IBlend* pBlend) override;

public:
  void PathTransformSetMatrix(const IMatrix& m) override;
  void SetClipRegion(const IRECT& r) override;

  // Recreates the main framebuffer at the window's pixel size (GL context current).
  void ResizeDrawTarget() override;

  IBitmap LoadBitmap(const char* fileNameOrResID, int nStates = 1, bool framesAreHorizontal = false,
                     int targetScale = 0) override;
  using IGui::LoadBitmap;

  APIBitmap* LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale) override;
  APIBitmap* LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceSource location, const char* ext) override;
  APIBitmap* CreateAPIBitmap(int width, int height, float scale, double drawScale, bool cacheable = false) override;
  bool LoadAPIFont(const char* fontID, const PlatformFont& font) override;
  int GetAlphaChannelIndex() const override { return 3; }
  bool BitmapRowsFlipped() const override { return true; }
  float DoMeasureText(const IText& text, const char* str, IRECT& bounds) const override;
  void DoDrawText(const IText& text, const char* str, const IRECT& bounds, const IBlend* pBlend = nullptr) override;
  // Confines what the frame renders into the main framebuffer to the area (a GL scissor), so
  // that pixels outside every dirty area are neither shaded nor written.
  void BeginDrawArea(const IRECT& area) override;

  // --- Framebuffers ------------------------------------------------------------
  // Deletes a framebuffer, or queues it while a frame is being drawn (NanoVG may still refer to
  // it); the queue is emptied at the end of the frame.
  void DeleteFramebuffer(NVGLUframebuffer* pBuffer);
  void FlushDeletedFramebuffers();

  // --- Sizes -------------------------------------------------------------------
  // The NanoVG frame: the editor size times the draw scale, truncated.
  int FrameWidth() const;
  int FrameHeight() const;
  // The window in device pixels: the frame size times the screen scale, truncated.
  int WindowPixelWidth() const;
  int WindowPixelHeight() const;

  // Whether the window's drawing surface keeps its pixels from one frame to the next (drawn
  // single-buffered, or swapped by a copy). Then a frame copies only the areas it drew; otherwise
  // the whole main framebuffer. Set when the view is initialised from the surface's buffering
  // (single-buffered keeps); a platform that knows better overrides it afterwards.
  void SetWindowKeepsPixels(bool keeps) { mWindowKeepsPixels = keeps; }
  bool WindowKeepsPixels() const { return mWindowKeepsPixels; }

  // The next frame renders every area it draws, repeated or not, and presents the whole main
  // framebuffer: for a window whose pixels something other than this editor's own frames
  // disturbed (exposed, resized, drawn over).
  void RenderNextFrameWhole();
  // Whether the last frame changed what the window shows; when it did not, the platform need
  // not present (swap) at all.
  bool FrameChangedWindow() const { return mFrameChangedWindow; }
  // Between these, frames are drawn without the GL context made current up front: the
  // platform's ActivateGLContext is called the first time OpenGL is needed, so a frame whose
  // areas all repeat makes no GL call and no context switch at all. End says whether the
  // context was activated (the platform then presents and deactivates it).
  void BeginDeferredActivation();
  bool EndDeferredActivation();
  // Within deferred activation: activates the context now (true when it is current).
  bool ActivateForFrame();
  // NanoVG calls that reached OpenGL, and areas left as they were because their drawing
  // repeated, since the view was initialised.
  uint64_t RenderedDrawCalls() const { return mTap.RenderedCalls(); }
  uint64_t RepeatedAreasSkipped() const { return mRepeatedAreasSkipped; }

  bool IsInDraw() const { return mInDraw; }
  // True once ResizeDrawTarget has made the main framebuffer.
  bool HasMainFramebuffer() const { return mMainFrameBuffer != nullptr; }
  // Pixel size of the main framebuffer's image (0 x 0 without one).
  void GetMainFramebufferSize(int& width, int& height) const;
  int NFramebuffersToDelete();
  int NCachedBitmaps() { return mBitmapCache.Size(); }
  int NLiveBitmaps() const { return static_cast<int>(mLiveBitmaps.size()); }

  // The process-wide cache of font data that NanoVG's fonts read from (its reference count is
  // the number of live IGuiNanoVG objects).
  static StaticCache<FontData>& GetFontCache();

private:
  // Ends the NanoVG frame in progress: flushed normally, thrown away when it drew into a layer
  // whose framebuffer could not be made.
  void FinishNanoVGFrame();
  // Ends the NanoVG frame that holds the rest of the area being drawn: the area is rendered
  // (cleared first) unless its drawing repeats what the main framebuffer holds there.
  void FinishDrawArea();
  // At every NanoVG flush (see NanoVGFrameTap).
  bool ShouldRender(uint64_t callsHash, int calls) override;
  void BeforeTextureChange() override { ActivateForFrame(); }
  // Clears the area being drawn before its first rendering, once.
  void ClearPendingArea();
  // Binds the main framebuffer (the window when there is none) and begins a NanoVG frame the
  // size of the editor.
  void BeginMainNanoVGFrame();
  // With confine set, a frame in progress with an area to draw and the main framebuffer as the
  // target: the GL scissor limits rendering to that area, also through NanoVG's flushes.
  // Otherwise the scissor is off (layers, the copy to the window, work outside frames).
  void ConfineRendering(bool confine);
  // Copies the main framebuffer to the window: a plain framebuffer copy where the context has
  // one and the frame lands unshifted (only the areas drawn when the window kept the rest), else
  // the whole of it as a textured rectangle drawn through NanoVG onto the cleared window.
  void PresentMainFramebuffer();
  // The area in device pixels of the main framebuffer, clipped to it;
  // x and y from the bottom-left corner as GL counts them.
  void AreaToPixels(const IRECT& area, int& x, int& y, int& width, int& height) const;
  // Clears the bound framebuffer to transparent black (within the scissor when one is on).
  void ClearBound();
  // Sets NanoVG's text state for the style, finds the anchor point (x, y) in rect for the
  // alignment and replaces rect by the box the text covers there. False (rect all zero) when
  // NanoVG has no font of the style's name.
  bool PrepareNanoVGText(const IText& text, const char* str, IRECT& rect, double& x, double& y) const;
  void FreeDrawingResources();

private:
  bool mInDraw = false;
  Mutex mMutex;                             // guards mFBOStack
  std::vector<NVGLUframebuffer*> mFBOStack; // framebuffers whose deletion waits for the frame end
  StaticCache<APIBitmap> mBitmapCache;      // this editor's images (by name and scale)
  std::vector<Bitmap*> mLiveBitmaps;        // every bitmap made here that still exists
  NVGcontext* mVG = nullptr;
  NVGLUframebuffer* mMainFrameBuffer = nullptr;
  int mInitialFBO = 0;
  bool mDiscardingFrame = false; // the NanoVG frame draws into a failed layer
  IRECT mDrawArea;               // the area the frame loop is drawing
  bool mHasDrawArea = false;     // mDrawArea holds this frame's current area
  bool mWindowKeepsPixels = false;
  bool mWindowStale = true; // the window lacks what the main framebuffer holds
  // Repeated drawing: the tap sees every call, the records say what each area holds.
  NanoVGFrameTap mTap;
  RenderedAreas mRenderedAreas;
  bool mAreaClearPending = false;         // the area being drawn is not cleared yet
  bool mAreaMixed = false;                // the area's drawing was flushed in parts (layers)
  bool mFlushEndsArea = false;            // the coming flush holds the rest of the area
  bool mSkipRepeats = true;               // this frame may leave repeated areas as they are
  bool mRenderNextWhole = true;           // the next frame may not
  bool mFrameChangedWindow = false;       // the last frame changed the window
  std::vector<IRECT> mFrameRenderedAreas; // the areas this frame rendered
  bool mActivationDeferred = false;       // GL context activated on first need
  bool mGLActive = true;                  // GL calls reach this editor's context
  bool mActivatedForFrame = false;        // deferred activation happened
  uint64_t mRepeatedAreasSkipped = 0;
};

} // namespace gui
} // namespace plugkit
