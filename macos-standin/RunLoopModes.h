#pragma once
// The run-loop modes the stand-in means by "common modes". GNUstep's NSRunLoop treats
// NSRunLoopCommonModes as one more mode name, so work meant for the common modes is added to
// each of these: the default mode, modal panels and event tracking (menus, drags).

#import <Foundation/Foundation.h>

namespace standin {

/** An autoreleased array of the mode names. */
NSArray* CommonModes();

} // namespace standin
