// Tracking areas over GNUstep's tracking rectangles: an area's rectangle is installed with its
// owner. The view holds its areas, each with its rectangle's tag so it can be removed again,
// until they are removed or the view goes (GNUstep drops a view's rectangles with the view).

#import "StandinAppKitAdditions.h"

#import "ViewAttachments.h"

namespace {

NSString* const kAreasKey = @"StandinTrackingAreas";

// The view's areas (held, compared by identity) -> the tags of their rectangles, or nil.
NSMapTable* AreaTags(NSView* view) { return static_cast<NSMapTable*>(standin::ViewAttachment(view, kAreasKey)); }

} // namespace

@implementation NSView (StandinTrackingAreas)
- (void)addTrackingArea:(NSTrackingArea*)area
{
  if (!area)
    return;
  NSMapTable* tags = AreaTags(self);
  if (!tags)
  {
    tags =
        [NSMapTable mapTableWithKeyOptions:NSPointerFunctionsStrongMemory | NSPointerFunctionsObjectPointerPersonality
                              valueOptions:NSPointerFunctionsStrongMemory];
    standin::SetViewAttachment(self, kAreasKey, tags);
  }
  if ([tags objectForKey:area])
    return;
  const NSTrackingRectTag tag = [self addTrackingRect:[area rect] owner:[area owner] userData:NULL assumeInside:NO];
  [tags setObject:[NSNumber numberWithInteger:tag] forKey:area];
}
- (void)removeTrackingArea:(NSTrackingArea*)area
{
  NSMapTable* tags = AreaTags(self);
  NSNumber* tag = area ? [tags objectForKey:area] : nil;
  if (!tag)
    return;
  [self removeTrackingRect:[tag integerValue]];
  [tags removeObjectForKey:area];
}
- (void)updateTrackingAreas
{}
@end

extern "C" {
int standinTrackingAreasLinked = 1;
}
