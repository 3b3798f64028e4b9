// Layers, the best-resolution surface and the appearance of a view: AppKit calls GNUstep 0.29
// does not have. A view's layer lives in a table beside the view, dropped with setWantsLayer:NO.

#import "StandinAppKitAdditions.h"

@implementation StandinLayer
- (id)init
{
  if ((self = [super init]))
    mContentsScale = 1.0;
  return self;
}
- (void)setOpaque:(BOOL)opaque
{
  mOpaque = opaque;
}
- (BOOL)isOpaque
{
  return mOpaque;
}
- (void)setContentsScale:(double)scale
{
  mContentsScale = scale;
}
- (double)contentsScale
{
  return mContentsScale;
}
@end

namespace {

NSMapTable* ViewLayers()
{
  static NSMapTable* table = NSCreateMapTable(NSNonOwnedPointerMapKeyCallBacks, NSObjectMapValueCallBacks, 8);
  return table;
}

} // namespace

@implementation NSView (StandinLayers)
- (void)setWantsLayer:(BOOL)wants
{
  if (!wants)
  {
    NSMapRemove(ViewLayers(), self);
    return;
  }
  if (NSMapGet(ViewLayers(), self))
    return;
  StandinLayer* layer = [[StandinLayer alloc] init];
  NSMapInsert(ViewLayers(), self, layer);
  [layer release];
}
- (BOOL)wantsLayer
{
  return NSMapGet(ViewLayers(), self) != NULL;
}
- (StandinLayer*)layer
{
  return static_cast<StandinLayer*>(NSMapGet(ViewLayers(), self));
}
- (void)setLayerContentsRedrawPolicy:(NSViewLayerContentsRedrawPolicy)policy
{
  (void)policy;
}
- (void)setWantsBestResolutionOpenGLSurface:(BOOL)wants
{
  (void)wants;
}
- (NSAppearance*)effectiveAppearance
{
  return [NSAppearance currentAppearance];
}
@end

extern "C" int standinTrackingAreasLinked;
extern "C" int standinPanelsLinked;

namespace {
volatile int sAdditionsLinked = 0;
} // namespace

extern "C" void StandinKeepAppKitAdditions(void)
{
  sAdditionsLinked = standinTrackingAreasLinked + standinPanelsLinked;
}
