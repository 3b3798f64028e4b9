#pragma once
// What GNUstep 0.29's AppKit lacks of the calls the macOS layer makes, as categories and
// constants (appkit/). Each behaves as AppKit does as far as GNUstep can model it. Only a
// GNUstep build sees them: against Apple's SDK this header declares nothing, so the SDK's own
// names stand.

#import <AppKit/AppKit.h>

#if defined(GNUSTEP)

#include <CoreText/CoreText.h>

// Pixel-format attributes GNUstep does not name: the profile attribute and its legacy value
// (OpenGL 2). GNUstep's GLX pixel format passes over attributes it does not know and makes a
// compatibility context, which is what the legacy profile asks for.
enum
{
  NSOpenGLPFAOpenGLProfile = 99,
  NSOpenGLProfileVersionLegacy = 0x1000
};

// The event subtype of a tablet point, under AppKit's newer name.
enum
{
  NSEventSubtypeTabletPoint = NSTabletPointEventSubtype
};

// The layer a layer-backed view has: only the properties the layer sets. GNUstep draws views
// without layers, so this records what was asked.
@interface StandinLayer : NSObject {
  BOOL mOpaque;
  double mContentsScale;
}
- (void)setOpaque:(BOOL)opaque;
- (BOOL)isOpaque;
- (void)setContentsScale:(double)scale;
- (double)contentsScale;
@end

@interface NSView (StandinLayers)
/** Gives the view a StandinLayer (YES) or drops it (NO). */
- (void)setWantsLayer:(BOOL)wants;
- (BOOL)wantsLayer;
/** The view's layer, nil unless it asked for one. */
- (StandinLayer*)layer;
/** GNUstep redraws views without layers: nothing to record. */
- (void)setLayerContentsRedrawPolicy:(NSViewLayerContentsRedrawPolicy)policy;
/** GNUstep draws OpenGL at the window's pixel size already: nothing to change. */
- (void)setWantsBestResolutionOpenGLSurface:(BOOL)wants;
/** The process's current appearance (GNUstep has no per-view appearance). */
- (NSAppearance*)effectiveAppearance;
@end

@interface NSView (StandinTrackingAreas)
/** Installs the area as a GNUstep tracking rectangle (entered and exited events go to its
 * owner). */
- (void)addTrackingArea:(NSTrackingArea*)area;
- (void)removeTrackingArea:(NSTrackingArea*)area;
/** AppKit asks a view for new areas after it moved or resized; the base does nothing. */
- (void)updateTrackingAreas;
@end

@interface NSMenu (StandinPopUp)
/** Pops the menu up at the point of the view and tracks it until the user has chosen or
 * dismissed (GNUstep's own positioning call); YES. */
- (BOOL)popUpMenuPositioningItem:(NSMenuItem*)item atLocation:(NSPoint)location inView:(NSView*)view;
@end

// The completion of a panel shown without blocking: the panel's answer (NSOKButton or
// NSCancelButton) and the context given.
typedef void (*StandinPanelCompletionFunc)(NSInteger result, void* context);

@interface NSSavePanel (StandinCompletion)
/** The function form of beginWithCompletionHandler: (GCC's Objective-C has no blocks). Returns
 * at once; the panel runs on a later turn of the main run loop, and done(result, context) is
 * called when it ends. */
- (void)beginWithCompletionFunction:(StandinPanelCompletionFunc)done context:(void*)context;
@end

/** The AppKit font descriptor a CoreText one is on macOS (the two are toll-free bridged; the
 * stand-in's CoreText objects are not): its PostScript name, family and style; autoreleased, nil
 * for null. */
NSFontDescriptor* StandinFontDescriptorFromCoreText(CTFontDescriptorRef descriptor);

/** Keeps the additions' object files in a static link (a file of categories alone defines no
 * symbol anyone asks for); NSApplicationLoad calls it. */
extern "C" void StandinKeepAppKitAdditions(void);

#endif // GNUSTEP
