// Layers, the best-resolution surface and the appearance of a view: AppKit calls GNUstep 0.29
// does not have. A view holds its layer until setWantsLayer:NO or until the view goes.

#import "StandinAppKitAdditions.h"

#import "ViewAttachments.h"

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
NSString* const kLayerKey = @"StandinLayer";
} // namespace

@implementation NSView (StandinLayers)
- (void)setWantsLayer:(BOOL)wants
{
  if (!wants)
  {
    standin::SetViewAttachment(self, kLayerKey, nil);
    return;
  }
  if ([self layer])
    return;
  StandinLayer* layer = [[StandinLayer alloc] init];
  standin::SetViewAttachment(self, kLayerKey, layer);
  [layer release];
}
- (BOOL)wantsLayer
{
  return [self layer] != nil;
}
- (StandinLayer*)layer
{
  return static_cast<StandinLayer*>(standin::ViewAttachment(self, kLayerKey));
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
