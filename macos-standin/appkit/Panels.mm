// Menus popped up at a point and panels shown without blocking: the AppKit forms GNUstep 0.29
// lacks, over the calls it has.

#import "StandinAppKitAdditions.h"

#include "StandinMenus.h"

#include "../RunLoopModes.h"

namespace {

std::function<void(NSMenu*)>& MenuTracking()
{
  static std::function<void(NSMenu*)> track;
  return track;
}

} // namespace

namespace standin {

void SetMenuTracking(std::function<void(NSMenu* menu)> track) { MenuTracking() = std::move(track); }

} // namespace standin

@implementation NSMenu (StandinPopUp)
- (BOOL)popUpMenuPositioningItem:(NSMenuItem*)item atLocation:(NSPoint)location inView:(NSView*)view
{
  if (MenuTracking())
  {
    // A copy: the test's function may install another while it runs.
    const std::function<void(NSMenu*)> track = MenuTracking();
    track(self);
    return YES;
  }
  [self popUpMenuPositionItem:item atLocation:location inView:view];
  return YES;
}
@end

// One pending panel: run modally when the run loop turns, then the function is called.
@interface StandinPanelRun : NSObject {
@public
  NSSavePanel* panel;
  StandinPanelCompletionFunc done;
  void* context;
  BOOL started;
}
- (void)run;
@end

@implementation StandinPanelRun
- (void)run
{
  // GNUstep keeps the delayed call in its other modes while it runs: the panel's own modal
  // loop would start it a second time.
  if (started)
    return;
  started = YES;
  [self retain];
  const NSInteger result = [panel runModal];
  if (done)
    done(result, context);
  [panel release];
  [self release];
}
@end

@implementation NSSavePanel (StandinCompletion)
- (void)beginWithCompletionFunction:(StandinPanelCompletionFunc)done context:(void*)context
{
  StandinPanelRun* run = [[StandinPanelRun alloc] init];
  run->panel = [self retain];
  run->done = done;
  run->context = context;
  [run performSelector:@selector(run) withObject:nil afterDelay:0 inModes:standin::CommonModes()];
  [run release];
}
@end

extern "C" {
int standinPanelsLinked = 1;
}
