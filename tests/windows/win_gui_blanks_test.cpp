// IGuiWin's vertical-blank messages: only the newest of the queued blanks paints, and blanks
// posted while a paint runs are skipped. The thread itself is held in a fake driver wait, so
// the test posts every blank.

#include "graphics/platforms/windows/VBlankDriver.h"
#include "win_gui_fixture.h"
#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

HANDLE gGate = nullptr;

LONG APIENTRY OpenOk(D3DKMTOpenAdapterFromHdcArgs* args)
{
  args->hAdapter = 1;
  return 0;
}
LONG APIENTRY WaitAtGate(const D3DKMTWaitForVerticalBlankEventArgs*)
{
  WaitForSingleObject(gGate, INFINITE);
  return 1; // then fail, so the released thread only idles until it is stopped
}
LONG APIENTRY CloseOk(const D3DKMTCloseAdapterArgs*) { return 0; }

class WinGuiBlanks : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    IGuiWin::SetVBlankThreadOverrideForTests(1);
    gGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    VBlankDriver d;
    d.fakeDriver = true;
    d.openAdapter = &OpenOk;
    d.waitForVerticalBlank = &WaitAtGate;
    d.closeAdapter = &CloseOk;
    SetVBlankDriverForTests(&d);
    mGui = OpenEditor(mDelegate);
    SetVBlankDriverForTests(nullptr);
    // Every tick has something to paint.
    mGui->SetDisplayTickFunc([this] { mDelegate.left->SetDirty(false); });
    mGui->SetAfterDrawHookForTests([this] {
      ++mPaints;
      if (mPostDuringPaint > 0)
      {
        for (int i = 0; i < mPostDuringPaint; ++i)
          RedrawClock::PostVBlank(mGui->GetRedrawClock().Shared());
        mPostDuringPaint = 0;
      }
    });
  }
  void TearDown() override
  {
    SetEvent(gGate);
    mGui.reset();
    CloseHandle(gGate);
    WinGuiTest::TearDown();
  }
  // Posts a blank as the thread would, and lets the window handle everything queued.
  void PostBlanks(int n)
  {
    for (int i = 0; i < n; ++i)
      RedrawClock::PostVBlank(mGui->GetRedrawClock().Shared());
  }
  void Drain()
  {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      DispatchMessageW(&msg);
  }
  std::unique_ptr<IGuiWin> mGui;
  int mPaints = 0;
  int mPostDuringPaint = 0;
};

TEST_F(WinGuiBlanks, QueuedBlanksPaintOnce)
{
  Drain();
  mPaints = 0;
  PostBlanks(3); // e.g. 7, 8, 9: only the last is the current count
  Drain();
  EXPECT_EQ(mPaints, 1);
}

TEST_F(WinGuiBlanks, BlanksPostedDuringAPaintAreSkipped)
{
  Drain();
  mPaints = 0;
  mPostDuringPaint = 2;
  PostBlanks(1);
  Drain();
  EXPECT_EQ(mPaints, 1);
  RedrawClock& clock = mGui->GetRedrawClock();
  EXPECT_EQ(clock.IgnoreBelow(), clock.Counter() + 1);
  PostBlanks(1);
  Drain();
  EXPECT_EQ(mPaints, 2);
  EXPECT_EQ(clock.IgnoreBelow(), 0);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
