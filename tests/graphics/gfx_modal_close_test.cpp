// The host closes the editor while one of its modal panels is up (from a timer, a control
// surface or the project closing, dispatched by the panel's own loop), or while it has a click
// on a parameter control: the code that opened the panel or offered the click touches nothing
// of the closed editor afterwards (ASan sees it otherwise), the host hears the end of every
// edit begun, and a running action finishes.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "graphics/controls/IPopupMenuControl.h"
#include "graphics/controls/ITextControls.h"
#include "graphics/controls/IVButtonControls.h"
#include "graphics/GuiClock.h"
#include "plugkit/testing/TestWrapper.h"
#include "tests/graphics/support_controls.h"
#include "tests/graphics/support_headless.h"
#include "tests/graphics/support_scripted.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

using plugkit::test::HostEvent;
using plugkit::test::MakeTestConfig;
using plugkit::test::TestWrapper;

using ScriptedGui = Scripted<HeadlessGui>;

// A knob with a context menu of its own, and hooks on the answers it gets and on its drags.
class MenuKnob : public TestKnob
{
public:
  using TestKnob::TestKnob;
  void FillContextMenu(IPopupMenu& menu) override { menu.AddItem("Reset"); }
  void OnPopupMenuChoice(IPopupMenu*, int) override { Answered(); }
  void OnTextEntryDone(const char*, int) override { Answered(); }
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override { Answered(); }
  // Runs when an answer or a drag arrives (it may close the editor, and this control with it).
  std::function<void()> onAnswer;

private:
  void Answered()
  {
    if (onAnswer)
    {
      const std::function<void()> hook = onAnswer;
      hook();
    }
  }
};

// One knob on parameter 0, its editor on the scripted headless platform.
class ModalPlug : public TestWrapper
{
public:
  ModalPlug() : TestWrapper(InstanceInfo(), MakeTestConfig())
  {
    mMakeGraphicsFunc = [this]() { return new ScriptedGui(*this, GetEditorWidth(), GetEditorHeight()); };
    mLayoutFunc = [this](IGui* g) {
      knob = static_cast<MenuKnob*>(g->AttachControl(new MenuKnob(IRECT(10, 10, 60, 60), 0)));
    };
  }
  void OnMidiMsgUI(const IMidiMsg&) override {}
  // The host's part in a click on a parameter control: inHost runs while it has the click (a
  // host may run a synchronous popup there, whose loop can close the editor); by default it
  // neither takes clicks nor shows parameter menus.
  enum class HostCall
  {
    kClick,
    kMenu
  };
  bool OfferParamClickToHost(int, const HostClickMods&) override { return inHost && inHost(HostCall::kClick); }
  bool OpenHostParamMenu(int, const HostMenuItem*, int, float, float, std::function<void(int)>) override
  {
    return inHost && inHost(HostCall::kMenu);
  }
  ScriptedGui* Gui() const { return static_cast<ScriptedGui*>(GetUI()); }
  MenuKnob* knob = nullptr;
  // Runs inside either call; its answer is the host's.
  std::function<bool(HostCall)> inHost;
};

// Animations advance only when the test moves this clock.
struct TestClock
{
  TestClock()
  {
    SetGuiClockForTesting([this] { return now; });
  }
  ~TestClock() { SetGuiClockForTesting(nullptr); }
  double now = 1000.0;
};

// Runs a file dialog of the control's editor.
void RunFileDialog(IGui* ui)
{
  StringBuf file, folder;
  ui->PromptForFile(file, folder, kFileOpen, "fxp");
}

// The host closes the editor while one of the scripted platform's panels of this kind is up.
void CloseInside(ModalPlug& plug, EModal closedIn)
{
  ModalPlug* owner = &plug;
  plug.Gui()->inModal = [owner, closedIn](EModal modal) {
    if (modal == closedIn)
      owner->CloseWindow();
  };
}

struct Case
{
  const char* what;
  EModal closedIn;
  bool rightClick;
  // What the knob's press does.
  std::function<void(IControl*)> press;
};

TEST(ModalClose, AnEditorClosedInsideItsOwnModalIsNotTouchedAfterIt)
{
  IPopupMenu valueMenu;
  valueMenu.AddItem("a");
  valueMenu.AddItem("b");
  const Case cases[] = {
      {"a value menu", EModal::kMenu, false,
       [&valueMenu](IControl* c) { c->GetUI()->CreatePopupMenu(*c, valueMenu, c->GetRECT(), 0); }},
      {"a context menu", EModal::kMenu, true, nullptr},
      {"a value's text entry", EModal::kTextEntry, false,
       [](IControl* c) {
         c->DisablePrompt(false);
         c->PromptUserInput(0);
       }},
      {"a file dialog of the menu's choice", EModal::kFileDialog, false,
       [&valueMenu](IControl* c) {
         IGui* ui = c->GetUI();
         valueMenu.SetFunction([ui](IPopupMenu*) { RunFileDialog(ui); });
         ui->CreatePopupMenu(*c, valueMenu, c->GetRECT(), 0);
       }},
  };
  ModalPlug plug;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    valueMenu.SetFunction(nullptr);
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ScriptedGui& g = *plug.Gui();
    g.menuChoice = 1;
    CloseInside(plug, c.closedIn);
    plug.knob->onDown = c.press;
    plug.ClearRecordings();

    const IMouseMod mod(!c.rightClick, c.rightClick, false, false, false);
    g.OnMouseDown({IMouseInfo(30, 30, mod)});
    ASSERT_EQ(plug.GetUI(), nullptr) << "the panel did not close the editor";

    std::map<int, int> begun, ended;
    for (const HostEvent& e : plug.mHostEvents)
    {
      if (e.kind == HostEvent::kBeginEdit)
        ++begun[e.index];
      if (e.kind == HostEvent::kEndEdit)
        ++ended[e.index];
    }
    EXPECT_EQ(ended, begun) << "a host edit stays open or ends twice";
  }
}

// A click on a parameter control goes to the host first, and a right click the host leaves to
// the editor to the host's menu for the parameter; the host closes the editor inside that call
// and then answers either way. The editor touches nothing of itself afterwards, and the knob
// never hears of the press.
TEST(ModalClose, AnEditorClosedWhileTheHostHasAClickIsNotTouchedAfterIt)
{
  using HostCall = ModalPlug::HostCall;
  const struct
  {
    const char* what;
    bool rightClick;
    HostCall closedIn;
    bool hostAnswer;
  } cases[] = {
      {"a click the host takes", false, HostCall::kClick, true},
      {"a click the host leaves to the editor", false, HostCall::kClick, false},
      {"a right click the host takes", true, HostCall::kClick, true},
      {"a right click into the host's menu", true, HostCall::kMenu, true},
      {"a right click the host's menu leaves to the editor", true, HostCall::kMenu, false},
  };
  ModalPlug plug;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ModalPlug* owner = &plug;
    plug.inHost = [owner, &c](HostCall call) {
      if (call != c.closedIn)
        return false;
      owner->CloseWindow();
      return c.hostAnswer;
    };
    bool pressed = false;
    plug.knob->onDown = [&pressed](IControl*) { pressed = true; };
    plug.ClearRecordings();

    const IMouseMod mod(!c.rightClick, c.rightClick, false, false, false);
    plug.Gui()->OnMouseDown({IMouseInfo(30, 30, mod)});
    ASSERT_EQ(plug.GetUI(), nullptr) << "the host did not close the editor";
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(plug.mHostEvents.empty()) << "no edit begins";
  }
}

// The editor hands an answer (a menu's choice, an entered text) or a drag to a control, whose
// handler closes the editor: the editor touches nothing of itself afterwards.
TEST(ModalClose, AnEditorClosedByTheHandlerOfAnAnswerIsNotTouchedAfterIt)
{
  IPopupMenu valueMenu;
  valueMenu.AddItem("a");
  const IMouseMod second(true, false, false, false, false, 1);
  const struct
  {
    const char* what;
    std::function<void(ScriptedGui&, MenuKnob&)> run;
  } cases[] = {
      {"a menu's choice",
       [&valueMenu](ScriptedGui& g, MenuKnob& knob) {
         g.menuChoice = 0;
         g.CreatePopupMenu(knob, valueMenu, knob.GetRECT(), 0);
       }},
      {"an entered text",
       [](ScriptedGui& g, MenuKnob& knob) {
         g.CreateTextEntry(knob, IText(), knob.GetRECT(), "", -1);
         g.CommitEditBox("text");
       }},
      {"a drag of two touches",
       [second](ScriptedGui& g, MenuKnob&) {
         g.EnableMultiTouch(true);
         g.OnMouseDown({IMouseInfo(20, 20, IMouseMod(true)), IMouseInfo(40, 40, second)});
         g.OnMouseDrag({IMouseInfo(20, 25, IMouseMod(true), 0, 5), IMouseInfo(40, 45, second, 0, 5)});
       }},
  };
  ModalPlug plug;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ModalPlug* owner = &plug;
    plug.knob->onAnswer = [owner] { owner->CloseWindow(); };
    c.run(*plug.Gui(), *plug.knob);
    EXPECT_EQ(plug.GetUI(), nullptr);
  }
}

// An action that runs a dialog the editor is closed under still runs to its end: the control
// and the function it holds have gone by then, the running function has not. The same for the
// function run when a control's animation ends.
TEST(ModalClose, AnActionOutlivesItsControlClosedUnderItsDialog)
{
  for (const bool animationEnd : {false, true})
  {
    SCOPED_TRACE(animationEnd ? "the animation's end action" : "the action");
    ModalPlug plug;
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ScriptedGui& g = *plug.Gui();
    CloseInside(plug, EModal::kFileDialog);
    g.fileChoice = "/presets/a.fxp";

    auto chosen = std::make_shared<std::string>();
    const std::string expected = g.fileChoice;
    const ControlActionFunc action = [chosen, expected](IControl* c) {
      StringBuf file, folder;
      c->GetUI()->PromptForFile(file, folder, kFileOpen, "fxp");
      // Read after the dialog, from the running function's own captures.
      *chosen = file.Get() == expected ? "the chosen file" : file.Get();
    };
    if (animationEnd)
    {
      plug.knob->SetAnimationEndActionFunction(action);
      plug.knob->onDown = [](IControl* c) { c->EndAnimation(); };
    }
    else
    {
      plug.knob->SetActionFunction(action);
      plug.knob->onDown = [](IControl* c) { c->SetDirty(true); };
    }
    g.OnMouseDown({IMouseInfo(30, 30, IMouseMod(true))});

    EXPECT_EQ(plug.GetUI(), nullptr);
    EXPECT_EQ(*chosen, "the chosen file") << "the answer still reaches the action that asked";
    EXPECT_EQ(chosen.use_count(), 2) << "only the test's own copy of the action is left";
  }
}

// The display tick runs a dialog under which the editor closes: from its own function, or from
// the end action of an animation it ends (a slide switch's action is its end action). The walk
// over the controls and the tick stop there.
TEST(ModalClose, AnEditorClosedUnderADialogOfTheDisplayTickIsNotTouchedAfterIt)
{
  TestClock clock;
  for (const bool fromAnimation : {false, true})
  {
    SCOPED_TRACE(fromAnimation ? "a slide switch's end action" : "the tick's function");
    ModalPlug plug;
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ScriptedGui& g = *plug.Gui();
    CloseInside(plug, EModal::kFileDialog);
    if (fromAnimation)
    {
      const IRECT bounds(100, 10, 200, 40);
      g.AttachControl(new IVSlideSwitchControl(bounds, [](IControl* c) { RunFileDialog(c->GetUI()); }));
      const IMouseInfo press(bounds.MW(), bounds.MH(), IMouseMod(true));
      g.OnMouseDown({press});
      g.OnMouseUp({press});
      ASSERT_TRUE(g.GetControl(1)->IsAnimating());
      clock.now += 1000.0; // past the slide
    }
    else
    {
      IGui* ui = &g;
      g.SetDisplayTickFunc([ui] { RunFileDialog(ui); });
    }
    EXPECT_FALSE(g.Tick()) << "nothing is drawn for a closed editor";
    EXPECT_EQ(plug.GetUI(), nullptr);
  }
}

// A click on an item closes the in-window menu: the menu's function runs a dialog under which
// the editor closes, or the control the choice goes to closes it. The menu control has gone
// with the editor and touches nothing afterwards.
TEST(ModalClose, AnEditorClosedAsItsInWindowMenuClosesIsNotTouchedAfterIt)
{
  TestClock clock;
  for (const bool inTheMenusFunction : {true, false})
  {
    SCOPED_TRACE(inTheMenusFunction ? "the menu's function" : "the choice's handler");
    IPopupMenu menu;
    menu.AddItem("a");
    ModalPlug plug;
    ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
    ScriptedGui& g = *plug.Gui();
    g.AttachPopupMenuControl();
    if (inTheMenusFunction)
    {
      CloseInside(plug, EModal::kFileDialog);
      IGui* ui = &g;
      menu.SetFunction([ui](IPopupMenu*) { RunFileDialog(ui); });
    }
    else
    {
      ModalPlug* owner = &plug;
      plug.knob->onAnswer = [owner] { owner->CloseWindow(); };
    }
    g.CreatePopupMenu(*plug.knob, menu, plug.knob->GetRECT(), 0);
    auto* popup = dynamic_cast<IPopupMenuControl*>(g.GetPopupMenuControl());
    ASSERT_NE(popup, nullptr);
    clock.now += 1000.0; // past the fade-in
    IRECTList rects;
    g.IsDirty(rects);
    ASSERT_EQ(popup->GetState(), IPopupMenuControl::kExpanded);
    const IRECT item = popup->GetPanel(0)->mCellBounds[0];
    g.OnMouseDown({IMouseInfo(item.MW(), item.MH(), IMouseMod(true))});
    EXPECT_EQ(plug.GetUI(), nullptr);
  }
}

// A link opens through a confirmation and the shell's launch, which dispatch messages: the host
// closes the editor there, and the link control touches nothing afterwards.
TEST(ModalClose, AnEditorClosedWhileALinkOpensIsNotTouchedAfterIt)
{
  ModalPlug plug;
  ASSERT_NE(plug.OpenWindow(nullptr), nullptr) << "no OpenGL context";
  ScriptedGui& g = *plug.Gui();
  const IRECT bounds(100, 10, 200, 40);
  g.AttachControl(new IURLControl(bounds, "link", "https://example.invalid"));
  CloseInside(plug, EModal::kLink);
  g.OnMouseDown({IMouseInfo(bounds.MW(), bounds.MH(), IMouseMod(true))});
  EXPECT_EQ(plug.GetUI(), nullptr) << "the link did not open";
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
