#pragma once
// AppKit functions GNUstep 0.29 does not declare.

#import <AppKit/AppKit.h>

/** Makes sure the shared application exists so AppKit can be used from a plug-in inside a host
 * that is no Cocoa program. Always YES once the application object is there. */
extern "C" BOOL NSApplicationLoad(void);
