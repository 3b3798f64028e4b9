// The editor view's input: mouse buttons, drags, movement and the wheel, keys, cursors,
// tooltips and dropped files, handed to the graphics core in graphics coordinates (the view's
// flipped coordinates divided by the draw scale).

#import "graphics/platforms/macos/IGuiMacView.h"

#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/macos/IGuiMac.h"
#include "graphics/platforms/macos/MacKeys.h"
#import "graphics/platforms/macos/MacStrings.h"

using namespace plugkit::gui;

namespace {

NSCursor* PrivateCursor(const char* selectorName, NSCursor* fallback)
{
  SEL selector = sel_registerName(selectorName);
  if ([NSCursor respondsToSelector:selector])
    return [NSCursor performSelector:selector];
  return fallback;
}

// The system's move cursor: its image, hot spot and shadow from the cursor resources of the
// application services; nil when they are not there.
NSCursor* MakeMoveCursor()
{
  const char* folder = "/System/Library/Frameworks/ApplicationServices.framework/Versions/A/Frameworks/"
                       "HIServices.framework/Versions/A/Resources/cursors/";
  const char* name = "move";
  NSString* imagePath = [NSString stringWithFormat:@"%s%s/cursor.pdf", folder, name];
  NSString* infoURL = [NSString stringWithFormat:@"file:%s%s/info.plist", folder, name];
  NSImage* source = [[[NSImage alloc] initWithContentsOfFile:imagePath] autorelease];
  NSDictionary* info = [NSDictionary dictionaryWithContentsOfURL:[NSURL URLWithString:infoURL]];
  if (!source || !info)
    return nil;
  const NSPoint hotSpot =
      NSMakePoint([[info valueForKey:@"hotx-scaled"] doubleValue], [[info valueForKey:@"hoty-scaled"] doubleValue]);
  const double blur = [[info valueForKey:@"blur"] doubleValue];
  const double offsetX = [[info valueForKey:@"shadowoffsetx"] doubleValue];
  const double offsetY = [[info valueForKey:@"shadowoffsety"] doubleValue];
  NSArray* rgba = [info valueForKey:@"shadowcolor"];
  NSColor* shadowColor = [NSColor colorWithDeviceRed:[[rgba objectAtIndex:0] doubleValue]
                                               green:[[rgba objectAtIndex:1] doubleValue]
                                                blue:[[rgba objectAtIndex:2] doubleValue]
                                               alpha:[[rgba objectAtIndex:3] doubleValue]];
  NSImage* image = [[[NSImage alloc] initWithSize:[source size]] autorelease];
  for (int scale = 1; scale <= 4; ++scale)
  {
    const NSSize size = NSMakeSize([source size].width * scale, [source size].height * scale);
    NSBitmapImageRep* rep = [[NSBitmapImageRep alloc] initWithBitmapDataPlanes:NULL
                                                                    pixelsWide:static_cast<NSInteger>(size.width)
                                                                    pixelsHigh:static_cast<NSInteger>(size.height)
                                                                 bitsPerSample:8
                                                               samplesPerPixel:4
                                                                      hasAlpha:YES
                                                                      isPlanar:NO
                                                                colorSpaceName:NSDeviceRGBColorSpace
                                                                   bytesPerRow:0
                                                                  bitsPerPixel:0];
    [NSGraphicsContext saveGraphicsState];
    [NSGraphicsContext setCurrentContext:[NSGraphicsContext graphicsContextWithBitmapImageRep:rep]];
    NSShadow* shadow = [[[NSShadow alloc] init] autorelease];
    [shadow setShadowOffset:NSMakeSize(offsetX * scale, offsetY * scale)];
    [shadow setShadowBlurRadius:blur * scale];
    [shadow setShadowColor:shadowColor];
    [shadow set];
    [source drawInRect:NSMakeRect(0, 0, size.width, size.height)];
    [NSGraphicsContext restoreGraphicsState];
    [image addRepresentation:rep];
    [rep release];
  }
  return [[NSCursor alloc] initWithImage:image hotSpot:hotSpot];
}

} // namespace

@implementation IGuiView_vKorvelGravelstomp_aax (Input)

- (void)getMouseXY:(NSEvent*)event:(float*)x:(float*)y
{
  if (!mGraphics)
    return;
  const NSPoint p = [self convertPoint:[event locationInWindow] fromView:nil];
  const float s = Owner(mGraphics)->GetDrawScale();
  *x = static_cast<float>(p.x) / s;
  *y = static_cast<float>(p.y) / s;
  Owner(mGraphics)->ApplyCursorLock(*x, *y, mPrevX, mPrevY);
  const BOOL mouseEvent = [event type] <= NSOtherMouseDragged;
  Owner(mGraphics)->SetTabletInput(mouseEvent && [event subtype] == NSEventSubtypeTabletPoint);
}

- (void)getMouseLeft:(NSEvent*)event:(IMouseInfo*)info
{
  *info = IMouseInfo();
  [self getMouseXY:event:&info->x:&info->y];
  const NSUInteger mods = [event modifierFlags];
  info->ms = IMouseMod(true, (mods & NSCommandKeyMask) != 0, (mods & NSShiftKeyMask) != 0,
                       (mods & NSControlKeyMask) != 0, (mods & NSAlternateKeyMask) != 0);
}

- (void)getMouseRight:(NSEvent*)event:(IMouseInfo*)info
{
  *info = IMouseInfo();
  [self getMouseXY:event:&info->x:&info->y];
  const NSUInteger mods = [event modifierFlags];
  info->ms = IMouseMod(false, true, (mods & NSShiftKeyMask) != 0, (mods & NSControlKeyMask) != 0,
                       (mods & NSAlternateKeyMask) != 0);
}

- (void)mouseButtonDown:(NSEvent*)event:(const IMouseInfo*)info
{
  if ([event clickCount] % 2 == 1)
    Owner(mGraphics)->OnMouseDown(std::vector<IMouseInfo>{*info});
  else
    Owner(mGraphics)->OnMouseDblClick(info->x, info->y, info->ms);
}

- (void)mouseDown:(NSEvent*)event
{
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseLeft:event:&info];
  [self mouseButtonDown:event:&info];
}

- (void)rightMouseDown:(NSEvent*)event
{
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseRight:event:&info];
  [self mouseButtonDown:event:&info];
}

- (void)mouseUp:(NSEvent*)event
{
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseLeft:event:&info];
  ViewKeptAlive alive(self);
  Owner(mGraphics)->OnMouseUp(std::vector<IMouseInfo>{info});
  if (mGraphics && mMouseOutDuringDrag)
  {
    Owner(mGraphics)->OnMouseOut();
    mMouseOutDuringDrag = NO;
  }
}

- (void)rightMouseUp:(NSEvent*)event
{
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseRight:event:&info];
  Owner(mGraphics)->OnMouseUp(std::vector<IMouseInfo>{info});
}

- (void)mouseDragged:(NSEvent*)event
{
  if (!mGraphics)
    return;
  const float prevX = mPrevX, prevY = mPrevY;
  IMouseInfo info;
  [self getMouseLeft:event:&info];
  if (Owner(mGraphics)->GetInTextEntry() && !Owner(mGraphics)->GetTextEntryControl())
    return;
  info.dX = info.x - prevX;
  info.dY = info.y - prevY;
  Owner(mGraphics)->OnMouseDrag(std::vector<IMouseInfo>{info});
}

- (void)rightMouseDragged:(NSEvent*)event
{
  if (!mGraphics)
    return;
  const float prevX = mPrevX, prevY = mPrevY;
  IMouseInfo info;
  [self getMouseRight:event:&info];
  if (mTextFieldView)
    return;
  info.dX = info.x - prevX;
  info.dY = info.y - prevY;
  Owner(mGraphics)->OnMouseDrag(std::vector<IMouseInfo>{info});
}

- (void)mouseMoved:(NSEvent*)event
{
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseLeft:event:&info];
  Owner(mGraphics)->OnMouseOver(info.x, info.y, info.ms);
}

- (void)mouseEntered:(NSEvent*)event
{
  (void)event;
  mMouseOutDuringDrag = NO;
  if (mGraphics)
    Owner(mGraphics)->SetMouseCursor(Owner(mGraphics)->GetMouseCursor());
}

- (void)mouseExited:(NSEvent*)event
{
  (void)event;
  if (!mGraphics)
    return;
  // During a capture the exit is reported when the button goes up.
  if (Owner(mGraphics)->NCaptured() > 0)
    mMouseOutDuringDrag = YES;
  else
    Owner(mGraphics)->OnMouseOut();
}

- (void)updateTrackingAreas
{
  [super updateTrackingAreas];
  if (mTrackingArea)
  {
    [self removeTrackingArea:mTrackingArea];
    [mTrackingArea release];
  }
  const NSTrackingAreaOptions options =
      NSTrackingMouseEnteredAndExited | NSTrackingActiveAlways | NSTrackingEnabledDuringMouseDrag;
  mTrackingArea = [[NSTrackingArea alloc] initWithRect:[self bounds] options:options owner:self userInfo:nil];
  [self addTrackingArea:mTrackingArea];
}

- (void)scrollWheel:(NSEvent*)event
{
  if (mTextFieldView)
    [self endUserInput];
  if (!mGraphics)
    return;
  IMouseInfo info;
  [self getMouseLeft:event:&info];
  Owner(mGraphics)->OnMouseWheel(info.x, info.y, info.ms, static_cast<float>([event deltaY]));
}

- (void)keyPressOf:(NSEvent*)event:(IKeyPress*)key
{
  NSString* chars = [event charactersIgnoringModifiers];
  const bool hasChar = [chars length] > 0;
  int flags = 0;
  const int code = TranslateMacKeyCode([event keyCode], [event modifierFlags], hasChar,
                                       hasChar ? [chars characterAtIndex:0] : 0, flags);
  char utf8[5] = {};
  if ([chars length] == 1)
    EncodeUTF16UnitAsUTF8([chars characterAtIndex:0], utf8);
  *key = IKeyPress(utf8, (flags & kMacKeyVirtual) ? code : 0, (flags & kMacKeyShift) != 0,
                   (flags & kMacKeyCommand) != 0, (flags & kMacKeyOption) != 0);
}

- (void)keyDown:(NSEvent*)event
{
  IKeyPress key;
  [self keyPressOf:event:&key];
  ViewKeptAlive alive(self);
  // Keys the editor does not use go on to the host.
  if (!mGraphics || !Owner(mGraphics)->OnKeyDown(mPrevX, mPrevY, key))
    [[self nextResponder] keyDown:event];
}

- (void)keyUp:(NSEvent*)event
{
  IKeyPress key;
  [self keyPressOf:event:&key];
  ViewKeptAlive alive(self);
  if (!mGraphics || !Owner(mGraphics)->OnKeyUp(mPrevX, mPrevY, key))
    [[self nextResponder] keyUp:event];
}

- (void)setMouseCursor:(int)cursorType
{
  NSCursor* arrow = [NSCursor arrowCursor];
  NSCursor* cursor = arrow;
  switch (cursorType)
  {
    case 1: cursor = [NSCursor IBeamCursor]; break;
    case 2:
    case 12: cursor = PrivateCursor("busyButClickableCursor", arrow); break;
    case 3: cursor = [NSCursor crosshairCursor]; break;
    case 4: cursor = PrivateCursor("_windowResizeNorthCursor", [NSCursor resizeUpCursor]); break;
    case 5: cursor = PrivateCursor("_windowResizeNorthWestSouthEastCursor", arrow); break;
    case 6: cursor = PrivateCursor("_windowResizeNorthEastSouthWestCursor", arrow); break;
    case 7: cursor = PrivateCursor("_windowResizeEastWestCursor", [NSCursor resizeLeftRightCursor]); break;
    case 8: cursor = PrivateCursor("_windowResizeNorthSouthCursor", [NSCursor resizeUpDownCursor]); break;
    case 9:
      if (!mMoveCursor)
        mMoveCursor = MakeMoveCursor();
      cursor = mMoveCursor;
      break;
    case 10: cursor = [NSCursor operationNotAllowedCursor]; break;
    case 11: cursor = [NSCursor pointingHandCursor]; break;
    case 13: cursor = PrivateCursor("_helpCursor", arrow); break;
    default: break;
  }
  NSCursor* help = PrivateCursor("_helpCursor", nil);
  SEL helpShown = sel_registerName("helpCursorShown");
  if ([NSCursor respondsToSelector:helpShown] && [NSCursor performSelector:helpShown] && cursor != help)
    [NSCursor performSelector:sel_registerName("_setHelpCursor:") withObject:nil];
  if (!cursor)
    cursor = arrow;
  [cursor set];
}

- (void)registerToolTip:(const IRECT*)bounds
{
  [self addToolTipRect:ToScaledViewRect(*bounds, mGraphics ? Owner(mGraphics)->GetDrawScale() : 1.f)
                 owner:self
              userData:NULL];
}

- (NSString*)view:(NSView*)view stringForToolTip:(NSToolTipTag)tag point:(NSPoint)point userData:(void*)data
{
  (void)view;
  (void)tag;
  (void)point;
  (void)data;
  const int idx = mGraphics ? Owner(mGraphics)->GetMouseOverIdx() : -1;
  IControl* control = idx >= 0 ? Owner(mGraphics)->GetControl(idx) : nullptr;
  const char* tip = control ? control->GetTooltip() : nullptr;
  return StringFromUTF8(tip);
}

- (NSDragOperation)draggingEntered:(id<NSDraggingInfo>)sender
{
  NSPasteboard* board = [sender draggingPasteboard];
  return [[board types] containsObject:NSFilenamesPboardType] ? NSDragOperationGeneric : NSDragOperationNone;
}

- (BOOL)performDragOperation:(id<NSDraggingInfo>)sender
{
  NSPasteboard* board = [sender draggingPasteboard];
  if (mGraphics && [[board types] containsObject:NSFilenamesPboardType])
  {
    NSArray* files = [board propertyListForType:NSFilenamesPboardType];
    if ([files count] > 0)
    {
      const NSPoint p = [self convertPoint:[sender draggingLocation] fromView:nil];
      Owner(mGraphics)->OnDrop([[files objectAtIndex:0] UTF8String], static_cast<float>(p.x), static_cast<float>(p.y));
    }
  }
  return YES;
}

@end

namespace plugkit {
namespace gui {

// Here, beside the view's cursor table, so a static link keeps this file's view methods.
ECursor IGuiMac::SetMouseCursor(ECursor cursorType)
{
  if (void* view = GetWindow())
    [static_cast<IGuiView_vKorvelGravelstomp_aax*>(view) setMouseCursor:static_cast<int>(cursorType)];
  return IGui::SetMouseCursor(cursorType);
}

} // namespace gui
} // namespace plugkit
