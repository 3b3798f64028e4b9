// The system calls of the stand-in: version query, application start-up and the main queue.

#include <CoreServices/CoreServices.h>
#include <dispatch/dispatch.h>

#import "StandinAppKit.h"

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
  [NSApplication sharedApplication];
  return NSApp != nil;
}

// One queued call, performed on the main thread and then released.
@interface StandinMainQueueCall : NSObject {
  void* mContext;
  dispatch_function_t mWork;
}
- (id)initWithWork:(dispatch_function_t)work context:(void*)context;
- (void)run;
@end

@implementation StandinMainQueueCall
- (id)initWithWork:(dispatch_function_t)work context:(void*)context
{
  if ((self = [super init]))
  {
    mWork = work;
    mContext = context;
  }
  return self;
}
- (void)run
{
  mWork(mContext);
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
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  StandinMainQueueCall* call = [[StandinMainQueueCall alloc] initWithWork:work context:context];
  // Never waits, even on the main thread: the call runs on a later turn of the run loop, in the
  // common modes so a tracked menu or a modal panel does not hold it back.
  [call performSelectorOnMainThread:@selector(run)
                         withObject:nil
                      waitUntilDone:NO
                              modes:[NSArray arrayWithObject:NSRunLoopCommonModes]];
  [call release];
  [pool release];
}
