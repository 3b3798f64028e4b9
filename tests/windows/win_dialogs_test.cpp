// Message boxes, file, colour and folder choosers driven from a helper thread that finds the
// dialog and presses its buttons by id; the file-type filter; URLs and the file manager through
// replaced shell and connection functions (nothing is launched).

#include <gtest/gtest.h>

#include <windows.h>

#include <dlgs.h>

#include <cstdio>
#include <string>

#include "graphics/platforms/windows/WinShell.h"
#include "win_dialog_driver.h"
#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// Opens an editor on the host in SetUp, so every test here has a parented editor in mGui.
class WinDialogs : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    mGui = OpenEditor(mDelegate);
  }
  void TearDown() override
  {
    // Released before the base TearDown, so the editor is gone before the fixture cleans up.
    mGui.reset();
    WinGuiTest::TearDown();
  }
  std::unique_ptr<IGuiWin> mGui;
};

TEST_F(WinDialogs, EachMessageBoxTypeReturnsThePressedButtonToCallerAndCompletion)
{
  struct Case
  {
    EMsgBoxType type;
    int press;
  };
  // Each case pairs a box type with the button to press; that id must come back as the return
  // value and through the completion, and the box must be owned by sHost.
  const Case cases[] = {{kMB_OK, IDOK},
                        {kMB_OKCANCEL, IDCANCEL},
                        {kMB_RETRYCANCEL, IDRETRY},
                        {kMB_YESNO, IDYES},
                        {kMB_YESNOCANCEL, IDNO}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.press);
    HWND owner = nullptr;
    bool shown = false;
    int completed = -1;
    EMsgBoxResult result;
    {
      // The driver starts before the blocking call below; its destructor at the closing brace
      // joins the helper, so shown, owner and completed are read only once it has finished.
      DialogDriver driver([&] {
        HWND box = WaitForDialog();
        shown = box != nullptr;
        if (!box)
          return;
        owner = GetWindow(box, GW_OWNER);
        PressButton(box, c.press);
      });
      result = mGui->ShowMessageBox("text", "caption", c.type, [&](EMsgBoxResult r) { completed = r; });
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(result, c.press);
    EXPECT_EQ(completed, c.press);
    EXPECT_EQ(owner, sHost);
  }
}

TEST_F(WinDialogs, AnEditorWithoutParentFindsTheHostByItsRememberedClassName)
{
  // An editor built without a parent finds no top-level window until it is given the host's window
  // class name.
  IGuiWin unparented(mDelegate, 100, 100);
  EXPECT_EQ(unparented.FindTopLevelWindow(), nullptr);
  unparented.SetTopLevelClassName("PlugkitTestHost");
  EXPECT_EQ(unparented.FindTopLevelWindow(), sHost);
  EXPECT_EQ(mGui->FindTopLevelWindow(), sHost);
}

TEST(WinFileFilter, PatternsAreJoinedAndLongListsCutAtWholePatterns)
{
  std::wstring filter, defExt;
  // Example: two patterns joined by ';' serve as both description and pattern, each ending in a
  // NUL: 11 + 1 + 11 + 1 = 24 characters; the first extension becomes the default.
  MakeFileDialogFilter("wav aif", filter, defExt);
  EXPECT_EQ(filter, std::wstring(L"*.wav;*.aif\0*.wav;*.aif\0", 24));
  EXPECT_EQ(defExt, L"wav");

  MakeFileDialogFilter("", filter, defExt);
  EXPECT_TRUE(filter.empty());
  EXPECT_TRUE(defExt.empty());

  // 30 extensions of 3 letters: "*.abc" then ";*.abc" - 5 + 6k characters.
  std::string many;
  for (int i = 0; i < 30; ++i)
    many += "abc ";
  MakeFileDialogFilter(many.c_str(), filter, defExt);
  // Only the part before the first NUL, the pattern list, is measured.
  const std::wstring patterns = filter.substr(0, filter.find(L'\0'));
  EXPECT_LE(patterns.size(), 126u);
  // 5 + 6 * 20 = 125 stays within 126, while one more pattern would make 131, so the list is cut
  // at a whole pattern.
  EXPECT_EQ(patterns.size(), 5u + 6u * 20u); // 20 more fit, the 21st would pass 126
  EXPECT_EQ(patterns.substr(patterns.size() - 6), L";*.abc");

  // An extension too long to be the default leaves defExt empty, but its pattern is still kept.
  MakeFileDialogFilter("averyveryverylongext fxp", filter, defExt);
  EXPECT_TRUE(defExt.empty());
  EXPECT_EQ(filter.substr(0, filter.find(L'\0')), L"*.averyveryverylongext;*.fxp");
}

// Builds the folder under the temp path on each call; CreateDirectoryA's result is not checked, so
// an existing folder is simply reused.
std::string TempFolder()
{
  char dir[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, dir);
  std::string folder = std::string(dir) + "plugkit_dialogs\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

TEST_F(WinDialogs, SaveDialogAddsTheExtensionAndAsksBeforeOverwriting)
{
  const std::string folder = TempFolder();
  // Removed first so the first save shows no overwrite prompt.
  DeleteFileA((folder + "take1.fxp").c_str());
  StringBuf fileName, path(folder.c_str());
  int completions = 0;
  bool shown = false;
  {
    DialogDriver driver([&] {
      HWND dialog = WaitForDialog();
      shown = dialog != nullptr;
      if (!dialog)
        return;
      // The name is typed without an extension; the check below expects ".fxp" to be added.
      SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"take1"));
      PressButton(dialog, IDOK);
    });
    mGui->PromptForFile(fileName, path, kFileSave, "fxp", [&](const StringBuf&, const StringBuf&) { ++completions; });
  }
  ASSERT_TRUE(shown);
  const std::string full = fileName.Get();
  ASSERT_GE(full.size(), 9u);
  EXPECT_EQ(full.substr(full.size() - 9), "take1.fxp");
  const std::string dir = path.Get();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '\\');
  // The file name comes back as the full path, and the folder as that path's directory with a
  // trailing backslash.
  EXPECT_EQ(full, dir + "take1.fxp");
  EXPECT_EQ(completions, 1);

  // The file exists now: saving over it brings the overwrite prompt, answered Yes.
  FILE* f = fopen(full.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  bool prompted = false;
  // Cleared so the check at the end shows the confirmed save wrote the path again.
  fileName.Set("");
  {
    DialogDriver driver([&] {
      HWND dialog = WaitForDialog();
      if (!dialog)
        return;
      SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"take1"));
      PressButton(dialog, IDOK);
      // Excluding the file dialog makes this wait find only the overwrite prompt.
      HWND prompt = WaitForDialog({dialog});
      prompted = prompt != nullptr;
      if (prompt)
        PressButton(prompt, IDYES);
    });
    mGui->PromptForFile(fileName, path, kFileSave, "fxp");
  }
  EXPECT_TRUE(prompted);
  EXPECT_EQ(std::string(fileName.Get()), full);

  // Cancelled: no file name, the folder as it was.
  fileName.Set("old");
  path.Set("C:\\kept\\");
  {
    DialogDriver driver([&] {
      if (HWND dialog = WaitForDialog())
        PressButton(dialog, IDCANCEL);
    });
    // Cancelling an open dialog is expected to empty fileName and leave path as it was set.
    mGui->PromptForFile(fileName, path, kFileOpen, "fxp");
  }
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "C:\\kept\\");
  DeleteFileA(full.c_str());
}

TEST_F(WinDialogs, ColourDialogIsTitledByThePromptAndKeepsAlpha)
{
  // The dialog does not edit alpha; it starts at 77 and must survive while red, green and blue
  // change.
  IColor color(77, 10, 20, 30);
  std::wstring title;
  int completions = 0;
  bool ok;
  {
    DialogDriver driver([&] {
      HWND dialog = WaitForDialog();
      if (!dialog)
        return;
      title = WindowText(dialog);
      // The red, green and blue boxes of the full-open dialog.
      SetDlgItemInt(dialog, 706, 200, FALSE);
      SetDlgItemInt(dialog, 707, 100, FALSE);
      SetDlgItemInt(dialog, 708, 50, FALSE);
      PressButton(dialog, IDOK);
    });
    ok = mGui->PromptForColor(color, "Pick a colour", [&](const IColor&) { ++completions; });
  }
  EXPECT_TRUE(ok);
  EXPECT_EQ(title, L"Pick a colour");
  EXPECT_EQ(color.R, 200);
  EXPECT_EQ(color.G, 100);
  EXPECT_EQ(color.B, 50);
  EXPECT_EQ(color.A, 77);
  EXPECT_EQ(completions, 1);

  {
    DialogDriver driver([&] {
      if (HWND dialog = WaitForDialog())
        PressButton(dialog, IDCANCEL);
    });
    // Cancelling returns false, skips the completion and leaves the colour from the first pick.
    ok = mGui->PromptForColor(color, "again", [&](const IColor&) { ++completions; });
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(color.R, 200);
}

// Used when the title is not the dialog's caption: sets the flag through param and stops the
// enumeration at the first child showing that text.
BOOL CALLBACK FindTextProc(HWND child, LPARAM param)
{
  if (WindowText(child) == L"Choose a Directory")
  {
    *reinterpret_cast<bool*>(param) = true;
    return FALSE;
  }
  return TRUE;
}

TEST_F(WinDialogs, FolderBrowserShowsItsTitleAndCancelEmptiesTheFolder)
{
  StringBuf dir("C:\\before\\");
  bool titled = false;
  int completions = 0;
  {
    DialogDriver driver([&] {
      HWND dialog = WaitForDialog();
      if (!dialog)
        return;
      titled = WindowText(dialog) == L"Choose a Directory";
      if (!titled)
        EnumChildWindows(dialog, FindTextProc, reinterpret_cast<LPARAM>(&titled));
      PressButton(dialog, IDCANCEL);
    });
    // On cancel the callback receives an empty file, and dir is emptied as well.
    mGui->PromptForDirectory(dir, [&](const StringBuf& file, const StringBuf&) {
      EXPECT_STREQ(file.Get(), "");
      ++completions;
    });
  }
  EXPECT_TRUE(titled);
  EXPECT_STREQ(dir.Get(), "");
  EXPECT_EQ(completions, 1);
}

// The replaced shell function writes these globals, which SetUp resets; sOnline is what the
// replaced connection check returns.
int sLaunches = 0;
std::wstring sLaunchedFile, sLaunchedArgs;
bool sOnline = true;
INT_PTR RecordingShellOpen(HWND, const wchar_t*, const wchar_t* file, const wchar_t* args, const wchar_t*, int)
{
  ++sLaunches;
  sLaunchedFile = file ? file : L"";
  sLaunchedArgs = args ? args : L"";
  // Nothing is launched; the call is only recorded.
  return 42;
}
bool Online() { return sOnline; }

class WinUrls : public WinDialogs
{
protected:
  void SetUp() override
  {
    WinDialogs::SetUp();
    // The previous functions are kept and restored in TearDown, so later tests get the real ones
    // back.
    mShell = SetShellOpenFunc(&RecordingShellOpen);
    mCheck = SetConnectionCheckFunc(&Online);
    sLaunches = 0;
    sOnline = true;
  }
  void TearDown() override
  {
    SetShellOpenFunc(mShell);
    SetConnectionCheckFunc(mCheck);
    WinDialogs::TearDown();
  }
  ShellOpenFunc mShell = nullptr;
  ConnectionCheckFunc mCheck = nullptr;
};

TEST_F(WinUrls, ConfirmationAnsweredNoOpensNothingAndOfflineShowsOneErrorBox)
{
  // Without a confirmation message, OpenURL launches at once through the recording function.
  EXPECT_TRUE(mGui->OpenURL("https://example.org"));
  EXPECT_EQ(sLaunches, 1);
  EXPECT_EQ(sLaunchedFile, L"https://example.org");

  bool asked = false;
  bool result;
  {
    DialogDriver driver([&] {
      if (HWND box = WaitForDialog())
      {
        asked = true;
        PressButton(box, IDNO);
      }
    });
    // With a confirmation message, answering No returns false and launches nothing, so sLaunches
    // stays at 1.
    result = mGui->OpenURL("https://example.org", "Title", "Open it?", nullptr);
  }
  EXPECT_TRUE(asked);
  EXPECT_FALSE(result);
  EXPECT_EQ(sLaunches, 1);

  sOnline = false;
  int boxes = 0;
  {
    DialogDriver driver([&] {
      if (HWND box = WaitForDialog())
      {
        ++boxes;
        PressButton(box, IDOK);
        // Once the first box is dismissed, this waits up to 300 ms more for another box; finding
        // one would count as a second error box.
        Sleep(200);
        if (WaitForDialog({box}, 300))
          ++boxes;
      }
    });
    result = mGui->OpenURL("https://example.org", "Title", nullptr, "You are offline");
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(sLaunches, 1);
}

TEST_F(WinUrls, RevealPathStartsExplorerWithTheSelectArguments)
{
  // An empty path launches nothing and returns false.
  EXPECT_FALSE(mGui->RevealPathInFileManager("", true));
  EXPECT_EQ(sLaunches, 0);
  EXPECT_TRUE(mGui->RevealPathInFileManager("C:\\presets", true));
  EXPECT_EQ(sLaunchedFile, L"explorer.exe");
  // The folder gains a trailing backslash and is quoted after "/select,".
  EXPECT_EQ(sLaunchedArgs, L"/select,\"C:\\presets\\\"");
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
