// The program's preset files: a save or load that fails leaves the current file and the title
// as they were and tells the user which file it was, through the host's error box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_fakes.h"
#include "plugkit/APP/AppFiles.h"

using namespace apptest;

namespace {

// One call to the host's error box, kept so the test can check its wording and caption.
struct Box
{
  std::string text;
  std::string caption;
};

// The path goes in as the payload, with its byte count as the data size; no NUL is counted.
void Send(AppHost& host, int tag, const std::string& path)
{
  host.GetPlug()->OnMessage(tag, -1, static_cast<int>(path.size()), path.data());
}

} // namespace

TEST(AppProgramFile, AFailedSaveOrLoadKeepsTheTitleAndNamesTheFile)
{
  Rig rig;
  auto host = rig.MakeHost(FreshFolder("program_file_host"), RecordingFactory());
  std::vector<Box> boxes;
  // Boxes are recorded instead of shown, so each case can count exactly one.
  host->SetErrorBox([&boxes](void*, const char* text, const char* caption) { boxes.push_back({text, caption}); });
  host->Initialise();
  const std::string folder = FreshFolder("program_file_files");
  plugkit::CreateFolder(folder.c_str());
  const std::string saved = folder + "/lead.fxp";
  // A successful save first sets the current file and window title that every failure below must
  // leave alone.
  Send(*host, IPluginAPP::kMsgSaveProgram, saved);
  ASSERT_TRUE(boxes.empty());
  const std::string file = host->GetPlug()->GetCurrentFile();
  const std::string title = host->GetWindowTitle();
  // The title is the product name plus the file name, without its folder or ".fxp".
  ASSERT_EQ(title, "KorvelGravelstomp - lead");

  const std::string notPreset = folder + "/notes.fxp";
  WriteText(notPreset, "not a preset");
  // A folder named like a preset makes a save to that path fail.
  plugkit::CreateFolder((folder + "/taken.fxp").c_str());
  const struct
  {
    const char* what;
    int tag;
    std::string path;
    const char* text;
    const char* caption;
  } cases[] = {
      {"save into a missing folder", IPluginAPP::kMsgSaveProgram, folder + "/missing/rhythm.fxp",
       "The preset could not be saved to ", "Save preset"},
      {"save over a folder", IPluginAPP::kMsgSaveProgram, folder + "/taken.fxp", "The preset could not be saved to ",
       "Save preset"},
      {"load a missing file", IPluginAPP::kMsgLoadProgram, folder + "/gone.fxp", "The preset could not be loaded from ",
       "Load preset"},
      {"load a file that is no preset", IPluginAPP::kMsgLoadProgram, notPreset, "The preset could not be loaded from ",
       "Load preset"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    boxes.clear();
    Send(*host, c.tag, c.path);
    EXPECT_EQ(host->GetPlug()->GetCurrentFile(), file);
    EXPECT_EQ(host->GetWindowTitle(), title);
    // Exactly one box per failure; its text is the case's prefix, then the full path, then a
    // period.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text + c.path + ".");
    EXPECT_EQ(boxes[0].caption, c.caption);
  }
  // The failed save leaves the folder in place, and the failed load creates no file.
  EXPECT_TRUE(plugkit::FolderExists((folder + "/taken.fxp").c_str()));
  EXPECT_FALSE(plugkit::FileExists((folder + "/gone.fxp").c_str()));
}
