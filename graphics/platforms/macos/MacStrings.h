#pragma once
// Our UTF-8 text as Foundation strings and folder URLs for AppKit calls. AppKit raises on a nil
// title, string or path, and Foundation answers nil for bytes that are not UTF-8.

#import <Foundation/Foundation.h>

namespace plugkit {
namespace gui {

/** The text as an autoreleased string, never nil: null is empty, and bytes that are not UTF-8
 * are read as Latin-1 (one character a byte), so nothing the text held goes missing. */
NSString* StringFromUTF8(const char* text);

/** The folder at a UTF-8 path ("~" expanded) as a directory URL to start a panel in; nil for a
 * null or empty path and for bytes that are not UTF-8 (the panel then starts where it will). */
NSURL* FolderURLFromUTF8(const char* path);

} // namespace gui
} // namespace plugkit
