// A headless editor opened by the test wrapper the way a host opens one:
// synthetic pointer and key events, automation, resizing and editor state.

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugkit/IStateChunk.h"
#include "plugkit/testing/TestWrapper.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_headless.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::HostEvent;
using plugkit::test::MakeTestConfig;
using plugkit::test::TestWrapper;

// A plug-in whose editor is a headless window with one knob on parameter 0.
class EditorPlug : public TestWrapper
{
public:
  EditorPlug() : TestWrapper(InstanceInfo(), MakeTestConfig())
  {
    mMakeGraphicsFunc = [this]() {
      ++made;
      auto* gui = new HeadlessGui(*this, GetEditorWidth(), GetEditorHeight());
      gui->mWindowScale = windowScale;
      return gui;
    };
    mLayoutFunc = [this](IGui* g) {
      order.push_back("layout");
      if (g->NControls() > 0)
        return; // a second layout finds its controls
      knob = static_cast<TestKnob*>(g->AttachControl(new TestKnob(IRECT(10, 10, 60, 60), 0), 1));
    };
  }
  void OnEditorOpened() override { order.push_back("opened"); }
  void SetMakeGraphicsForTest(MakeGraphicsFunc func) { mMakeGraphicsFunc = std::move(func); }
  void OnMidiMsgUI(const IMidiMsg&) override {}
  void ProcessMidiMsg(const IMidiMsg& msg) override { processed.push_back(msg); }

  HeadlessGui* Gui() const { return static_cast<HeadlessGui*>(GetUI()); }

  int made = 0;
  float windowScale = 1.f;
  TestKnob* knob = nullptr;
  std::vector<std::string> order;
  std::vector<IMidiMsg> processed;
};

const IMouseMod kLeft(true);

class Editor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    plug = std::make_unique<EditorPlug>();
    ASSERT_NE(plug->OpenWindow(nullptr), nullptr) << "no OpenGL context";
  }
  void TearDown() override { plug->CloseWindow(); }
  std::unique_ptr<EditorPlug> plug;
};

TEST_F(Editor, OpensInThePlatformOrder)
{
  EXPECT_EQ(plug->order, (std::vector<std::string>{"layout", "opened"}));
  EXPECT_EQ(plug->Gui()->GetControlWithTag(1), plug->knob);
  EXPECT_TRUE(plug->Gui()->Tick()) << "everything is dirty after opening";
  EXPECT_FALSE(plug->Gui()->Tick());
}

TEST_F(Editor, KnobDragReachesTheHostAsOneGesture)
{
  HeadlessGui& g = *plug->Gui();
  plug->ClearRecordings();
  g.OnMouseDown({IMouseInfo(30, 30, kLeft)});
  g.OnMouseDrag({IMouseInfo(30, 20, kLeft, 0, -10)});
  g.OnMouseDrag({IMouseInfo(30, 10, kLeft, 0, -10)});
  // Automation while the user holds the knob is not shown...
  plug->HostSetParameter(0, 0.9);
  plug->IdleTick();
  EXPECT_NEAR(plug->knob->GetValue(), 0.2, 1e-12);
  g.OnMouseUp({IMouseInfo(30, 10, kLeft)});

  std::vector<HostEvent::EKind> kinds;
  for (const HostEvent& e : plug->mHostEvents)
    if (e.kind == HostEvent::kBeginEdit || e.kind == HostEvent::kParamChange || e.kind == HostEvent::kEndEdit)
      kinds.push_back(e.kind);
  EXPECT_EQ(kinds,
            (std::vector<HostEvent::EKind>{HostEvent::kBeginEdit, HostEvent::kParamChange, HostEvent::kParamChange,
                                           HostEvent::kEndEdit}));
  const auto changes = plug->ParamChangesSent();
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_NEAR(changes[1].value, 0.2, 1e-12);

  // ...and applies once it is released.
  plug->HostSetParameter(0, 0.4);
  plug->IdleTick();
  EXPECT_NEAR(plug->knob->GetValue(), 0.4, 1e-12);
}

TEST_F(Editor, ComputerKeyboardNotesReachTheProcessor)
{
  plug->Gui()->SetQwertyMidiKeyHandlerFunc();
  plug->Gui()->MoveMouseCursor(500, 300); // over no control
  EXPECT_TRUE(plug->OnKeyDown(IKeyPress("d", 'D')));
  EXPECT_TRUE(plug->OnKeyUp(IKeyPress("d", 'D')));
  double in[8] = {}, out[8] = {};
  double* ins[1] = {in};
  double* outs[1] = {out};
  plug->HostReset(48000, 8);
  plug->HostProcess(ins, 1, outs, 1, 8);
  ASSERT_EQ(plug->processed.size(), 2u);
  EXPECT_EQ(plug->processed[0].mStatus, 0x90);
  EXPECT_EQ(plug->processed[0].mData1, 52);
  EXPECT_EQ(plug->processed[1].mStatus, 0x80);
}

// A control's handler may run a modal panel during which the host closes the editor: the
// input handler that called it touches nothing of the closed editor afterwards (ASan sees it
// otherwise), and the host still gets the end of the edit the press began.
TEST_F(Editor, AnEditorClosedByAControlsHandlerIsNotTouchedAfterIt)
{
  struct Case
  {
    const char* what;
    bool onDown;
  };
  for (const Case c : {Case{"closed at the release", false}, Case{"closed at the press", true}})
  {
    SCOPED_TRACE(c.what);
    if (!plug->GetUI())
    {
      ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
    }
    HeadlessGui& g = *plug->Gui();
    EditorPlug* owner = plug.get();
    (c.onDown ? plug->knob->onDown : plug->knob->onUp) = [owner](IControl*) { owner->CloseWindow(); };
    plug->ClearRecordings();
    g.OnMouseDown({IMouseInfo(30, 30, kLeft), IMouseInfo(100, 100, IMouseMod(true, false, false, false, false, 1))});
    if (!c.onDown)
      g.OnMouseUp({IMouseInfo(30, 30, kLeft), IMouseInfo(100, 100, IMouseMod(true, false, false, false, false, 1))});
    EXPECT_EQ(plug->GetUI(), nullptr);
    int begun = 0, ended = 0;
    for (const HostEvent& e : plug->mHostEvents)
    {
      begun += e.kind == HostEvent::kBeginEdit ? 1 : 0;
      ended += e.kind == HostEvent::kEndEdit ? 1 : 0;
    }
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1) << "the host's edit stays open";
  }
}

// Two touches hold two knobs when the editor closes, whoever closes it: the host hears the
// end of both edits, each once, and nothing after.
TEST_F(Editor, ClosingTheEditorEndsTheEditsOfEveryTouchOnce)
{
  enum class Closer
  {
    kHost,           // the host closes the window while both are held
    kSecondsPress,   // the second knob's press handler closes it
    kSecondsRelease, // the second knob's release handler closes it, the first still held
  };
  const IMouseMod secondTouch(true, false, false, false, false, 1);
  for (const Closer closer : {Closer::kHost, Closer::kSecondsPress, Closer::kSecondsRelease})
  {
    SCOPED_TRACE(static_cast<int>(closer));
    if (!plug->GetUI())
    {
      ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
    }
    HeadlessGui& g = *plug->Gui();
    auto* second = static_cast<TestKnob*>(g.AttachControl(new TestKnob(IRECT(70, 10, 120, 60), 1)));
    EditorPlug* owner = plug.get();
    if (closer == Closer::kSecondsPress)
      second->onDown = [owner](IControl*) { owner->CloseWindow(); };
    if (closer == Closer::kSecondsRelease)
      second->onUp = [owner](IControl*) { owner->CloseWindow(); };
    plug->ClearRecordings();

    g.OnMouseDown({IMouseInfo(30, 30, kLeft)});
    g.OnMouseDown({IMouseInfo(90, 30, secondTouch)});
    if (closer == Closer::kHost)
      plug->CloseWindow();
    if (closer == Closer::kSecondsRelease)
      g.OnMouseUp({IMouseInfo(90, 30, secondTouch)});
    ASSERT_EQ(plug->GetUI(), nullptr);

    std::map<int, int> begun, ended;
    for (const HostEvent& e : plug->mHostEvents)
    {
      if (e.kind == HostEvent::kBeginEdit)
        ++begun[e.index];
      if (e.kind == HostEvent::kEndEdit)
        ++ended[e.index];
    }
    EXPECT_EQ(begun, (std::map<int, int>{{0, 1}, {1, 1}}));
    EXPECT_EQ(ended, (std::map<int, int>{{0, 1}, {1, 1}})) << "a host edit stays open or ends twice";
  }
}

TEST_F(Editor, ReopensAtTheSizeItClosedWith)
{
  plug->Gui()->Resize(1000, 500, 1.25f, true);
  plug->CloseWindow();
  EXPECT_EQ(plug->GetUI(), nullptr);
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  EXPECT_EQ(plug->made, 2);
  EXPECT_EQ(plug->Gui()->Width(), 1000);
  EXPECT_EQ(plug->Gui()->Height(), 500);
  EXPECT_EQ(plug->Gui()->GetDrawScale(), 1.25f);
  EXPECT_EQ(plug->Gui()->WindowWidth(), 1250);
  EXPECT_TRUE(plug->Gui()->Tick());
}

TEST_F(Editor, EditorStateRoundTrip)
{
  plug->Gui()->Resize(1000, 500, 1.25f, true);
  IStateChunk chunk;
  ASSERT_TRUE(plug->SerializeEditorState(chunk));
  EXPECT_EQ(chunk.Size(), 12);

  EditorPlug fresh;
  IStateChunk empty;
  ASSERT_TRUE(fresh.SerializeEditorState(empty));
  EXPECT_EQ(fresh.UnserializeEditorState(empty, 0), 12) << "never opened: 0, 0, 0";
  EXPECT_EQ(fresh.UnserializeEditorState(chunk, 0), 12);
  ASSERT_NE(fresh.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(fresh.Gui()->Width(), 1000);
  EXPECT_EQ(fresh.Gui()->GetDrawScale(), 1.25f);

  // Open: state resizes at once; short or non-finite state changes nothing.
  IStateChunk small;
  small.Put(int32_t(900));
  small.Put(int32_t(450));
  small.Put(1.f);
  EXPECT_EQ(fresh.UnserializeEditorState(small, 0), 12);
  EXPECT_EQ(fresh.Gui()->Width(), 900);
  EXPECT_EQ(fresh.UnserializeEditorState(small, 4), -1);
  IStateChunk bad;
  bad.Put(int32_t(1200));
  bad.Put(int32_t(600));
  bad.Put(std::numeric_limits<float>::quiet_NaN());
  fresh.UnserializeEditorState(bad, 0);
  EXPECT_EQ(fresh.Gui()->Width(), 900);
  EXPECT_EQ(fresh.Gui()->GetDrawScale(), 1.f);
  fresh.CloseWindow();
  fresh.UnserializeEditorState(bad, 0);
  EXPECT_EQ(fresh.GetLastWidth(), 900) << "closed: the remembered size stays too";
}

TEST_F(Editor, ScreenScaleComesFromTheWindowWhenItOpens)
{
  plug->CloseWindow();
  plug->windowScale = 2.f;
  plug->ClearRecordings();
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  EXPECT_EQ(plug->Gui()->GetScreenScale(), 2.f);
  EXPECT_EQ(plug->Gui()->WindowWidth(), 1600);
  EXPECT_EQ(plug->CountHostEvents(HostEvent::kResize), 1);
}

TEST(EditorDelegate, ClosedEditorStillHearsParameterChanges)
{
  EditorPlug plug;
  plug.ClearRecordings();
  plug.SendParameterValueToUI(0, 0.5, true);
  plug.SendControlValueToUI(99, 0.5); // no editor, no control: nothing
  EXPECT_EQ(plug.mUIValues.size(), 1u);
}

// A window whose destruction closes the editor again, as a platform window can.
class ReentrantGui : public HeadlessGui
{
public:
  using HeadlessGui::HeadlessGui;
  void CloseWindow() override
  {
    mDelegate.CloseWindow();
    HeadlessGui::CloseWindow();
  }
};

TEST(EditorDelegate, ReentrantCloseDoesNothing)
{
  EditorPlug plug;
  plug.SetMakeGraphicsForTest([&plug]() { return new ReentrantGui(plug, 800, 400); });
  ASSERT_NE(plug.OpenWindow(nullptr), nullptr);
  plug.CloseWindow();
  EXPECT_EQ(plug.GetUI(), nullptr);
  EXPECT_EQ(plug.GetLastWidth(), 800);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
