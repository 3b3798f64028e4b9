#pragma once
// The Cocoa classes of the macOS editor: the OpenGL view that IGuiMac puts into the host's view
// (drawing, redraw timer, input, tooltips, dropped files) and the menu, text-field and formatter
// classes it drives for native popup menus and text entry. Each class name carries the product
// identifier, so two plug-ins built on this framework never share a class in one process.

#import <AppKit/AppKit.h>

#if defined(__APPLE__)
#include <OpenGL/gl.h>
#else
#include <GL/gl.h>
#endif

#include <functional>

#if defined(GNUSTEP)
#import "StandinAppKitAdditions.h"
#endif

#include "graphics/IGui.h"
#include "graphics/records/IRECTList.h"

namespace plugkit {
namespace gui {
class IGuiMac;
} // namespace gui
} // namespace plugkit

// The typed forms of the view's untyped C++ members.
inline plugkit::gui::IGuiMac* Owner(void* graphics) { return static_cast<plugkit::gui::IGuiMac*>(graphics); }
inline plugkit::gui::IRECTList& DirtyRects(void* rects) { return *static_cast<plugkit::gui::IRECTList*>(rects); }
inline plugkit::gui::IColorPickerHandlerFunc& ColorPickerFunc(void* func)
{
  return *static_cast<plugkit::gui::IColorPickerHandlerFunc*>(func);
}

// A rectangle in graphics units times the draw scale, left and top rounded down, right and
// bottom rounded up: the view rectangle a graphics rectangle covers.
NSRect ToScaledViewRect(const plugkit::gui::IRECT& r, float scale);

@interface IGuiMenu_vKorvelGravelstomp_aax : NSMenu {
  void* mIPopupMenu; // IPopupMenu, not owned
}
// Menus travel untyped in method types: GCC cannot encode the IPopupMenu record (it holds a
// std::function).
/** menu: the IPopupMenu to build from (not owned). */
- (id)initWithIPopupMenuAndReceiver:(void*)menu:(NSView*)receiver;
/** The IPopupMenu it was built from. */
- (void*)iPopupMenu;
@end

@interface IGuiMenuRcvr_vKorvelGravelstomp_aax : NSView {
  NSMenuItem* nsMenuItem;
}
- (void)onMenuSelection:(id)sender;
- (NSMenuItem*)menuItem;
@end

@interface IGuiTextField_vKorvelGravelstomp_aax : NSTextField
@end

@interface IGuiTextFieldCell_vKorvelGravelstomp_aax : NSTextFieldCell {
  BOOL mIsEditingOrSelecting;
}
@end

@interface IGuiFormatter_vKorvelGravelstomp_aax : NSFormatter {
  NSCharacterSet* filterCharacterSet;
  int maxLength;
  int maxValue;
}
- (void)setAcceptableCharacterSet:(NSCharacterSet*)characterSet;
- (void)setMaximumLength:(int)length;
- (void)setMaximumValue:(int)value;
@end

@interface IGuiView_vKorvelGravelstomp_aax : NSOpenGLView <NSTextFieldDelegate> {
  void* mDisplayLink;   // declared, never set: redraw runs on the timer
  void* mDisplaySource; // likewise
  NSTimer* mTimer;
  NSTrackingArea* mTrackingArea;
  IGuiTextField_vKorvelGravelstomp_aax* mTextFieldView;
  NSCursor* mMoveCursor;
  float mPrevX;
  float mPrevY;
  BOOL mMouseOutDuringDrag;
  // C++ objects are held untyped: GCC cannot encode their classes in the instance layout.
  void* mDirtyRects;      // IRECTList
  void* mColorPickerFunc; // IColorPickerHandlerFunc
  void* mGraphics;        // IGuiMac, not retained: the graphics object owns the view
  int mRemovalDepth;      // inside removeFromSuperview (a host removal may re-enter it)
}
// --- Drawing and lifecycle (IGuiMacView.mm) ---
/** graphics: the owning IGuiMac (untyped: GCC cannot encode its class in a method type). */
- (id)initWithIGui:(void*)graphics;
/** The graphics object leaves the view (it is closing); events then reach nothing. */
- (void)detachGraphics;
- (void)setTimer;
- (void)killTimer;
- (BOOL)timerRunning;
- (void)onTimer:(NSTimer*)timer;
- (void)render;
- (void*)getCGContextRef;
/** AppKit's notices of a new backing scale and appearance (GNUstep sends neither). The
 * backing scale goes to the graphics object and to the layer's contents scale. */
- (void)viewDidChangeBackingProperties;
/** The same, in the form that carries a notification. */
- (void)viewDidChangeBackingProperties:(NSNotification*)notification;
- (void)viewDidChangeEffectiveAppearance;
/** Dealloc calls that ran while the view was still inside its own removeFromSuperview, in this
 * process (for tests: a host removal must leave the view alive until the removal returns). */
+ (int)deallocationsDuringRemoval;

@end

@interface IGuiView_vKorvelGravelstomp_aax (Input)
// Objective-C method types hold no C++ references or classes by value (GCC cannot encode
// them): records travel by pointer.
- (void)getMouseXY:(NSEvent*)event:(float*)x:(float*)y;
- (void)getMouseLeft:(NSEvent*)event:(plugkit::gui::IMouseInfo*)info;
- (void)getMouseRight:(NSEvent*)event:(plugkit::gui::IMouseInfo*)info;
- (void)setMouseCursor:(int)cursorType;
- (void)registerToolTip:(const plugkit::gui::IRECT*)bounds;
/** The tooltip text: that of the control under the mouse, or empty. */
- (NSString*)view:(NSView*)view stringForToolTip:(NSToolTipTag)tag point:(NSPoint)point userData:(void*)data;
@end

@interface IGuiView_vKorvelGravelstomp_aax (Menus)
/** menu: an IPopupMenu; returns the IPopupMenu whose item was chosen, or null. */
- (void*)createPopupMenu:(void*)menu:(NSRect)bounds;
- (void)createTextEntry:(int)paramIdx:(const plugkit::gui::IText*)text:(const char*)str:(int)length:(NSRect)areaRect;
- (void)endUserInput;
- (IGuiTextField_vKorvelGravelstomp_aax*)textField;
/** func: the IColorPickerHandlerFunc to store (moved from). */
- (BOOL)promptForColor:(const plugkit::gui::IColor*)color:(void*)func;
- (void)onColorPicked:(NSColorPanel*)colorPanel;
/** The editor closes: the stored colour function (which may hold a control) goes, and the
 * shared colour panel, when this view is its target, closes with no target left. */
- (void)endColorChoice;
@end

/** Holds a view for a scope. IGui may run a modal panel (a file chooser, an alert) during
 * which the host closes the editor and lets the view go: an event method that calls into IGui
 * keeps its view alive until it returns, and reads nothing of the editor afterwards unless the
 * view still has its graphics object. */
class ViewKeptAlive
{
public:
  explicit ViewKeptAlive(NSView* view) : mView([view retain]) {}
  ~ViewKeptAlive() { [mView release]; }
  ViewKeptAlive(const ViewKeptAlive&) = delete;
  ViewKeptAlive& operator=(const ViewKeptAlive&) = delete;

private:
  NSView* mView;
};

/** The menu (the IPopupMenu of the NSMenu holding the chosen item) with its chosen index set,
 * or null when nothing was chosen. */
plugkit::gui::IPopupMenu* ChosenPopupMenu(NSMenuItem* chosen);
