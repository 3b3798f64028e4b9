// Text entry forced to end, and the tooltip window of IGuiWin: one tool (the editor window) whose
// text follows the control under the mouse once the mouse hovers.

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinText.h"

namespace plugkit {
namespace gui {

namespace {
constexpr int kMaxTipWidth = 250;
}

// Only the state is set here; the edit box is torn down where that state is acted on.
void IGuiWin::ForceEndTextEntry()
{
  if (mEditWindow)
    mTextEntryState = kTextEntryCancel;
}

void IGuiWin::UpdateTooltips()
{
  // The tooltip window is rebuilt from scratch, and the shown flag and control index are reset so
  // that no earlier tip or control carries over.
  if (mTooltipWindow)
    DestroyWindow(mTooltipWindow);
  mTooltipWindow = nullptr;
  mTooltipShown = false;
  mTooltipControlIdx = -1;
  if (!mWindow || !TooltipsEnabled())
    return;

  INITCOMMONCONTROLSEX icc = {};
  icc.dwSize = 8;
  icc.dwICC = ICC_TAB_CLASSES;
  InitCommonControlsEx(&icc);
  mTooltipWindow = CreateWindowExW(
      0, L"tooltips_class32", nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, mWindow, nullptr, mModule, nullptr);
  bool ok = mTooltipWindow != nullptr;
  if (ok)
  {
    SetWindowPos(mTooltipWindow, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes the whole editor window one tool identified by its handle. TTF_SUBCLASS
    // lets the tip window see that window's mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = mWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(mWindow);
    tool.lpszText = nullptr;
    // If the tool cannot be added, the tip window is destroyed and tooltips are switched off for
    // this editor.
    ok = SendMessageW(mTooltipWindow, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
    // A maximum width lets long tips wrap at 250 pixels.
    SendMessageW(mTooltipWindow, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  }
  if (!ok)
  {
    if (mTooltipWindow)
      DestroyWindow(mTooltipWindow);
    mTooltipWindow = nullptr;
    EnableTooltips(false);
  }
  // Making the tip window may leave this editor's context current; a host's own context stays.
  if (mGL.Get() && wglGetCurrentContext() == mGL.Get())
    wglMakeCurrent(nullptr, nullptr);
}

void IGuiWin::SetTooltipText(const char* text)
{
  if (!mTooltipWindow)
    return;
  std::vector<wchar_t> wide(static_cast<size_t>(text ? UTF8ToUTF16(nullptr, text, 0) + 1 : 1), 0);
  if (text)
    UTF8ToUTF16(wide.data(), text, static_cast<int>(wide.size()));
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = mWindow;
  tool.uId = reinterpret_cast<UINT_PTR>(mWindow);
  // A null text clears the tip and deactivates it. An empty string activates it with empty text.
  tool.lpszText = text ? wide.data() : nullptr;
  SendMessageW(mTooltipWindow, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(mTooltipWindow, TTM_ACTIVATE, text ? TRUE : FALSE, 0);
}

void IGuiWin::HideTooltip()
{
  if (!mTooltipShown)
    return;
  SetTooltipText(nullptr);
  mTooltipShown = false;
}

// Runs on WM_MOUSEHOVER. A control with no tooltip still gets an empty tip and counts as shown.
void IGuiWin::ShowTooltip()
{
  if (mTooltipControlIdx < 0)
    return;
  IControl* control = GetControl(mTooltipControlIdx);
  const char* text = control && control->GetTooltip() ? control->GetTooltip() : "";
  SetTooltipText(text);
  mTooltipShown = true;
}

void IGuiWin::FollowTooltipTarget()
{
  if (!mTooltipWindow || !TooltipsEnabled())
    return;
  const int idx = GetMouseOverIdx();
  // Nothing is done while the mouse stays over the same control.
  if (idx == mTooltipControlIdx)
    return;
  HideTooltip();
  mTooltipControlIdx = idx;
  // A hover request for the new control: its tooltip shows when the mouse rests.
  TRACKMOUSEEVENT track = {};
  track.cbSize = sizeof(track);
  // Hover tracking ends once WM_MOUSEHOVER has been delivered, so each new control needs a new
  // request.
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = mWindow;
  track.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(&track);
}

} // namespace gui
} // namespace plugkit
