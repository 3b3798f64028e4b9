// The product's editor in the standalone build (native headless platform): the transport bar
// above the product, every product control 48 pixels lower, the title, and the bar following the
// transport through the UI thread's sync timer (the MIDI thread records, never touches it).

#include <gtest/gtest.h>

#ifndef _WIN32

#include "app_fakes.h"
#include "graphics/IGui.h"
#include "graphics/controls/IControl.h"
#include "plugin/KorvelGravelstomp.h"

using namespace apptest;
using plugkit::gui::IControl;
using plugkit::gui::IRECT;

namespace {

IControl* MakeFakeBar(float width, float height) { return new FakeBar(IRECT(0.f, 0.f, width, height)); }

// The product's own layout, without the standalone wrapper's changes.
std::vector<IRECT> ProductRects(plugkit::gui::IGui& gui)
{
  std::vector<IRECT> rects;
  for (int i = 0; i < gui.NControls(); ++i)
    rects.push_back(gui.GetControl(i)->GetRECT());
  return rects;
}

} // namespace

TEST(AppEditor, BarOnTopProductLowerAndTheBarFollowsTheTransport)
{
  IPluginAPPEditor::SetTransportBarFactory(&MakeFakeBar);
  Rig rig;
  auto host = rig.MakeHost(FreshFolder("editor"), [](const InstanceInfo& info) { return korvel::MakePlug(info); });
  host->Initialise();
  auto* plug = static_cast<korvel::KorvelGravelstomp*>(host->GetPlug());

  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  plugkit::gui::IGui* gui = plug->GetUI();
  ASSERT_NE(gui, nullptr);
  const int n = gui->NControls();
  auto* bar = dynamic_cast<FakeBar*>(gui->GetControlWithTag(IPluginAPP::kTransportBarTag));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(gui->GetControl(n - 1), bar);
  EXPECT_EQ(bar->GetRECT().T, 0.f);
  EXPECT_EQ(bar->GetRECT().B, 48.f);
  EXPECT_EQ(bar->GetRECT().R, static_cast<float>(gui->Width()));
  EXPECT_STREQ(host->GetWindowTitle(), "KorvelGravelstomp - untitled");

  // The product's layout on its own, laid out again into the same editor, to compare with.
  std::vector<IRECT> moved = ProductRects(*gui);
  moved.pop_back();
  gui->RemoveAllControls();
  plug->LayoutEditor(gui);
  const std::vector<IRECT> plain = ProductRects(*gui);
  ASSERT_EQ(plain.size(), moved.size());
  for (size_t i = 0; i < plain.size(); ++i)
  {
    EXPECT_EQ(moved[i].T, plain[i].T + 48.f) << i;
    EXPECT_EQ(moved[i].B, plain[i].B + 48.f) << i;
    EXPECT_EQ(moved[i].L, plain[i].L) << i;
    EXPECT_EQ(moved[i].R, plain[i].R) << i;
  }
  plug->CloseWindow();
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  gui = plug->GetUI();
  bar = dynamic_cast<FakeBar*>(gui->GetControlWithTag(IPluginAPP::kTransportBarTag));
  ASSERT_NE(bar, nullptr);

  // A MIDI start disables the bar only when the UI thread's sync runs.
  const uint8_t start = 0xFA, stop = 0xFC;
  AppHost::OnMidiInput(0.0, &start, 1, host.get());
  EXPECT_FALSE(bar->IsDisabled());
  std::unique_ptr<plugkit::Timer> timer(plugkit::Timer::Create([](plugkit::Timer&) {}, 100000));
  plug->SyncTransportControl(*timer);
  EXPECT_TRUE(bar->IsDisabled());
  EXPECT_TRUE(bar->mPlaying);
  EXPECT_EQ(bar->mTempo, 120.0);
  AppHost::OnMidiInput(0.0, &stop, 1, host.get());
  plug->SyncTransportControl(*timer);
  EXPECT_FALSE(bar->IsDisabled());
  EXPECT_FALSE(bar->mPlaying);

  // New project asks first; the headless platform answers Cancel: nothing changes.
  plug->GetParam(korvel::kParamAmpBass)->Set(9.0);
  const uint8_t one = 1;
  plug->OnMessage(IPluginAPP::kMsgNewProject, IPluginAPP::kTransportBarTag, 1, &one);
  EXPECT_EQ(plug->GetParam(korvel::kParamAmpBass)->Value(), 9.0);
  EXPECT_STREQ(host->GetWindowTitle(), "KorvelGravelstomp - untitled");
  plug->CloseWindow();
  IPluginAPPEditor::SetTransportBarFactory(nullptr);
}

#endif
