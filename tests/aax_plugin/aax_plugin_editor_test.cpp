// The AAX editor object in process, on the native build's headless platform: highlights reach
// only the controls of a framework parameter, and an editor object whose host effect is not
// this wrapper does nothing.

#if defined(_WIN32)
#include <windows.h>
#endif

#include "tests/hosts/aax/host/HostIds.h"
#include "graphics/controls/IControl.h"
#include "graphics/IGui.h"
#include "plugkit/AAX/AAX_CEffectGUI_PLUGIN.h"
#include "tests/aax_plugin/aax_plugin_fixture.h"

namespace korvel::test::aax {
namespace {

// The host's native view: a window under Windows; natively the headless platform takes any
// non-null pointer.
#if defined(_WIN32)
struct NativeView
{
  HWND hwnd = CreateWindowExW(0, L"STATIC", L"host view", WS_OVERLAPPEDWINDOW, 0, 0, 820, 440, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  ~NativeView() { DestroyWindow(hwnd); }
  void* Get() const { return hwnd; }
};
#else
struct NativeView
{
  int view = 0;
  void* Get() { return &view; }
};
#endif

struct EditorObject
{
  AAX_IEffectGUI* gui = plugkit::AAX_CEffectGUI_PLUGIN::Create();
  NativeView nativeView;
  aaxhost::FakeObject* window = nullptr;

  EditorObject(aaxhost::FakeHost& host, aaxhost::FakeObject& controller)
  {
    gui->AddRef();
    window = &host.Make("window", {"ViewContainerV1"});
    window->SetResult("ViewContainerV1", 4, static_cast<int64_t>(reinterpret_cast<intptr_t>(nativeView.Get())));
    EXPECT_EQ(gui->Initialize(Unknown(controller)), 0);
  }
  ~EditorObject()
  {
    gui->Uninitialize();
    gui->Release();
  }
  void Open() { EXPECT_EQ(gui->AttachViewContainer(Unknown(*window)), 0); }
};

std::vector<int> HighlightedControls(plugkit::gui::IGui& g)
{
  std::vector<int> found;
  for (int i = 0; i < g.NControls(); ++i)
    if (g.GetControl(i)->GetParamHighlighted())
      found.push_back(i);
  return found;
}

TEST(AAXPluginEditor, HighlightMarksOnlyTheControlsOfAFrameworkParameter)
{
  AAXInstance a;
  a.controller->Forward(aaxhost::ids::EffectParametersV1, a.iface);
  a.Init();
  EditorObject editor(a.host, *a.controller);
  EXPECT_EQ(editor.gui->HighlightParameterControl("3", true, 2), AAX_ERROR_INVALID_PARAMETER_ID)
      << "no editor open yet";
  editor.Open();
  plugkit::gui::IGui* g = a.plug->GetUI();
  ASSERT_NE(g, nullptr);

  // The bypass's empty identifier, and identifiers of no framework parameter, mark nothing.
  for (const char* id : {"", "0", "22", "x"})
  {
    SCOPED_TRACE(id);
    EXPECT_EQ(editor.gui->HighlightParameterControl(id, true, 2), 0);
    EXPECT_TRUE(HighlightedControls(*g).empty());
  }

  EXPECT_EQ(editor.gui->HighlightParameterControl("3", true, 2), 0);
  const std::vector<int> marked = HighlightedControls(*g);
  ASSERT_FALSE(marked.empty());
  for (int i : marked)
  {
    EXPECT_GE(g->GetControl(i)->ValueIndexOfParam(kParamPedalTone), 0);
    EXPECT_EQ(g->GetControl(i)->GetParamHighlightColor(), plugkit::gui::COLOR_GREEN);
  }
  EXPECT_EQ(editor.gui->HighlightParameterControl("3", false, 2), 0);
  EXPECT_TRUE(HighlightedControls(*g).empty());

  AAX_Point size{0.f, 0.f};
  EXPECT_EQ(editor.gui->MeasureView(&size), 0);
  EXPECT_EQ(size.vert, 400.f);
  EXPECT_EQ(size.horz, 800.f);
  EXPECT_EQ(editor.gui->AttachViewContainer(nullptr), 0);
  EXPECT_EQ(a.plug->GetUI(), nullptr);
}

TEST(AAXPluginEditor, TheHostMayTakeAClickOnAParameterControl)
{
  AAXInstance a;
  a.controller->Forward(aaxhost::ids::EffectParametersV1, a.iface);
  a.Init();
  EditorObject editor(a.host, *a.controller);
  // The host's own modifier bits, and whether it takes the click it is offered.
  editor.window->SetHook("ViewContainerV1", 5, [](aaxhost::Call& c) -> int64_t {
    *c.args[0].As<uint32_t>() = 0x100;
    return 0;
  });
  int64_t answer = 0;
  editor.window->SetHook("ViewContainerV1", 7, [&answer](aaxhost::Call&) { return answer; });
  editor.Open();
  plugkit::gui::IGui* g = a.plug->GetUI();
  ASSERT_NE(g, nullptr);
  plugkit::gui::IControl* tone = nullptr;
  for (int i = 0; i < g->NControls() && !tone; ++i)
    if (g->GetControl(i)->GetParamIdx() == kParamPedalTone)
      tone = g->GetControl(i);
  ASSERT_NE(tone, nullptr);
  const float x = tone->GetRECT().MW();
  const float y = tone->GetRECT().MH();
  const double before = a.plug->GetParam(kParamPedalTone)->Value();

  // Shift, Ctrl and Alt held: the host's bits with 1, 8 and 4 added; the host takes the click.
  g->OnMouseDown({plugkit::gui::IMouseInfo(x, y, plugkit::gui::IMouseMod(true, false, true, true, true))});
  auto offers = a.host.CallsTo("ViewContainerV1", 7);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_EQ(offers[0].args[0].text, "3");
  EXPECT_EQ(offers[0].args[1].i, 0x100 | 1 | 4 | 8);
  EXPECT_EQ(g->NCaptured(), 0) << "taken by the host: no drag begins";

  // A right click the host declines: offered with 16 added, then the editor's own menu.
  answer = 1;
  g->OnMouseDown({plugkit::gui::IMouseInfo(x, y, plugkit::gui::IMouseMod(false, true))});
  offers = a.host.CallsTo("ViewContainerV1", 7);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1].args[1].i, 0x100 | 16);
  EXPECT_EQ(a.plug->GetParam(kParamPedalTone)->Value(), before);

  // Closed: nothing is offered any more.
  EXPECT_EQ(editor.gui->AttachViewContainer(nullptr), 0);
  EXPECT_FALSE(a.plug->OfferParamClickToHost(kParamPedalTone, plugkit::HostClickMods{}));
  EXPECT_EQ(a.host.CallsTo("ViewContainerV1", 7).size(), 2u);
}

TEST(AAXPluginEditor, ResizeAsksTheHostHeightFirstOnlyForANewSize)
{
  AAXInstance a;
  a.controller->Forward(aaxhost::ids::EffectParametersV1, a.iface);
  a.Init();
  EXPECT_TRUE(a.plug->ResizeEditor(900, 450)) << "before the editor opens the size is only stored";
  EXPECT_EQ(a.plug->GetEditorWidth(), 900);
  EditorObject editor(a.host, *a.controller);
  std::vector<std::pair<float, float>> asked;
  editor.window->SetHook("ViewContainerV1", 6, [&asked](aaxhost::Call& c) -> int64_t {
    const float* point = c.args[0].As<float>();
    asked.push_back({point[0], point[1]});
    return 0;
  });
  editor.Open();
  EXPECT_TRUE(a.plug->ResizeEditor(a.plug->GetEditorWidth(), a.plug->GetEditorHeight()));
  EXPECT_TRUE(asked.empty()) << "the current size asks nothing";
  EXPECT_TRUE(a.plug->ResizeEditor(1000, 500));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::pair<float, float>{500.f, 1000.f}));
  EXPECT_EQ(a.plug->GetEditorWidth(), 1000);
  EXPECT_EQ(a.plug->GetEditorHeight(), 500);
}

TEST(AAXPluginEditor, WithoutThePluginTheEditorObjectDoesNothing)
{
  AAXInstance a;
  a.Init();
  // The controller answers no effect-parameters query: the editor object has no plug-in.
  EditorObject editor(a.host, *a.controller);
  editor.Open();
  EXPECT_EQ(a.plug->GetUI(), nullptr);
  AAX_Point size{1.f, 2.f};
  EXPECT_EQ(editor.gui->MeasureView(&size), 0);
  EXPECT_EQ(size.vert, 1.f);
  EXPECT_EQ(size.horz, 2.f);
  EXPECT_EQ(editor.gui->HighlightParameterControl("3", true, 2), AAX_ERROR_INVALID_PARAMETER_ID);
  EXPECT_EQ(editor.gui->AttachViewContainer(nullptr), 0);
}

TEST(AAXPluginEditor, UninitialisedEditorObjectForgetsThePlugin)
{
  AAXInstance a;
  a.controller->Forward(aaxhost::ids::EffectParametersV1, a.iface);
  a.Init();
  EditorObject editor(a.host, *a.controller);
  editor.Open();
  // The host lets go of the effect first; the editor object's reference is the last.
  a.iface->Uninitialize();
  a.iface->Release();
  a.iface = nullptr;
  a.plug = nullptr;
  EXPECT_EQ(editor.gui->Uninitialize(), 0);
  AAX_Point size{1.f, 2.f};
  EXPECT_EQ(editor.gui->MeasureView(&size), 0);
  EXPECT_EQ(size.vert, 1.f);
  EXPECT_EQ(editor.gui->HighlightParameterControl("3", true, 2), AAX_ERROR_INVALID_PARAMETER_ID);
}

} // namespace
} // namespace korvel::test::aax
