// Native popup menus, the text field laid over a control, its formatter and the colour panel.

#import "graphics/platforms/macos/IGuiMacView.h"

#include <dispatch/dispatch.h>

#include <cstdio>
#include <memory>

#include "graphics/platforms/macos/CoreTextFonts.h"
#include "graphics/platforms/macos/IGuiMac.h"
#import "graphics/platforms/macos/MacStrings.h"
#include "plugkit/IParam.h"

using namespace plugkit::gui;

@implementation IGuiMenu_vKorvelGravelstomp_aax

- (id)initWithIPopupMenuAndReceiver:(void*)popupMenu:(NSView*)receiver
{
  IPopupMenu* menu = static_cast<IPopupMenu*>(popupMenu);
  if (!(self = [super initWithTitle:@""]))
    return nil;
  [self setAutoenablesItems:NO];
  static const char* const kPrefixFormats[] = {nullptr, "%1d: ", "%02d: ", "%03d: "};
  const int prefix = menu->GetPrefix();
  for (int i = 0; i < menu->NItems(); ++i)
  {
    IPopupMenu::Item* item = menu->GetItem(i);
    NSString* title = StringFromUTF8(item->GetText());
    if (prefix >= 1 && prefix <= 3)
    {
      char number[16];
      std::snprintf(number, sizeof number, kPrefixFormats[prefix], i + 1);
      title = [StringFromUTF8(number) stringByAppendingString:title];
    }
    if (item->GetIsSeparator())
    {
      [self addItem:[NSMenuItem separatorItem]];
      continue;
    }
    // Made, then added: what addItemWithTitle: answers is typed differently by GNUstep and AppKit.
    IPopupMenu* submenu = item->GetSubmenu();
    NSMenuItem* nsItem = [[NSMenuItem alloc] initWithTitle:title
                                                    action:submenu ? NULL : @selector(onMenuSelection:)
                                             keyEquivalent:@""];
    [self addItem:nsItem];
    [nsItem release];
    if (submenu)
    {
      IGuiMenu_vKorvelGravelstomp_aax* sub =
          [[IGuiMenu_vKorvelGravelstomp_aax alloc] initWithIPopupMenuAndReceiver:(submenu):(receiver)];
      [nsItem setSubmenu:sub];
      [sub release];
    }
    else
      [nsItem setTarget:receiver];
    [nsItem setIndentationLevel:item->GetIsTitle() ? 1 : 0];
    [nsItem setEnabled:item->GetEnabled() ? YES : NO];
    [nsItem setState:item->GetChecked() ? NSOnState : NSOffState];
  }
  mIPopupMenu = menu;
  return self;
}

- (void*)iPopupMenu
{
  return mIPopupMenu;
}

@end

@implementation IGuiMenuRcvr_vKorvelGravelstomp_aax

- (void)onMenuSelection:(id)sender
{
  nsMenuItem = sender;
}

- (NSMenuItem*)menuItem
{
  return nsMenuItem;
}

@end

IPopupMenu* ChosenPopupMenu(NSMenuItem* chosen)
{
  NSMenu* holder = [chosen menu];
  if (!chosen || ![holder isKindOfClass:[IGuiMenu_vKorvelGravelstomp_aax class]])
    return nullptr;
  IPopupMenu* menu = static_cast<IPopupMenu*>([static_cast<IGuiMenu_vKorvelGravelstomp_aax*>(holder) iPopupMenu]);
  const NSInteger index = [holder indexOfItem:chosen];
  if (index < 0 || !menu)
    return nullptr;
  menu->SetChosenItemIdx(static_cast<int>(index));
  return menu;
}

@implementation IGuiTextField_vKorvelGravelstomp_aax

- (BOOL)becomeFirstResponder
{
  if (![super becomeFirstResponder])
    return NO;
  id editor = [self currentEditor];
  if ([editor respondsToSelector:@selector(setInsertionPointColor:)])
    [editor setInsertionPointColor:[self textColor]];
  return YES;
}

@end

@implementation IGuiTextFieldCell_vKorvelGravelstomp_aax

- (NSRect)drawingRectForBounds:(NSRect)rect
{
  NSRect r = [super drawingRectForBounds:rect];
  if (!mIsEditingOrSelecting)
  {
    const NSSize natural = [self cellSizeForBounds:rect];
    const double d = r.size.height - natural.height;
    if (d > 0)
    {
      r.origin.y += d / 2;
      r.size.height -= d;
    }
  }
  return r;
}

- (void)selectWithFrame:(NSRect)rect
                 inView:(NSView*)view
                 editor:(NSText*)editor
               delegate:(id)delegate
                  start:(NSInteger)start
                 length:(NSInteger)length
{
  const NSRect centred = [self drawingRectForBounds:rect];
  mIsEditingOrSelecting = YES;
  [super selectWithFrame:centred inView:view editor:editor delegate:delegate start:start length:length];
  mIsEditingOrSelecting = NO;
}

- (void)editWithFrame:(NSRect)rect
               inView:(NSView*)view
               editor:(NSText*)editor
             delegate:(id)delegate
                event:(NSEvent*)event
{
  const NSRect centred = [self drawingRectForBounds:rect];
  mIsEditingOrSelecting = YES;
  [super editWithFrame:centred inView:view editor:editor delegate:delegate event:event];
  mIsEditingOrSelecting = NO;
}

@end

@implementation IGuiFormatter_vKorvelGravelstomp_aax

- (void)setAcceptableCharacterSet:(NSCharacterSet*)characterSet
{
  [characterSet retain];
  [filterCharacterSet release];
  filterCharacterSet = characterSet;
}

- (void)setMaximumLength:(int)length
{
  maxLength = length;
}

- (void)setMaximumValue:(int)value
{
  maxValue = value;
}

- (BOOL)isPartialStringValid:(NSString*)partial
            newEditingString:(NSString**)newString
            errorDescription:(NSString**)error
{
  (void)newString;
  (void)error;
  if (filterCharacterSet && [partial rangeOfCharacterFromSet:[filterCharacterSet invertedSet]].location != NSNotFound)
    return NO;
  if (maxLength && static_cast<int>([partial length]) > maxLength)
    return NO;
  if (maxValue && [partial intValue] > maxValue)
    return NO;
  return YES;
}

- (NSString*)stringForObjectValue:(id)object
{
  return [object isKindOfClass:[NSString class]] ? static_cast<NSString*>(object) : nil;
}

- (BOOL)getObjectValue:(id*)object forString:(NSString*)string errorDescription:(NSString**)error
{
  (void)error;
  if (object && string)
    *object = [[string copy] autorelease];
  return YES;
}

- (void)dealloc
{
  [filterCharacterSet release];
  [super dealloc];
}

@end

namespace {

// The face the editor draws the text's font with, from the descriptor cache, at the size the
// backend draws it (scaled by the font's em ratio); the system font when the font was never
// loaded, or when AppKit makes no font of its descriptor.
NSFont* TextEntryFont(const IText& text, float drawScale)
{
  CTFontDescriptorRef descriptor = nullptr;
  double emRatio = 1.0;
  {
    StaticCache<CoreTextDescriptorEntry>& cache = CoreTextFontCache();
    plugkit::ScopedLock lock(cache.GetMutex());
    if (CoreTextDescriptorEntry* entry = cache.Find(text.mFont, 1.0))
    {
      descriptor = static_cast<CTFontDescriptorRef>(CFRetain(entry->GetDescriptor()));
      emRatio = entry->GetEmRatio();
    }
  }
  const double size = text.mSize * drawScale * emRatio;
  NSFont* font = nil;
  if (descriptor)
  {
#if defined(GNUSTEP)
    NSFontDescriptor* fontDescriptor = StandinFontDescriptorFromCoreText(descriptor);
#else
    // A CoreText font descriptor is an NSFontDescriptor (toll-free bridged).
    NSFontDescriptor* fontDescriptor = (NSFontDescriptor*)descriptor;
#endif
    font = fontDescriptor ? [NSFont fontWithDescriptor:fontDescriptor size:size] : nil;
    CFRelease(descriptor);
  }
  return font ? font : [NSFont systemFontOfSize:size];
}

NSColor* DeviceColor(const IColor& c)
{
  return [NSColor colorWithDeviceRed:c.R / 255.0 green:c.G / 255.0 blue:c.B / 255.0 alpha:c.A / 255.0];
}

// The view this code last gave the shared colour panel as target, until that view's colour
// choice ends (main thread only). Not retained.
NSView* sColorPanelTarget = nil;

} // namespace

@implementation IGuiView_vKorvelGravelstomp_aax (Menus)

- (void*)createPopupMenu:(void*)menu:(NSRect)bounds
{
  IGuiMenuRcvr_vKorvelGravelstomp_aax* receiver =
      [[[IGuiMenuRcvr_vKorvelGravelstomp_aax alloc] initWithFrame:bounds] autorelease];
  IGuiMenu_vKorvelGravelstomp_aax* nsMenu =
      [[[IGuiMenu_vKorvelGravelstomp_aax alloc] initWithIPopupMenuAndReceiver:(menu):(receiver)] autorelease];
  const NSPoint where = NSMakePoint(bounds.origin.x, bounds.origin.y + bounds.size.height + 4);
  [nsMenu popUpMenuPositioningItem:nil atLocation:where inView:self];
  // The editor closed while the menu was up: its menus may be gone with it.
  if (!mGraphics)
    return nullptr;
  return ChosenPopupMenu([receiver menuItem]);
}

- (void)createTextEntry:(int)paramIdx:(const IText*)textStyle:(const char*)str:(int)length:(NSRect)areaRect
{
  if (mTextFieldView || !mGraphics)
    return;
  const IText& text = *textStyle;
  mTextFieldView = [[IGuiTextField_vKorvelGravelstomp_aax alloc] initWithFrame:areaRect];
  if (text.mVAlign == kVAlignMiddle)
  {
    IGuiTextFieldCell_vKorvelGravelstomp_aax* cell =
        [[IGuiTextFieldCell_vKorvelGravelstomp_aax alloc] initTextCell:@"textfield"];
    [mTextFieldView setCell:cell];
    [mTextFieldView setEditable:YES];
    [mTextFieldView setDrawsBackground:YES];
    [cell release];
  }
  [mTextFieldView setFont:TextEntryFont(text, Owner(mGraphics)->GetDrawScale())];
  switch (text.mAlign)
  {
    case kAlignNear: [mTextFieldView setAlignment:NSLeftTextAlignment]; break;
    case kAlignCenter: [mTextFieldView setAlignment:NSCenterTextAlignment]; break;
    case kAlignFar: [mTextFieldView setAlignment:NSRightTextAlignment]; break;
    default: break;
  }
  const plugkit::IParam* param = paramIdx >= 0 ? Owner(mGraphics)->GetDelegate()->GetParam(paramIdx) : nullptr;
  if (param)
  {
    IGuiFormatter_vKorvelGravelstomp_aax* formatter = [[IGuiFormatter_vKorvelGravelstomp_aax alloc] init];
    NSString* accepted = @"";
    switch (param->Type())
    {
      case plugkit::kTypeBool:
      case plugkit::kTypeInt:
      case plugkit::kTypeEnum: accepted = @"0123456789-+"; break;
      case plugkit::kTypeDouble: accepted = @"0123456789.-+"; break;
      default: break;
    }
    [formatter setAcceptableCharacterSet:[NSCharacterSet characterSetWithCharactersInString:accepted]];
    [formatter setMaximumLength:length];
    [mTextFieldView setFormatter:formatter];
    [formatter release];
  }
  [[mTextFieldView cell] setLineBreakMode:NSLineBreakByTruncatingTail];
  [mTextFieldView setAllowsEditingTextAttributes:NO];
  [mTextFieldView setTextColor:DeviceColor(text.mTextEntryFGColor)];
  [mTextFieldView setBackgroundColor:DeviceColor(text.mTextEntryBGColor)];
  [mTextFieldView setStringValue:StringFromUTF8(str)];
  [mTextFieldView setBordered:NO];
  [mTextFieldView setFocusRingType:NSFocusRingTypeNone];
  [mTextFieldView setDelegate:self];
  [self addSubview:mTextFieldView];
  NSWindow* window = [self window];
  [window makeKeyAndOrderFront:nil];
  [window makeFirstResponder:mTextFieldView];
}

- (IGuiTextField_vKorvelGravelstomp_aax*)textField
{
  return mTextFieldView;
}

- (void)controlTextDidEndEditing:(NSNotification*)notification
{
  (void)notification;
  if (!mTextFieldView)
    return;
  // The new value may make the editor close (and this view go) before the call returns.
  ViewKeptAlive alive(self);
  if (mGraphics)
  {
    Owner(mGraphics)->SetControlValueAfterTextEdit([[mTextFieldView stringValue] UTF8String]);
    if (mGraphics)
      Owner(mGraphics)->SetAllControlsDirty();
  }
  [self endUserInput];
}

- (void)endUserInput
{
  if (!mTextFieldView)
    return;
  IGuiTextField_vKorvelGravelstomp_aax* field = mTextFieldView;
  mTextFieldView = nil;
  [field setDelegate:nil];
  [field removeFromSuperview];
  [field release];
  [[self window] makeFirstResponder:self];
  if (mGraphics)
    Owner(mGraphics)->ClearTextEntryState();
}

- (BOOL)promptForColor:(const IColor*)color:(void*)func
{
  ColorPickerFunc(mColorPickerFunc) = std::move(*static_cast<IColorPickerHandlerFunc*>(func));
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  if (!panel)
    return NO;
  [panel setTarget:self];
  [panel setAction:@selector(onColorPicked:)];
  sColorPanelTarget = self;
  [panel setShowsAlpha:YES];
  [panel setColor:DeviceColor(*color)];
  [panel orderFront:nil];
  return YES;
}

- (void)onColorPicked:(NSColorPanel*)colorPanel
{
  if (!ColorPickerFunc(mColorPickerFunc))
    return;
  NSColor* c = [[colorPanel color] colorUsingColorSpaceName:NSDeviceRGBColorSpace];
  const IColor picked(static_cast<int>([c alphaComponent] * 255.0), static_cast<int>([c redComponent] * 255.0),
                      static_cast<int>([c greenComponent] * 255.0), static_cast<int>([c blueComponent] * 255.0));
  // The function may close the editor, which empties the stored one and lets the view go: a
  // copy runs, in a view kept alive until it returns.
  ViewKeptAlive alive(self);
  const IColorPickerHandlerFunc func = ColorPickerFunc(mColorPickerFunc);
  func(picked);
}

- (void)endColorChoice
{
  ColorPickerFunc(mColorPickerFunc) = nullptr;
  // The panel is shared by the process (and tells no one its target): another editor may have
  // taken it since.
  if (sColorPanelTarget != self)
    return;
  sColorPanelTarget = nil;
  if (![NSColorPanel sharedColorPanelExists])
    return;
  NSColorPanel* panel = [NSColorPanel sharedColorPanel];
  [panel setTarget:nil];
  [panel setAction:NULL];
  [panel close];
}

@end

namespace plugkit {
namespace gui {

namespace {

// A menu waiting on the main queue. The view token tells whether the editor that asked is still
// open with the same view; when it has gone, the graphics object and the menu may be gone too.
struct DeferredMenu
{
  IGuiMac* graphics;
  IPopupMenu* menu;
  IRECT bounds;
  std::weak_ptr<int> viewToken;
};

void ShowDeferredMenu(void* context)
{
  std::unique_ptr<DeferredMenu> deferred(static_cast<DeferredMenu*>(context));
  if (deferred->viewToken.expired())
    return;
  IGuiMac* graphics = deferred->graphics;
  IPopupMenu* chosen = nullptr;
  // The host may close the editor while the menu is up: the view lives until the menu has
  // returned, and nothing of the editor is touched once the token says it has gone.
  if (auto* view = static_cast<IGuiView_vKorvelGravelstomp_aax*>(graphics->GetWindow()))
  {
    ViewKeptAlive alive(view);
    const NSRect area = ToScaledViewRect(deferred->bounds, graphics->GetDrawScale());
    chosen = static_cast<IPopupMenu*>([view createPopupMenu:deferred->menu:area]);
  }
  if (deferred->viewToken.expired())
    return;
  // The menu's own function may close the editor too.
  if (chosen && chosen->GetFunction())
    chosen->ExecFunction();
  if (deferred->viewToken.expired())
    return;
  graphics->SetControlValueAfterPopupMenu(chosen);
}

} // namespace

IPopupMenu* IGuiMac::CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync)
{
  isAsync = true;
  dispatch_async_f(dispatch_get_main_queue(), new DeferredMenu{this, &menu, bounds, mViewToken}, ShowDeferredMenu);
  return nullptr;
}

bool IGuiMac::PromptForColor(IColor& color, const char* str, IColorPickerHandlerFunc func)
{
  (void)str;
  if (!mView)
    return false;
  return [static_cast<IGuiView_vKorvelGravelstomp_aax*>(mView) promptForColor:&color:&func];
}

} // namespace gui
} // namespace plugkit
