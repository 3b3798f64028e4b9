// The product bundle's editor in a real window asking the user for things: a value typed into
// the native edit box over a caption, the native popup menus of a caption and of LOAD, and the
// file dialogs behind LOAD and SAVE. Menus and dialogs are modal loops on the test thread; a
// helper thread finds their windows and presses keys and buttons. Windows (Wine) only.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include <dlgs.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/hosts/vst3/EditorWindowFixture.h"
#include "tests/windows/win_dialog_driver.h"

using namespace vst3host;
using plugkit::gui::test::DialogDriver;
using plugkit::gui::test::PressButton;
using plugkit::gui::test::WaitForDialog;

namespace {

// Points of the 800 x 400 layout (the editor opens at scale 1).
constexpr int kMixerGainCaptionX = 695, kMixerGainCaptionY = 65;
constexpr int kLeftCaptionX = 653, kLeftCaptionY = 167;  // "Delay sync Left" or "Dealy time Left"
constexpr int kFeedbackCaptionX = 755, kFeedbackCaptionY = 167;
constexpr int kLoadX = 640, kLoadY = 368;
constexpr int kSaveX = 732, kSaveY = 368;
constexpr ParamID kMixerGain = 11, kDelaySync = 12, kDelayNoteLeft = 13;
constexpr int kEditBoxId = 99;

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

std::string StateText(HostedPlugin& plug)
{
  const std::vector<uint8> state = plug.GetState();
  if (state.size() < 8)
    return {};
  int32 length = 0;
  std::memcpy(&length, state.data(), 4);
  if (length < 0 || static_cast<size_t>(length) > state.size() - 4)
    return {};
  return std::string(reinterpret_cast<const char*>(state.data()) + 4, static_cast<size_t>(length));
}

/** The plug-in's own value of the named parameter, read from its saved state; NaN if absent. */
double StateValue(HostedPlugin& plug, const char* name)
{
  const std::string text = StateText(plug);
  const std::string key = std::string("{\"name\":\"") + name + "\",\"value\":";
  const size_t at = text.find(key);
  if (at == std::string::npos)
    return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

std::vector<char> FileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// --- The helper thread's side: the open popup menu and the file dialog's name box.

HWND ShownMenuWindow()
{
  HWND menu = FindWindowW(L"#32768", nullptr);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

/** Waits (bounded) for a shown popup menu; null when none came. */
HWND WaitForMenu(int timeoutMs = 5000)
{
  for (int waited = 0; waited < timeoutMs; waited += 10)
  {
    if (HWND menu = ShownMenuWindow())
      return menu;
    Sleep(10);
  }
  return nullptr;
}

/** Presses the keys in the shown menu; false when no menu showed (the editor is then told to
 * cancel its modes, so the test thread leaves the menu loop). */
bool PressMenuKeys(HWND editor, const std::vector<WPARAM>& keys, HMENU* shownMenu = nullptr)
{
  HWND menu = WaitForMenu();
  if (!menu)
  {
    PostMessageW(editor, WM_CANCELMODE, 0, 0);
    return false;
  }
  if (shownMenu)
    *shownMenu = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
  for (WPARAM key : keys)
  {
    PostMessageW(menu, WM_KEYDOWN, key, 0);
    Sleep(30);
  }
  // Keys that did not end the menu leave it open: it is closed rather than left.
  for (int i = 0; i < 200 && ShownMenuWindow(); ++i)
    Sleep(10);
  if (ShownMenuWindow())
    PostMessageW(editor, WM_CANCELMODE, 0, 0);
  return true;
}

std::string MenuLabel(HMENU menu, int position)
{
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  std::string out;
  for (const wchar_t* c = text; *c; ++c)
    out.push_back(static_cast<char>(*c));
  return out;
}

std::vector<WPARAM> Downs(int n, WPARAM last = VK_RETURN)
{
  std::vector<WPARAM> keys(static_cast<size_t>(n), VK_DOWN);
  keys.push_back(last);
  return keys;
}

HWND FileNameBox(HWND dialog)
{
  HWND box = GetDlgItem(dialog, cmb13);
  return box ? box : GetDlgItem(dialog, edt1);
}

std::string NarrowText(HWND window)
{
  wchar_t text[MAX_PATH] = {};
  GetWindowTextW(window, text, MAX_PATH);
  std::string out;
  for (const wchar_t* c = text; *c; ++c)
    out.push_back(static_cast<char>(*c));
  return out;
}

struct FileDialogAnswer
{
  const char* name = nullptr;  // typed into the name box; null keeps the proposed name
  bool cancel = false;
  int overwrite = 0;           // the button for the overwrite question (IDYES, IDNO); 0: none
};

struct FileDialogSeen
{
  bool shown = false;
  HWND owner = nullptr;
  std::string proposed;  // the name the dialog offered
  bool askedToOverwrite = false;
};

/** Answers the next file dialog of this process (run on the helper thread). After a No to the
 * overwrite question the file dialog is cancelled. */
FileDialogSeen AnswerFileDialog(const FileDialogAnswer& answer)
{
  FileDialogSeen seen;
  HWND dialog = WaitForDialog();
  if (!dialog)
    return seen;
  seen.shown = true;
  seen.owner = GetWindow(dialog, GW_OWNER);
  seen.proposed = NarrowText(FileNameBox(dialog));
  if (answer.cancel)
  {
    PressButton(dialog, IDCANCEL);
    return seen;
  }
  if (answer.name)
    SetWindowTextA(FileNameBox(dialog), answer.name);
  PressButton(dialog, IDOK);
  if (!answer.overwrite)
    return seen;
  HWND question = WaitForDialog({dialog});
  seen.askedToOverwrite = question != nullptr;
  if (!question)
    return seen;
  PressButton(question, answer.overwrite);
  if (answer.overwrite == IDNO)
  {
    for (int i = 0; i < 500 && IsWindow(question) && IsWindowVisible(question); ++i)
      Sleep(10);
    PressButton(dialog, IDCANCEL);
  }
  return seen;
}

class EditorPrompts : public EditorFixture
{
protected:
  void SetUp() override
  {
    EditorFixture::SetUp();
    if (IsSkipped())
      return;
    // The pointer rests away from where menus open, so no item is chosen by hovering.
    SetCursorPos(1270, 1010);
    plug = std::make_unique<HostedPlugin>(nullptr, &handler, true, &PluginModule::Product());
    ASSERT_TRUE(plug->Valid());
    editor = Open(*plug);
    ASSERT_NE(editor, nullptr);
    ShowWindow(host.Get(), SW_SHOW);
    SetForegroundWindow(host.Get());
    DrainMessages();
  }
  void TearDown() override
  {
    EditorFixture::TearDown();  // the view goes before the instance
    plug.reset();
  }

  void Click(int x, int y)
  {
    SendMessageW(editor, WM_MOUSEMOVE, 0, At(x, y));
    SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    SendMessageW(editor, WM_LBUTTONUP, 0, At(x, y));
  }
  /** Double-clicks as Windows reports it; the edit box it opened, or null. */
  HWND DoubleClick(int x, int y)
  {
    Click(x, y);
    SendMessageW(editor, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
    SendMessageW(editor, WM_LBUTTONUP, 0, At(x, y));
    return GetDlgItem(editor, kEditBoxId);
  }
  static void Type(HWND edit, const char* chars)
  {
    for (const char* c = chars; *c; ++c)
      SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*c)), 1);
  }
  /** Ends the entry with the key and lets the editor's own display ticks close the box. */
  bool EndEntry(HWND edit, WPARAM key)
  {
    SendMessageW(edit, WM_KEYDOWN, key, 0);
    return PumpUntil([&] { return !IsWindow(edit); });
  }
  /** The last value the host was sent for the parameter; -1 when none. */
  double LastPerformed(ParamID id) const
  {
    double value = -1.0;
    for (const ComponentHandler::Call& c : handler.mCalls)
      if (c.what == "perform" && c.id == id)
        value = c.value;
    return value;
  }

  bool HostToldValuesChanged() const
  {
    for (const ComponentHandler::Call& c : handler.mCalls)
      if (c.what == "restart" && (c.flags & kParamValuesChanged))
        return true;
    return false;
  }

  ComponentHandler handler;
  std::unique_ptr<HostedPlugin> plug;
  HWND editor = nullptr;
};

TEST_F(EditorPrompts, ATypedValueReachesThePlugInOnEnterAndEscapeKeepsTheOldOne)
{
  // The box over the mixer gain caption shows the caption's font at its size.
  HWND edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(GetParent(edit), editor);
  LOGFONTW lf = {};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(lf), &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Titillium Web");  // embedded in the bundle, not installed
  EXPECT_EQ(lf.lfHeight, 18);
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(edit); }));

  struct Case
  {
    int x, y;
    const char* param;
    const char* typed;
    WPARAM key;
    double expected;
  };
  const Case cases[] = {
    {kMixerGainCaptionX, kMixerGainCaptionY, "Mixer gain", "-12.5", VK_RETURN, -12.5},
    {kMixerGainCaptionX, kMixerGainCaptionY, "Mixer gain", "80", VK_ESCAPE, -12.5},
    {kFeedbackCaptionX, kFeedbackCaptionY, "Delay feedback", "x75", VK_RETURN, 75.0},
    {kFeedbackCaptionX, kFeedbackCaptionY, "Delay feedback", "10", VK_ESCAPE, 75.0},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.param) + " " + c.typed);
    edit = DoubleClick(c.x, c.y);
    ASSERT_NE(edit, nullptr);
    Type(edit, c.typed);
    ASSERT_TRUE(EndEntry(edit, c.key));
    EXPECT_NEAR(StateValue(*plug, c.param), c.expected, 1e-9);
  }
  EXPECT_NEAR(LastPerformed(kMixerGain), (-12.5 + 100.0) / 200.0, 1e-9);

  // The delay time (an integer, shown once tempo sync is off) takes only digits and signs.
  ASSERT_EQ(plug->mController->setParamNormalized(kDelaySync, 0.0), kResultOk);
  edit = DoubleClick(kLeftCaptionX, kLeftCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "7.5a0");
  wchar_t shown[32] = {};
  GetWindowTextW(edit, shown, 32);
  EXPECT_STREQ(shown, L"750");
  ASSERT_TRUE(EndEntry(edit, VK_RETURN));
  EXPECT_EQ(StateValue(*plug, "Dealy time Left"), 750.0);
}

// The same through the system's input queue, as a user does it: a real double-click on the
// caption, the characters typed on the keyboard, Enter.
TEST_F(EditorPrompts, AUserDoubleClicksTheCaptionTypesAValueAndPressesEnter)
{
  POINT at = {kMixerGainCaptionX, kMixerGainCaptionY};
  ClientToScreen(editor, &at);
  auto mouse = [&](DWORD flags) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((at.x * 65536 + GetSystemMetrics(SM_CXSCREEN) - 1) / GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = static_cast<LONG>((at.y * 65536 + GetSystemMetrics(SM_CYSCREEN) - 1) / GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
  };
  mouse(MOUSEEVENTF_MOVE);
  for (int click = 0; click < 2; ++click)
  {
    mouse(MOUSEEVENTF_LEFTDOWN);
    mouse(MOUSEEVENTF_LEFTUP);
  }
  ASSERT_TRUE(PumpUntil([&] { return GetDlgItem(editor, kEditBoxId) != nullptr; }));
  HWND edit = GetDlgItem(editor, kEditBoxId);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));

  auto key = [](WORD vk, WORD unit) {
    INPUT in[2] = {};
    for (INPUT& i : in)
    {
      i.type = INPUT_KEYBOARD;
      i.ki.wVk = vk;
      i.ki.wScan = unit;
      i.ki.dwFlags = vk ? 0 : KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
  };
  for (const char* c = "-42.5"; *c; ++c)
    key(0, static_cast<WORD>(*c));
  ASSERT_TRUE(PumpUntil([&] {
    wchar_t text[16] = {};
    GetWindowTextW(edit, text, 16);
    return wcscmp(text, L"-42.5") == 0;
  }));
  key(VK_RETURN, 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(edit); }));
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), -42.5, 1e-9);
  EXPECT_NEAR(LastPerformed(kMixerGain), (-42.5 + 100.0) / 200.0, 1e-9);
}

// The host closes the editor while the value box is open: nothing is committed, and the editor
// opened again types values as before.
TEST_F(EditorPrompts, TheEditorClosedWithTheBoxOpenCommitsNothingAndTypesAgainWhenReopened)
{
  HWND edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "77");
  ASSERT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(IsWindow(edit));
  DrainMessages();
  EXPECT_EQ(StateValue(*plug, "Mixer gain"), 0.0);

  ASSERT_EQ(view->attached(host.Get(), kPlatformTypeHWND), kResultOk);
  editor = GetWindow(host.Get(), GW_CHILD);
  ASSERT_NE(editor, nullptr);
  edit = DoubleClick(kMixerGainCaptionX, kMixerGainCaptionY);
  ASSERT_NE(edit, nullptr);
  Type(edit, "77");
  ASSERT_TRUE(EndEntry(edit, VK_RETURN));
  EXPECT_EQ(StateValue(*plug, "Mixer gain"), 77.0);
}

TEST_F(EditorPrompts, TheCaptionValueMenuShowsTheCurrentNoteAndTheChoiceReachesThePlugIn)
{
  ASSERT_EQ(StateValue(*plug, "Delay sync Left"), 8.0);  // "1/8"
  HMENU shown = nullptr;
  int items = -1;
  bool eighthChecked = false, otherChecked = false;
  bool menuShown = false;
  RECT placed = {};
  {
    DialogDriver driver([&] {
      // Read in the menu's own loop, before the keys choose item 5 ("1/4").
      HWND menu = WaitForMenu();
      if (menu)
      {
        GetWindowRect(menu, &placed);
        shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        items = GetMenuItemCount(shown);
        for (int i = 0; i < items; ++i)
        {
          const bool checked = (GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0;
          if (i == 8)
            eighthChecked = checked;
          else if (checked)
            otherChecked = true;
        }
      }
      menuShown = PressMenuKeys(editor, Downs(6));
    });
    Click(kLeftCaptionX, kLeftCaptionY);
  }
  ASSERT_TRUE(menuShown);
  // It opens under the caption's left edge (the caption spans 629..677 by 156..178).
  POINT anchor = {629, 178};
  ClientToScreen(editor, &anchor);
  EXPECT_EQ(placed.left, anchor.x);
  EXPECT_EQ(placed.top, anchor.y);
  EXPECT_EQ(items, 17);
  EXPECT_TRUE(eighthChecked);
  EXPECT_FALSE(otherChecked);
  EXPECT_EQ(StateValue(*plug, "Delay sync Left"), 5.0);
  EXPECT_NEAR(LastPerformed(kDelayNoteLeft), 5.0 / 16.0, 1e-9);

  // Dismissed: nothing changes.
  const std::string before = StateText(*plug);
  {
    DialogDriver driver([&] { menuShown = PressMenuKeys(editor, {VK_ESCAPE}); });
    Click(kLeftCaptionX, kLeftCaptionY);
  }
  EXPECT_TRUE(menuShown);
  EXPECT_EQ(StateText(*plug), before);
}

TEST_F(EditorPrompts, TheLoadMenuRestoresTheChosenFactoryPreset)
{
  // "Load custom preset", a separator, then the 19 slots: the first key reaches item 0, the
  // second skips the separator to slot 0, and each further key moves one slot on; slot 12 is
  // "EXP - My fuzzy soda".
  bool menuShown = false;
  int items = -1, checkedItems = 0;
  std::string first, chosen;
  bool separator = false;
  {
    DialogDriver driver([&] {
      if (HWND menu = WaitForMenu())
      {
        HMENU shown = reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0));
        items = GetMenuItemCount(shown);
        first = MenuLabel(shown, 0);
        chosen = MenuLabel(shown, 14);
        separator = (GetMenuState(shown, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0;
        for (int i = 0; i < items; ++i)
          checkedItems += (GetMenuState(shown, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) ? 1 : 0;
      }
      menuShown = PressMenuKeys(editor, Downs(14));
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(menuShown);
  EXPECT_EQ(items, 21);
  EXPECT_EQ(first, "Load custom preset");
  EXPECT_TRUE(separator);
  EXPECT_EQ(chosen, "EXP - My fuzzy soda");
  EXPECT_EQ(checkedItems, 0);
  EXPECT_NEAR(StateValue(*plug, "Mixer gain"), -30.756962, 1e-9);
  EXPECT_NEAR(StateValue(*plug, "TS9 Level"), 2.230053, 1e-9);
  EXPECT_NEAR(StateValue(*plug, "Amp Distortion"), 1.339698, 1e-9);
  EXPECT_EQ(StateValue(*plug, "Dealy time Right"), 99.0);
  // The host hears that every value changed, and reads the new ones from the controller.
  EXPECT_TRUE(HostToldValuesChanged());
  EXPECT_NEAR(plug->mController->getParamNormalized(kMixerGain), (-30.756962 + 100.0) / 200.0, 1e-9);
}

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
  {
    DialogDriver driver([&] {
      if (PressMenuKeys(editor, Downs(1)))
        seen = AnswerFileDialog({file.c_str()});
    });
    Click(kLoadX, kLoadY);
  }
  ASSERT_TRUE(seen.shown);
  EXPECT_EQ(StateText(*plug), before);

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

} // namespace

#endif  // _WIN32
