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

bool IGuiWin::GetTextFromClipboard(StringBuf& str)
{
  str.Set("");
  return false;
}

bool IGuiWin::SetTextInClipboard(const char* str)
{
  (void)str;
  return false;
}

void IGuiWin::UpdateTooltips() {}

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

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, const char* fontName, ETextStyle style)
{
  (void)fontID;
  (void)fontName;
  (void)style;
  return nullptr;
}

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, void* pData, int dataSize)
{
  (void)fontID;
  (void)pData;
  (void)dataSize;
  return nullptr;
}

PlatformFontPtr IGuiWin::LoadPlatformFont(const char* fontID, const char* fileNameOrResID)
{
  (void)fontID;
  (void)fileNameOrResID;
  return nullptr;
}

void IGuiWin::CachePlatformFont(const char* fontID, const PlatformFont& font)
{
  (void)fontID;
  (void)font;
}

void IGuiWin::CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length,
                                      const char* str)
{
  (void)paramIdx;
  (void)text;
  (void)bounds;
  (void)length;
  (void)str;
  // No native edit box yet: the control's text entry ends without a value.
  mInTextEntry = nullptr;
}

IPopupMenu* IGuiWin::CreatePlatformPopupMenu(IPopupMenu& menu, const IRECT& bounds, bool& isAsync)
{
  (void)menu;
  (void)bounds;
  isAsync = false;
  return nullptr;
}

} // namespace gui
} // namespace plugkit
