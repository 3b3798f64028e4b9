#pragma once
// Stand-in for the Core Graphics calls the macOS layer makes: geometry types, data providers and
// fonts over file or memory bytes, and the display and cursor calls, which are recorded (see
// StandinDisplay.h) instead of moving the pointer of the X server.

#include <CoreFoundation/CoreFoundation.h>

#ifdef __OBJC__
#import <Foundation/NSObjCRuntime.h> // GNUstep's CGFloat
#else
typedef double CGFloat;
#endif

#include <cstddef>
#include <cstdint>

extern "C" {

struct CGPoint
{
  CGFloat x;
  CGFloat y;
};
struct CGSize
{
  CGFloat width;
  CGFloat height;
};
struct CGRect
{
  CGPoint origin;
  CGSize size;
};
static inline CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }

typedef int32_t CGError;
enum : CGError
{
  kCGErrorSuccess = 0,
  kCGErrorIllegalArgument = 1001,
};
typedef uint32_t CGDirectDisplayID;
typedef uint32_t boolean_t;

// --- Displays and the cursor --------------------------------------------------------------
CGDirectDisplayID CGMainDisplayID(void);
size_t CGDisplayPixelsHigh(CGDirectDisplayID display);
size_t CGDisplayPixelsWide(CGDirectDisplayID display);
CGError CGDisplayHideCursor(CGDirectDisplayID display);
CGError CGDisplayShowCursor(CGDirectDisplayID display);
/** Global display coordinates: origin at the main display's top left, y downwards. */
CGError CGWarpMouseCursorPosition(CGPoint point);
CGError CGAssociateMouseAndMouseCursorPosition(boolean_t connected);

// --- Data providers and fonts -------------------------------------------------------------
typedef struct StandinCFObject* CGDataProviderRef;
typedef struct StandinCFObject* CGFontRef;
typedef void (*CGDataProviderReleaseDataCallback)(void* info, const void* data, size_t size);

/** The bytes of the file the URL names, read when the provider is made; null when unreadable. */
CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url);
/** Bytes the caller keeps alive until release(info, data, size) is called with the last
 * reference (release may be null). */
CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback release);
CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data);
/** A copy of the provider's bytes (the caller releases it). */
CFDataRef CGDataProviderCopyData(CGDataProviderRef provider);
CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider);
void CGDataProviderRelease(CGDataProviderRef provider);

/** A font over the provider's bytes (kept by the font); null when the bytes are no TrueType or
 * OpenType font or collection whose first face has its header tables. */
CGFontRef CGFontCreateWithDataProvider(CGDataProviderRef provider);
CGFontRef CGFontRetain(CGFontRef font);
void CGFontRelease(CGFontRef font);
}
