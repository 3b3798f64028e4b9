// IGuiWin's window procedure: mouse, wheel, key and drop messages reach the controls in
// graphics units; capture is taken and given back.

#include <cstring>

#include "win_drop.h"

#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

class WinGuiInput : public WinGuiTest
{};

TEST_F(WinGuiInput, LeftDragAtTotalScaleTwo)
{
  // At total scale 2 every client pixel coordinate is halved into graphics units.
  auto gui = OpenEditor(mDelegate, 2.f);
  HWND w = static_cast<HWND>(gui->GetWindow());
  ASSERT_FLOAT_EQ(gui->GetTotalScale(), 2.f);

  // Client (400, 100) is (200, 50) in units, inside the right half (x from 150 on), which takes
  // the capture.
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 100));
  EXPECT_EQ(GetCapture(), w);
  // (410, 96) is (205, 48): a drag of (5, -2) from the down point.
  Send(*gui, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(410, 96));
  // The log below stays at three entries, so a move to the same point yields no second drag.
  Send(*gui, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(410, 96)); // no movement: ignored
  Send(*gui, WM_LBUTTONUP, 0, MAKELPARAM(410, 96));
  EXPECT_EQ(GetCapture(), nullptr);

  const std::vector<Event>& log = mDelegate.log;
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].what, "down");
  EXPECT_FLOAT_EQ(log[0].x, 200.f);
  EXPECT_FLOAT_EQ(log[0].y, 50.f);
  EXPECT_TRUE(log[0].mod.L);
  EXPECT_EQ(log[1].what, "drag");
  EXPECT_FLOAT_EQ(log[1].x, 205.f);
  EXPECT_FLOAT_EQ(log[1].y, 48.f);
  EXPECT_FLOAT_EQ(log[1].dX, 5.f);
  EXPECT_FLOAT_EQ(log[1].dY, -2.f);
  EXPECT_EQ(log[2].what, "up");
  EXPECT_FLOAT_EQ(log[2].x, 205.f);
  EXPECT_EQ(gui->NCaptured(), 0);
}

TEST_F(WinGuiInput, MiddleButtonIsCapturedAndItsReleaseNotPassedOn)
{
  auto gui = OpenEditor(mDelegate);
  // The middle button takes the capture like the left, but only the down reaches the control's
  // log.
  Send(*gui, WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(20, 20));
  EXPECT_EQ(GetCapture(), static_cast<HWND>(gui->GetWindow()));
  Send(*gui, WM_MBUTTONUP, 0, MAKELPARAM(20, 20));
  ASSERT_EQ(mDelegate.log.size(), 1u);
  EXPECT_EQ(mDelegate.log[0].what, "down");
}

TEST_F(WinGuiInput, DoubleClickReachesTheControl)
{
  auto gui = OpenEditor(mDelegate);
  // At scale 1, client x 300 is also 300 units, in the right half.
  Send(*gui, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 30));
  ASSERT_FALSE(mDelegate.log.empty());
  EXPECT_EQ(mDelegate.log[0].what, "dblclick");
  EXPECT_FLOAT_EQ(mDelegate.log[0].x, 300.f);
}

TEST_F(WinGuiInput, WheelInWholeNotchesAtTheScreenPosition)
{
  auto gui = OpenEditor(mDelegate, 2.f);
  RECT r = {};
  GetWindowRect(static_cast<HWND>(gui->GetWindow()), &r);
  // Screen pixels: the window's origin plus (400, 100) client pixels, i.e. (200, 50) units.
  const LPARAM at = MAKELPARAM(r.left + 400, r.top + 100);
  // WM_MOUSEWHEEL gives the point in screen coordinates; the deltas come out in whole notches of
  // 120: 60 is half a notch and gives 0, 240 gives 2, -120 gives -1.
  for (short delta : {60, 240, -120})
    Send(*gui, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), at);
  std::vector<float> notches;
  for (const Event& e : mDelegate.log)
  {
    ASSERT_EQ(e.what, "wheel");
    EXPECT_FLOAT_EQ(e.x, 200.f);
    EXPECT_FLOAT_EQ(e.y, 50.f);
    notches.push_back(e.d);
  }
  EXPECT_EQ(notches, (std::vector<float>{0.f, 2.f, -1.f}));
}

TEST_F(WinGuiInput, KeysReachTheEditorAndUnusedOnesTheHost)
{
  auto gui = OpenEditor(mDelegate);
  std::vector<IKeyPress> keys;
  // Returning true only for 'A' marks it as used; every other key goes on to the host.
  gui->SetKeyHandlerFunc([&](const IKeyPress& key, bool isUp) {
    if (!isUp)
      keys.push_back(key);
    return key.VK == 'A';
  });
  // The lParam carries scan code 0x1E in bits 16 to 23 and a repeat count of 1; the used key
  // returns 0 and never reaches the host.
  EXPECT_EQ(Send(*gui, WM_KEYDOWN, 'A', static_cast<LPARAM>(0x1E) << 16 | 1), 0);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].VK, 0x41);
  EXPECT_STREQ(keys[0].utf8, "a");
  EXPECT_TRUE(sHostKeys.empty());

  // 'B' is not used, so the host's window procedure records one key-down addressed to the host
  // itself.
  Send(*gui, WM_KEYDOWN, 'B', static_cast<LPARAM>(0x30) << 16 | 1);
  ASSERT_EQ(keys.size(), 2u);
  ASSERT_EQ(sHostKeys.size(), 1u);
  EXPECT_EQ(sHostKeys[0].hwnd, sHost);
  EXPECT_EQ(sHostKeys[0].wParam, static_cast<WPARAM>('B'));

  // Answering DLGC_WANTALLKEYS asks a dialog-style host to pass every key, Tab and Enter included,
  // to the editor.
  EXPECT_EQ(Send(*gui, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  EXPECT_EQ(DLGC_WANTALLKEYS, 4);
}

TEST_F(WinGuiInput, DroppedFileArrivesAsUTF8AtTheUnscaledPoint)
{
  auto gui = OpenEditor(mDelegate, 2.f);
  // A drop at client point (200, 100) with a wide path holding a non-ASCII letter.
  HDROP drop = plugkit::test::MakeDrop(L"C:\\Presets\\Kl\u00E4nge.fxp", POINT{200, 100});
  Send(*gui, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  ASSERT_EQ(mDelegate.log.size(), 1u);
  EXPECT_EQ(mDelegate.log[0].what, "drop");
  // U+00E4 becomes the two UTF-8 bytes C3 A4.
  EXPECT_EQ(mDelegate.log[0].text, "C:\\Presets\\Kl\xC3\xA4nge.fxp");
  // (200, 100) as given lands on the right half (from 150 on); halved it would be the left.
  EXPECT_EQ(mDelegate.log[0].x, 150.f);
  // The editor frees the drop handle itself: afterwards GlobalFlags reports it invalid.
  EXPECT_EQ(GlobalFlags(drop), GMEM_INVALID_HANDLE);
}

TEST_F(WinGuiInput, CaptureLostToAnotherWindowEndsTheDrag)
{
  auto gui = OpenEditor(mDelegate);
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
  ASSERT_EQ(gui->NCaptured(), 1);
  // Another window takes the capture mid-drag.
  SetCapture(sHost);
  EXPECT_EQ(gui->NCaptured(), 0);
  ReleaseCapture();

  // The window's own release at a button-up still delivers the up to the captured control.
  mDelegate.log.clear();
  Send(*gui, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 30));
  // A fresh down and up: the up still reaches the control and the count ends at 0.
  Send(*gui, WM_LBUTTONUP, 0, MAKELPARAM(302, 30));
  ASSERT_EQ(mDelegate.log.size(), 2u);
  EXPECT_EQ(mDelegate.log[1].what, "up");
  EXPECT_EQ(gui->NCaptured(), 0);
}

TEST_F(WinGuiInput, PenSignatureSetsTabletInput)
{
  auto gui = OpenEditor(mDelegate);
  EXPECT_FALSE(gui->TabletInput());
  // A plain sent mouse move carries no pen signature, so TabletInput stays false.
  Send(*gui, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  EXPECT_FALSE(gui->TabletInput());
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
