// The program's preset files under Wine: a save that fails (a read-only file among the reasons)
// leaves the program's title and its current file as they were, and the program's own box names
// the file that was not saved.

#ifdef _WIN32

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app_ui/app_fixture.h"
#include "tests/windows/win_dialog_driver.h"

namespace apptest {
namespace {

using plugkit::gui::test::PressButton;
using plugkit::gui::test::WaitForDialog;
using plugkit::gui::test::WindowText;

// The message box's text control (the system's id for it).
constexpr int kMessageBoxText = 0xFFFF;

struct Box
{
  std::wstring caption;
  std::wstring text;
};

class AppPresetFile : public AppWindow
{
protected:
  void Send(int tag, const std::string& path)
  {
    Plug()->OnMessage(tag, -1, static_cast<int>(path.size()), path.data());
  }

  // Sends the message on this thread while a helper thread reads the box it shows and answers it.
  Box SendAndReadTheBox(int tag, const std::string& path)
  {
    Box box;
    const HWND main = mMain;
    {
      ModalDriver driver(main, [main, &box] {
        // The bound only keeps a box that never shows from hanging the test.
        if (HWND shown = WaitForDialog({main}, 60000))
        {
          box.caption = WindowText(shown);
          wchar_t text[1024] = {};
          GetDlgItemTextW(shown, kMessageBoxText, text, 1024);
          box.text = text;
          PressButton(shown, IDOK);
        }
      });
      Send(tag, path);
    }
    return box;
  }
};

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

} // namespace

TEST_F(AppPresetFile, AFailedSaveKeepsTheTitleAndItsBoxNamesTheFile)
{
  Send(plugkit::IPluginAPP::kMsgSaveProgram, mFolder + "/lead.fxp");
  ASSERT_TRUE(FileExists(mFolder + "/lead.fxp"));
  const std::string file = Plug()->GetCurrentFile();
  const std::wstring title = WindowText(mMain);
  ASSERT_EQ(title, L"KorvelGravelstomp - lead");

  CreateDirectoryA((mFolder + "/taken.fxp").c_str(), nullptr);
  // A preset the user marked read-only: the save is refused as writing the file would be.
  const std::string locked = mFolder + "/locked.fxp";
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
  ASSERT_TRUE(Plug()->SaveFxpProgram(locked.c_str()));
  ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string lockedBytes = ReadFile(locked);
  // Values other than the file's, so a save that replaced it would show.
  plugkit::IParam* param = Plug()->GetParam(0);
  param->Set(param->GetDefault() == 0.0 ? 1.0 : 0.0);
  const struct
  {
    const char* what;
    std::string path;
  } cases[] = {
      {"into a folder that does not exist", mFolder + "/missing/rhythm.fxp"},
      {"over a folder", mFolder + "/taken.fxp"},
      {"over a read-only file", locked},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const Box box = SendAndReadTheBox(plugkit::IPluginAPP::kMsgSaveProgram, c.path);
    EXPECT_EQ(box.caption, L"Save preset");
    EXPECT_EQ(box.text, L"The preset could not be saved to " + Wide(c.path) + L".");
    EXPECT_EQ(Plug()->GetCurrentFile(), file);
    EXPECT_EQ(WindowText(mMain), title);
  }
  EXPECT_EQ(ReadFile(locked), lockedBytes) << "the read-only file was replaced";
  SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

} // namespace apptest

#endif // _WIN32
