// The macOS-form module's editor (the bundle's shared object on GNUstep, under Xvfb; the rest of
// the suite, MeasureView and highlights included, runs on it as on the headless module): IGuiMac
// opens its OpenGL view in the host's NSView at 800 by 400 and draws the artwork it finds in
// the bundle's Resources folder, a knob drag turns a knob drawn from there, a corner drag asks
// the host for the new size, detaching leaves the host's view empty, and the idle ticks run on
// the host's main run loop, also after the editor closed. The headless module has no Cocoa view:
// there these tests have nothing to run.

#include "AaxHostFixture.h"

#include <cmath>

#ifdef PLUGKIT_AAX_HOST_COCOA

namespace aaxhosttest {
namespace {

using aaxhost::EditorInstance;
using aaxhost::ViewContainer;

// Runs the host's main run loop until done() holds or ten seconds have passed; its last answer.
template <typename Done>
bool RunLoopUntil(Done done)
{
  return cocoa::RunLoopUntil([](void* context) { return (*static_cast<Done*>(context))(); }, &done, 10.0);
}

// The framework timer's interval: the module's idle ticks are the 20 ms run-loop timer ticks.
constexpr double kIdleTickMs = 20.0;

bool TicksReached(void* target) { return cocoa::RecordedTicks() >= *static_cast<int*>(target); }

// Runs the host's main run loop until that many idle ticks have fired since recording began.
bool RunUntilTicks(int ticks) { return cocoa::RunLoopUntil(TicksReached, &ticks, 10.0); }

// The editor's artwork covers far more of the view than its background colour.
bool ArtworkDrawn(void* view)
{
  const cocoa::ViewPixels pixels = cocoa::ReadPixels(view);
  return pixels.read && pixels.CountNotLike(0, 0) > 800 * 400 / 10;
}

struct AaxMacEditor : AaxEditor
{
  void SetUp() override
  {
    if (!IsMacFormModule())
      GTEST_SKIP() << "the headless module opens no Cocoa view";
    AaxEditor::SetUp();
  }
  void TearDown() override
  {
    if (IsMacFormModule())
      AaxEditor::TearDown();
  }
  // The editor's view in the container, once it shows the artwork (or null when no view came).
  void* OpenIn(ViewContainer& container)
  {
    if (editor->Attach(&container) != 0)
      return nullptr;
    void* view = nullptr;
    RunLoopUntil([&] {
      view = cocoa::EditorView(container.NativeView());
      return view && ArtworkDrawn(view);
    });
    return view;
  }
};

// Pixels of a rectangle that changed between two reads of the same view.
int ChangedIn(const cocoa::ViewPixels& a, const cocoa::ViewPixels& b, int left, int top, int right, int bottom)
{
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
    {
      const size_t i = (static_cast<size_t>(y) * a.width + x) * 4;
      n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ? 1 : 0;
    }
  return n;
}

TEST_F(AaxMacEditor, OpensInTheHostsNSViewAndDrawsTheBundlesArtwork)
{
  ViewContainer container(fx->host);
  void* view = OpenIn(container);
  ASSERT_NE(view, nullptr) << "no editor view in the host's NSView";
  double width = 0, height = 0;
  cocoa::ViewSize(view, width, height);
  EXPECT_EQ(width, 800.0);
  EXPECT_EQ(height, 400.0);

  // No resource folder but the bundle's is reachable (a temporary home, no files beside the
  // program): whatever is drawn came from there.
  const cocoa::ViewPixels pixels = cocoa::ReadPixels(view);
  ASSERT_TRUE(pixels.read) << "the editor's GL context cannot be read";
  ASSERT_EQ(pixels.width, 800);
  ASSERT_EQ(pixels.height, 400);
  EXPECT_GT(pixels.CountNotLike(0, 0), 800 * 400 / 10) << "the artwork did not draw";
}

// The pedal's drive knob ("2", at (21, 36)-(66, 81)) is drawn from TS9-knob.svg, which the
// bundle holds under the name the editor asks for: dragged upwards, it turns.
TEST_F(AaxMacEditor, KnobFromTheBundleTurnsWhenDragged)
{
  ViewContainer container(fx->host);
  void* view = OpenIn(container);
  ASSERT_NE(view, nullptr);
  const cocoa::ViewPixels before = cocoa::ReadPixels(view);
  ASSERT_TRUE(before.read);
  const double start = fx->Normalized("2");
  cocoa::Drag(view, 43, 58, 43, 10, 5);
  fx->Pump();
  EXPECT_GT(fx->Normalized("2"), start);
  // The turned knob shows once the view has drawn a frame after the drag.
  cocoa::ViewPixels after;
  EXPECT_TRUE(RunLoopUntil([&] {
    after = cocoa::ReadPixels(view);
    return after.read && ChangedIn(before, after, 21, 36, 66, 81) > 20;
  })) << "the knob did not turn (its artwork missing?)";
}

TEST_F(AaxMacEditor, CornerDragAsksTheHostForTheNewSizeHeightFirst)
{
  ViewContainer container(fx->host);
  void* view = OpenIn(container);
  ASSERT_NE(view, nullptr);
  cocoa::Drag(view, 790, 390, 990, 490, 4);
  double width = 0, height = 0;
  const auto viewTakesTheAskedSize = [&] {
    if (container.sizeRequests.empty())
      return false;
    const auto last = container.sizeRequests.back();
    cocoa::ViewSize(cocoa::EditorView(container.NativeView()), width, height);
    return std::fabs(width - last.second) <= 1.0 && std::fabs(height - last.first) <= 1.0;
  };
  RunLoopUntil(viewTakesTheAskedSize);
  ASSERT_FALSE(container.sizeRequests.empty()) << "the resize never reached the host";
  const auto asked = container.sizeRequests.back();
  EXPECT_GT(asked.second, 800.f);
  EXPECT_GT(asked.first, 400.f);
  EXPECT_NEAR(asked.second / asked.first, 2.f, 0.02f) << "height first, width second";
  EXPECT_EQ(editor->MeasureView(), asked);
  EXPECT_NEAR(width, asked.second, 1.0);
  EXPECT_NEAR(height, asked.first, 1.0);
}

// Detaching closes the editor: the host's view is empty, the editor takes no highlight, and
// the run loop keeps running without a timer reaching the closed editor (ASan would see it).
// Attached again, it opens anew in the same view; a second container takes it from the first.
TEST_F(AaxMacEditor, DetachLeavesTheHostsViewEmpty)
{
  ASSERT_TRUE(cocoa::RecordRunLoopTimerTicks(kIdleTickMs)) << "the module schedules no run-loop timer";
  ViewContainer container(fx->host);
  ViewContainer second(fx->host, "second");
  ASSERT_NE(OpenIn(container), nullptr);
  ASSERT_EQ(editor->Attach(nullptr), 0);
  EXPECT_TRUE(cocoa::ParentIsEmpty(container.NativeView()));
  EXPECT_EQ(editor->Highlight("3", true, 2), -20001);
  EXPECT_TRUE(RunUntilTicks(cocoa::RecordedTicks() + 5)) << "the run loop's timers stopped with the editor";
  EXPECT_NE(OpenIn(container), nullptr);
  EXPECT_NE(OpenIn(second), nullptr);
  EXPECT_TRUE(cocoa::ParentIsEmpty(container.NativeView())) << "the first view still holds an editor";
  ASSERT_EQ(editor->Attach(nullptr), 0);
  EXPECT_TRUE(cocoa::ParentIsEmpty(second.NativeView()));
}

struct LedWatch
{
  void* view;
  cocoa::ViewPixels before;
};

// The pedal's LED ((88, 18)-(104, 34)) shows or hides with the pedal switch.
bool LedChanged(void* watch)
{
  const auto* w = static_cast<const LedWatch*>(watch);
  const cocoa::ViewPixels now = cocoa::ReadPixels(w->view);
  return now.read && ChangedIn(w->before, now, 88, 18, 104, 34) > 20;
}

// The module's framework timer is a timer of the main run loop: the idle ticks, which hand the
// host's changes to the editor, run on the host's main thread between its own calls, never on a
// thread of their own beside the drawing and the input.
TEST_F(AaxMacEditor, IdleTicksRunOnTheMainThread)
{
  ASSERT_TRUE(cocoa::RecordRunLoopTimerTicks(kIdleTickMs)) << "the module schedules no run-loop timer";
  ViewContainer container(fx->host);
  void* view = OpenIn(container);
  ASSERT_NE(view, nullptr);
  LedWatch watch{view, cocoa::ReadPixels(view)};
  ASSERT_TRUE(watch.before.read);

  // The host switches the pedal: the next idle tick shows the editor's LED the new state.
  const double enabled = fx->Normalized("1");
  ASSERT_EQ(fx->ApplyHostValue("1", enabled >= 0.5 ? 0.0 : 1.0), 0);
  EXPECT_TRUE(cocoa::RunLoopUntil(LedChanged, &watch, 10.0)) << "no idle tick reached the editor";
  EXPECT_TRUE(RunUntilTicks(5));
  EXPECT_EQ(cocoa::RecordedTicksOffMainThread(), 0);
}

// Closing the editor while idle ticks are due: the ticks that follow find no editor (a tick
// reaching the deleted graphics object would be reported by ASan), also with a host change
// queued for the editor.
TEST_F(AaxMacEditor, TicksAfterTheEditorClosedReachNoEditor)
{
  ASSERT_TRUE(cocoa::RecordRunLoopTimerTicks(kIdleTickMs)) << "the module schedules no run-loop timer";
  ViewContainer container(fx->host);
  for (int round = 0; round < 4; ++round)
  {
    ASSERT_EQ(editor->Attach(&container), 0);
    ASSERT_TRUE(RunUntilTicks(cocoa::RecordedTicks() + 2)) << "no idle tick with the editor open";
    ASSERT_EQ(fx->ApplyHostValue("1", round % 2 == 0 ? 0.0 : 1.0), 0);
    ASSERT_EQ(editor->Attach(nullptr), 0);
    ASSERT_TRUE(cocoa::ParentIsEmpty(container.NativeView()));
    EXPECT_TRUE(RunUntilTicks(cocoa::RecordedTicks() + 3)) << "the idle ticks stopped with the editor";
  }
  EXPECT_EQ(cocoa::RecordedTicksOffMainThread(), 0);
}

} // namespace
} // namespace aaxhosttest

#endif // PLUGKIT_AAX_HOST_COCOA
