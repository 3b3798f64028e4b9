// The product editor in a host window: the file dialogs behind LOAD and SAVE and the about box,
// answered from a helper thread. Windows (Wine) only.
#include <gtest/gtest.h>

#ifdef _WIN32

#include "tests/hosts/vst3/EditorPrompts.h"

using namespace vst3host;

TEST_F(EditorPrompts, SaveWritesAPresetFileThatLoadBringsBackAndCancelChangesNothing)
{
  const std::string folder = Backslashed(PLUGKIT_BINARY_DIR "/editor_presets") + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "take1.fxp";
  DeleteFileA(file.c_str());
  const std::string typed = folder + "take1";

  ASSERT_EQ(plug->mController->setParamNormalized(kMixerGain, (35.5 + 100.0) / 200.0), kResultOk);
  FileDialogSeen seen;
  {
    DialogDriver driver([&] { seen = AnswerFileDialog({typed.c_str()}); });
    Click(kSaveX, kSaveY);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.owner, host.Get());
  ASSERT_TRUE(FileExists(file));
  const std::vector<char> saved = FileBytes(file);
  ASSERT_GE(saved.size(), 4u);
  EXPECT_EQ(std::string(saved.data(), 4), "CcnK");

  // Changed, then loaded back from the file through LOAD's first item.
  ASSERT_EQ(plug->mController->setParamNormalized(kMixerGain, 0.25), kResultOk);
  ASSERT_EQ(StateValue(*plug, "Mixer gain"), -50.0);
  bool menuShown = false;
  seen = {};
  {
    DialogDriver driver([&] {
      menuShown = PressMenuKeys(editor, Downs(1));
      if (menuShown)
        seen = AnswerFileDialog({file.c_str()});
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(menuShown);
  ASSERT_TRUE(seen.shown);
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), 35.5, 1e-9);
  EXPECT_NEAR(plug->mController->getParamNormalized(kMixerGain), (35.5 + 100.0) / 200.0, 1e-9);

  // SAVE now proposes the loaded file's name. Cancelled, or the overwrite question answered
  // No, it writes nothing.
  ASSERT_EQ(plug->mController->setParamNormalized(kMixerGain, 0.75), kResultOk);
  for (FileDialogAnswer answer : {FileDialogAnswer{nullptr, true, 0}, FileDialogAnswer{nullptr, false, IDNO}})
  {
    SCOPED_TRACE(answer.cancel ? "cancel" : "no to overwriting");
    seen = {};
    {
      DialogDriver driver([&] { seen = AnswerFileDialog(answer); });
      Click(kSaveX, kSaveY);
    }
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.proposed, "take1.fxp");
    EXPECT_EQ(seen.askedToOverwrite, answer.overwrite != 0);
    EXPECT_EQ(FileBytes(file), saved);
  }

  // LOAD's file dialog cancelled: the plug-in keeps its values.
  const std::string before = StateText(*plug);
  seen = {};
  {
    DialogDriver driver([&] {
      menuShown = PressMenuKeys(editor, Downs(1));
      if (menuShown)
        seen = AnswerFileDialog({nullptr, true});
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(StateText(*plug), before);

  // Saved over with Yes: the file holds the new value.
  seen = {};
  {
    DialogDriver driver([&] { seen = AnswerFileDialog({typed.c_str(), false, IDYES}); });
    Click(kSaveX, kSaveY);
  }
  EXPECT_TRUE(seen.askedToOverwrite);
  EXPECT_NE(FileBytes(file), saved);
  ASSERT_EQ(plug->mController->setParamNormalized(kMixerGain, 0.5), kResultOk);
  {
    DialogDriver driver([&] {
      if (PressMenuKeys(editor, Downs(1)))
        AnswerFileDialog({file.c_str()});
    });
    Click(kLoadX, kLoadY);
  }
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), 50.0, 1e-9);
  DeleteFileA(file.c_str());
}

// A file that is no preset of this plug-in changes nothing; its path is remembered all the same.
TEST_F(EditorPrompts, LoadingAFileThatIsNoPresetChangesNothing)
{
  const std::string folder = Backslashed(PLUGKIT_BINARY_DIR "/editor_presets") + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "broken.fxp";
  {
    std::ofstream out(file, std::ios::binary);
    out << "CcnK" << std::string(60, '\x7f');
  }
  ASSERT_EQ(plug->mController->setParamNormalized(kMixerGain, 0.75), kResultOk);
  const std::string before = StateText(*plug);
  FileDialogSeen seen;
  std::string told;
  {
    DialogDriver driver([&] {
      if (!PressMenuKeys(editor, Downs(1)))
        return;
      seen = AnswerFileDialog({file.c_str()});
      // The user is told which file was not loaded.
      if (HWND box = WaitForDialogTitled(L"Load preset", 60000))
      {
        told = NarrowText(GetDlgItem(box, 0xFFFF));
        PressButton(box, IDOK);
      }
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(StateText(*plug), before);
  EXPECT_EQ(told, "The preset could not be loaded from " + file + ".");

  seen = {};
  {
    DialogDriver driver([&] { seen = AnswerFileDialog({nullptr, true}); });
    Click(kSaveX, kSaveY);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(seen.proposed, "broken.fxp");
  DeleteFileA(file.c_str());
}

TEST_F(EditorPrompts, TheAboutBoxShowsNameAndVersionOverTheHostWindow)
{
  std::string text;
  HWND owner = nullptr;
  bool shown = false;
  {
    DialogDriver driver([&] {
      HWND box = WaitForDialog();
      shown = box != nullptr;
      if (!box)
        return;
      owner = GetWindow(box, GW_OWNER);
      // The message text is the box's static control 0xFFFF.
      text = NarrowText(GetDlgItem(box, 0xFFFF));
      PressButton(box, IDOK);
    });
    Click(100, 360);
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(owner, host.Get());
  EXPECT_EQ(text, "KGravelstomp 1.0.2");
}

#endif // _WIN32
