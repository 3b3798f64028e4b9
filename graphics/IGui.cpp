// The graphics context: construction and destruction, state, the base
// behaviour of the platform operations and the frame hooks.

#include "graphics/IGui.h"
#include "graphics/controls/IFPSDisplayControl.h"

#include <cmath>
#include <stdexcept>

#include "graphics/controls/IControl.h"
#include "graphics/GuiClock.h"
#include "graphics/IGuiCaches.h"

namespace plugkit {
namespace gui {

namespace {
int ValidSize(int units)
{
  if (units <= 0)
    throw std::invalid_argument("editor size must be positive");
  return units;
}

float ValidScale(float scale)
{
  // !(scale > 0) also rejects NaN, which fails every comparison, and isfinite rejects infinity.
  if (!(scale > 0.f) || !std::isfinite(scale))
    throw std::invalid_argument("draw scale must be positive and finite");
  return scale;
}
} // namespace

// If a validator throws, the body never runs and no destructor follows, so cache retains and
// releases stay paired. The scale range is half to twice the initial scale: 1.5 allows 0.75 to 3.
IGui::IGui(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale)
    : mWidth(ValidSize(width)),
      mHeight(ValidSize(height)),
      mFPS(fps),
      mDrawScale(ValidScale(scale)),
      mMinScale(scale / 2.f),
      mMaxScale(scale * 2.f),
      mDelegate(delegate)
{
  // Register with the shared caches: bitmap lock first, then the SVG lock,
  // released in reverse order.
  StaticCache<APIBitmap>& bitmaps = GetStaticBitmapCache();
  StaticCache<SVGHolder>& svgs = GetStaticSVGCache();
  // The process-wide bitmap cache, unless a backend calls SetBitmapStore.
  mBitmapStore = &bitmaps;
  ScopedLock bitmapLock(bitmaps.GetMutex());
  bitmaps.Retain();
  ScopedLock svgLock(svgs.GetMutex());
  svgs.Retain();
}

IGui::~IGui()
{
  // The cursor is not touched any more: the window is gone.
  mCursorHidden = false;
  // Cleared before the controls are deleted, so no captured entry points at a deleted control.
  mCapturedMap.clear();
  RemoveAllControls();

  StaticCache<APIBitmap>& bitmaps = GetStaticBitmapCache();
  StaticCache<SVGHolder>& svgs = GetStaticSVGCache();
  ScopedLock bitmapLock(bitmaps.GetMutex());
  bitmaps.Release();
  ScopedLock svgLock(svgs.GetMutex());
  svgs.Release();
}

void IGui::SetParamHighlight(int paramIdx, bool highlighted, int colour)
{
  // The walk includes the special controls and bubbles; a value index of 0 or more means the
  // control has a value bound to the parameter.
  ForAllControls([&](IControl* control) {
    if (control->ValueIndexOfParam(paramIdx) >= 0)
      control->SetParamHighlight(highlighted, colour);
  });
}

// --- Frames --------------------------------------------------------------------

void IGui::BeginFrame()
{
  // Frame timing feeds only the frame-rate display, and no frame has a time
  // without a drawing context.
  if (!mPerfDisplay || !HasDrawContext())
    return;
  // In seconds. The first timed frame measures from 0, the clock's start; frames at 1000 ms and
  // 1016 ms add 0.016 s.
  const double now = GuiClockMilliseconds() / 1000.0;
  // Only a frame-rate display takes the frame time, but the timestamp advances whatever control is
  // held.
  if (auto* display = dynamic_cast<IFPSDisplayControl*>(mPerfDisplay.get()))
    display->AddFrameTime(static_cast<float>(now - mPrevTimestamp));
  mPrevTimestamp = now;
}

void IGui::OnViewInitialized(void* pContext) { (void)pContext; }

void IGui::OnViewDestroyed() {}

void IGui::EndFrame() {}

void IGui::CompleteControlRegion(const IRECT& clip) { (void)clip; }

void IGui::UpdateLayer() {}

void IGui::PathSetWinding(bool clockwise) { (void)clockwise; }

// --- Platform base behaviour ---------------------------------------------------

void IGui::AttachPlatformView(const IRECT& r, void* pView)
{
  (void)r;
  (void)pView;
}

void IGui::RemovePlatformView(void* pView) { (void)pView; }

ECursor IGui::SetMouseCursor(ECursor cursorType)
{
  // The shape code is kept as an int, so it is cast back.
  const ECursor previous = static_cast<ECursor>(mCursorType);
  mCursorType = cursorType;
  return previous;
}

// Open whenever the platform layer reports a window handle.
bool IGui::WindowIsOpen() { return GetWindow() != nullptr; }

const char* IGui::GetPlatformName() const { return ""; }

bool IGui::RevealPathInFileManager(const char* path, bool select)
{
  (void)path;
  (void)select;
  // The base has no file manager, so it reports failure.
  return false;
}

void IGui::SetWinModuleHandle(void* pInstance) { (void)pInstance; }

void* IGui::GetWinModuleHandle() { return nullptr; }

const char* IGui::GetBundleIdentifier() const { return ""; }

bool IGui::ActivateGLContext() { return false; }

bool IGui::DeactivateGLContext() { return false; }

bool IGui::PlatformSupportsMultiTouch() const { return false; }

float IGui::GetPlatformWindowScale() const { return 1.f; }

void IGui::PlatformResize(bool parentHasResized) { (void)parentHasResized; }

void IGui::ResizeDrawTarget() {}

bool IGui::IsPlatformDarkMode() const { return false; }

void IGui::RegisterGestureType(int type)
{
  // A type already registered is ignored, so the list keeps the order of first registration
  // without duplicates.
  for (int t : mRegisteredGestures)
    if (t == type)
      return;
  mRegisteredGestures.push_back(type);
}

void IGui::NotifyAppearance(bool dark)
{
  // With no function set, the notification is dropped.
  if (mAppearanceChangedFunc)
    mAppearanceChangedFunc(dark ? 1 : 0);
}

} // namespace gui
} // namespace plugkit
