// The platform services of IGuiWin (native text entry and menus, fonts, dialogs, clipboard,
// tooltips, URLs). Until they are built they answer "failed": nothing is shown, nothing is
// chosen, no font is made.

#include "graphics/platforms/windows/IGuiWin.h"

namespace plugkit {
namespace gui {

void IGuiWin::ForceEndTextEntry()
{
  if (mEditWindow)
    mTextEntryState = kTextEntryCancel;
}

void IGuiWin::UpdateTooltips() {}

void IGuiWin::HideTooltip()
{
  mTooltipShown = false;
}

EMsgBoxResult IGuiWin::ShowMessageBox(const char* str, const char* caption, EMsgBoxType type,
                                      IMsgBoxCompletionHandlerFunc completionHandler)
{
  (void)str;
  (void)caption;
  (void)type;
  (void)completionHandler;
  return kNoResult;
}

void IGuiWin::PromptForFile(StringBuf& fileName, StringBuf& path, EFileAction action, const char* ext,
                            IFileDialogCompletionHandlerFunc completionHandler)
{
  (void)action;
  (void)ext;
  (void)completionHandler;
  fileName.Set("");
  path.Set("");
}

void IGuiWin::PromptForDirectory(StringBuf& dir, IFileDialogCompletionHandlerFunc completionHandler)
{
  (void)completionHandler;
  dir.Set("");
}

bool IGuiWin::PromptForColor(IColor& color, const char* str, IColorPickerHandlerFunc func)
{
  (void)color;
  (void)str;
  (void)func;
  return false;
}

bool IGuiWin::OpenURL(const char* url, const char* msgWindowTitle, const char* confirmMsg,
                      const char* errMsgOnFailure)
{
  (void)url;
  (void)msgWindowTitle;
  (void)confirmMsg;
  (void)errMsgOnFailure;
  return false;
}

} // namespace gui
} // namespace plugkit
