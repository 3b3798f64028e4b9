#import "tests/macos_view/support_view.h"

#include <unistd.h>

#include "macos-standin/RunLoopModes.h"
#include "tests/exit_threads/EndGNUstepXAtExit.h"

@implementation HostContentView
- (void)keyDown:(NSEvent*)event
{
  (void)event;
  ++keyDowns;
}
- (void)keyUp:(NSEvent*)event
{
  (void)event;
  ++keyUps;
}
@end

// Clicks the named button of the modal window, once, when it is up.
@interface ModalButtonClicker : NSObject {
@public
  NSString* title;
  void* beforeClick; // std::function<void()>, run once the panel is up, before the first click
                     // (untyped: GCC cannot encode a C++ class in the instance layout)
}
- (void)tick:(NSTimer*)timer;
@end

@implementation ModalButtonClicker
- (void)tick:(NSTimer*)timer
{
  (void)timer;
  NSWindow* modal = [NSApp modalWindow];
  if (!modal)
    return;
  if (auto* look = static_cast<std::function<void()>*>(beforeClick))
  {
    beforeClick = nullptr;
    (*look)();
    delete look;
  }
  NSMutableArray* pending = [NSMutableArray arrayWithObject:[modal contentView]];
  while ([pending count] > 0)
  {
    NSView* v = [pending objectAtIndex:0];
    [pending removeObjectAtIndex:0];
    if ([v isKindOfClass:[NSButton class]] && [[(NSButton*)v title] isEqualToString:title])
    {
      // Clicked again on the next tick should the panel not be in its modal session yet (GNUstep
      // reuses one alert panel); the caller stops the timer when the panel has answered.
      [(NSButton*)v performClick:nil];
      // GNUstep's modal loop looks at its stop request when an event arrives.
      [NSApp postEvent:[NSEvent otherEventWithType:NSApplicationDefined
                                          location:NSZeroPoint
                                     modifierFlags:0
                                         timestamp:0
                                      windowNumber:[modal windowNumber]
                                           context:nil
                                           subtype:0
                                             data1:0
                                             data2:0]
               atStart:NO];
      return;
    }
    [pending addObjectsFromArray:[v subviews]];
  }
}
- (void)dealloc
{
  [title release];
  delete static_cast<std::function<void()>*>(beforeClick);
  [super dealloc];
}
@end

namespace plugkit {
namespace gui {
namespace test {

ViewDelegate::ViewDelegate() : IGuiEditorDelegate(4)
{
  GetParam(0)->InitBool("Bool", false);
  GetParam(1)->InitInt("Int", 0, 0, 100);
  GetParam(2)->InitEnum("Enum", 0, {"a", "b", "c"});
  GetParam(3)->InitDouble("Double", 0.0, 0.0, 1.0, 0.01);
  mMakeGraphicsFunc = [this]() -> IEditorView* { return new IGuiMac(*this, 800, 400, 60, drawScale); };
  mLayoutFunc = [this](IGui* g) {
    g->AttachPanelBackground(IPattern(IColor(255, 0, 0, 255)));
    control = new RecordingControl(IRECT(100.f, 100.f, 300.f, 200.f));
    g->AttachControl(control);
  };
}

void ViewTest::SetUp()
{
  // The editor's GLX contexts leave Mesa's threads running until X closes.
  plugkit::test::EndGNUstepXConnectionAtExit();
  mPool = [[NSAutoreleasePool alloc] init];
  [NSApplication sharedApplication];
  mWindow = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, 1600, 800)
                                        styleMask:NSBorderlessWindowMask
                                          backing:NSBackingStoreBuffered
                                            defer:NO];
  mHost = [[HostContentView alloc] initWithFrame:NSMakeRect(0, 0, 1600, 800)];
  [mWindow setContentView:mHost];
  [mWindow orderFront:nil];
}

void ViewTest::TearDown()
{
  mDelegate.CloseWindow();
  [mWindow orderOut:nil];
  [mHost release];
  [mWindow release];
  [mPool release];
}

IGuiMac* ViewTest::OpenEditor(float drawScale)
{
  mDelegate.drawScale = drawScale;
  mDelegate.OpenWindow(mHost);
  return static_cast<IGuiMac*>(mDelegate.GetUI());
}

IGuiView_vKorvelGravelstomp_aax* ViewTest::View() const
{
  IGui* g = mDelegate.GetUI();
  return g ? static_cast<IGuiView_vKorvelGravelstomp_aax*>(g->GetWindow()) : nil;
}

NSEvent* ViewTest::Mouse(NSEventType type, float x, float y, int clicks, NSUInteger flags, float deltaY)
{
  IGuiView_vKorvelGravelstomp_aax* view = View();
  const float s = mDelegate.GetUI()->GetDrawScale();
  const NSPoint inWindow = [view convertPoint:NSMakePoint(x * s, y * s) toView:nil];
  if (type == NSMouseEntered || type == NSMouseExited)
    return [NSEvent enterExitEventWithType:type
                                  location:inWindow
                             modifierFlags:flags
                                 timestamp:0
                              windowNumber:[mWindow windowNumber]
                                   context:nil
                               eventNumber:0
                            trackingNumber:0
                                  userData:NULL];
  return [NSEvent mouseEventWithType:type
                            location:inWindow
                       modifierFlags:flags
                           timestamp:0
                        windowNumber:[mWindow windowNumber]
                             context:nil
                         eventNumber:0
                          clickCount:clicks
                            pressure:1.f
                        buttonNumber:0
                              deltaX:0
                              deltaY:deltaY
                              deltaZ:0];
}

NSEvent* ViewTest::Key(NSEventType type, unsigned short keyCode, NSString* chars, NSUInteger flags)
{
  return [NSEvent keyEventWithType:type
                          location:NSZeroPoint
                     modifierFlags:flags
                         timestamp:0
                      windowNumber:[mWindow windowNumber]
                           context:nil
                        characters:chars
       charactersIgnoringModifiers:chars
                         isARepeat:NO
                           keyCode:keyCode];
}

bool RunUntil(const std::function<bool()>& done, double timeout)
{
  NSDate* end = [NSDate dateWithTimeIntervalSinceNow:timeout];
  bool finished = done();
  while (!finished && [end timeIntervalSinceNow] > 0)
  {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    if (![[NSRunLoop mainRunLoop] runMode:NSDefaultRunLoopMode beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.005]])
      usleep(1000);
    [pool release];
    finished = done();
  }
  return finished;
}

NSTimer* ClickModalButtonLater(NSString* title, std::function<void()> beforeClick)
{
  ModalButtonClicker* clicker = [[ModalButtonClicker alloc] init];
  clicker->title = [title retain];
  if (beforeClick)
    clicker->beforeClick = new std::function<void()>(std::move(beforeClick));
  NSTimer* timer = [NSTimer timerWithTimeInterval:0.05
                                           target:clicker
                                         selector:@selector(tick:)
                                         userInfo:nil
                                          repeats:YES];
  NSArray* modes = standin::CommonModes();
  for (NSUInteger i = 0; i < [modes count]; ++i)
    [[NSRunLoop currentRunLoop] addTimer:timer forMode:[modes objectAtIndex:i]];
  [clicker release];
  return timer;
}

} // namespace test
} // namespace gui
} // namespace plugkit
