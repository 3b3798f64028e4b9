#pragma once
// The product bundle's editor in a host window, asking the user for things: the fixture that
// opens it, and the helper thread's side of menus and file dialogs (they are modal loops on
// the test thread; a helper thread finds their windows and presses keys and buttons). Every
// wait is bounded. Windows (Wine) only.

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
#include "tests/windows/win_menu_driver.h"

namespace vst3host {

using plugkit::gui::test::DialogDriver;
using plugkit::gui::test::PressButton;
using plugkit::gui::test::PressMenuKey;
using plugkit::gui::test::WaitForDialog;
using plugkit::gui::test::WaitForDialogTitled;
using plugkit::gui::test::WaitForNoMenu;
using plugkit::gui::test::WaitForShownMenu;

// Points of the 800 x 400 layout (the editor opens at scale 1).
constexpr int kMixerGainCaptionX = 695, kMixerGainCaptionY = 65;
constexpr int kLeftCaptionX = 653, kLeftCaptionY = 167; // "Delay sync Left" or "Dealy time Left"
constexpr int kFeedbackCaptionX = 755, kFeedbackCaptionY = 167;
constexpr int kLoadX = 640, kLoadY = 368;
constexpr int kSaveX = 732, kSaveY = 368;
constexpr ParamID kMixerGain = 11, kDelaySync = 12, kDelayNoteLeft = 13;
constexpr int kEditBoxId = 99;

inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

inline std::string StateText(HostedPlugin& plug)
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
inline double StateValue(HostedPlugin& plug, const char* name)
{
  const std::string text = StateText(plug);
  const std::string key = std::string("{\"name\":\"") + name + "\",\"value\":";
  const size_t at = text.find(key);
  if (at == std::string::npos)
    return std::nan("");
  return std::strtod(text.c_str() + at + key.size(), nullptr);
}

inline std::string Backslashed(std::string path)
{
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

inline std::vector<char> FileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// --- The helper thread's side: the open popup menu and the file dialog's name box.

/** Presses the keys in the shown menu, each once the menu has taken the one before; false when
 * no menu showed (the editor is then told to cancel its modes, so the test thread leaves the
 * menu loop). */
inline bool PressMenuKeys(HWND editor, const std::vector<WPARAM>& keys)
{
  if (!WaitForShownMenu())
  {
    PostMessageW(editor, WM_CANCELMODE, 0, 0);
    return false;
  }
  for (WPARAM key : keys)
    if (!PressMenuKey(key))
      break;
  // Keys that did not end the menu leave it open: it is closed rather than left.
  if (!WaitForNoMenu())
    PostMessageW(editor, WM_CANCELMODE, 0, 0);
  return true;
}

inline std::string MenuLabel(HMENU menu, int position)
{
  wchar_t text[128] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 128, MF_BYPOSITION);
  std::string out;
  for (const wchar_t* c = text; *c; ++c)
    out.push_back(static_cast<char>(*c));
  return out;
}

inline std::vector<WPARAM> Downs(int n, WPARAM last = VK_RETURN)
{
  std::vector<WPARAM> keys(static_cast<size_t>(n), VK_DOWN);
  keys.push_back(last);
  return keys;
}

inline HWND FileNameBox(HWND dialog)
{
  HWND box = GetDlgItem(dialog, cmb13);
  return box ? box : GetDlgItem(dialog, edt1);
}

inline std::string NarrowText(HWND window)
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
  const char* name = nullptr; // typed into the name box; null keeps the proposed name
  bool cancel = false;
  int overwrite = 0; // the button for the overwrite question (IDYES, IDNO); 0: none
};

struct FileDialogSeen
{
  bool shown = false;
  HWND owner = nullptr;
  std::string proposed; // the name the dialog offered
  bool askedToOverwrite = false;
};

/** Answers the next file dialog of this process (run on the helper thread). After a No to the
 * overwrite question the file dialog is cancelled. */
inline FileDialogSeen AnswerFileDialog(const FileDialogAnswer& answer)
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
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 10, GetSystemMetrics(SM_CYSCREEN) - 10);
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
    EditorFixture::TearDown(); // the view goes before the instance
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

} // namespace vst3host

#endif // _WIN32
