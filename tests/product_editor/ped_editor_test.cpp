// The editor opened through the plug-in's delegate: layout, editor callbacks, and synthetic input
// through the real dispatch.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "graphics/controls/IBubbleControl.h"
#include "plugin/controls/HVMeter.h"
#include "tests/product_editor/ped_fixture.h"

namespace korvel::test {
namespace {

// At least 30 controls must be attached. Captions read value, space and unit, so a unitless
// default ends in a space, as in "0.0 ".
TEST_F(EditorFixture, LayoutAttachesTheControlsAndCaptionsShowDefaults)
{
  int n = 0;
  gui->ForAllControls([&](IControl*) { ++n; });
  EXPECT_GE(n, 30);
  ASSERT_NE(gui->GetControlWithTag(kCtrlTagLED), nullptr);
  ASSERT_NE(dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter)), nullptr);
  EXPECT_STREQ(CaptionOf(kParamMixerGain)->GetString(), "0.0 ");
  EXPECT_STREQ(CaptionOf(kParamDelayNoteLeft)->GetString(), "1/8 ");
  EXPECT_STREQ(CaptionOf(kParamDelayFeedback)->GetString(), "30 %");
  // Sync is on by default: the millisecond captions are hidden under the note captions.
  EXPECT_FALSE(CaptionOf(kParamDelayNoteLeft)->IsHidden());
  EXPECT_TRUE(CaptionOf(kParamDelayTimeLeft)->IsHidden());
  EXPECT_TRUE(CaptionOf(kParamDelayTimeRight)->IsHidden());
}

TEST_F(EditorFixture, FootswitchTurnsThePedalOffShowsOffThenStopsAnimating)
{
  plug->ClearRecordings();
  // The footswitch sits at (96, 272). The mouse-down alone turns the pedal off and reaches the
  // host as a parameter change.
  IControl* button = ControlAt(96, 272);
  ASSERT_NE(button, nullptr);
  gui->OnMouseDown({IMouseInfo(96, 272, kLeftMod)});
  EXPECT_EQ(Param(kParamPedalEnabled), 0.0);
  bool hostHeard = false;
  for (const auto& e : plug->ParamChangesSent())
    if (e.index == kParamPedalEnabled && e.value == 0.0)
      hostHeard = true;
  EXPECT_TRUE(hostHeard);
  gui->OnMouseUp({IMouseInfo(96, 272, kLeftMod)});
  // Frame(50) and then Frame(60) take the footswitch animation across the 100 ms the message
  // names: pressed before, released after.
  Frame(50);
  EXPECT_EQ(button->GetValue(), 1.0) << "the pressed image shows for 100 ms";
  Frame(60);
  EXPECT_EQ(button->GetValue(), 0.0);
  EXPECT_FALSE(button->IsAnimating()) << "the animation ends once it has reset the button";
  // The LED still shows after the click: it follows the parameter only on the plug-in's idle tick.
  EXPECT_FALSE(gui->GetControlWithTag(kCtrlTagLED)->IsHidden());
  plug->IdleTick();
  EXPECT_TRUE(gui->GetControlWithTag(kCtrlTagLED)->IsHidden());
  Frame();
  Frame();
  // Two more frames redraw what the LED change left dirty, and after that Tick reports nothing to
  // redraw.
  EXPECT_FALSE(gui->Tick()) << "nothing left to redraw";
}

TEST_F(EditorFixture, KnobDragEditsAndShowsTheBubble)
{
  plug->ClearRecordings();
  // A 30-pixel upward drag from the knob raises the distortion, and the value bubble must appear
  // centred over the knob within a pixel.
  gui->OnMouseDown({IMouseInfo(263, 73, kLeftMod)});
  gui->OnMouseDrag({IMouseInfo(263, 43, kLeftMod, 0.f, -30.f)});
  ASSERT_EQ(gui->NBubbleControls(), 1);
  auto* bubble = dynamic_cast<IBubbleControl*>(gui->GetBubbleControl(0));
  ASSERT_NE(bubble, nullptr);
  EXPECT_FALSE(bubble->IsHidden());
  EXPECT_NE(std::string(bubble->GetBubbleText()), "");
  const IRECT b = bubble->GetBubbleBounds();
  EXPECT_NEAR((b.L + b.R) / 2.f, 263.f, 1.f) << "centred over the knob";
  gui->OnMouseUp({IMouseInfo(263, 43, kLeftMod)});
  // One drag is one edit gesture, so exactly one begin and one end reach the host.
  EXPECT_EQ(plug->CountHostEvents(plugkit::test::HostEvent::kBeginEdit), 1);
  EXPECT_EQ(plug->CountHostEvents(plugkit::test::HostEvent::kEndEdit), 1);
  EXPECT_GT(Param(kParamAmpDistortion), 0.0);
  EXPECT_FALSE(plug->ParamChangesSent().empty());
}

TEST_F(EditorFixture, CaptionDragsByAQuarterPerHeightShiftByAFortiethAndStopsAtOne)
{
  auto* cap = CaptionOf(kParamMixerGain);
  const double start = plug->GetParam(kParamMixerGain)->GetNormalized();
  // A 22-pixel upward drag adds a quarter of the normalised range, and with shift the same drag
  // adds a fortieth, giving start + 0.25 + 0.025 = start + 0.275. Four more quarter steps pass 1.0
  // from any start, so the last check shows the value stops at 1.
  Drag(695, 65, -22);
  EXPECT_NEAR(plug->GetParam(kParamMixerGain)->GetNormalized(), start + 0.25, 1e-3);
  Drag(695, 65, -22, kShiftMod);
  EXPECT_NEAR(plug->GetParam(kParamMixerGain)->GetNormalized(), start + 0.275, 1e-3);
  for (int i = 0; i < 4; ++i)
    Drag(695, 65, -22);
  EXPECT_EQ(plug->GetParam(kParamMixerGain)->GetNormalized(), 1.0);
  (void)cap;
}

TEST_F(EditorFixture, EnumeratedCaptionListsNoteValuesOthersIgnoreClicks)
{
  // The note list has 17 entries, with only the current value checked (index 8, "1/8"). Choosing
  // entry 4 stores 4, the list index, in the enumerated parameter.
  gui->menuChoice = 4;
  Click(653, 167);
  ASSERT_EQ(gui->lastMenuItems.size(), 17u);
  EXPECT_EQ(gui->lastMenuItems[8], "1/8");
  for (size_t i = 0; i < 17; ++i)
    EXPECT_EQ(gui->lastMenuChecked[i], i == 8) << i;
  EXPECT_EQ(Param(kParamDelayNoteLeft), 4.0);
  // Numeric captions open no menu on a left click, so the count of menus shown must not change.
  const int shown = gui->menusShown;
  Click(755, 167); // feedback
  Click(695, 65);  // mixer gain
  EXPECT_EQ(gui->menusShown, shown);
}

TEST_F(EditorFixture, AltClickResets)
{
  // The drag moves the feedback off its 30 % default, and the alt-click then restores it exactly.
  Drag(755, 167, -22);
  EXPECT_NE(Param(kParamDelayFeedback), 30.0);
  Click(755, 167, kAltMod);
  EXPECT_EQ(Param(kParamDelayFeedback), 30.0);
}

TEST_F(EditorFixture, SharedMenuTogglesTheDot)
{
  auto* cap = CaptionOf(kParamDelayFeedback);
  // Right-click shows the two-item shared menu, and choosing item 0 flips the send-to-group dot.
  // The second right-click therefore shows it checked, and choosing it again clears it.
  gui->menuChoice = 0;
  Click(755, 167, kRightMod);
  EXPECT_EQ(gui->lastMenuItems, (std::vector<std::string>{"Send to group", "Send to all"}));
  EXPECT_EQ(gui->lastMenuChecked, (std::vector<bool>{false, false}));
  EXPECT_TRUE(cap->mSendToGroup);
  Click(755, 167, kRightMod);
  EXPECT_EQ(gui->lastMenuChecked, (std::vector<bool>{true, false}));
  EXPECT_FALSE(cap->mSendToGroup);
  // Choice -1 dismisses the menu: neither flag changes, and the caption no longer counts its menu
  // as open.
  gui->menuChoice = -1;
  Click(755, 167, kRightMod);
  EXPECT_FALSE(cap->mSendToGroup);
  EXPECT_FALSE(cap->mSendToAll);
  EXPECT_FALSE(cap->mMenuOpen);
}

TEST_F(EditorFixture, HoverCursorOnNumericCaptionsOnly)
{
  // Hovering a numeric caption asks for the vertical resize cursor and sets the caption's
  // mouse-over flag. Empty background at (400, 320) brings back the arrow.
  gui->cursors.clear();
  gui->OnMouseOver(755, 167, IMouseMod());
  ASSERT_FALSE(gui->cursors.empty());
  EXPECT_EQ(gui->cursors.back(), kCursorSizeNS);
  EXPECT_TRUE(CaptionOf(kParamDelayFeedback)->GetMouseIsOver());
  gui->OnMouseOver(400, 320, IMouseMod());
  EXPECT_EQ(gui->cursors.back(), kCursorArrow);
  gui->cursors.clear();
  // The enumerated note caption opens a menu rather than dragging, so it must never ask for the
  // vertical resize cursor.
  gui->OnMouseOver(653, 167, IMouseMod()); // enumerated
  for (ECursor c : gui->cursors)
    EXPECT_NE(c, kCursorSizeNS);
}

TEST_F(EditorFixture, SyncSwitchSwapsTheDelayCaptions)
{
  // The switch at (740, 139) turns sync off, and the millisecond captions replace the note
  // captions at once. The next frame shows the left time, "250 ".
  Click(740, 139);
  EXPECT_EQ(Param(kParamDelaySync), 0.0);
  EXPECT_TRUE(CaptionOf(kParamDelayNoteLeft)->IsHidden());
  EXPECT_TRUE(CaptionOf(kParamDelayNoteRight)->IsHidden());
  EXPECT_FALSE(CaptionOf(kParamDelayTimeLeft)->IsHidden());
  EXPECT_FALSE(CaptionOf(kParamDelayTimeRight)->IsHidden());
  Frame();
  EXPECT_STREQ(CaptionOf(kParamDelayTimeLeft)->GetString(), "250 ");
  Click(740, 139);
  EXPECT_FALSE(CaptionOf(kParamDelayNoteLeft)->IsHidden());
  EXPECT_TRUE(CaptionOf(kParamDelayTimeLeft)->IsHidden());
}

TEST_F(EditorFixture, LoadMenuRecallsSlotsAndFiles)
{
  // Choice 14 recalls preset 12, so the preset entries start two items into the 21-item list, at
  // the entry named "Empty". Preset 12 turns sync off and sets 20 and 99 ms, which hides the note
  // captions. Nothing in the list is checked.
  gui->menuChoice = 14;
  Click(640, 368);
  ASSERT_EQ(gui->lastMenuItems.size(), 21u);
  EXPECT_EQ(gui->lastMenuItems[0], "Load custom preset");
  EXPECT_EQ(gui->lastMenuItems[2], "Empty");
  for (bool checked : gui->lastMenuChecked)
    EXPECT_FALSE(checked);
  EXPECT_EQ(plug->GetCurrentPresetIdx(), 12);
  EXPECT_EQ(Param(kParamDelaySync), 0.0);
  EXPECT_EQ(Param(kParamDelayTimeLeft), 20.0);
  EXPECT_EQ(Param(kParamDelayTimeRight), 99.0);
  EXPECT_TRUE(CaptionOf(kParamDelayNoteLeft)->IsHidden());

  // A custom file: the dialog starts at the last path; cancelling empties it and sends nothing.
  gui->menuChoice = 0;
  // An empty file choice stands for a cancelled dialog. The open dialog, filtered to fxp, still
  // appears, but the remembered path stays empty.
  gui->fileChoice = "";
  Click(640, 368);
  ASSERT_EQ(gui->fileDialogs.size(), 1u);
  EXPECT_EQ(gui->fileDialogs[0].action, kFileOpen);
  EXPECT_EQ(gui->fileDialogs[0].ext, "fxp");
  EXPECT_STREQ(plug->GetLastPresetPath(), "");
}

TEST_F(EditorFixture, SaveProposesTheLastNameAndWritesThePreset)
{
  // A plug-in built from a default InstanceInfo starts with no remembered preset path, so its
  // first save dialog proposes no name.
  plug->CloseWindow();
  plug.reset(MakePlug(plugkit::InstanceInfo{}));
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  gui = static_cast<ProductTestGui*>(plug->GetUI());

  const std::string dir = plugkit::gui::test::OutputPath("");
  const std::string saved = dir + "a.fxp";
  std::remove(saved.c_str());
  gui->fileChoice = saved;
  Click(732, 368);
  ASSERT_EQ(gui->fileDialogs.size(), 1u);
  EXPECT_EQ(gui->fileDialogs[0].action, kFileSave);
  EXPECT_EQ(gui->fileDialogs[0].fileName, "");
  // The file is opened at its end so that tellg gives its size, 899 bytes for a saved preset.
  std::ifstream in(saved, std::ios::binary | std::ios::ate);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(static_cast<int>(in.tellg()), 899);
  EXPECT_EQ(plug->GetLastPresetPath(), saved);

  // Loading it back remembers the path; the next save proposes "a.fxp".
  gui->menuChoice = 0;
  // Menu choice 0, with the file choice still set, loads the file just saved through a second
  // dialog.
  Click(640, 368);
  EXPECT_EQ(plug->GetLastPresetPath(), saved);
  gui->fileChoice = "";
  Click(732, 368);
  // The third dialog, a cancelled save, proposes the file-name part of the remembered path.
  ASSERT_EQ(gui->fileDialogs.size(), 3u);
  EXPECT_EQ(gui->fileDialogs[2].fileName, "a.fxp");
  EXPECT_EQ(plug->GetLastPresetPath(), saved) << "a cancelled save keeps the path";
}

// A preset file that could not be saved or loaded is told in the editor's box, naming the file;
// the plug-in keeps the path it was asked for either way. With the editor closed, no box.
TEST_F(EditorFixture, AFailedSaveOrLoadIsToldInTheEditorsBox)
{
  // Removing the folder makes the path unreachable, so both the save and the load fail.
  const std::string folder = plugkit::gui::test::OutputPath("") + "no_such_folder";
  std::filesystem::remove_all(folder);
  const std::string missing = folder + "/b.fxp";
  const struct
  {
    const char* what;
    float x; // SAVE or LOAD
    int msgTag;
    const char* text;
    const char* caption;
  } cases[] = {
      {"save", 732, kMsgTagSavePresetFile, "The preset could not be saved to ", "Save preset"},
      {"load", 640, kMsgTagLoadPresetFile, "The preset could not be loaded from ", "Load preset"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    gui->messageBoxes.clear();
    // Choice 0 matters only to LOAD, whose entry 0 is the custom-file item. SAVE goes straight to
    // its dialog.
    gui->menuChoice = 0; // LOAD's custom preset
    gui->fileChoice = missing;
    Click(c.x, 368);
    ASSERT_EQ(gui->messageBoxes.size(), 1u);
    // The message names the full path and ends with a full stop. The failure still leaves that
    // path remembered.
    EXPECT_EQ(gui->messageBoxes[0].text, c.text + missing + ".");
    EXPECT_EQ(gui->messageBoxes[0].caption, c.caption);
    EXPECT_EQ(gui->messageBoxes[0].type, kMB_OK);
    EXPECT_EQ(plug->GetLastPresetPath(), missing);
  }

  // The editor closed: the messages its buttons send still fail, told to no one. No box, no
  // editor opened to show one, and nothing of the save written (not even its folder).
  plug->CloseWindow();
  gui = nullptr;
  const int boxesBefore = ProductTestGui::boxesShownByAny;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.what) + " with the editor closed");
    // The buttons' messages go straight to the plug-in, with the path and its terminating NUL as
    // the data. OnMessage still reports them as handled.
    EXPECT_TRUE(plug->OnMessage(c.msgTag, -1, static_cast<int>(missing.size() + 1), missing.c_str()));
    EXPECT_EQ(ProductTestGui::boxesShownByAny, boxesBefore);
    EXPECT_EQ(plug->GetUI(), nullptr);
    // The failed save must not create the missing folder.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(plug->GetLastPresetPath(), missing);
  }
}

TEST_F(EditorFixture, AboutShowsNameAndVersion)
{
  // The about area at (100, 360) opens one OK box with the product name and version.
  Click(100, 360);
  ASSERT_EQ(gui->messageBoxes.size(), 1u);
  EXPECT_EQ(gui->messageBoxes[0].text, "KGravelstomp 1.0.2");
  EXPECT_EQ(gui->messageBoxes[0].type, kMB_OK);
}

TEST_F(EditorFixture, DoubleClickTypesADelayTime)
{
  // With sync off, the millisecond caption sits where the note caption was, so the double-click
  // edits the left delay time, and committing "500" stores 500 ms.
  Click(740, 139); // sync off
  gui->OnMouseDblClick(653, 167, kLeftMod);
  ASSERT_TRUE(gui->editBox.open);
  gui->CommitEditBox("500");
  EXPECT_EQ(Param(kParamDelayTimeLeft), 500.0);
}

TEST_F(EditorFixture, IdleFeedsTheMeterAndCloseReopenStartsFresh)
{
  auto* meter = dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter));
  // With no audio processed, the idle tick feeds the meter silence, which it stores as its -24 dB
  // floor.
  plug->IdleTick();
  EXPECT_EQ(meter->GetLevel(), -24.0) << "silence";
  gui->menuChoice = 0;
  gui->fileChoice = "/nonexistent/b.fxp";
  // Loading a file that does not exist still records its path.
  Click(640, 368);
  EXPECT_STREQ(plug->GetLastPresetPath(), "/nonexistent/b.fxp");
  plug->CloseWindow();
  EXPECT_EQ(plug->GetUI(), nullptr);
  // The reopened editor has a new meter whose display and peak start at 0 dB. The remembered path
  // survives the close, so the next save proposes its file name and the full path.
  ASSERT_NE(plug->OpenWindow(nullptr), nullptr);
  gui = static_cast<ProductTestGui*>(plug->GetUI());
  meter = dynamic_cast<HVMeter*>(gui->GetControlWithTag(kCtrlTagMeter));
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->GetDisplayLevel(), 0.0);
  EXPECT_EQ(meter->GetPeakDB(), 0.0);
  EXPECT_STREQ(plug->GetLastPresetPath(), "/nonexistent/b.fxp") << "the plug-in keeps the path";
  gui->fileChoice = "";
  Click(732, 368);
  ASSERT_EQ(gui->fileDialogs.size(), 1u);
  EXPECT_EQ(gui->fileDialogs[0].fileName, "b.fxp");
  EXPECT_EQ(gui->fileDialogs[0].path, "/nonexistent/b.fxp");
}

TEST_F(EditorFixture, HostSwitchingSyncSwapsCaptionsOnTheEditorSide)
{
  // Host-side changes reach the captions only through the idle tick. Each switch of sync swaps the
  // note and millisecond captions after IdleTick.
  plug->HostSetParameter(kParamDelaySync, 0.0);
  plug->IdleTick();
  EXPECT_TRUE(CaptionOf(kParamDelayNoteLeft)->IsHidden());
  EXPECT_FALSE(CaptionOf(kParamDelayTimeLeft)->IsHidden());
  plug->HostSetParameter(kParamDelaySync, 1.0);
  plug->IdleTick();
  EXPECT_FALSE(CaptionOf(kParamDelayNoteLeft)->IsHidden());
  EXPECT_TRUE(CaptionOf(kParamDelayTimeLeft)->IsHidden());
}

} // namespace
} // namespace korvel::test
