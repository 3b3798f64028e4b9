// The host closes the product's editor while its preset menu or a Load/Save file dialog is up:
// nothing of the closed editor is touched afterwards (ASan sees it otherwise), and the file the
// user chose still reaches the plug-in.

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/product_editor/ped_fixture.h"

namespace korvel::test {
namespace {

using plugkit::gui::test::EModal;

struct Case
{
  const char* what;
  float x; // the button pressed (LOAD or SAVE)
  int menuChoice;
  EModal closedIn;
};

TEST_F(EditorFixture, ClosedInsideThePresetMenuOrAFileDialog)
{
  const std::string file = plugkit::gui::test::OutputPath("closed-in-dialog.fxp");
  const Case cases[] = {
      {"SAVE, closed in its file dialog", 732, -1, EModal::kFileDialog},
      {"LOAD, closed in the preset menu", 640, 14, EModal::kMenu},
      {"LOAD's custom preset, closed in its file dialog", 640, 0, EModal::kFileDialog},
  };
  std::remove(file.c_str());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    if (!plug->GetUI())
    {
      ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
      gui = static_cast<ProductTestGui*>(plug->GetUI());
    }
    const int preset = plug->GetCurrentPresetIdx();
    gui->menuChoice = c.menuChoice;
    gui->fileChoice = file;
    auto* owner = plug.get();
    const EModal closedIn = c.closedIn;
    gui->inModal = [owner, closedIn](EModal modal) {
      if (modal == closedIn)
        owner->CloseWindow();
    };
    gui->OnMouseDown({IMouseInfo(c.x, 368, kLeftMod)});
    ASSERT_EQ(plug->GetUI(), nullptr) << "the panel did not close the editor";
    gui = nullptr;

    if (c.closedIn == EModal::kFileDialog)
      EXPECT_EQ(plug->GetLastPresetPath(), file) << "the chosen file is lost";
    else
      EXPECT_EQ(plug->GetCurrentPresetIdx(), preset) << "a menu closed with the editor chose nothing";
  }
  std::ifstream saved(file, std::ios::binary);
  EXPECT_TRUE(saved.good()) << "the save went nowhere";
}

} // namespace
} // namespace korvel::test
