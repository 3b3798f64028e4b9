// The editor's OpenGL view: creation, pixel format, redraw timer and render step, window and
// scale changes, removal and deallocation.

#import "graphics/platforms/macos/IGuiMacView.h"

#include "graphics/platforms/macos/IGuiMac.h"
#if defined(GNUSTEP)
#include "macos-standin/RunLoopModes.h"
#endif

using plugkit::gui::IGuiMac;
using plugkit::gui::IRECTList;

namespace {

int sDeallocationsDuringRemoval = 0;

// Accelerated, no recovery, double buffer, alpha 8, colour 24, depth 0, stencil 8, the legacy
// (OpenGL 2) profile that the NanoVG backend draws with.
const uint32_t kPixelFormatAttributes[] = {
    73, 72, 5, 11, 8, 8, 24, 12, 0, 13, 8, NSOpenGLPFAOpenGLProfile, NSOpenGLProfileVersionLegacy, 0};

} // namespace

@implementation IGuiView_vKorvelGravelstomp_aax

- (id)initWithIGui:(void*)owner
{
  IGuiMac* graphics = static_cast<IGuiMac*>(owner);
  const float s = graphics->GetDrawScale();
  const NSRect frame =
      NSMakeRect(0, 0, static_cast<int>(graphics->Width() * s), static_cast<int>(graphics->Height() * s));
  NSOpenGLPixelFormat* format =
      [[NSOpenGLPixelFormat alloc] initWithAttributes:reinterpret_cast<NSOpenGLPixelFormatAttribute*>(
                                                          const_cast<uint32_t*>(kPixelFormatAttributes))];
  // GNUstep makes the view's context from this format once the view is in a window.
  self = [super initWithFrame:frame pixelFormat:format];
  [format release];
  if (!self)
    return nil;
  mGraphics = graphics;
  mDirtyRects = new IRECTList();
  mColorPickerFunc = new plugkit::gui::IColorPickerHandlerFunc();
  mMouseOutDuringDrag = NO;
  [self setWantsLayer:YES];
  [[self layer] setOpaque:YES];
  [self setLayerContentsRedrawPolicy:NSViewLayerContentsRedrawDuringViewResize];
  [self registerForDraggedTypes:[NSArray arrayWithObject:NSFilenamesPboardType]];
  [self setWantsBestResolutionOpenGLSurface:YES];
  return self;
}

- (void)detachGraphics
{
  mGraphics = nullptr;
}

- (void)prepareOpenGL
{
  [super prepareOpenGL];
  [[self openGLContext] makeCurrentContext];
#if !defined(GNUSTEP)
  // Buffer swaps wait for the display refresh.
  const GLint swapInterval = 1;
  [[self openGLContext] setValues:&swapInterval forParameter:NSOpenGLCPSwapInterval];
#endif
  // GNUstep's GLX context raises for the swap-interval parameter (and GCC's Objective-C++
  // cannot catch it); there the timer alone paces the frames.
  [self setTimer];
}

- (void)setTimer
{
  if (mTimer || !mGraphics)
    return;
  const double interval = 1.0 / static_cast<double>(Owner(mGraphics)->FPS());
  mTimer = [NSTimer timerWithTimeInterval:interval target:self selector:@selector(onTimer:) userInfo:nil repeats:YES];
#if defined(GNUSTEP)
  // GNUstep's run loop takes the common modes as one more mode name: each of them instead.
  NSArray* modes = standin::CommonModes();
  for (NSUInteger i = 0; i < [modes count]; ++i)
    [[NSRunLoop currentRunLoop] addTimer:mTimer forMode:[modes objectAtIndex:i]];
#else
  [[NSRunLoop currentRunLoop] addTimer:mTimer forMode:NSRunLoopCommonModes];
#endif
}

- (void)killTimer
{
  [mTimer invalidate];
  mTimer = nil;
}

- (BOOL)timerRunning
{
  return mTimer != nil;
}

- (void)onTimer:(NSTimer*)timer
{
  (void)timer;
  [self render];
}

- (void)render
{
  if (!mGraphics)
    return;
  DirtyRects(mDirtyRects).Clear();
  if (!Owner(mGraphics)->IsDirty(DirtyRects(mDirtyRects)))
    return;
  Owner(mGraphics)->SetAllControlsClean();
  [[self openGLContext] makeCurrentContext];
  Owner(mGraphics)->DrawDirtyRects(DirtyRects(mDirtyRects));
  [[self openGLContext] flushBuffer];
}

- (void)drawRect:(NSRect)rect
{
  (void)rect;
}

- (BOOL)isOpaque
{
  return mGraphics ? YES : NO;
}

- (BOOL)isFlipped
{
  return YES;
}

- (BOOL)acceptsFirstResponder
{
  return YES;
}

- (BOOL)acceptsFirstMouse:(NSEvent*)event
{
  (void)event;
  return YES;
}

- (void)viewDidMoveToWindow
{
  NSWindow* window = [self window];
  if (!window)
    return;
  [window makeFirstResponder:self];
  [window setAcceptsMouseMovedEvents:YES];
  if (mGraphics)
    Owner(mGraphics)->SetScreenScale(static_cast<float>([window backingScaleFactor]));
}

// AppKit sends this, without argument, when the window's backing scale changes (the window
// moved to a screen of another resolution). The layer draws at the backing scale.
- (void)viewDidChangeBackingProperties
{
  NSWindow* window = [self window];
  if (!window)
    return;
  const double scale = [window backingScaleFactor];
  if (mGraphics && static_cast<float>(scale) != Owner(mGraphics)->GetScreenScale())
    Owner(mGraphics)->SetScreenScale(static_cast<float>(scale));
  [[self layer] setContentsScale:scale];
}

- (void)viewDidChangeBackingProperties:(NSNotification*)notification
{
  (void)notification;
  [self viewDidChangeBackingProperties];
}

- (void)viewDidChangeEffectiveAppearance
{
  if (!mGraphics)
    return;
  const bool dark = [[[self effectiveAppearance] name] isEqualToString:NSAppearanceNameDarkAqua];
  Owner(mGraphics)->NotifyAppearance(dark);
}

- (void*)getCGContextRef
{
  NSGraphicsContext* current = [NSGraphicsContext currentContext];
  void* port = [current graphicsPort];
  NSGraphicsContext* flipped = [NSGraphicsContext graphicsContextWithGraphicsPort:port flipped:YES];
  return [flipped graphicsPort];
}

- (void)removeFromSuperview
{
  // Only a removal from a parent closes the editor: GNUstep's addSubview: sends this to a view
  // that has no parent yet.
  if (![self superview])
  {
    [super removeFromSuperview];
    return;
  }
  // A host removal closes the editor through the delegate, which releases this view while the
  // removal is still running: it stays alive until the removal has returned.
  [self retain];
  ++mRemovalDepth;
  if (mTextFieldView)
    [self endUserInput];
  // A removal the graphics object makes itself (closing, replacing the view, its destructor)
  // must not ask the delegate to close: that would close or delete the object under its feet.
  if (mGraphics && !Owner(mGraphics)->IsTearingDownView())
    Owner(mGraphics)->GetDelegate()->CloseWindow();
  [super removeFromSuperview];
  --mRemovalDepth;
  [self release];
}

- (void)dealloc
{
  if (mRemovalDepth > 0)
    ++sDeallocationsDuringRemoval;
  // Closes the shared colour panel only while this view holds it.
  [self endColorChoice];
  delete &ColorPickerFunc(mColorPickerFunc);
  mColorPickerFunc = nullptr;
  [mMoveCursor release];
  [mTrackingArea release];
  [[NSNotificationCenter defaultCenter] removeObserver:self];
  delete &DirtyRects(mDirtyRects);
  [super dealloc];
}

+ (int)deallocationsDuringRemoval
{
  return sDeallocationsDuringRemoval;
}

@end
