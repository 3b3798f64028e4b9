/*
 * Runs the NanoVG editor on the headless GL context. Open makes the context at the editor's pixel
 * size and starts the view, and OpenWindow adds the platform's opening steps around it. Tick and
 * DrawFrame make the context current before drawing. Close and CloseWindow do their teardown with
 * the context current and return early when no view is open. Fonts are copied from memory or from
 * resources into HeadlessFont objects that share the optional request counter.
 */
#include "graphics/platforms/headless/IGuiHeadless.h"

#include "graphics/platforms/headless/HeadlessFont.h"

namespace plugkit {
namespace gui {

IGuiHeadless::~IGuiHeadless() { Close(); }

bool IGuiHeadless::Open()
{
  // A second Open does nothing and reports success.
  if (mViewOpen)
    return true;
  if (!mGL.Create(WindowPixelWidth(), WindowPixelHeight()))
    return false;
  // The view is initialised on the context that Create left current, then the draw target is sized
  // to match.
  OnViewInitialized(nullptr);
  ResizeDrawTarget();
  mViewOpen = true;
  return GetDrawContext() != nullptr;
}

void IGuiHeadless::Close()
{
  if (!mViewOpen)
    return;
  mGL.MakeCurrent();
  OnViewDestroyed();
  mGL.Destroy();
  mViewOpen = false;
}

void* IGuiHeadless::OpenWindow(void* parent)
{
  (void)parent;
  if (!Open())
    return nullptr;
  SetScreenScale(mWindowScale);
  mDelegate.LayoutUI(this);
  SetAllControlsDirty();
  mDelegate.OnEditorOpened();
  SetPlatformContext(this);
  return GetWindow();
}

void IGuiHeadless::CloseWindow()
{
  if (!mViewOpen)
    return;
  mGL.MakeCurrent();
  RemoveAllControls();
  Close();
  SetPlatformContext(nullptr);
}

bool IGuiHeadless::Tick(IRECTList* drawn)
{
  IRECTList rects;
  // IsDirty collects the dirty areas; nothing is drawn when it finds none.
  if (!IsDirty(rects))
    return false;
  // Controls are marked clean before the draw, in the same order a platform layer uses.
  SetAllControlsClean();
  mGL.MakeCurrent();
  DrawDirtyRects(rects);
  if (drawn)
  {
    drawn->Clear();
    for (int i = 0; i < rects.Size(); ++i)
      drawn->Add(rects.Get(i));
  }
  return true;
}

void IGuiHeadless::SetScales(float drawScale, float screenScale)
{
  Resize(mWidth, mHeight, drawScale, true);
  SetScreenScale(screenScale);
}

void IGuiHeadless::DrawFrame(const std::function<void()>& draw)
{
  mGL.MakeCurrent();
  BeginFrame();
  // As the frame loop does before each control: the whole editor is the clip.
  PathTransformReset(true);
  PathClear();
  SetClipRECT(GetBounds());
  SetClipRegion(GetBounds());
  draw();
  EndFrame();
}

void IGuiHeadless::FollowEditorSize()
{
  // Resizes only when the pixel size has changed, so repeated calls never recreate the surface or
  // window.
  if (mGL.IsValid() && (mGL.Width() != WindowPixelWidth() || mGL.Height() != WindowPixelHeight()))
    mGL.Resize(WindowPixelWidth(), WindowPixelHeight());
}

void IGuiHeadless::ResizeDrawTarget()
{
  FollowEditorSize();
  IGuiNanoVG::ResizeDrawTarget();
}

PlatformFontPtr IGuiHeadless::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  (void)fontID;
  // Null or empty data gives no font.
  if (!pData || dataSize <= 0)
    return nullptr;
  const unsigned char* p = static_cast<const unsigned char*>(pData);
  // The bytes are copied, so the caller's buffer need not outlive the font.
  return std::make_unique<HeadlessFont>(std::vector<unsigned char>(p, p + dataSize), mFontDataCounter);
}

PlatformFontPtr IGuiHeadless::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  (void)fontID;
  // As a platform layer does: the name is looked up as a "ttf" resource or a file.
  const RawBitmapData data = LoadResource(fileNameOrResID, "ttf");
  // A missing or empty resource gives no font.
  if (data.GetSize() <= 0)
    return nullptr;
  return std::make_unique<HeadlessFont>(std::vector<unsigned char>(data.Get(), data.Get() + data.GetSize()),
                                        mFontDataCounter);
}

} // namespace gui
} // namespace plugkit
