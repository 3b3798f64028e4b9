#pragma once
// The macOS editor view under Xvfb with GNUstep: a host window whose content view records the
// keys that reach it, an editor delegate with a few parameters and a control that records its
// input, and NSEvents synthesised with Mac key codes and modifier flags.

#import <AppKit/AppKit.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/macos/IGuiMac.h"
#import "graphics/platforms/macos/IGuiMacView.h"
#include "plugkit/IGuiEditorDelegate.h"

// The host's view: keys the editor passes on arrive here.
@interface HostContentView : NSView {
@public
  int keyDowns;
  int keyUps;
}
@end

namespace plugkit {
namespace gui {
namespace test {

// Records what the graphics core hands it.
class RecordingControl : public IControl
{
public:
  RecordingControl(const IRECT& bounds, int paramIdx = -1) : IControl(bounds, paramIdx) {}
  void Draw(IGui& g) override { g.FillRect(IColor(255, 255, 0, 0), mRECT); }
  void OnMouseDown(float, float, const IMouseMod& mod) override
  {
    ++downs;
    lastMod = mod;
  }
  void OnMouseUp(float, float, const IMouseMod&) override
  {
    ++ups;
    if (whenReleased)
      whenReleased();
  }
  void OnMouseDblClick(float, float, const IMouseMod&) override { ++doubleClicks; }
  void OnMouseDrag(float, float, float dX, float dY, const IMouseMod&) override
  {
    ++drags;
    lastDX = dX;
    lastDY = dY;
  }
  void OnMouseOut() override { ++outs; }
  void OnMouseWheel(float, float, const IMouseMod&, float d) override
  {
    ++wheels;
    lastWheel = d;
  }
  void OnPopupMenuChoice(IPopupMenu* menu, int) override
  {
    ++menuChoices;
    lastMenu = menu;
  }
  void OnTextEntryDone(const char* text, int) override
  {
    committed.push_back(text ? text : "");
    if (whenCommitted)
      whenCommitted();
  }

  int downs = 0, ups = 0, doubleClicks = 0, drags = 0, outs = 0, wheels = 0, menuChoices = 0;
  float lastDX = 0.f, lastDY = 0.f, lastWheel = 0.f;
  IMouseMod lastMod;
  IPopupMenu* lastMenu = nullptr;
  std::vector<std::string> committed;
  // Run at the end of OnMouseUp and OnTextEntryDone (what an action does: a modal panel, say).
  std::function<void()> whenReleased;
  std::function<void()> whenCommitted;
};

// Parameters 0 bool, 1 int, 2 enum, 3 double. Lays out a blue background and one
// RecordingControl over (100, 100, 300, 200), and counts the editor-closed hook.
class ViewDelegate : public IGuiEditorDelegate
{
public:
  ViewDelegate();
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
  void OnEditorClosed() override { ++closed; }

  RecordingControl* control = nullptr;
  float drawScale = 1.f;
  int closed = 0;
};

// A host window with the content view above, at (0, 0) of the screen.
class ViewTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the editor through the delegate in the host's view.
  IGuiMac* OpenEditor(float drawScale = 1.f);
  IGuiView_vKorvelGravelstomp_aax* View() const;

  // Events at a point of the editor in graphics coordinates.
  NSEvent* Mouse(NSEventType type, float x, float y, int clicks = 1, NSUInteger flags = 0, float deltaY = 0.f);
  NSEvent* Key(NSEventType type, unsigned short keyCode, NSString* chars, NSUInteger flags = 0);

  ViewDelegate mDelegate;
  NSWindow* mWindow = nil;
  HostContentView* mHost = nil;
  NSAutoreleasePool* mPool = nil;
};

/** Runs the main run loop in the default mode until done() or the timeout (seconds). */
bool RunUntil(const std::function<bool()>& done, double timeout);

/** A repeating timer in every run-loop mode that clicks the button of the current modal panel
 * whose title is the text (ending the panel as the user would); invalidate it when the panel
 * has answered. beforeClick, when given, runs once the panel is up, before the first click (to
 * read what the panel shows). */
NSTimer* ClickModalButtonLater(NSString* title, std::function<void()> beforeClick = nullptr);

} // namespace test
} // namespace gui
} // namespace plugkit
