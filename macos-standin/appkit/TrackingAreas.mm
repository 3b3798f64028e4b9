// Tracking areas over GNUstep's tracking rectangles: an area's rectangle is installed with its
// owner, and its tag is kept beside the area so it can be removed again.

#import "StandinAppKitAdditions.h"

namespace {

NSMapTable* AreaTags()
{
  static NSMapTable* table = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSIntegerMapValueCallBacks, 8);
  return table;
}

} // namespace

@implementation NSView (StandinTrackingAreas)
- (void)addTrackingArea:(NSTrackingArea*)area
{
  if (!area)
    return;
  const NSTrackingRectTag tag = [self addTrackingRect:[area rect] owner:[area owner] userData:NULL assumeInside:NO];
  NSMapInsert(AreaTags(), area, reinterpret_cast<void*>(static_cast<intptr_t>(tag)));
}
- (void)removeTrackingArea:(NSTrackingArea*)area
{
  if (!area || !NSMapMember(AreaTags(), area, NULL, NULL))
    return;
  const intptr_t tag = reinterpret_cast<intptr_t>(NSMapGet(AreaTags(), area));
  [self removeTrackingRect:static_cast<NSTrackingRectTag>(tag)];
  NSMapRemove(AreaTags(), area);
}
- (void)updateTrackingAreas
{}
@end

extern "C" {
int standinTrackingAreasLinked = 1;
}
