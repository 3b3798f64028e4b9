// Window messages turned into input records, dropped files, touches, and the dirty area's
// trip through the window's update region.

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include "win_drop.h"
#include <string>

#include "graphics/platforms/windows/WinInput.h"
#include "graphics/platforms/windows/WinPaint.h"
#include "graphics/platforms/windows/WinScale.h"
#include "win_test_window.h"

namespace plugkit {
namespace gui {
namespace {

TEST(WinInput, MousePositionIsDividedByTheTotalScaleWithButtonsAndKeys)
{
  // MouseInfoFromMessage divides each client coordinate by the scale: 200 / 2 gives 100 and 100 /
  // 2 gives 50. The wParam flags map to the button and modifier fields, and a plain mouse message
  // leaves touchID and the deltas at zero.
  const IMouseInfo info = MouseInfoFromMessage(MK_LBUTTON | MK_SHIFT, MAKELPARAM(200, 100), 2.f);
  EXPECT_FLOAT_EQ(info.x, 100.f);
  EXPECT_FLOAT_EQ(info.y, 50.f);
  EXPECT_TRUE(info.ms.L);
  EXPECT_FALSE(info.ms.R);
  EXPECT_TRUE(info.ms.S);
  EXPECT_FALSE(info.ms.C);
  EXPECT_EQ(info.ms.touchID, 0u);
  EXPECT_EQ(info.dX, 0.f);

  // Negative client coordinates (a drag beyond the window's left or top edge).
  const IMouseInfo outside = MouseInfoFromMessage(MK_RBUTTON | MK_CONTROL, MAKELPARAM(-30, -6), 1.5f);
  EXPECT_FLOAT_EQ(outside.x, -20.f);
  EXPECT_FLOAT_EQ(outside.y, -4.f);
  EXPECT_TRUE(outside.ms.R);
  EXPECT_TRUE(outside.ms.C);
}

TEST(WinInput, WheelDeltaInWholeNotches)
{
  const struct
  {
    short delta;
    float notches;
  } cases[] = {{60, 0.f}, {240, 2.f}, {-120, -1.f}, {-60, 0.f}, {120, 1.f}};
  for (const auto& c : cases)
    EXPECT_EQ(WheelNotches(MAKEWPARAM(0, static_cast<WORD>(c.delta))), c.notches) << c.delta;
}

TEST(WinInput, PenSignatureAndTestedMessages)
{
  // Two extra-information values that differ only in their low byte are both accepted. Zero is
  // rejected, and so is a value that differs from the first in one higher digit.
  EXPECT_TRUE(HasPenOrTouchSignature(static_cast<LPARAM>(0xFF515701)));
  EXPECT_TRUE(HasPenOrTouchSignature(static_cast<LPARAM>(0xFF515780)));
  EXPECT_FALSE(HasPenOrTouchSignature(0));
  EXPECT_FALSE(HasPenOrTouchSignature(static_cast<LPARAM>(0xFF525701)));
  // The tablet check covers mouse moves, button messages including double clicks, and
  // WM_MOUSELEAVE. It does not cover the wheel or keyboard messages.
  EXPECT_TRUE(IsTabletTestedMessage(WM_MOUSEMOVE));
  EXPECT_TRUE(IsTabletTestedMessage(WM_MBUTTONDBLCLK));
  EXPECT_TRUE(IsTabletTestedMessage(WM_MOUSELEAVE));
  EXPECT_FALSE(IsTabletTestedMessage(WM_MOUSEWHEEL));
  EXPECT_FALSE(IsTabletTestedMessage(WM_KEYDOWN));
}

TEST(WinInput, DroppedPathArrivesAsUTF8AndTheHandleIsReleased)
{
  // The path is built in UTF-16 with non-ASCII characters, and the expected string holds their
  // UTF-8 byte sequences.
  HDROP drop = plugkit::test::MakeDrop(L"C:\\Presets\\Kl\u00E4nge \u00FCber \u20AC.fxp", POINT{200, 100});
  StringBuf path;
  POINT at = {};
  ASSERT_TRUE(ReadDroppedFile(drop, path, at));
  EXPECT_STREQ(path.Get(),
               "C:\\Presets\\Kl\xC3\xA4nge \xC3\xBC"
               "ber \xE2\x82\xAC.fxp");
  EXPECT_EQ(at.x, 200);
  EXPECT_EQ(at.y, 100);
  // GMEM_INVALID_HANDLE shows that ReadDroppedFile freed the drop handle itself, so the caller
  // must not release it again.
  EXPECT_EQ(GlobalFlags(drop), GMEM_INVALID_HANDLE);

  // Even with a null handle, the buffer's earlier "x" must be cleared, so a caller sees an empty
  // path along with false.
  StringBuf none("x");
  EXPECT_FALSE(ReadDroppedFile(nullptr, none, at));
  EXPECT_STREQ(none.Get(), "");
}

TEST(WinInput, KeyMessageBecomesAKeyPress)
{
  IKeyPress key;
  // The lParam carries a scan-code field in bits 16 to 23 and a repeat count of 1. A letter key
  // without Shift gives lower-case text, and F5 keeps its virtual key but gives no text.
  ASSERT_TRUE(KeyPressFromMessage('A', static_cast<LPARAM>(0x1E) << 16 | 1, key));
  EXPECT_EQ(key.VK, 0x41);
  EXPECT_STREQ(key.utf8, "a");
  ASSERT_TRUE(KeyPressFromMessage(VK_F5, static_cast<LPARAM>(0x3F) << 16 | 1, key));
  EXPECT_EQ(key.VK, VK_F5);
  EXPECT_STREQ(key.utf8, "");
}

TEST(WinInput, TouchesAreSortedAndAMoveWithoutAStartGetsZeroDeltas)
{
  TouchTracker tracker;
  std::vector<IMouseInfo> downs, ups, moves;
  // In each record, the fifth field marks a press and the sixth a release, and the radius is
  // copied into touchRadius.
  tracker.Process({{1, 10.f, 20.f, 3.f, true, false}}, downs, ups, moves);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].ms.touchID, 1u);
  EXPECT_EQ(downs[0].ms.touchRadius, 3.f);

  downs.clear();
  // Touch 1 moves; touch 2 moves without ever going down.
  tracker.Process({{1, 15.f, 18.f, 0.f, false, false}, {2, 50.f, 60.f, 0.f, false, false}}, downs, ups, moves);
  // Touch 1 moves from (10, 20) to (15, 18), giving dX 5 and dY -2. Touch 2 has no earlier
  // position, so its deltas are zero, yet it still counts as down from then on.
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_FLOAT_EQ(moves[0].dX, 5.f);
  EXPECT_FLOAT_EQ(moves[0].dY, -2.f);
  EXPECT_EQ(moves[1].dX, 0.f);
  EXPECT_EQ(moves[1].dY, 0.f);
  EXPECT_EQ(tracker.NDown(), 2u);

  moves.clear();
  // Touch 2 goes from (50, 60) to (52, 61), giving dX 2 and dY 1. Touch 1's release produces an up
  // and no move, which leaves one touch down.
  tracker.Process({{2, 52.f, 61.f, 0.f, false, false}, {1, 15.f, 18.f, 0.f, false, true}}, downs, ups, moves);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_FLOAT_EQ(moves[0].dX, 2.f);
  EXPECT_FLOAT_EQ(moves[0].dY, 1.f);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(tracker.NDown(), 1u);
}

TEST(WinInput, RectanglesToWindowPixelsAndBack)
{
  // Both conversions round outward. At 1.5, left 10.1 gives 15.15 and floors to 15, while right
  // 30.2 gives 45.3 and ceils to 46. On the way back, 31 / 1.5 (20.67) floors to 20 and 46 / 1.5
  // (30.67) ceils to 31.
  const RECT px = ToWindowPixels(IRECT(10.1f, 20.5f, 30.2f, 40.9f), 1.5f);
  EXPECT_EQ(px.left, 15);
  EXPECT_EQ(px.top, 30);
  EXPECT_EQ(px.right, 46);
  EXPECT_EQ(px.bottom, 62);
  const IRECT units = ToGraphicsUnits(RECT{15, 31, 46, 62}, 1.5f);
  EXPECT_EQ(units.L, 10.f);
  EXPECT_EQ(units.T, 20.f);
  EXPECT_EQ(units.R, 31.f);
  EXPECT_EQ(units.B, 42.f);
}

class WinPaintRegion : public ::testing::Test
{
protected:
  // One shown window for the suite (an update region builds up only on a visible window, and
  // showing one costs Wine a moment).
  static void SetUpTestSuite()
  {
    mWindow = test::MakeTestWindow(L"PlugkitPaintRegion", nullptr, 600, 400);
    ShowWindow(mWindow, SW_SHOWNA);
  }
  static void TearDownTestSuite() { DestroyWindow(mWindow); }
  void SetUp() override
  {
    ASSERT_NE(mWindow, nullptr);
    // Clearing the update region left by showing the window or by an earlier test lets each test
    // read only what it invalidated itself. The empty-region test depends on this.
    ValidateRect(mWindow, nullptr);
  }
  static HWND mWindow;
};
HWND WinPaintRegion::mWindow = nullptr;

TEST_F(WinPaintRegion, ThreeRectanglesArriveAsThreeInGraphicsUnits)
{
  IRECTList dirty;
  dirty.Add(IRECT(10.f, 10.f, 20.f, 20.f));
  // At 1.5 the right edge 120.3 becomes 180.45 and ceils to pixel 181. Reading back, 181 / 1.5
  // (120.67) ceils to 121, which is why the expected value is 121 rather than 120.3.
  dirty.Add(IRECT(100.f, 50.f, 120.3f, 70.f));
  dirty.Add(IRECT(200.f, 150.f, 210.f, 160.f));
  InvalidateDirtyRects(mWindow, dirty, 1.5f);
  IRECTList read;
  ASSERT_TRUE(ReadUpdateRegion(mWindow, 1.5f, read));
  ASSERT_EQ(read.Size(), 3);
  const IRECT expected[] = {{10.f, 10.f, 20.f, 20.f}, {100.f, 50.f, 121.f, 70.f}, {200.f, 150.f, 210.f, 160.f}};
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(read.Get(i).L, expected[i].L) << i;
    EXPECT_EQ(read.Get(i).T, expected[i].T) << i;
    EXPECT_EQ(read.Get(i).R, expected[i].R) << i;
    EXPECT_EQ(read.Get(i).B, expected[i].B) << i;
  }
}

TEST_F(WinPaintRegion, SeventyRectanglesArriveAsTheirBoundingBox)
{
  IRECTList dirty;
  // The rectangles run from (0, 0, 2, 1) to (345, 207, 347, 208), so the single rectangle read
  // back is their bounding box 0, 0, 347, 208.
  for (int i = 0; i < 70; ++i)
    dirty.Add(IRECT(static_cast<float>(i * 5), static_cast<float>(i * 3), static_cast<float>(i * 5 + 2),
                    static_cast<float>(i * 3 + 1)));
  InvalidateDirtyRects(mWindow, dirty, 1.f);
  IRECTList read;
  ASSERT_TRUE(ReadUpdateRegion(mWindow, 1.f, read));
  ASSERT_EQ(read.Size(), 1);
  EXPECT_EQ(read.Get(0).L, 0.f);
  EXPECT_EQ(read.Get(0).T, 0.f);
  EXPECT_EQ(read.Get(0).R, 347.f);
  EXPECT_EQ(read.Get(0).B, 208.f);
}

TEST_F(WinPaintRegion, NothingInvalidatedReadsNothing)
{
  IRECTList read;
  EXPECT_FALSE(ReadUpdateRegion(mWindow, 1.f, read));
  EXPECT_EQ(read.Size(), 0);
}

// These stand in for the per-window DPI query: 144 / 96 gives 1.5, and 0 must fall back to 1.
UINT WINAPI Dpi144(HWND) { return 144; }
UINT WINAPI Dpi96(HWND) { return 96; }
UINT WINAPI Dpi0(HWND) { return 0; }

TEST(WinScale, DpiOver96)
{
  SetDpiForWindowForTests(&Dpi144);
  EXPECT_FLOAT_EQ(GetScaleForHWND(nullptr), 1.5f);
  SetDpiForWindowForTests(&Dpi96);
  EXPECT_EQ(GetScaleForHWND(nullptr), 1.f);
  // A window the system cannot answer for must not give a zero scale.
  SetDpiForWindowForTests(&Dpi0);
  EXPECT_EQ(GetScaleForHWND(nullptr), 1.f);
  // Passing null restores the system query, which is then checked only for a positive result on
  // the desktop window.
  SetDpiForWindowForTests(nullptr);
  EXPECT_GT(GetScaleForHWND(GetDesktopWindow()), 0.f);
}

TEST(WinScale, VersionTest)
{
  // Version 5.0.0 is at or below any system the tests run on, and major version 99 is above all of
  // them.
  EXPECT_TRUE(IsOSVersionAtLeast(5, 0, 0));
  EXPECT_FALSE(IsOSVersionAtLeast(99, 0, 0));
}

} // namespace
} // namespace gui
} // namespace plugkit
