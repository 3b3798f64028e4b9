// The view's input from synthesised AppKit events: click counts, Command-click, a drag out of
// the view during a capture, the wheel, keys and cursors.

#import "tests/macos_view/support_view.h"

#include "StandinDisplay.h"

using namespace plugkit::gui;
using namespace plugkit::gui::test;

TEST_F(ViewTest, ClickCountsGiveDownDoubleClickDown)
{
  OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  RecordingControl* c = mDelegate.control;
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150, 1)];
  [view mouseUp:Mouse(NSLeftMouseUp, 150, 150, 1)];
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150, 2)];
  [view mouseUp:Mouse(NSLeftMouseUp, 150, 150, 2)];
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150, 3)];
  [view mouseUp:Mouse(NSLeftMouseUp, 150, 150, 3)];
  EXPECT_EQ(c->downs, 2);
  EXPECT_EQ(c->doubleClicks, 1);
  EXPECT_TRUE(c->lastMod.L);
  EXPECT_FALSE(c->lastMod.R);
}

TEST_F(ViewTest, CommandClickGivesLeftAndRight)
{
  OpenEditor();
  [View() mouseDown:Mouse(NSLeftMouseDown, 150, 150, 1, NSCommandKeyMask | NSShiftKeyMask)];
  EXPECT_TRUE(mDelegate.control->lastMod.L);
  EXPECT_TRUE(mDelegate.control->lastMod.R);
  EXPECT_TRUE(mDelegate.control->lastMod.S);
  [View() rightMouseDown:Mouse(NSRightMouseDown, 150, 150, 1)];
  EXPECT_FALSE(mDelegate.control->lastMod.L);
  EXPECT_TRUE(mDelegate.control->lastMod.R);
}

TEST_F(ViewTest, DragOutDuringCaptureReportsTheExitAtMouseUp)
{
  OpenEditor(2.f);
  IGuiView_vKorvelGravelstomp_aax* view = View();
  RecordingControl* c = mDelegate.control;
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150)];
  [view mouseDragged:Mouse(NSLeftMouseDragged, 160, 145)];
  EXPECT_EQ(c->drags, 1);
  EXPECT_FLOAT_EQ(c->lastDX, 10.f);
  EXPECT_FLOAT_EQ(c->lastDY, -5.f);
  [view mouseExited:Mouse(NSMouseExited, 900, 145)];
  EXPECT_EQ(c->outs, 0);
  [view mouseUp:Mouse(NSLeftMouseUp, 900, 145)];
  EXPECT_EQ(c->ups, 1);
  EXPECT_EQ(c->outs, 1);
}

TEST_F(ViewTest, WheelEndsTextEntryWithoutCommittingAndReturnCommits)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  RecordingControl* c = mDelegate.control;

  g->CreateTextEntry(*c, IText(), c->GetRECT(), "0.5");
  ASSERT_NE([view textField], nil);
  [[view textField] setStringValue:@"0.75"];
  [view scrollWheel:Mouse(NSScrollWheel, 150, 150, 0, 0, 3.f)];
  EXPECT_EQ([view textField], nil);
  EXPECT_TRUE(c->committed.empty());
  EXPECT_EQ(g->GetInTextEntry(), nullptr);
  EXPECT_EQ(c->wheels, 1);
  EXPECT_FLOAT_EQ(c->lastWheel, 3.f);

  g->CreateTextEntry(*c, IText(), c->GetRECT(), "0.5");
  ASSERT_NE([view textField], nil);
  [[view textField] setStringValue:@"0.25"];
  [view controlTextDidEndEditing:nil];
  EXPECT_EQ([view textField], nil);
  ASSERT_EQ(c->committed.size(), 1u);
  EXPECT_EQ(c->committed[0], "0.25");
}

// A button's action may run a modal panel during which the host closes the editor and lets the
// view go: the view's event method must still return without touching what has gone (ASan
// would report the freed view). Here the editor's view closes from inside the call.
TEST_F(ViewTest, EditorClosedDuringMouseUpOrKeyLeavesTheViewUntouched)
{
  IGuiMac* g = OpenEditor();
  bool released = false;
  // Closing deletes the control (and this function) too: nothing runs after it.
  mDelegate.control->whenReleased = [&] {
    released = true;
    g->CloseWindow();
  };
  IGuiView_vKorvelGravelstomp_aax* view = View();
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150)];
  [view mouseExited:Mouse(NSMouseExited, 900, 145)]; // an exit to report at the release
  [view mouseUp:Mouse(NSLeftMouseUp, 900, 145)];
  EXPECT_TRUE(released);
  EXPECT_FALSE(g->WindowIsOpen());

  for (const bool up : {false, true})
  {
    g->OpenWindow(mHost);
    view = View();
    g->SetKeyHandlerFunc([&](const IKeyPress&, bool) {
      g->CloseWindow();
      return false;
    });
    if (up)
      [view keyUp:Key(NSKeyUp, 0, @"a")];
    else
      [view keyDown:Key(NSKeyDown, 0, @"a")];
    EXPECT_FALSE(g->WindowIsOpen()) << up;
  }
}

// The same when the committed text makes the editor close.
TEST_F(ViewTest, EditorClosedByCommittedTextLeavesTheViewUntouched)
{
  IGuiMac* g = OpenEditor();
  RecordingControl* c = mDelegate.control;
  bool committed = false;
  c->whenCommitted = [&] {
    committed = true;
    g->CloseWindow();
  };
  g->CreateTextEntry(*c, IText(), c->GetRECT(), "0.5");
  IGuiView_vKorvelGravelstomp_aax* view = View();
  ASSERT_NE([view textField], nil);
  [[view textField] setStringValue:@"0.25"];
  [view controlTextDidEndEditing:nil];
  EXPECT_TRUE(committed);
  EXPECT_FALSE(g->WindowIsOpen());
}

TEST_F(ViewTest, UnusedKeysReachTheNextResponder)
{
  OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  [view keyDown:Key(NSKeyDown, 76, @"\x03")];
  [view keyUp:Key(NSKeyUp, 76, @"\x03")];
  EXPECT_EQ(mHost->keyDowns, 1);
  EXPECT_EQ(mHost->keyUps, 1);

  // A key handler that takes the key keeps it from the host.
  int seenVK = 0;
  mDelegate.GetUI()->SetKeyHandlerFunc([&](const IKeyPress& key, bool) {
    seenVK = key.VK;
    return true;
  });
  [view keyDown:Key(NSKeyDown, 76, @"\x03")];
  EXPECT_EQ(seenVK, 0x800D);
  EXPECT_EQ(mHost->keyDowns, 1);
}

TEST_F(ViewTest, CursorsFallBackToTheArrow)
{
  IGuiMac* g = OpenEditor();
  struct CursorCase
  {
    ECursor cursor;
    NSCursor* expected;
  };
  const CursorCase cases[] = {
      {ECursor(9), [NSCursor arrowCursor]},  // move: the system's cursor resources are not here
      {ECursor(5), [NSCursor arrowCursor]},  // private diagonal resize cursor absent
      {ECursor(13), [NSCursor arrowCursor]}, // private help cursor absent
      {ECursor(7), [NSCursor resizeLeftRightCursor]}, {ECursor(1), [NSCursor IBeamCursor]},
      {ECursor(11), [NSCursor pointingHandCursor]},   {ECursor(42), [NSCursor arrowCursor]},
  };
  for (const CursorCase& c : cases)
  {
    [[NSCursor crosshairCursor] set];
    g->SetMouseCursor(c.cursor);
    EXPECT_EQ([NSCursor currentCursor], c.expected) << static_cast<int>(c.cursor);
    EXPECT_EQ(g->GetMouseCursor(), c.cursor);
  }
}

TEST_F(ViewTest, HiddenLockedCursorStaysWhileDragDeltasContinue)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  RecordingControl* c = mDelegate.control;
  standin::ResetDisplay();
  [view mouseDown:Mouse(NSLeftMouseDown, 150, 150)];
  g->HideMouseCursor(true, true);
  EXPECT_TRUE(standin::Display().CursorHidden());

  // The cursor goes back to where it was hidden after every event, so the mouse reports each
  // move from there: the same move twice is the same delta twice.
  float heldX = 0.f, heldGY = 0.f;
  g->GetMouseLocation(heldX, heldGY);
  [view mouseDragged:Mouse(NSLeftMouseDragged, heldX, heldGY)];
  [view mouseDragged:Mouse(NSLeftMouseDragged, heldX + 10.f, heldGY)];
  EXPECT_FLOAT_EQ(c->lastDX, 10.f);
  [view mouseDragged:Mouse(NSLeftMouseDragged, heldX + 10.f, heldGY)];
  EXPECT_FLOAT_EQ(c->lastDX, 10.f);
  ASSERT_EQ(standin::Display().warps.size(), 3u);
  const double heldY = static_cast<double>(standin::Display().mainDisplayHeight) - g->CursorLockY();
  for (const CGPoint& p : standin::Display().warps)
  {
    EXPECT_DOUBLE_EQ(p.x, g->CursorLockX());
    EXPECT_DOUBLE_EQ(p.y, heldY);
  }

  g->HideMouseCursor(false, false);
  EXPECT_FALSE(standin::Display().CursorHidden());
  [view mouseDragged:Mouse(NSLeftMouseDragged, 180, 150)];
  EXPECT_EQ(standin::Display().warps.size(), 3u) << "a shown cursor is not held";
}

TEST_F(ViewTest, TooltipIsTheTextOfTheControlUnderTheMouse)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  g->EnableMouseOver(true);
  g->EnableTooltips(true);
  mDelegate.control->SetTooltip("Drive");
  EXPECT_STREQ([[view view:view stringForToolTip:0 point:NSZeroPoint userData:NULL] UTF8String], "");
  [view mouseMoved:Mouse(NSMouseMoved, 150, 150)];
  EXPECT_STREQ([[view view:view stringForToolTip:0 point:NSZeroPoint userData:NULL] UTF8String], "Drive");
}
