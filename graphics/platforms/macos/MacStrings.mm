#import "graphics/platforms/macos/MacStrings.h"

#include <cstring>

namespace plugkit {
namespace gui {

NSString* StringFromUTF8(const char* text)
{
  if (!text || !*text)
    return @"";
  if (NSString* s = [NSString stringWithUTF8String:text])
    return s;
  NSString* latin1 = [[[NSString alloc] initWithBytes:text length:std::strlen(text)
                                             encoding:NSISOLatin1StringEncoding] autorelease];
  return latin1 ? latin1 : @"";
}

NSURL* FolderURLFromUTF8(const char* path)
{
  NSString* s = path && *path ? [NSString stringWithUTF8String:path] : nil;
  if (![s length])
    return nil;
  return [NSURL fileURLWithPath:[s stringByExpandingTildeInPath] isDirectory:YES];
}

} // namespace gui
} // namespace plugkit
