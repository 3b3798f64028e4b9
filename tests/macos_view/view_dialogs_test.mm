// Alert panels ended from a run-loop timer as a user would, and the clipboard through GNUstep's
// pasteboard server.

#import "tests/macos_view/support_view.h"

#import "graphics/platforms/macos/MacStrings.h"

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

using namespace plugkit::gui;
using namespace plugkit::gui::test;

namespace {

struct MessageBoxCase
{
  EMsgBoxType type;
  NSString* button; // clicked by the timer; nil: no panel
  EMsgBoxResult result;
};

} // namespace

TEST_F(ViewTest, MessageBoxResults)
{
  IGuiMac* g = OpenEditor();
  const MessageBoxCase cases[] = {
      {kMB_OK, @"OK", kOK},
      {kMB_OKCANCEL, @"OK", kOK},
      {kMB_OKCANCEL, @"Cancel", kCANCEL},
      {kMB_YESNOCANCEL, @"Yes", kYES},
      {kMB_YESNOCANCEL, @"No", kNO},
      {kMB_YESNOCANCEL, @"Cancel", kCANCEL},
      {kMB_YESNO, @"No", kNO},
      {kMB_RETRYCANCEL, @"Retry", kRETRY},
      {kMB_ABORTRETRYIGNORE, nil, kCANCEL},
  };
  for (const MessageBoxCase& c : cases)
  {
    NSTimer* clicker = c.button ? ClickModalButtonLater(c.button) : nil;
    EMsgBoxResult completed = kNoResult;
    const EMsgBoxResult result =
        g->ShowMessageBox("Korvel", "Message", c.type, [&](EMsgBoxResult r) { completed = r; });
    EXPECT_EQ(result, c.result) << c.type << " " << (c.button ? [c.button UTF8String] : "");
    [clicker invalidate];
    EXPECT_EQ(completed, c.result);
  }
}

TEST_F(ViewTest, ClipboardRoundTrip)
{
  // GNUstep's pasteboard server; it stays up for the rest of the session.
  pid_t pid = 0;
  char arg0[] = "gpbs";
  char* argv[] = {arg0, nullptr};
  posix_spawnp(&pid, "gpbs", nullptr, nullptr, argv, environ);
  IGuiMac* g = OpenEditor();
  bool set = false;
  RunUntil([&] { return (set = g->SetTextInClipboard("Gravelstomp \xC3\xA9")); }, 5.0);
  ASSERT_TRUE(set) << "no pasteboard server";
  plugkit::StringBuf text;
  EXPECT_TRUE(g->GetTextFromClipboard(text));
  EXPECT_STREQ(text.Get(), "Gravelstomp \xC3\xA9");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

TEST_F(ViewTest, CancelledChoosersLeaveNothing)
{
  IGuiMac* g = OpenEditor();

  // The folder chooser runs modally from "~/Desktop"; cancelling empties the path.
  plugkit::StringBuf dir;
  NSTimer* clicker = ClickModalButtonLater(@"Cancel");
  plugkit::StringBuf completedPath("unset");
  g->PromptForDirectory(
      dir, [&](const plugkit::StringBuf&, const plugkit::StringBuf& path) { completedPath.Set(path.Get()); });
  [clicker invalidate];
  EXPECT_STREQ(dir.Get(), "");
  EXPECT_STREQ(completedPath.Get(), "");

  // With a completion the file chooser returns at once and answers later, in every case.
  plugkit::StringBuf fileName("preset.fxp"), path("/tmp/");
  int completions = 0;
  plugkit::StringBuf chosen("unset");
  g->PromptForFile(fileName, path, kFileSave, "fxp", [&](const plugkit::StringBuf& file, const plugkit::StringBuf&) {
    ++completions;
    chosen.Set(file.Get());
  });
  EXPECT_STREQ(fileName.Get(), "");
  EXPECT_STREQ(path.Get(), "/tmp/");
  EXPECT_EQ(completions, 0);
  clicker = ClickModalButtonLater(@"Cancel");
  EXPECT_TRUE(RunUntil([&] { return completions == 1; }, 10.0));
  [clicker invalidate];
  EXPECT_STREQ(chosen.Get(), "");
}

// The first save has no folder yet (an empty path), and a path may hold bytes that are not
// UTF-8: AppKit raises for an empty path, and for the nil such bytes convert to (GNUstep crashes
// on that nil). The panels then open without a starting folder, the name shown as Latin-1.
TEST_F(ViewTest, PanelsOpenWithoutAStartingFolderForAnEmptyOrUnreadablePath)
{
  struct FolderCase
  {
    const char* path;
    const char* url; // nil expected when null
  };
  const FolderCase folders[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"/tmp/\xFF\xFE/", nullptr},
      {"/tmp/", "file:///tmp/"},
  };
  for (const FolderCase& c : folders)
  {
    NSURL* url = FolderURLFromUTF8(c.path);
    EXPECT_STREQ(url ? [[url absoluteString] UTF8String] : nullptr, c.url) << (c.path ? c.path : "null");
  }
  EXPECT_STREQ([[FolderURLFromUTF8("~") path] UTF8String], [NSHomeDirectory() UTF8String]);

  IGuiMac* g = OpenEditor();
  for (const char* folder : {"", "/tmp/\xFF\xFE/"})
  {
    plugkit::StringBuf fileName("caf\xE9.fxp"), path(folder);
    bool shown = false;
    NSTimer* clicker = ClickModalButtonLater(@"Cancel", [&] { shown = true; });
    g->PromptForFile(fileName, path, kFileSave, "fxp");
    [clicker invalidate];
    EXPECT_TRUE(shown) << "'" << folder << "'";
    EXPECT_STREQ(fileName.Get(), "");
  }

  plugkit::StringBuf dir("/tmp/\xFF/");
  bool shown = false;
  NSTimer* clicker = ClickModalButtonLater(@"Cancel", [&] { shown = true; });
  g->PromptForDirectory(dir);
  [clicker invalidate];
  EXPECT_TRUE(shown);
  EXPECT_STREQ(dir.Get(), "");
}
