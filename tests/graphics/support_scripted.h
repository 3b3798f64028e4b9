#pragma once

// Scripted platform services for tests, over any test platform (the recording
// backend or the headless NanoVG one): native menus that "choose" the item a
// test set (or are dismissed), an edit box that records what it was opened
// with and that the test commits or cancels, and a record of every cursor
// shape asked for, a clipboard the test fills and reads, a colour chooser
// that accepts a colour the test set or is cancelled, and links that open
// without a shell. Product editor tests reuse it over their own platforms.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/IGui.h"

namespace plugkit {
namespace gui {
namespace test {

// The modal panels a scripted platform runs.
enum class EModal
{
  kMenu,
  kFileDialog,
  kTextEntry,
  kLink // a link's confirmation and the shell's launch
};

template <class Base>
class Scripted : public Base
{
public:
  using Base::Base;

  // --- Inside a modal panel ----------------------------------------------------------
  // Called while a menu, file dialog or edit box is up or a link opens, as a host's message
  // that the panel's loop dispatches would be; it may close the editor (deleting this object).
  // The panel then returns as a platform does: nothing chosen, and nothing of this object
  // touched.
  std::function<void(EModal)> inModal;

  // --- Native menus ------------------------------------------------------------------
  // The item the next menus choose; -1 dismisses them (the platform returns null).
  int menuChoice = -1;
  // When set, menus report that they complete later; the test then calls
  // FinishAsyncMenu.
  bool menusAsync = false;
  int menusShown = 0;
  std::string lastMenuTitle;
  std::vector<std::string> lastMenuItems;
  std::vector<bool> lastMenuChecked;
  IRECT lastMenuBounds;
  IPopupMenu* pendingMenu = nullptr;

  IPopupMenu* CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync) override
  {
    ++menusShown;
    lastMenuTitle = menu.GetTitle();
    lastMenuItems.clear();
    lastMenuChecked.clear();
    for (int i = 0; i < menu.NItems(); ++i)
    {
      lastMenuItems.emplace_back(menu.GetItemText(i));
      lastMenuChecked.push_back(menu.IsItemChecked(i));
    }
    lastMenuBounds = bounds;
    isAsync = menusAsync;
    if (menusAsync)
    {
      pendingMenu = &menu;
      return nullptr;
    }
    const int choice = menuChoice;
    if (!StillOpenAfterModal(EModal::kMenu))
      return nullptr;
    if (choice < 0 || choice >= menu.NItems())
      return nullptr;
    // As a native menu does: the choice is stored and the menu's completion called.
    menu.SetChosenItemIdx(choice);
    if (menu.GetFunction())
      menu.ExecFunction();
    return &menu;
  }

  // Completes an asynchronous menu with the current menuChoice.
  void FinishAsyncMenu()
  {
    IPopupMenu* menu = pendingMenu;
    pendingMenu = nullptr;
    if (menu && menuChoice >= 0 && menuChoice < menu->NItems())
    {
      menu->SetChosenItemIdx(menuChoice);
      if (menu->GetFunction())
        menu->ExecFunction();
      this->SetControlValueAfterPopupMenu(menu);
    }
    else
      this->SetControlValueAfterPopupMenu(nullptr);
  }

  // --- The edit box ----------------------------------------------------------------------
  struct EditBox
  {
    bool open = false;
    int paramIdx = -1;
    IText text;
    IRECT bounds;
    int length = 0;
    std::string str;
  };
  EditBox editBox;
  int editBoxesShown = 0;

  void CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                               const char* str) override
  {
    ++editBoxesShown;
    editBox = EditBox{true, paramIdx, text, bounds, length, str ? str : ""};
    StillOpenAfterModal(EModal::kTextEntry);
  }

  // The user pressed return with this text.
  void CommitEditBox(const char* str)
  {
    editBox.open = false;
    this->SetControlValueAfterTextEdit(str);
  }
  // The user pressed escape or clicked away.
  void CancelEditBox()
  {
    editBox.open = false;
    this->CancelTextEntry();
  }

  // Where the last mouse-down happened, as the dispatch stores it.
  void SetMouseDownForTest(float x, float y)
  {
    this->mMouseDownX = x;
    this->mMouseDownY = y;
  }

  // --- File dialogs --------------------------------------------------------------------------
  // The path the next file dialogs choose; "" cancels them. Every dialog is recorded.
  std::string fileChoice;
  struct FileDialog
  {
    std::string fileName;
    std::string path;
    EFileAction action = kFileOpen;
    std::string ext;
  };
  std::vector<FileDialog> fileDialogs;

  void PromptForFile(StringBuf& fileName, StringBuf& folder, EFileAction action, const char* ext,
                     IFileDialogCompletionHandlerFunc completion) override
  {
    fileDialogs.push_back({fileName.Get(), folder.Get(), action, ext ? ext : ""});
    const std::string choice = fileChoice;
    // The answer goes to the caller even when the editor has closed meanwhile.
    StillOpenAfterModal(EModal::kFileDialog);
    // As the platform dialogs do: the chosen file's full path, or empty when cancelled.
    fileName.Set(choice.c_str());
    if (completion)
      completion(fileName, folder);
  }

  // --- Message boxes ---------------------------------------------------------------------------
  // The answer of the next message boxes; every box is recorded.
  EMsgBoxResult messageBoxAnswer = kOK;
  struct MsgBoxRec
  {
    std::string text;
    std::string caption;
    EMsgBoxType type;
  };
  std::vector<MsgBoxRec> messageBoxes;
  // Boxes shown by every object of this platform, those deleted since included: what a test
  // reads once the editor has closed.
  static inline int boxesShownByAny = 0;

  EMsgBoxResult ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                               IMsgBoxCompletionHandlerFunc completion) override
  {
    messageBoxes.push_back({str ? str : "", caption ? caption : "", type});
    ++boxesShownByAny;
    if (completion)
      completion(messageBoxAnswer);
    return messageBoxAnswer;
  }

  // Runs inModal; false when the editor has gone.
  bool StillOpenAfterModal(EModal modal)
  {
    if (!inModal)
      return true;
    const std::weak_ptr<const bool> alive = this->AliveToken();
    const std::function<void(EModal)> hook = inModal;
    hook(modal);
    return !alive.expired();
  }

  // --- Clipboard ----------------------------------------------------------------------------
  // What the clipboard holds; empty with hasText clear means nothing to paste.
  std::string clipboard;
  bool clipboardHasText = false;
  int clipboardWrites = 0;

  bool GetTextFromClipboard(StringBuf& str) override
  {
    str.Set(clipboardHasText ? clipboard.c_str() : "");
    return clipboardHasText;
  }
  bool SetTextInClipboard(const char* str) override
  {
    ++clipboardWrites;
    clipboard = str ? str : "";
    clipboardHasText = true;
    return true;
  }

  // --- Colour chooser ----------------------------------------------------------------------------
  // The next chooser accepts colorChoice, or is cancelled when colorAccept is clear.
  bool colorAccept = false;
  IColor colorChoice;
  int colorPrompts = 0;
  IColor lastColorStart;
  std::string lastColorTitle;

  bool PromptForColor(IColor& color, const char* str, IColorPickerHandlerFunc func) override
  {
    ++colorPrompts;
    lastColorStart = color;
    lastColorTitle = str ? str : "";
    if (!colorAccept)
      return false;
    color = colorChoice;
    if (func)
      func(colorChoice);
    return true;
  }

  // --- Links ------------------------------------------------------------------------------------
  bool OpenURL(const char*, const char*, const char*, const char*) override
  {
    StillOpenAfterModal(EModal::kLink);
    return true;
  }

  // --- Cursor shapes -----------------------------------------------------------------------
  std::vector<ECursor> cursors;

  ECursor SetMouseCursor(ECursor cursorType) override
  {
    cursors.push_back(cursorType);
    return Base::SetMouseCursor(cursorType);
  }
};

} // namespace test
} // namespace gui
} // namespace plugkit
