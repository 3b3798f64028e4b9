// The product's editor in the standalone variant, opened natively on the headless platform
// through the application host (no devices): 48 pixels taller than in the plug-ins (limits
// alike), so that every product control, moved below the transport bar, stays inside it.

#ifndef _WIN32

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "graphics/controls/IVButtonControls.h"
#include "graphics/IGui.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/AppHost.h"
#include "plugkit/APP/ui/IPluginAPPEditor.h"
#include "plugkit/APP/ui/IVTransportControl.h"

namespace {

using namespace plugkit;
using namespace plugkit::gui;

TEST(AppEditor, ProductSitsBelowTheBarInsideAnEditor48Taller)
{
  IPluginAPPEditor::SetTransportBarFactory(&IVTransportControl::Make);
  AppHost host([](const InstanceInfo& i) -> IPluginAPP* { return korvel::MakePlug(i); });
  IPluginAPP* plug = host.GetPlug();
  ASSERT_NE(plug, nullptr);
  EXPECT_EQ(plug->GetEditorWidth(), 800);
  EXPECT_EQ(plug->GetEditorHeight(), 448);
  EXPECT_EQ(plug->GetMinWidth(), 400);
  EXPECT_EQ(plug->GetMinHeight(), 224);
  EXPECT_EQ(plug->GetMaxWidth(), 1600);
  EXPECT_EQ(plug->GetMaxHeight(), 896);

  ASSERT_NE(plug->OpenWindow(nullptr), nullptr) << "the editor did not open (no OpenGL context?)";
  IGui* ui = plug->GetUI();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->Width(), 800);
  EXPECT_EQ(ui->Height(), 448);
  auto* bar = dynamic_cast<IVTransportControl*>(ui->GetControlWithTag(kTransportCtrlTag));
  ASSERT_NE(bar, nullptr);

  const IRECT editor(0.f, 0.f, 800.f, 448.f);
  int loadSave = 0;
  for (int i = 0; i < ui->NControls(); ++i)
  {
    IControl* c = ui->GetControl(i);
    if (c == bar)
      continue;
    const IRECT r = c->GetRECT();
    EXPECT_GE(r.T, 48.f) << i;
    EXPECT_TRUE(editor.Contains(r)) << i << ": " << r.L << " " << r.T << " " << r.R << " " << r.B;
    if (auto* button = dynamic_cast<IVButtonControl*>(c))
      if (!std::strcmp(button->GetLabelStr(), "LOAD") || !std::strcmp(button->GetLabelStr(), "SAVE"))
      {
        ++loadSave;
        EXPECT_EQ(r.T, 348.f + 48.f);
        EXPECT_EQ(r.B, 388.f + 48.f);
      }
  }
  EXPECT_EQ(loadSave, 2);
  EXPECT_EQ(ui->GetControl(0)->GetRECT().T, 48.f);
  EXPECT_EQ(ui->GetControl(0)->GetRECT().B, 448.f);
  ASSERT_NE(ui->GetCornerResizer(), nullptr);
  const IRECT resizer = ui->GetCornerResizer()->GetRECT();
  EXPECT_TRUE(editor.Contains(resizer));
  // The resizer keeps the editor's bottom-right corner.
  EXPECT_EQ(resizer.B, 448.f);
  EXPECT_EQ(resizer.R, 800.f);
  plug->CloseWindow();
}

} // namespace

#endif // !_WIN32
