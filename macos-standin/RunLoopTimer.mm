// Core Foundation run-loop timers over GNUstep's NSRunLoop: each scheduled CF timer drives one
// NSTimer on the main run loop. CFAbsoluteTime and NSDate share their reference date.

#include "CFObject.h"

#import <Foundation/Foundation.h>

#include "RunLoopModes.h"

namespace {

struct CFRunLoopTimer;

} // namespace

// The NSTimer's target: calls the CF timer while it is valid. The NSTimer holds the trampoline
// and the trampoline holds a reference to the CF timer, as a run loop holds its timers.
@interface StandinTimerTrampoline : NSObject {
@public
  CFRunLoopTimer* mTimer;
  NSTimer* mNSTimer;
  NSString* mMode;
}
- (void)schedule;
- (void)fire:(NSTimer*)timer;
@end

namespace {

struct CFRunLoopTimer final : StandinCFObject
{
  CFRunLoopTimer() : StandinCFObject(Kind::RunLoopTimer) {}
  ~CFRunLoopTimer() override
  {
    if (mContext.release)
      mContext.release(mContext.info);
  }
  CFAbsoluteTime mFireDate = 0;
  CFTimeInterval mInterval = 0;
  CFRunLoopTimerCallBack mCallout = nullptr;
  CFRunLoopTimerContext mContext{};
  std::atomic<bool> mValid{true};
  // Set from scheduling to invalidation; touched on the main thread only.
  StandinTimerTrampoline* mTrampoline = nil;
};

StandinCFObject sMainRunLoop(StandinCFObject::Kind::RunLoop, true);

CFRunLoopTimer* AsTimer(CFRunLoopTimerRef ref)
{
  return ref && ref->mKind == StandinCFObject::Kind::RunLoopTimer ? static_cast<CFRunLoopTimer*>(ref) : nullptr;
}

// Ends the NSTimer and lets the CF timer go. Main thread only.
void Unschedule(CFRunLoopTimer* timer)
{
  StandinTimerTrampoline* trampoline = timer->mTrampoline;
  if (!trampoline)
    return;
  timer->mTrampoline = nil;
  trampoline->mTimer = nullptr;
  [trampoline->mNSTimer invalidate];
  [trampoline->mNSTimer release];
  trampoline->mNSTimer = nil;
  [trampoline release];
  CFRelease(timer);
}

} // namespace

namespace standin {

NSArray* CommonModes()
{
  return
      [NSArray arrayWithObjects:NSDefaultRunLoopMode, @"NSModalPanelRunLoopMode", @"NSEventTrackingRunLoopMode", nil];
}

} // namespace standin

@implementation StandinTimerTrampoline
- (void)schedule
{
  CFRunLoopTimer* timer = mTimer;
  if (!timer || !timer->mValid)
  {
    // Invalidated before it reached the main thread.
    mTimer = nullptr;
    if (timer)
      CFRelease(timer);
    [mMode release];
    [self release];
    return;
  }
  timer->mTrampoline = self;
  NSDate* first = [NSDate dateWithTimeIntervalSinceReferenceDate:timer->mFireDate];
  mNSTimer = [[NSTimer alloc] initWithFireDate:first
                                      interval:timer->mInterval
                                        target:self
                                      selector:@selector(fire:)
                                      userInfo:nil
                                       repeats:timer->mInterval > 0 ? YES : NO];
  if ([mMode isEqual:NSRunLoopCommonModes])
  {
    NSArray* modes = standin::CommonModes(); // GCC's Objective-C++ has no for-in
    for (NSUInteger i = 0; i < [modes count]; ++i)
      [[NSRunLoop mainRunLoop] addTimer:mNSTimer forMode:[modes objectAtIndex:i]];
  }
  else
    [[NSRunLoop mainRunLoop] addTimer:mNSTimer forMode:mMode];
  [mMode release];
  mMode = nil;
}
- (void)fire:(NSTimer*)nsTimer
{
  (void)nsTimer;
  CFRunLoopTimer* timer = mTimer;
  if (!timer)
    return;
  if (!timer->mValid)
  {
    Unschedule(timer); // invalidated on another thread
    return;
  }
  CFRetain(timer); // the callout may invalidate and release it
  timer->mCallout(timer, timer->mContext.info);
  if (timer->mValid && timer->mInterval <= 0)
    CFRunLoopTimerInvalidate(timer);
  CFRelease(timer);
}
@end

extern "C" {

CFRunLoopRef CFRunLoopGetMain(void) { return &sMainRunLoop; }

CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef, CFAbsoluteTime fireDate, CFTimeInterval interval, CFOptionFlags,
                                       CFIndex, CFRunLoopTimerCallBack callout, CFRunLoopTimerContext* context)
{
  if (!callout)
    return nullptr;
  auto* timer = new CFRunLoopTimer;
  timer->mFireDate = fireDate;
  timer->mInterval = interval;
  timer->mCallout = callout;
  if (context)
  {
    // The timer holds its information as long as it lives, as CF does.
    timer->mContext = *context;
    if (context->retain)
      timer->mContext.info = const_cast<void*>(context->retain(context->info));
  }
  return timer;
}

void CFRunLoopAddTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef ref, CFStringRef mode)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  if (runLoop != &sMainRunLoop || !timer || !timer->mValid || timer->mTrampoline)
    return;
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  StandinTimerTrampoline* trampoline = [[StandinTimerTrampoline alloc] init];
  trampoline->mTimer = static_cast<CFRunLoopTimer*>(const_cast<void*>(CFRetain(timer)));
  trampoline->mMode = [(CFEqual(mode, kCFRunLoopCommonModes) ? NSRunLoopCommonModes : NSDefaultRunLoopMode) retain];
  if ([NSThread isMainThread])
    [trampoline schedule];
  else
    [trampoline performSelectorOnMainThread:@selector(schedule) withObject:nil waitUntilDone:NO];
  [pool release];
}

void CFRunLoopTimerInvalidate(CFRunLoopTimerRef ref)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  if (!timer || !timer->mValid)
    return;
  timer->mValid = false;
  if ([NSThread isMainThread])
  {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    Unschedule(timer);
    [pool release];
  }
  // Elsewhere the NSTimer's next firing finds the timer invalid and lets it go instead.
}

Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef ref)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  return timer && timer->mValid;
}

CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef ref)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  if (!timer)
    return 0;
  if (timer->mTrampoline && [NSThread isMainThread])
    return [[timer->mTrampoline->mNSTimer fireDate] timeIntervalSinceReferenceDate];
  return timer->mFireDate;
}

void CFRunLoopTimerGetContext(CFRunLoopTimerRef ref, CFRunLoopTimerContext* context)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  if (timer && context)
    *context = timer->mContext;
}

CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef ref)
{
  CFRunLoopTimer* timer = AsTimer(ref);
  return timer ? timer->mInterval : 0;
}

} // extern "C"
