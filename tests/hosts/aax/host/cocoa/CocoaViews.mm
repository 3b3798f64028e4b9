#import <AppKit/AppKit.h>

#include "tests/hosts/aax/host/cocoa/CocoaViews.h"

#include <GL/gl.h>
#include <X11/Xlib.h>

#include <objc/runtime.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "tests/exit_threads/EndGNUstepXAtExit.h"
#include "tests/hosts/aax/host/NativeViews.h"

namespace aaxhost {
namespace cocoa {

namespace {

void* MakeParent(const char* title)
{
  [NSApplication sharedApplication];
  NSWindow* window = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, 1200, 700)
                                                 styleMask:NSBorderlessWindowMask
                                                   backing:NSBackingStoreBuffered
                                                     defer:NO];
  [window setTitle:[NSString stringWithUTF8String:title ? title : ""]];
  [window setReleasedWhenClosed:NO];
  [window orderFront:nil];
  return [window contentView];
}

void DestroyParent(void* view)
{
  if (!view)
    return;
  NSWindow* window = [static_cast<NSView*>(view) window];
  [window orderOut:nil];
  [window release];
}

NSEvent* MouseEvent(NSView* view, NSEventType type, double x, double y)
{
  const NSPoint inWindow = [view convertPoint:NSMakePoint(x, y) toView:nil];
  return [NSEvent mouseEventWithType:type
                            location:inWindow
                       modifierFlags:0
                           timestamp:0
                        windowNumber:[[view window] windowNumber]
                             context:nil
                         eventNumber:0
                          clickCount:1
                            pressure:1.f
                        buttonNumber:0
                              deltaX:0
                              deltaY:0
                              deltaZ:0];
}

// Puts the X pointer where a synthesised event says the mouse is: the editor asks the system
// for the pointer's place when it locks the cursor for a drag, as a Mac's does.
void MovePointerTo(NSView* view, double x, double y)
{
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return;
  const NSPoint screen = [[view window] convertBaseToScreen:[view convertPoint:NSMakePoint(x, y) toView:nil]];
  const int rootHeight = DisplayHeight(display, DefaultScreen(display));
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, static_cast<int>(screen.x),
               rootHeight - static_cast<int>(screen.y));
  XSync(display, False);
  XCloseDisplay(display);
}

} // namespace

AutoreleasePool::AutoreleasePool() : mPool([[NSAutoreleasePool alloc] init]) {}

AutoreleasePool::~AutoreleasePool() { [static_cast<NSAutoreleasePool*>(mPool) release]; }

void UseCocoaViews()
{
  // The editors' GLX contexts leave Mesa's threads running until X closes. Asked before the
  // module loads, so that the module's own exit work still finds X open.
  plugkit::test::EndGNUstepXConnectionAtExit();
  NativeViewMaker maker;
  maker.make = MakeParent;
  maker.destroy = DestroyParent;
  SetNativeViewMaker(maker);
}

bool RunLoopUntil(bool (*done)(void* context), void* context, double timeout)
{
  NSDate* end = [NSDate dateWithTimeIntervalSinceNow:timeout];
  bool finished = done(context);
  while (!finished && [end timeIntervalSinceNow] > 0)
  {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    [[NSRunLoop mainRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.005]];
    [pool release];
    finished = done(context);
  }
  return finished;
}

namespace {

// The trampoline's own fire: (the original implementation) and what the recorder counts.
typedef void (*FireFunc)(id self, SEL selector, NSTimer* timer);
FireFunc sOriginalFire = nullptr;
double sRecordedInterval = 0.0;
std::atomic<int> sTicks{0};
std::atomic<int> sTicksOffMain{0};

void RecordingFire(id self, SEL selector, NSTimer* timer)
{
  if (std::fabs([timer timeInterval] - sRecordedInterval) < 1e-9)
  {
    ++sTicks;
    if (![NSThread isMainThread])
      ++sTicksOffMain;
  }
  sOriginalFire(self, selector, timer);
}

} // namespace

bool RecordRunLoopTimerTicks(double intervalMs)
{
  sRecordedInterval = intervalMs / 1000.0;
  sTicks = 0;
  sTicksOffMain = 0;
  if (sOriginalFire)
    return true;
  Class trampoline = objc_getClass("StandinTimerTrampoline");
  Method fire = trampoline ? class_getInstanceMethod(trampoline, sel_registerName("fire:")) : nullptr;
  if (!fire)
    return false;
  // Through the generic function type: the runtime keeps implementations as variadic functions.
  using AnyFunc = void (*)();
  const IMP recording = reinterpret_cast<IMP>(reinterpret_cast<AnyFunc>(RecordingFire));
  sOriginalFire = reinterpret_cast<FireFunc>(reinterpret_cast<AnyFunc>(method_setImplementation(fire, recording)));
  return true;
}

int RecordedTicks() { return sTicks.load(); }

int RecordedTicksOffMainThread() { return sTicksOffMain.load(); }

void* EditorView(void* parent)
{
  NSArray* subviews = parent ? [static_cast<NSView*>(parent) subviews] : nil;
  return [subviews count] > 0 ? [subviews objectAtIndex:0] : nullptr;
}

bool ParentIsEmpty(void* parent) { return EditorView(parent) == nullptr; }

void ViewSize(void* view, double& width, double& height)
{
  const NSRect frame = view ? [static_cast<NSView*>(view) frame] : NSZeroRect;
  width = frame.size.width;
  height = frame.size.height;
}

void Drag(void* view, double fromX, double fromY, double toX, double toY, int steps)
{
  NSView* v = static_cast<NSView*>(view);
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  MovePointerTo(v, fromX, fromY);
  [v mouseDown:MouseEvent(v, NSLeftMouseDown, fromX, fromY)];
  for (int i = 1; i <= steps; ++i)
  {
    const double t = static_cast<double>(i) / steps;
    [v mouseDragged:MouseEvent(v, NSLeftMouseDragged, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t)];
  }
  [v mouseUp:MouseEvent(v, NSLeftMouseUp, toX, toY)];
  [pool release];
}

int ViewPixels::CountNotLike(int x0, int y0) const
{
  if (!read || x0 < 0 || y0 < 0 || x0 >= width || y0 >= height)
    return 0;
  const unsigned char* reference = &rgba[(static_cast<size_t>(y0) * width + x0) * 4];
  int n = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    n += std::memcmp(&rgba[i], reference, 3) != 0 ? 1 : 0;
  return n;
}

ViewPixels ReadPixels(void* view)
{
  ViewPixels pixels;
  NSOpenGLView* v = static_cast<NSOpenGLView*>(view);
  if (!v || ![v isKindOfClass:[NSOpenGLView class]] || ![v window])
    return pixels;
  const NSRect frame = [v frame];
  pixels.width = static_cast<int>(frame.size.width);
  pixels.height = static_cast<int>(frame.size.height);
  [[v openGLContext] makeCurrentContext];
  std::vector<unsigned char> bottomUp(static_cast<size_t>(pixels.width) * pixels.height * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, pixels.width, pixels.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  pixels.read = glGetError() == GL_NO_ERROR;
  pixels.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(pixels.width) * 4;
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(&bottomUp[static_cast<size_t>(pixels.height - 1 - y) * row], row, &pixels.rgba[y * row]);
  return pixels;
}

} // namespace cocoa
} // namespace aaxhost
