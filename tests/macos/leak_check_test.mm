// Leaks one object of ours on purpose. Disabled: only the ctests that check that the GNUstep
// programs' leak check still reports such an object run it (leak_is_reported.py).

#import <Foundation/Foundation.h>

#include <gtest/gtest.h>

namespace {

// Out of line, so that the object's allocation names this frame.
__attribute__((noinline)) void LeakOneFormatterOfOurs()
{
  NSNumberFormatter* formatter = [[NSNumberFormatter alloc] init];
  [formatter setMinimumFractionDigits:2];
}

} // namespace

TEST(LeakCheck, DISABLED_LeaksOneObjectOfOurs) { LeakOneFormatterOfOurs(); }
