#pragma once
// Objects a view holds for the AppKit additions (its layer, its tracking areas). AppKit keeps
// them inside the view; GNUstep's NSView has no room for them, so they sit in a table beside
// the view and go with it: a view's attachments are released when the view is deallocated.

#import <AppKit/AppKit.h>

namespace standin {

/** The object attached to the view under the key, or nil. */
id ViewAttachment(NSView* view, NSString* key);

/** Attaches the object to the view under the key (retained, replacing what was there); nil
 * detaches. */
void SetViewAttachment(NSView* view, NSString* key, id object);

} // namespace standin
