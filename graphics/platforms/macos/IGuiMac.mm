// IGuiMac: the view's lifetime, the cursor, resizing, tooltips and the small platform queries.
// Dialogs, clipboard and URLs are in IGuiMacDialogs.mm, menus and text entry in IGuiMacMenus.mm.

#import "graphics/platforms/macos/IGuiMacView.h"

#include "graphics/platforms/macos/IGuiMac.h"

#include <CoreGraphics/CoreGraphics.h>
#include <CoreServices/CoreServices.h>

#include <cmath>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/macos/CoreTextFonts.h"
#include "graphics/nanovg/gl/GLLoader.h"

#if defined(GNUSTEP)
#import "StandinAppKit.h"

#include <GL/glx.h>
#endif

namespace plugkit {
namespace gui {

namespace {

IGuiView_vKorvelGravelstomp_aax* AsView(void* view) { return static_cast<IGuiView_vKorvelGravelstomp_aax*>(view); }

#if defined(GNUSTEP)
// GNUstep's contexts are GLX contexts: their entry points come from GLX. (On macOS the GL loader
// takes them from the OpenGL framework.)
void* LookUpGLX(const char* name)
{
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}
#endif

double MainDisplayHeight() { return static_cast<double>(CGDisplayPixelsHigh(CGMainDisplayID())); }

// Moves the cursor to a screen point (AppKit's bottom-left origin) without the move counting
// as mouse movement.
void WarpCursor(double sx, double sy)
{
  CGAssociateMouseAndMouseCursorPosition(false);
  CGWarpMouseCursorPosition(CGPointMake(sx, MainDisplayHeight() - sy));
  CGAssociateMouseAndMouseCursorPosition(true);
}

bool SystemIsAtLeast(int major, int minor)
{
  SInt32 sysMajor = 0, sysMinor = 0;
  if (Gestalt(gestaltSystemVersionMajor, &sysMajor) != noErr || Gestalt(gestaltSystemVersionMinor, &sysMinor) != noErr)
    return false;
  return sysMajor > major || (sysMajor == major && sysMinor >= minor);
}

} // namespace

IGuiMac::IGuiMac(IGuiEditorDelegate& delegate, int width, int height, int fps, float scale)
    : IGuiNanoVG(delegate, width, height, fps, scale)
{
  NSApplicationLoad();
  CoreTextFontCache().Retain();
}

IGuiMac::~IGuiMac()
{
  // The last graphics object empties the font cache.
  CoreTextFontCache().Release();
  TearDownView();
}

void IGuiMac::AttachPlatformView(const IRECT& r, void* pView)
{
  if (!mView || !pView)
    return;
  NSView* view = static_cast<NSView*>(pView);
  [view setFrame:ToScaledViewRect(r, GetDrawScale())];
  [AsView(mView) addSubview:view];
}

void IGuiMac::RemovePlatformView(void* pView)
{
  if (pView)
    [static_cast<NSView*>(pView) removeFromSuperview];
}

void IGuiMac::GetMouseLocation(float& x, float& y) const
{
  const NSPoint screen = [NSEvent mouseLocation];
  if (!mView)
  {
    x = static_cast<float>(screen.x);
    y = static_cast<float>(screen.y);
    return;
  }
  float vx = 0.f, vy = 0.f;
  ScreenPointToView(screen.x, screen.y, vx, vy);
  x = vx;
  y = vy;
}

void IGuiMac::RecordCursorPosition()
{
  const NSPoint screen = [NSEvent mouseLocation];
  mCursorLockX = std::round(screen.x);
  mCursorLockY = std::round(screen.y);
  float x = static_cast<float>(mCursorLockX), y = static_cast<float>(mCursorLockY);
  if (mView)
    ScreenPointToView(mCursorLockX, mCursorLockY, x, y);
  mCursorX = x;
  mCursorY = y;
}

void IGuiMac::HideMouseCursor(bool hide, bool lock)
{
  if (hide == mCursorHidden)
    return;
  mCursorHidden = hide;
  if (hide)
  {
    RecordCursorPosition();
    CGDisplayHideCursor(CGMainDisplayID());
    mCursorLock = lock;
  }
  else
  {
    float prevX = 0.f, prevY = 0.f;
    ApplyCursorLock(mCursorX, mCursorY, prevX, prevY);
    CGDisplayShowCursor(CGMainDisplayID());
    mCursorLock = false;
  }
}

void IGuiMac::ApplyCursorLock(float x, float y, float& prevX, float& prevY)
{
  if (mCursorHidden && mCursorLock && !mTabletInput)
  {
    WarpCursor(mCursorLockX, mCursorLockY);
    prevX = mCursorX;
    prevY = mCursorY;
    return;
  }
  mCursorX = prevX = x;
  mCursorY = prevY = y;
}

void IGuiMac::MoveMouseCursor(float x, float y)
{
  if (mTabletInput)
    return;
  double sx = x, sy = y;
  if (mView)
    ViewPointToScreen(x, y, sx, sy);
  WarpCursor(sx, sy);
  RecordCursorPosition();
}

void IGuiMac::WarpCursorToScreenPoint(double sx, double sy)
{
  WarpCursor(sx, sy);
  RecordCursorPosition();
}

void IGuiMac::ViewPointToScreen(float x, float y, double& sx, double& sy) const
{
  const float s = GetDrawScale();
  NSPoint p = NSMakePoint(x * s, y * s);
  if (!mView || ![AsView(mView) window])
  {
    sx = p.x;
    sy = p.y;
    return;
  }
  NSView* view = AsView(mView);
  p = [view convertPoint:p toView:nil];
  p = [[view window] convertBaseToScreen:p];
  sx = p.x;
  sy = p.y;
}

void IGuiMac::ScreenPointToView(double sx, double sy, float& x, float& y) const
{
  NSPoint p = NSMakePoint(sx, sy);
  NSView* view = AsView(mView);
  if (view && [view window])
  {
    p = [[view window] convertScreenToBase:p];
    p = [view convertPoint:p fromView:nil];
  }
  const float s = GetDrawScale();
  x = static_cast<float>(p.x) / s;
  y = static_cast<float>(p.y) / s;
}

void IGuiMac::ForceEndTextEntry()
{
  if (mView)
    [AsView(mView) endUserInput];
}

void* IGuiMac::OpenWindow(void* pParent)
{
  TearDownView();
  IGuiView_vKorvelGravelstomp_aax* view = [[IGuiView_vKorvelGravelstomp_aax alloc] initWithIGui:this];
  mView = view;
  mViewToken = std::make_shared<int>(0);
  // AppKit makes a context current before it has a drawable; GNUstep's GLX context needs the
  // view's window, so the view joins its parent first.
  if (pParent)
    [static_cast<NSView*>(pParent) addSubview:view];
  NSOpenGLContext* context = [view window] ? [view openGLContext] : nil;
  [context makeCurrentContext];
  [view setWantsLayer:YES];
  if (context)
  {
#if defined(GNUSTEP)
    plugkitSetGLLookUp(LookUpGLX);
#endif
    OnViewInitialized(context);
  }
  SetScreenScale(static_cast<float>([[NSScreen mainScreen] backingScaleFactor]));
  GetDelegate()->LayoutUI(this);
  UpdateTooltips();
  GetDelegate()->OnEditorOpened();
  return mView;
}

void IGuiMac::CloseWindow() { TearDownView(); }

void IGuiMac::TearDownView()
{
  if (!mView)
    return;
  IGuiView_vKorvelGravelstomp_aax* view = AsView(mView);
  if ([view window])
    [[view openGLContext] makeCurrentContext];
  [view removeAllToolTips];
  [view killTimer];
  // The colour panel outlives the editor: a later colour change must reach neither the
  // function (a control may hold itself in it) nor, once released, the view.
  [view endColorChoice];
  mTearingDown = true;
  [view removeFromSuperview];
  mTearingDown = false;
  // The host may still hold the view: from here on its events reach nothing.
  [view detachGraphics];
  [view release];
  mView = nullptr;
  mViewToken.reset();
  OnViewDestroyed();
}

void IGuiMac::UpdateTooltips()
{
  if (!mView)
    return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  IGuiView_vKorvelGravelstomp_aax* view = AsView(mView);
  [view removeAllToolTips];
  IControl* popup = GetPopupMenuControl();
  const bool popupShowing = popup && popup->GetValue() > 0.0;
  if (TooltipsEnabled() && !popupShowing)
  {
    ForAllControls([view](IControl* control) {
      if (!control->IsHidden() && !control->GetTargetRECT().Empty())
        [view registerToolTip:&control->GetTargetRECT()];
    });
  }
  [pool release];
}

void IGuiMac::PlatformResize(bool parentHasResized)
{
  (void)parentHasResized;
  if (mView)
  {
    [NSAnimationContext beginGrouping];
    [[NSAnimationContext currentContext] setDuration:0.0];
    const float s = GetDrawScale();
    [AsView(mView) setFrameSize:NSMakeSize(static_cast<int>(Width() * s), static_cast<int>(Height() * s))];
    [NSAnimationContext endGrouping];
  }
  UpdateTooltips();
}

bool IGuiMac::IsPlatformDarkMode() const
{
  if (!mView || !SystemIsAtLeast(10, 14))
    return false;
  return [[[AsView(mView) effectiveAppearance] name] isEqualToString:NSAppearanceNameDarkAqua];
}

int IGuiMac::GetSystemVersion()
{
  static const int version = [] {
    if (NSAppKitVersionNumber >= 1404.0)
      return 0x10B0;
    if (NSAppKitVersionNumber >= 1266.0)
      return 0x10A0;
    SInt32 v = 0x1040;
    if (Gestalt(gestaltSystemVersion, &v) != noErr)
      v = 0x1040;
    return static_cast<int>(v);
  }();
  return version;
}

void IGuiMac::CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length, const char* str)
{
  if (!mView)
    return;
  [AsView(mView) createTextEntry:paramIdx:&text:str:length:ToScaledViewRect(bounds, GetDrawScale())];
}

} // namespace gui
} // namespace plugkit

NSRect ToScaledViewRect(const plugkit::gui::IRECT& r, float scale)
{
  const double l = std::floor(r.L * scale), t = std::floor(r.T * scale);
  const double rr = std::ceil(r.R * scale), b = std::ceil(r.B * scale);
  return NSMakeRect(l, t, rr - l, b - t);
}

namespace plugkit {
namespace gui {

PlatformFontPtr IGuiMac::LoadPlatformFont(const char*, const char* fontName, ETextStyle style)
{
  return LoadCoreTextFontByName(fontName, style);
}

PlatformFontPtr IGuiMac::LoadPlatformFont(const char*, void* pData, int dataSize)
{
  return LoadCoreTextFontFromMemory(pData, dataSize);
}

PlatformFontPtr IGuiMac::LoadPlatformFont(const char*, const char* fileNameOrResID)
{
  return LoadCoreTextFontFromFile(fileNameOrResID, GetBundleIdentifier(), GetResourceSubPath());
}

void IGuiMac::CachePlatformFont(const char* fontID, const PlatformFont& font) { CacheCoreTextFont(fontID, font); }

} // namespace gui
} // namespace plugkit
