// A close of the program ("End task", an installer) that reaches the main window while one of the
// editor's own modal loops runs beneath the program's message handling: its file dialogs, its box
// and its menu. The click is taken through the program's own message processing, as the program
// takes it. When the editor's code has returned, the host, the plug-in and what the dialog chose
// are still there; the program then closes by itself.

#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>

#include "graphics/controls/IVButtonControls.h"
#include "tests/app_ui/app_fixture.h"
#include "tests/windows/win_dialog_driver.h"
#include "tests/windows/win_menu_driver.h"

namespace apptest {
namespace {

using plugkit::gui::IControl;
using plugkit::gui::IRECT;
using plugkit::gui::IVButtonControl;
using plugkit::gui::test::FileNameBox;
using plugkit::gui::test::PressButton;
using plugkit::gui::test::PressMenuKey;
using plugkit::gui::test::WaitForDialog;
using plugkit::gui::test::WaitForShownMenu;

enum class EOpens
{
  kSaveDialog, // SAVE: the save dialog
  kOpenDialog, // LOAD, then its first item: the open dialog
  kMenu,       // LOAD: the preset menu itself
  kMessageBox  // the hidden About area: the editor's box
};

struct CloseCase
{
  const char* name;
  EOpens opens;
};

class AppCloseUnderTheEditor : public AppWindow
{
protected:
  korvel::KorvelGravelstomp& Product() const { return *static_cast<korvel::KorvelGravelstomp*>(Plug()); }

  IRECT ButtonRect(const char* label) const
  {
    plugkit::gui::IGui* ui = Plug()->GetUI();
    for (int i = 0; i < ui->NControls(); ++i)
      if (auto* button = dynamic_cast<IVButtonControl*>(ui->GetControl(i)))
        if (!std::strcmp(button->GetLabelStr(), label))
          return button->GetRECT();
    ADD_FAILURE() << "no button " << label;
    return IRECT();
  }

  // The product's About area in the program's editor: the plug-ins' rectangle, below the
  // transport bar.
  IRECT AboutArea() const
  {
    const float bar = Plug()->GetUI()->GetControlWithTag(plugkit::gui::kTransportCtrlTag)->GetRECT().B;
    return IRECT(0.f, 338.f + bar, 219.f, 396.f + bar);
  }

  // A left click posted to the editor, as the system queues the user's.
  void PostClick(const IRECT& r) const
  {
    const float scale = Plug()->GetUI()->GetTotalScale();
    const LPARAM at = MAKELPARAM(static_cast<int>(r.MW() * scale), static_cast<int>(r.MH() * scale));
    PostMessageW(Editor(), WM_MOUSEMOVE, 0, at);
    PostMessageW(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(Editor(), WM_LBUTTONUP, 0, at);
  }

  // Takes this thread's messages through the program's own processing until done() holds after
  // one of them (the quit message the closed program posts is taken out, as its loop ends on it).
  static bool ProcessUntil(const std::function<bool()>& done, ULONGLONG timeoutMs = 60000)
  {
    const ULONGLONG start = GetTickCount64();
    while (!done())
    {
      MSG msg = {};
      if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
      {
        if (msg.message != WM_QUIT)
          plugkit::ProcessAppMessage(msg, nullptr);
        continue;
      }
      if (GetTickCount64() - start > timeoutMs)
        return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return true;
  }

  // The full path the file dialogs give back for a file in the test's folder.
  std::string PresetPath(const char* name) const
  {
    char full[MAX_PATH] = {};
    GetFullPathNameA((mFolder + "/" + name).c_str(), MAX_PATH, full, nullptr);
    return full;
  }
};

class AppCloseUnderTheEditorCases : public AppCloseUnderTheEditor, public ::testing::WithParamInterface<CloseCase>
{};

TEST_P(AppCloseUnderTheEditorCases, IsServedOnceTheEditorsCodeHasReturned)
{
  const CloseCase& c = GetParam();
  const HWND main = mMain;

  // A preset of known values to load, and a value set aside from it.
  plugkit::IParam* param = Plug()->GetParam(0);
  const double saved = param->GetDefault() == 0.0 ? 1.0 : 0.0;
  param->Set(saved);
  const std::string loadFrom = PresetPath("to-load.fxp");
  ASSERT_TRUE(Plug()->SaveFxpProgram(loadFrom.c_str()));
  param->Set(param->GetDefault());
  const std::string saveTo = PresetPath("saved-under-close.fxp");
  DeleteFileA(saveTo.c_str());
  const std::string chosen = c.opens == EOpens::kSaveDialog ? saveTo : c.opens == EOpens::kOpenDialog ? loadFrom : "";
  const std::wstring chosenWide(chosen.begin(), chosen.end());

  // The pointer rests away from where the menu opens, so no item is highlighted by hovering.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10);
  std::atomic<bool> modalUp{false};
  bool hostAfterwards = false, mainAfterwards = false;
  std::string pathAfterwards;
  double valueAfterwards = -1.0;
  {
    ModalDriver driver(main, [&] {
      if (c.opens == EOpens::kOpenDialog || c.opens == EOpens::kMenu)
      {
        HWND menu = WaitForShownMenu();
        if (!menu)
          return;
        if (c.opens == EOpens::kMenu)
        {
          modalUp = true;
          PostMessageW(main, WM_CLOSE, 0, 0);
          PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
          return;
        }
        if (!PressMenuKey(VK_DOWN) || !PressMenuKey(VK_RETURN)) // "Load custom preset"
          return;
      }
      HWND dialog = WaitForDialog({main}, 60000);
      if (!dialog)
        return;
      modalUp = true;
      // The close goes first: the dialog's loop takes it before the answer.
      PostMessageW(main, WM_CLOSE, 0, 0);
      if (c.opens == EOpens::kMessageBox)
        PressButton(dialog, IDOK);
      else
      {
        SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(chosenWide.c_str()));
        PressButton(dialog, IDOK);
      }
    });

    PostClick(c.opens == EOpens::kSaveDialog       ? ButtonRect("SAVE")
                  : c.opens == EOpens::kMessageBox ? AboutArea()
                                                   : ButtonRect("LOAD"));
    // The modal loop runs within the processing of one of the click's messages: what it left is
    // read as soon as that has returned.
    std::atomic<bool>& up = modalUp;
    ASSERT_TRUE(ProcessUntil([&up] { return up.load(); }));
    hostAfterwards = plugkit::AppHost::Get() != nullptr;
    mainAfterwards = IsWindow(main) != FALSE;
    if (hostAfterwards)
    {
      pathAfterwards = Product().GetLastPresetPath();
      valueAfterwards = param->Value();
    }
  }
  EXPECT_TRUE(hostAfterwards);
  EXPECT_TRUE(mainAfterwards);
  if (c.opens == EOpens::kSaveDialog)
  {
    EXPECT_EQ(pathAfterwards, saveTo);
    EXPECT_FALSE(ReadFile(saveTo).empty()); // saved by the plug-in after the dialog
  }
  if (c.opens == EOpens::kOpenDialog)
  {
    EXPECT_EQ(pathAfterwards, loadFrom);
    EXPECT_EQ(valueAfterwards, saved);
  }

  // The close was remembered, not lost: the program closes by itself.
  EXPECT_TRUE(ProcessUntil([main] { return !IsWindow(main); }));
  EXPECT_EQ(plugkit::AppHost::Get(), nullptr);
  DeleteFileA(saveTo.c_str());
  DeleteFileA(loadFrom.c_str());
}

INSTANTIATE_TEST_SUITE_P(EditorLoops, AppCloseUnderTheEditorCases,
                         ::testing::Values(CloseCase{"SaveDialog", EOpens::kSaveDialog},
                                           CloseCase{"OpenDialog", EOpens::kOpenDialog},
                                           CloseCase{"PresetMenu", EOpens::kMenu},
                                           CloseCase{"MessageBox", EOpens::kMessageBox}),
                         [](const ::testing::TestParamInfo<CloseCase>& p) { return p.param.name; });

// Without any loop beneath, a close is served at once, as before.
TEST_F(AppCloseUnderTheEditor, ACloseWithNoLoopRunningClosesAtOnce)
{
  const HWND main = mMain;
  PostMessageW(main, WM_CLOSE, 0, 0);
  MSG msg = {};
  ASSERT_TRUE(PeekMessageW(&msg, main, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  plugkit::ProcessAppMessage(msg, nullptr);
  EXPECT_FALSE(IsWindow(main));
  EXPECT_EQ(plugkit::AppHost::Get(), nullptr);
}

} // namespace
} // namespace apptest

#endif // _WIN32
