#include "tests/macos/support_runloop.h"

#import <Foundation/Foundation.h>

#include <unistd.h>

namespace plugkit {
namespace test {

void RunMainLoopFor(double seconds)
{
  RunMainLoopUntil([] { return false; }, seconds);
}

bool RunMainLoopUntil(const std::function<bool()>& done, double timeout)
{
  NSDate* end = [[NSDate alloc] initWithTimeIntervalSinceNow:timeout];
  bool finished = done();
  while (!finished && [end timeIntervalSinceNow] > 0)
  {
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSDate* until = [NSDate dateWithTimeIntervalSinceNow:0.005];
    // Returns at once when nothing is scheduled: then wait a little instead of spinning.
    if (![[NSRunLoop mainRunLoop] runMode:NSDefaultRunLoopMode beforeDate:until])
      usleep(1000);
    [pool release];
    finished = done();
  }
  [end release];
  return finished;
}

} // namespace test
} // namespace plugkit
