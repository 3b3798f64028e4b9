#pragma once
// Stand-in for the few Core Foundation types and calls the macOS layer uses: reference-counted
// objects (strings, URLs, data, arrays, dictionaries), the absolute clock and the main run
// loop's timers (over GNUstep's NSRunLoop). Objects are not bridged to Foundation objects.

#include <cstddef>
#include <cstdint>

extern "C" {

typedef const void* CFTypeRef;
typedef long CFIndex;
typedef unsigned long CFOptionFlags;
typedef double CFTimeInterval;
typedef double CFAbsoluteTime; // seconds since 1 January 2001, as NSDate's reference date
typedef unsigned char Boolean;
typedef uint32_t CFStringEncoding;

typedef const struct StandinCFObject* CFAllocatorRef;
typedef const struct StandinCFObject* CFStringRef;
typedef const struct StandinCFObject* CFURLRef;
typedef const struct StandinCFObject* CFDataRef;
typedef const struct StandinCFObject* CFArrayRef;
typedef const struct StandinCFObject* CFDictionaryRef;
typedef const struct StandinCFObject* CFSetRef;
typedef struct StandinCFObject* CFMutableArrayRef;
typedef struct StandinCFObject* CFRunLoopRef;
typedef struct StandinCFObject* CFRunLoopTimerRef;
typedef struct StandinCFObject* CFBundleRef;

enum : CFIndex
{
  kCFNotFound = -1
};

typedef struct
{
  CFIndex location;
  CFIndex length;
} CFRange;
static inline CFRange CFRangeMake(CFIndex location, CFIndex length) { return CFRange{location, length}; }

enum : CFStringEncoding
{
  kCFStringEncodingUTF8 = 0x08000100,
};
typedef enum
{
  kCFURLPOSIXPathStyle = 0,
} CFURLPathStyle;

extern const CFAllocatorRef kCFAllocatorDefault;
extern const CFStringRef kCFRunLoopCommonModes;
extern const CFStringRef kCFRunLoopDefaultMode;

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
/** The number of references, for tests (Apple has it too). */
CFIndex CFGetRetainCount(CFTypeRef object);

// Strings: UTF-8 text.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, CFStringEncoding encoding);
CFIndex CFStringGetLength(CFStringRef string);
/** The text, or null when it is not UTF-8 that fits. */
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex size, CFStringEncoding encoding);
/** The text in place, as CF answers it: only for text within ASCII (CF keeps other text as
 * UTF-16), null otherwise; a null string stops the process, as CF crashes on it. */
const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
/** The most bytes a string of that length takes in the encoding (without the terminator). */
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
Boolean CFEqual(CFTypeRef a, CFTypeRef b);

// File URLs: a POSIX path.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory);
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const uint8_t* path, CFIndex length,
                                                 Boolean isDirectory);
Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, uint8_t* buffer, CFIndex size);

// Bytes.
CFDataRef CFDataCreate(CFAllocatorRef allocator, const uint8_t* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef data);
const uint8_t* CFDataGetBytePtr(CFDataRef data);

// Arrays of retained objects.
typedef struct
{
  CFIndex version;
} CFArrayCallBacks;
extern const CFArrayCallBacks kCFTypeArrayCallBacks;
CFArrayRef CFArrayCreate(CFAllocatorRef allocator, const void** values, CFIndex count,
                         const CFArrayCallBacks* callBacks);
CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef allocator, CFIndex capacity, const CFArrayCallBacks* callBacks);
void CFArrayAppendValue(CFMutableArrayRef array, const void* value);
CFIndex CFArrayGetCount(CFArrayRef array);
const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index);

// Sets of retained objects (kept as arrays: the layer only asks whether a value is in one).
typedef struct
{
  CFIndex version;
} CFSetCallBacks;
extern const CFSetCallBacks kCFTypeSetCallBacks;
CFSetRef CFSetCreate(CFAllocatorRef allocator, const void** values, CFIndex count, const CFSetCallBacks* callBacks);
Boolean CFSetContainsValue(CFSetRef set, const void* value);
CFIndex CFSetGetCount(CFSetRef set);

// Dictionaries keyed by strings (compared by text), of retained objects.
typedef struct
{
  CFIndex version;
} CFDictionaryKeyCallBacks;
typedef struct
{
  CFIndex version;
} CFDictionaryValueCallBacks;
extern const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks;
extern const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks;
CFDictionaryRef CFDictionaryCreate(CFAllocatorRef allocator, const void** keys, const void** values, CFIndex count,
                                   const CFDictionaryKeyCallBacks* keyCallBacks,
                                   const CFDictionaryValueCallBacks* valueCallBacks);
const void* CFDictionaryGetValue(CFDictionaryRef dictionary, const void* key);
CFIndex CFDictionaryGetCount(CFDictionaryRef dictionary);

// Time and the main run loop's timers.
CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

typedef struct
{
  CFIndex version;
  void* info;
  const void* (*retain)(const void* info);
  void (*release)(const void* info);
  CFStringRef (*copyDescription)(const void* info);
} CFRunLoopTimerContext;
typedef void (*CFRunLoopTimerCallBack)(CFRunLoopTimerRef timer, void* info);

CFRunLoopRef CFRunLoopGetMain(void);
/** A repeating timer (interval > 0) or a one-shot one, first due at fireDate. Null for a null
 * callback. The timer holds the context's information through its retain function, if any, and
 * lets it go through its release function when the timer is deleted. */
CFRunLoopTimerRef CFRunLoopTimerCreate(CFAllocatorRef allocator, CFAbsoluteTime fireDate, CFTimeInterval interval,
                                       CFOptionFlags flags, CFIndex order, CFRunLoopTimerCallBack callout,
                                       CFRunLoopTimerContext* context);
/** Schedules the timer on the main run loop (the only one there is) in the given mode; the run
 * loop holds a reference until the timer is invalidated. From a thread other than the main one
 * the scheduling happens on the main thread's next turn. */
void CFRunLoopAddTimer(CFRunLoopRef runLoop, CFRunLoopTimerRef timer, CFStringRef mode);
/** No call starts after this returns on the main thread; the run loop lets the timer go. */
void CFRunLoopTimerInvalidate(CFRunLoopTimerRef timer);
Boolean CFRunLoopTimerIsValid(CFRunLoopTimerRef timer);
/** When the timer fires next (the first fire date until it is scheduled). */
CFAbsoluteTime CFRunLoopTimerGetNextFireDate(CFRunLoopTimerRef timer);
CFTimeInterval CFRunLoopTimerGetInterval(CFRunLoopTimerRef timer);
/** Copies the context the timer holds (its information as retained). */
void CFRunLoopTimerGetContext(CFRunLoopTimerRef timer, CFRunLoopTimerContext* context);

// Bundles: macOS-shaped folders (Contents/Info.plist, Contents/MacOS, Contents/Resources). The
// known bundles are those of the loaded shared objects that sit in a Contents/MacOS folder (the
// plug-in a host loaded), the main executable's when it sits in one, and those registered with
// standin::RegisterBundle (StandinBundle.h). GNUstep's NSBundle reads its own layout only.
CFBundleRef CFBundleGetMainBundle(void);
/** The known bundle whose CFBundleIdentifier equals the text (not retained); null when none. */
CFBundleRef CFBundleGetBundleWithIdentifier(CFStringRef identifier);
/** Not retained; null when the bundle has no identifier. */
CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
CFURLRef CFBundleCopyResourcesDirectoryURL(CFBundleRef bundle);
/** Null when Info.plist names no CFBundleExecutable or no such file is in Contents/MacOS. */
CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
}
