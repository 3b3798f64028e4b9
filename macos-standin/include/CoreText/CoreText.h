#pragma once
// Stand-in for the CoreText calls the macOS layer makes: fonts over Core Graphics fonts, font
// descriptors with their family, style, name and URL attributes, and matching descriptors among
// the installed fonts through fontconfig. Installed fonts are the TrueType and OpenType files
// (and collections) fontconfig knows; a font's style name is its first fontconfig style
// ("Regular", "Bold", ...), as CoreText names a face by its own style.

#include <CoreFoundation/CoreFoundation.h>
#include <CoreGraphics/CoreGraphics.h>

extern "C" {

typedef const struct StandinCFObject* CTFontDescriptorRef;
typedef const struct StandinCFObject* CTFontRef;

struct CGAffineTransform
{
  CGFloat a, b, c, d, tx, ty;
};

extern const CFStringRef kCTFontURLAttribute;        // CFURLRef of the font's file
extern const CFStringRef kCTFontFamilyNameAttribute; // CFStringRef
extern const CFStringRef kCTFontStyleNameAttribute;  // CFStringRef
extern const CFStringRef kCTFontNameAttribute;       // CFStringRef, the PostScript name

/** A descriptor holding the given attributes (the dictionary is retained). */
CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(CFDictionaryRef attributes);
/** The installed fonts whose family and style (those of the descriptor's attributes that are in
 * mandatoryAttributes; with no set, every one it has) equal the descriptor's, ordered by file
 * path; null when none does. */
CFArrayRef CTFontDescriptorCreateMatchingFontDescriptors(CTFontDescriptorRef descriptor, CFSetRef mandatoryAttributes);
/** A retained attribute value, or null. */
CFTypeRef CTFontDescriptorCopyAttribute(CTFontDescriptorRef descriptor, CFStringRef attribute);

/** A font of the given size over a Core Graphics font (size 0 means 12, as CoreText has it). */
CTFontRef CTFontCreateWithGraphicsFont(CGFontRef graphicsFont, CGFloat size, const CGAffineTransform* matrix,
                                       CTFontDescriptorRef attributes);
/** A font from a descriptor with a URL attribute; null otherwise or when the file is no font. */
CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size, const CGAffineTransform* matrix);
/** The font's descriptor: family, style and PostScript name read from the font, and the URL when
 * it was made from a file. */
CTFontDescriptorRef CTFontCopyFontDescriptor(CTFontRef font);
CGFloat CTFontGetSize(CTFontRef font);
CFStringRef CTFontCopyFamilyName(CTFontRef font);
}
