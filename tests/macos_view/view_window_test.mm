// The editor view in a host window: its frame, its pixels, its timer and the lifetimes of view
// and graphics object when the host or the destructor removes the view.

#import "tests/macos_view/support_view.h"

#include <GL/gl.h>

// A window on a screen of twice the resolution.
@interface TwiceBackingWindow : NSWindow
@end

@implementation TwiceBackingWindow
- (CGFloat)backingScaleFactor
{
  return 2.0;
}
@end

using namespace plugkit::gui;
using namespace plugkit::gui::test;

TEST_F(ViewTest, OpensAtTwiceTheSizeAndDrawsIntoItsContext)
{
  IGuiMac* g = OpenEditor(2.f);
  ASSERT_NE(g, nullptr);
  IGuiView_vKorvelGravelstomp_aax* view = View();
  ASSERT_NE(view, nil);
  EXPECT_EQ([view frame].size.width, 1600);
  EXPECT_EQ([view frame].size.height, 800);
  EXPECT_EQ([view superview], mHost);
  EXPECT_TRUE([view isOpaque]);
  EXPECT_TRUE([view isFlipped]);
  ASSERT_NE(g->GetDrawContext(), nullptr) << "no NanoVG context on GNUstep's GL view";

  [view render];
  [[view openGLContext] makeCurrentContext];
  // The control covers (100, 100, 300, 200) at draw scale 2: device pixels 200..600 by 200..400
  // from the top; GL counts rows from the bottom of the 800-pixel view.
  unsigned char inside[4] = {}, outside[4] = {};
  glReadBuffer(GL_BACK);
  glReadPixels(400, 800 - 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
  glReadPixels(100, 800 - 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
  EXPECT_EQ(inside[0], 255);
  EXPECT_EQ(inside[1], 0);
  EXPECT_EQ(inside[2], 0);
  EXPECT_NE(outside[0] == 255 && outside[1] == 0, true);
}

TEST_F(ViewTest, RedrawTimerRunsWhileOpenAndStopsOnClose)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = [View() retain];
  [view prepareOpenGL];
  EXPECT_TRUE([view timerRunning]);
  // A tick draws the dirty control and leaves it clean.
  mDelegate.control->SetDirty(false);
  EXPECT_TRUE(RunUntil([&] { return !mDelegate.control->IsDirty(); }, 2.0));
  (void)g;
  mDelegate.CloseWindow();
  EXPECT_FALSE([view timerRunning]);
  EXPECT_FALSE([view isOpaque]) << "a view without graphics object is not opaque";
  [view release];
}

TEST_F(ViewTest, SecondOpenReplacesTheViewAndCloseWithoutViewDoesNothing)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* first = [View() retain];
  g->OpenWindow(mHost);
  EXPECT_NE(View(), first);
  EXPECT_EQ([first superview], nil);
  EXPECT_EQ([[mHost subviews] count], 1u);
  [first release];
  g->CloseWindow();
  EXPECT_EQ(g->GetWindow(), nullptr);
  g->CloseWindow();
  EXPECT_FALSE(g->WindowIsOpen());
}

TEST_F(ViewTest, BackingChangeToTheSameScaleOnlySetsTheLayerScale)
{
  IGuiMac* g = OpenEditor();
  IGuiView_vKorvelGravelstomp_aax* view = View();
  const float before = g->GetScreenScale();
  [view viewDidChangeBackingProperties];
  EXPECT_EQ(g->GetScreenScale(), before);
  EXPECT_DOUBLE_EQ([[view layer] contentsScale], [mWindow backingScaleFactor]);
  // The form with a notification does the same.
  [[view layer] setContentsScale:0.5];
  [view viewDidChangeBackingProperties:nil];
  EXPECT_DOUBLE_EQ([[view layer] contentsScale], [mWindow backingScaleFactor]);
}

// AppKit tells a view of a new backing scale with the message without argument: the view in a
// window moved to a screen of twice the resolution takes that scale, and so does its layer.
TEST_F(ViewTest, BackingChangeAppKitSendsGivesGraphicsAndLayerTheNewScale)
{
  NSWindow* sharp = [[TwiceBackingWindow alloc] initWithContentRect:NSMakeRect(0, 0, 800, 400)
                                                          styleMask:NSBorderlessWindowMask
                                                            backing:NSBackingStoreBuffered
                                                              defer:NO];
  NSView* host = [[NSView alloc] initWithFrame:NSMakeRect(0, 0, 800, 400)];
  [sharp setContentView:host];
  [sharp orderFront:nil];
  mDelegate.OpenWindow(host);
  auto* g = static_cast<IGuiMac*>(mDelegate.GetUI());
  ASSERT_NE(g, nullptr);
  IGuiView_vKorvelGravelstomp_aax* view = View();
  g->SetScreenScale(1.f); // as on the screen it opened on

  ASSERT_TRUE([view respondsToSelector:@selector(viewDidChangeBackingProperties)])
      << "the form AppKit sends is not implemented";
  [view performSelector:@selector(viewDidChangeBackingProperties)];
  EXPECT_EQ(g->GetScreenScale(), 2.f);
  EXPECT_DOUBLE_EQ([[view layer] contentsScale], 2.0);

  mDelegate.CloseWindow();
  [sharp orderOut:nil];
  [host release];
  [sharp release];
}

TEST_F(ViewTest, HostRemovalClosesOnceAndKeepsTheViewAliveUntilItReturns)
{
  OpenEditor();
  const int deallocsBefore = [IGuiView_vKorvelGravelstomp_aax deallocationsDuringRemoval];
  [View() removeFromSuperview];
  EXPECT_EQ(mDelegate.closed, 1);
  EXPECT_EQ(mDelegate.GetUI(), nullptr);
  EXPECT_EQ([[mHost subviews] count], 0u);
  EXPECT_EQ([IGuiView_vKorvelGravelstomp_aax deallocationsDuringRemoval], deallocsBefore);
}

TEST_F(ViewTest, DestroyingTheGraphicsWithItsViewOpenDoesNotCloseThroughTheDelegate)
{
  auto* g = new IGuiMac(mDelegate, 800, 400, 60, 1.f);
  g->OpenWindow(mHost);
  ASSERT_EQ([[mHost subviews] count], 1u);
  delete g;
  EXPECT_EQ(mDelegate.closed, 0);
  EXPECT_EQ([[mHost subviews] count], 0u);
}

// The named appearances, taken once and kept for the process as the system keeps its own
// (GNUstep's appearanceNamed: hands out an object nothing ever releases).
namespace {
NSAppearance* KeptAppearance(NSString* name)
{
  static NSAppearance* dark = [[NSAppearance appearanceNamed:NSAppearanceNameDarkAqua] retain];
  static NSAppearance* light = [[NSAppearance appearanceNamed:NSAppearanceNameAqua] retain];
  return [name isEqualToString:NSAppearanceNameDarkAqua] ? dark : light;
}
} // namespace

TEST_F(ViewTest, DarkAppearanceReachesTheGraphics)
{
  IGuiMac* g = OpenEditor();
  int lastDark = -1;
  g->SetAppearanceChangedFunc([&](int dark) { lastDark = dark; });
  NSAppearance* previous = [NSAppearance currentAppearance];
  [NSAppearance setCurrentAppearance:KeptAppearance(NSAppearanceNameDarkAqua)];
  [View() viewDidChangeEffectiveAppearance];
  EXPECT_EQ(lastDark, 1);
  EXPECT_TRUE(g->IsPlatformDarkMode());
  [NSAppearance setCurrentAppearance:KeptAppearance(NSAppearanceNameAqua)];
  [View() viewDidChangeEffectiveAppearance];
  EXPECT_EQ(lastDark, 0);
  EXPECT_FALSE(g->IsPlatformDarkMode());
  [NSAppearance setCurrentAppearance:previous];
}
