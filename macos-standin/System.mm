// The system calls of the stand-in: version query, application start-up and the main queue.

#include <CoreServices/CoreServices.h>
#include <dispatch/dispatch.h>

#include <deque>
#include <mutex>
#include <utility>

#import "StandinAppKit.h"
#import "StandinAppKitAdditions.h"

#include "RunLoopModes.h"

extern "C" OSErr Gestalt(OSType selector, SInt32* response)
{
  if (!response)
    return gestaltUndefSelectorErr;
  switch (selector)
  {
    case gestaltSystemVersion: *response = 0x1096; return noErr; // BCD; each digit stops at 9
    case gestaltSystemVersionMajor: *response = 10; return noErr;
    case gestaltSystemVersionMinor: *response = 14; return noErr;
    case gestaltSystemVersionBugFix: *response = 6; return noErr;
    default: return gestaltUndefSelectorErr;
  }
}

extern "C" BOOL NSApplicationLoad(void)
{
  // The AppKit additions are categories only: referencing them keeps them in the link.
  StandinKeepAppKitAdditions();
  [NSApplication sharedApplication];
  return NSApp != nil;
}

// The main queue: calls in arrival order, run by one drain on a later turn of the main run
// loop (in the common modes, so a tracked menu or a modal panel does not hold them back).
// Never at once, not even when queued on the main thread: work queued from a call runs after
// the caller has returned, as with libdispatch.
namespace {

struct MainQueue
{
  std::mutex lock;
  std::deque<std::pair<dispatch_function_t, void*>> calls;
  bool drainPosted = false;
};

MainQueue& Queue()
{
  static MainQueue* queue = new MainQueue; // outlives static destruction: a late call is ignored
  return *queue;
}

} // namespace

@interface StandinMainQueueDrain : NSObject
+ (void)drain;
+ (void)post;
@end

@implementation StandinMainQueueDrain
+ (void)drain
{
  std::deque<std::pair<dispatch_function_t, void*>> calls;
  {
    std::lock_guard<std::mutex> guard(Queue().lock);
    calls.swap(Queue().calls);
    Queue().drainPosted = false;
  }
  for (const auto& call : calls)
    call.first(call.second);
}
+ (void)post
{
  // From the main thread the run loop takes the request itself; from another thread it is
  // handed over (and GNUstep would run a request from the main thread at once).
  if ([NSThread isMainThread])
    [[NSRunLoop mainRunLoop] performSelector:@selector(drain)
                                      target:self
                                    argument:nil
                                       order:0
                                       modes:standin::CommonModes()];
  else
    [self performSelectorOnMainThread:@selector(drain) withObject:nil waitUntilDone:NO modes:standin::CommonModes()];
}
@end

extern "C" dispatch_queue_t dispatch_get_main_queue(void)
{
  static int sMainQueueTag;
  return reinterpret_cast<dispatch_queue_t>(&sMainQueueTag);
}

extern "C" void dispatch_async_f(dispatch_queue_t queue, void* context, dispatch_function_t work)
{
  if (!work || queue != dispatch_get_main_queue())
    return;
  bool post = false;
  {
    std::lock_guard<std::mutex> guard(Queue().lock);
    Queue().calls.emplace_back(work, context);
    post = !Queue().drainPosted;
    Queue().drainPosted = true;
  }
  if (!post)
    return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  [StandinMainQueueDrain post];
  [pool release];
}
