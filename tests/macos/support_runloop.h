#pragma once
// Turning the main run loop from C++ tests (GNUstep's NSRunLoop), each turn in its own
// autorelease pool.

#include <functional>

namespace plugkit {
namespace test {

/** Runs the main run loop for about this many seconds. */
void RunMainLoopFor(double seconds);
/** Runs the main run loop until done() is true or timeout seconds have passed; done()'s last
 * answer. */
bool RunMainLoopUntil(const std::function<bool()>& done, double timeout);

} // namespace test
} // namespace plugkit
