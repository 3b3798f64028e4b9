// Idle frames under Wine: a tick whose dirty controls draw exactly what they drew before renders
// nothing, does not swap and does not even make the GL context current, so the window keeps the
// last frame presented; a paint the window system asks for (an expose), a resize and a changed
// control each present a frame with the right pixels. What a swap presents is read from the
// back buffer just before it (GDI cannot see GL there, nor does Wine keep a readable front
// buffer for a child window).

#include <cstdint>
#include <memory>

#include "graphics/nanovg/gl/GLLoader.h"
#include "win_gui_fixture.h"
#include "win_pump.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::PumpUntil;

struct Rgb
{
  int r = -1, g = -1, b = -1;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) { return os << c.r << "," << c.g << "," << c.b; }

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kRed{255, 0, 0};

// Counts the activations of its GL context.
class CountingGui : public IGuiWin
{
public:
  using IGuiWin::IGuiWin;
  bool ActivateGLContext() override
  {
    ++activations;
    return IGuiWin::ActivateGLContext();
  }
  int activations = 0;
};

class WinIdleFrames : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    gui = std::make_unique<CountingGui>(mDelegate, 800, 400, 60, 1.f);
    gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
    ASSERT_NE(gui->OpenWindow(sHost), nullptr);
    ASSERT_TRUE(gui->GetGLContext().IsUsable());
    window = static_cast<HWND>(gui->GetWindow());
    gui->SetAfterDrawHookForTests([this] {
      ++paints;
      if (!gui->FrameChangedWindow())
        return;
      ++presented;
      left = BackBufferAt(10, 10);
      right = BackBufferAt(probeX, probeY);
    });
    ASSERT_TRUE(PumpUntil([&] { return presented > 0 && right == kGreen; })) << right;
  }
  void TearDown() override
  {
    if (gui)
      gui->CloseWindow();
    gui.reset();
    WinGuiTest::TearDown();
  }
  Rgb BackBufferAt(int x, int y) const
  {
    RECT r = {};
    GetClientRect(window, &r);
    unsigned char rgba[4] = {};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(x, (r.bottom - r.top) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }
  // Pumps until n more paints came through.
  bool PumpPaints(int n)
  {
    const int until = paints + n;
    return PumpUntil([&] { return paints >= until; });
  }
  // From now on every tick marks the left half dirty, which draws as it did: the idle case.
  void IdleLeft()
  {
    gui->SetDisplayTickFunc([this] { mDelegate.left->SetDirty(false); });
  }

  std::unique_ptr<CountingGui> gui;
  HWND window = nullptr;
  int paints = 0;
  int presented = 0;
  Rgb left, right; // the last frame presented, in the left and the right half
  int probeX = 400, probeY = 200;
};

TEST_F(WinIdleFrames, RepeatedTicksRenderAndSwapNothing)
{
  IdleLeft();
  ASSERT_TRUE(PumpPaints(2));
  const uint64_t calls = gui->RenderedDrawCalls();
  const uint64_t skipped = gui->RepeatedAreasSkipped();
  const int before = presented;
  ASSERT_TRUE(PumpPaints(5));
  EXPECT_EQ(presented, before);
  EXPECT_EQ(gui->RenderedDrawCalls(), calls);
  EXPECT_GE(gui->RepeatedAreasSkipped(), skipped + 5);
  // What the window shows is the last frame presented.
  EXPECT_EQ(left, kBlue);
  EXPECT_EQ(right, kGreen);
}

// Under Wine each switch to the context and back has the driver flush and copy the window to
// the X server: a repeated frame makes none.
TEST_F(WinIdleFrames, RepeatedTicksNeverMakeTheContextCurrent)
{
  gui->SetAfterDrawHookForTests(nullptr);
  int ticks = 0;
  gui->SetDisplayTickFunc([&] {
    ++ticks;
    mDelegate.left->SetDirty(false);
  });
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  const int activations = gui->activations;
  ASSERT_TRUE(PumpUntil([&] { return ticks >= 8; }));
  EXPECT_EQ(gui->activations, activations);

  // A change needs the context for its frame, once.
  const uint64_t calls = gui->RenderedDrawCalls();
  mDelegate.left->mColor = IColor(255, 255, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return gui->RenderedDrawCalls() > calls; }));
  EXPECT_EQ(gui->activations, activations + 1);
}

TEST_F(WinIdleFrames, AChangedControlIsPresentedAtOnceAndThenRepeatedAgain)
{
  IdleLeft();
  ASSERT_TRUE(PumpPaints(2));
  const uint64_t calls = gui->RenderedDrawCalls();
  const int before = presented;
  mDelegate.left->mColor = IColor(255, 255, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return presented > before; }));
  EXPECT_GT(gui->RenderedDrawCalls(), calls);
  EXPECT_EQ(left, kRed);
  EXPECT_EQ(right, kGreen);
  ASSERT_TRUE(PumpPaints(2));
  const int after = presented;
  ASSERT_TRUE(PumpPaints(3));
  EXPECT_EQ(presented, after);
}

TEST_F(WinIdleFrames, AnExposeIsPresentedThoughItDrawsWhatTheLastFrameDrew)
{
  // A small control inside the window, redrawn as it was at every tick: its area (padded to
  // whole pixels, 199,99 - 221,121) is one an expose can cover exactly.
  std::vector<Event> log;
  IControl* mark =
      gui->AttachControl(new RecordingControl(IRECT(200.f, 100.f, 220.f, 120.f), IColor(255, 255, 0, 0), &log));
  gui->SetDisplayTickFunc([mark] { mark->SetDirty(false); });
  probeX = 210;
  probeY = 110;
  ASSERT_TRUE(PumpUntil([&] { return right == kRed; }));
  ASSERT_TRUE(PumpPaints(2));
  const int before = presented;
  ASSERT_TRUE(PumpPaints(2));
  ASSERT_EQ(presented, before);
  // The window system asks for exactly that area (it was covered, say): it is presented.
  gui->SetDisplayTickFunc(nullptr);
  left = right = Rgb{};
  const RECT area = {199, 99, 221, 121};
  InvalidateRect(window, &area, FALSE);
  UpdateWindow(window);
  EXPECT_EQ(presented, before + 1);
  EXPECT_EQ(left, kBlue);
  EXPECT_EQ(right, kRed);
}

TEST_F(WinIdleFrames, AResizeIsPresentedWhole)
{
  IdleLeft();
  ASSERT_TRUE(PumpPaints(2));
  const int before = presented;
  probeX = 900;
  probeY = 450;
  left = right = Rgb{};
  gui->Resize(800, 400, 1.25f);
  // Under Wine the window's GL drawable can take the new size a frame late: the first frame
  // presented after the resize may still land in the old 800 x 400 one (both probes then read
  // nothing). What counts is that the editor then presents the whole frame at the new size by
  // itself, with no control changed: no frame but the resize's presents anything here.
  ASSERT_TRUE(PumpUntil([&] { return presented > before && left == kBlue && right == kGreen; }))
      << "last frame presented: " << left << " and " << right;
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
