#pragma once
// Stand-in for the one CoreServices call the macOS layer makes: the system version query.

#include <cstdint>

typedef int16_t OSErr;
typedef int32_t SInt32;
typedef uint32_t OSType;

enum : OSType
{
  gestaltSystemVersion = 0x73797376,       // 'sysv'
  gestaltSystemVersionMajor = 0x73797331,  // 'sys1'
  gestaltSystemVersionMinor = 0x73797332,  // 'sys2'
  gestaltSystemVersionBugFix = 0x73797333, // 'sys3'
};

enum : OSErr
{
  noErr = 0,
  gestaltUndefSelectorErr = -5551,
};

/** Answers the system-version selectors as a macOS 10.14.6 would (the oldest system the layer
 * supports); any other selector is undefined and leaves the response alone. */
extern "C" OSErr Gestalt(OSType selector, SInt32* response);
