// The native edit box of IGuiWin: opened over a control for a typed value, its characters
// filtered by the parameter's type, ended by commit or cancel at the next display tick.

#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinFonts.h"
#include "graphics/platforms/windows/WinText.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "plugkit/IParam.h"

namespace plugkit {
namespace gui {

namespace {

constexpr int kEditControlId = 99;
// Marks an edit box as this layer's (its user data).
constexpr LONG_PTR kEditMarker = 0xDEADF00B;
// Initial texts longer than this (terminator included) start the box empty.
constexpr int kInitialTextUnits = 32;

bool AcceptsCharacter(const IParam* param, wchar_t c)
{
  // 8 is backspace, which is always let through. With no parameter nothing is filtered.
  if (!param || c == 8)
    return true;
  switch (param->Type())
  {
    case kTypeBool:
    case kTypeInt:
    // Bool, int and enum parameters take only signs and digits. Example: typing "1.5" into an int
    // parameter gives "15", because '.' is dropped.
    case kTypeEnum: return c == L'+' || c == L'-' || (c >= L'0' && c <= L'9');
    case kTypeDouble: return c == L'+' || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9');
    default: return true;
  }
}

} // namespace

void IGuiWin::CreatePlatformTextEntry(int paramIdx, const IText& text, const IRECT& bounds, int length, const char* str)
{
  // Only one edit box at a time: a second request while one is open does nothing.
  if (mEditWindow || !mWindow)
    return;
  const float s = GetTotalScale();
  const int x = static_cast<int>(bounds.L * s);
  const int y = static_cast<int>(bounds.T * s);
  // The box is one pixel wider and taller than the scaled bounds. Example: L 10 and R 60 at scale
  // 2 give x 20 and w 101.
  const int w = static_cast<int>(bounds.R * s - bounds.L * s + 1);
  const int h = static_cast<int>(bounds.B * s - bounds.T * s + 1);

  wchar_t initial[kInitialTextUnits] = {};
  UTF8ToUTF16(initial, str ? str : "", kInitialTextUnits); // too long: starts empty

  // ES_MULTILINE is needed for the EM_SETRECT below, which only multiline edit controls honour.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | ES_AUTOHSCROLL | ES_MULTILINE;
  if (text.mAlign == kAlignCenter)
    style |= ES_CENTER;
  else if (text.mAlign == kAlignFar)
    style |= ES_RIGHT;
  mEditWindow = CreateWindowW(L"EDIT", initial, style, x, y, w, h, mWindow,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditControlId)), mModule, nullptr);
  if (!mEditWindow)
    return;

  StaticCache<EditBoxFont>& editFonts = EditBoxFontCache();
  // The lock is held until the function returns.
  ScopedLock lock(editFonts.GetMutex());
  LOGFONTW lf = {};
  const EditBoxFont* cached = editFonts.Find(text.mFont, 1.0);
  // A style whose font was never cached gets the stock GUI font rather than a copy of nothing.
  HGDIOBJ source = cached && cached->Get() ? static_cast<HGDIOBJ>(cached->Get()) : GetStockObject(DEFAULT_GUI_FONT);
  GetObjectW(source, sizeof(lf), &lf);
  // Only the face and style come from the cached font; the height is the style's size scaled to
  // pixels.
  lf.lfHeight = static_cast<LONG>(s * text.mSize);
  mEditBoxFont = CreateFontIndirectW(&lf);

  IGuiEditorDelegate& delegate = *GetDelegate();
  // An out-of-range index leaves no parameter, so AcceptsCharacter lets every character through.
  mEditedParam = paramIdx >= 0 && paramIdx < delegate.NParams() ? delegate.GetParam(paramIdx) : nullptr;
  mEditTextStyle = text;
  mEditBounds = bounds;

  // A length of 0 or less sends 0, which leaves the edit control's default limit in place.
  SendMessageW(mEditWindow, EM_LIMITTEXT, static_cast<WPARAM>(length > 0 ? length : 0), 0);
  SendMessageW(mEditWindow, WM_SETFONT, reinterpret_cast<WPARAM>(mEditBoxFont), 0);
  // The whole initial text is selected, so the first typed character replaces it.
  SendMessageW(mEditWindow, EM_SETSEL, 0, -1);

  if (text.mVAlign == kVAlignMiddle)
  {
    const float pixelW = bounds.R * s - bounds.L * s;
    const float pixelH = bounds.B * s - bounds.T * s;
    // Example: a box 40 pixels high with a 24-pixel text starts the text at (40 − 24) / 2 = 8.
    RECT format = {0, static_cast<LONG>((pixelH - s * text.mSize) * 0.5f), static_cast<LONG>(pixelW) + 1,
                   static_cast<LONG>(pixelH) + 1};
    SendMessageW(mEditWindow, EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
  }

  // The focus comes before the procedure, so the state stays "none" until the box is used.
  SetFocus(mEditWindow);
  // The old procedure is kept so that EditSubclassProc can pass messages on and DestroyEditWindow
  // can restore it.
  mEditDefaultProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(mEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&IGuiWin::EditSubclassProc)));
  SetWindowLongPtrW(mEditWindow, GWLP_USERDATA, kEditMarker);
}

LRESULT CALLBACK IGuiWin::EditSubclassProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // The owner is found through the parent's user data, where WndProc stored it. A box that is no
  // longer the current mEditWindow gets only default handling.
  auto* self = reinterpret_cast<IGuiWin*>(GetWindowLongPtrW(GetParent(hWnd), GWLP_USERDATA));
  if (!self || self->mEditWindow != hWnd || !self->mEditDefaultProc)
    return DefWindowProcW(hWnd, msg, wParam, lParam);
  if (self->mTooltipShown)
    self->HideTooltip();
  const WNDPROC previous = self->mEditDefaultProc;

  switch (msg)
  {
    case WM_SETFOCUS: self->mTextEntryState = kTextEntryEditing; break;
    case WM_KILLFOCUS: self->mTextEntryState = kTextEntryCommit; break;
    case WM_GETDLGCODE:
    {
      // The control's own answer is kept, and all keys are added for Return, so a dialog host does
      // not take Enter before WM_KEYDOWN arrives here.
      LRESULT code = CallWindowProcW(previous, hWnd, msg, wParam, lParam);
      const MSG* tested = reinterpret_cast<const MSG*>(lParam);
      if (tested && tested->message == WM_KEYDOWN && tested->wParam == VK_RETURN)
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_KEYDOWN:
      // Return commits and Escape cancels. Both are swallowed, so neither reaches the control.
      if (wParam == VK_RETURN)
      {
        self->mTextEntryState = kTextEntryCommit;
        return 0;
      }
      if (wParam == VK_ESCAPE)
      {
        self->mTextEntryState = kTextEntryCancel;
        return 0;
      }
      break;
    case WM_CHAR:
      // A rejected character is dropped before the control ever inserts it.
      if (!AcceptsCharacter(self->mEditedParam, static_cast<wchar_t>(wParam)))
        return 0;
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == 1)
      {
        self->mTextEntryState = kTextEntryCommit;
        return 0;
      }
      break;
    default: break;
  }
  return CallWindowProcW(previous, hWnd, msg, wParam, lParam);
}

void IGuiWin::DestroyEditWindow()
{
  if (!mEditWindow)
    return;
  // The original procedure is restored first, so the messages of the destruction do not run
  // through EditSubclassProc.
  if (mEditDefaultProc)
    SetWindowLongPtrW(mEditWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(mEditDefaultProc));
  DestroyWindow(mEditWindow);
  mEditWindow = nullptr;
  mEditDefaultProc = nullptr;
  // The font is deleted only after the window that draws with it has gone.
  if (mEditBoxFont)
    DeleteObject(mEditBoxFont);
  mEditBoxFont = nullptr;
}

void IGuiWin::CommitTextEntry(const char* text)
{
  // Setting the control's value may close the editor; mInTextEntry is cleared only if the editor
  // still exists.
  const std::weak_ptr<const bool> alive = mAlive;
  if (GetInTextEntry())
    SetControlValueAfterTextEdit(text);
  if (!alive.expired())
    mInTextEntry = nullptr;
}

} // namespace gui
} // namespace plugkit
