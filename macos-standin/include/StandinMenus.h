#pragma once
// Test hook of the popped-up menu (popUpMenuPositioningItem:atLocation:inView: in
// StandinAppKitAdditions.h): a test plays the user, and the host, while a menu is up.

#import <AppKit/AppKit.h>

#include <functional>

namespace standin {

/** While set, a popped-up menu runs this instead of GNUstep's tracking; the function may choose
 * an item ([menu performActionForItemAtIndex:]) or return without choosing (dismissed). An
 * empty function restores the tracking. */
void SetMenuTracking(std::function<void(NSMenu* menu)> track);

} // namespace standin
