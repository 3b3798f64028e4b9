// AppKit font descriptors from CoreText ones: on macOS one object is both, here the stand-in's
// CoreText descriptor is read into a GNUstep descriptor with the same attributes.

#import "StandinAppKitAdditions.h"

#include "macos-standin/CFObject.h"

NSFontDescriptor* StandinFontDescriptorFromCoreText(CTFontDescriptorRef descriptor)
{
  if (!descriptor)
    return nil;
  NSMutableDictionary* attributes = [NSMutableDictionary dictionary];
  const struct
  {
    CFStringRef coreText;
    NSString* appKit;
  } names[] = {
      {kCTFontNameAttribute, NSFontNameAttribute},
      {kCTFontFamilyNameAttribute, NSFontFamilyAttribute},
      {kCTFontStyleNameAttribute, NSFontFaceAttribute},
  };
  for (const auto& name : names)
  {
    CFTypeRef value = CTFontDescriptorCopyAttribute(descriptor, name.coreText);
    const std::string text = standin::Text(static_cast<CFStringRef>(value));
    if (value)
      CFRelease(value);
    if (!text.empty())
      [attributes setObject:[NSString stringWithUTF8String:text.c_str()] forKey:name.appKit];
  }
  return [NSFontDescriptor fontDescriptorWithFontAttributes:attributes];
}
