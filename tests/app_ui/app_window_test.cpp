// The program's main window in-process under Windows (Wine): the editor 48 pixels taller with the
// transport bar above the product, the title, the menu without its debug popup, the window's
// size limits and DPI change, and the transport driven from the bar, the space bar and MIDI.

#ifdef _WIN32

#include <windows.h>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "graphics/controls/IVButtonControls.h"
#include "graphics/IGui.h"
#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinScale.h"
#include "plugin/KorvelGravelstomp.h"
#include "plugkit/APP/ui/IVTransportControl.h"
#include "plugkit/APP/win/AppDialogs.h"
#include "plugkit/ModuleHandle.h"
#include "tests/app_ui/app_fixture.h"
#include "tests/hosts/common/HostWindow.h"

namespace apptest {
namespace {

using namespace plugkit;
using namespace plugkit::gui;

// Reads the title into a 256-character buffer, so GetWindowTextW cuts any longer title.
std::wstring Title(HWND w)
{
  wchar_t text[256] = {};
  GetWindowTextW(w, text, 256);
  return text;
}

// Reads the item's text by position into a 64-character buffer.
std::wstring MenuText(HMENU menu, int pos)
{
  wchar_t text[64] = {};
  GetMenuStringW(menu, static_cast<UINT>(pos), text, 64, MF_BYPOSITION);
  return text;
}

// The product's 400 pixels of height plus the 48-pixel bar give the 800 x 448 client and editor
// checked here.
TEST_F(AppWindow, EditorIs48TallerWithTheProductBelowTheBar)
{
  const SIZE client = hosttest::ClientSize(mMain);
  EXPECT_EQ(client.cx, 800);
  EXPECT_EQ(client.cy, 448);
  const SIZE editor = hosttest::ClientSize(Editor());
  EXPECT_EQ(editor.cx, 800);
  EXPECT_EQ(editor.cy, 448);
  EXPECT_EQ(Title(mMain), L"KorvelGravelstomp - untitled");

  IGui* ui = Plug()->GetUI();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->Width(), 800);
  EXPECT_EQ(ui->Height(), 448);
  IVTransportControl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  const IRECT b = bar->GetRECT();
  EXPECT_EQ(b.L, 0.f);
  EXPECT_EQ(b.T, 0.f);
  EXPECT_EQ(b.R, 800.f);
  EXPECT_EQ(b.B, 48.f);
  // These inner rectangles match the bar's layout at width 800 in the headless transport test.
  EXPECT_NEAR(bar->mTempoBox.L, 33.2f, 1e-3);
  EXPECT_NEAR(bar->mPlayButton.R, 223.12f, 1e-3);
  EXPECT_NEAR(bar->mNewButton.L, 571.28f, 1e-3);

  // Every product control lies below the bar and inside the editor: the background covers the
  // rest exactly, LOAD and SAVE sit 48 lower than in the plug-ins.
  const IRECT editorRect(0.f, 0.f, 800.f, 448.f);
  // Counts the LOAD and SAVE buttons. Each one must span 396 to 436, and exactly two must be
  // found.
  int loadSave = 0;
  for (int i = 0; i < ui->NControls(); ++i)
  {
    IControl* c = ui->GetControl(i);
    if (c == bar)
      continue;
    const IRECT r = c->GetRECT();
    EXPECT_GE(r.T, 48.f) << i;
    EXPECT_TRUE(editorRect.Contains(r)) << i << ": " << r.L << " " << r.T << " " << r.R << " " << r.B;
    if (auto* button = dynamic_cast<IVButtonControl*>(c))
      if (!std::strcmp(button->GetLabelStr(), "LOAD") || !std::strcmp(button->GetLabelStr(), "SAVE"))
      {
        ++loadSave;
        EXPECT_EQ(r.T, 396.f);
        EXPECT_EQ(r.B, 436.f);
      }
  }
  EXPECT_EQ(loadSave, 2);
  // Control 0 is the product's background. It runs from the bar's bottom edge to the editor's
  // bottom edge, so the bar and the background together cover the editor.
  const IRECT background = ui->GetControl(0)->GetRECT();
  EXPECT_EQ(background.T, 48.f);
  EXPECT_EQ(background.B, 448.f);
  // The corner resizer must lie inside the editor and end flush with its bottom edge.
  ASSERT_NE(ui->GetCornerResizer(), nullptr);
  const IRECT resizer = ui->GetCornerResizer()->GetRECT();
  EXPECT_TRUE(editorRect.Contains(resizer)) << resizer.T << " " << resizer.B;
  EXPECT_EQ(resizer.B, 448.f);
}

TEST_F(AppWindow, MenuHasNoDebugPopupAndTheSizeLimitsAreTheEditors)
{
  HMENU menu = GetMenu(mMain);
  ASSERT_NE(menu, nullptr);
  // Only File and Help are top-level items, so no debug popup is present.
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  EXPECT_EQ(MenuText(menu, 0), L"&File");
  EXPECT_EQ(MenuText(menu, 1), L"&Help");

  MINMAXINFO info = {};
  // At 96 DPI the limits are half and double the editor's 800 x 448: 400 x 224 at the minimum and
  // 1600 x 896 at the maximum.
  SendMessageW(mMain, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 400);
  EXPECT_EQ(info.ptMinTrackSize.y, 224);
  EXPECT_EQ(info.ptMaxTrackSize.x, 1600);
  EXPECT_EQ(info.ptMaxTrackSize.y, 896);
}

// These replace the window's DPI query through SetDpiForWindowForTests. 144 DPI gives a scale of
// 1.5, and 96 DPI gives 1.0.
UINT WINAPI Dpi144(HWND) { return 144; }
UINT WINAPI Dpi96(HWND) { return 96; }

TEST_F(AppWindow, DpiChangeSizesTheClientToTheEditorsPixels)
{
  SetDpiForWindowForTests(Dpi144);
  // The suggested rectangle is 1300 x 800, which is deliberately not the editor's size. The client
  // still becomes 800 x 448 times 1.5, which is 1200 x 672, and only the suggested top-left corner
  // of 40, 30 is kept.
  RECT suggested = {40, 30, 40 + 1300, 30 + 800};
  SendMessageW(mMain, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
  EXPECT_FLOAT_EQ(Plug()->GetUI()->GetScreenScale(), 1.5f);
  SIZE client = hosttest::ClientSize(mMain);
  EXPECT_EQ(client.cx, 1200);
  EXPECT_EQ(client.cy, 672);
  const SIZE editor = hosttest::ClientSize(Editor());
  EXPECT_EQ(editor.cx, 1200);
  EXPECT_EQ(editor.cy, 672);
  RECT window = {};
  GetWindowRect(mMain, &window);
  EXPECT_EQ(window.left, 40);
  EXPECT_EQ(window.top, 30);
  MINMAXINFO info = {};
  SendMessageW(mMain, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The limits scale with the DPI as well: 400 times 1.5 is 600, and 896 times 1.5 is 1344.
  EXPECT_EQ(info.ptMinTrackSize.x, 600);
  EXPECT_EQ(info.ptMaxTrackSize.y, 1344);

  // Back at 96 DPI the client returns to 800 x 448. The hook is then cleared so that later tests
  // see the real DPI.
  SetDpiForWindowForTests(Dpi96);
  SendMessageW(mMain, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
  SetDpiForWindowForTests(nullptr);
  client = hosttest::ClientSize(mMain);
  EXPECT_EQ(client.cx, 800);
  EXPECT_EQ(client.cy, 448);
}

TEST_F(AppWindow, SpaceBarAndPlayButtonRunTheTransportAndTheBarFollows)
{
  IVTransportControl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  // The bar gets the tempo through the message loop, so messages are pumped until the bar shows
  // 120.
  EXPECT_TRUE(hosttest::PumpUntil([&] { return bar->mTempo == 120.0; })) << bar->mTempo;
  EXPECT_FALSE(Host()->GetTransport().IsRunning());

  const LPARAM spaceUp = static_cast<LPARAM>(0xC0390001u);
  // Each space key-up toggles the transport at once. The bar's mPlaying follows only after
  // messages have been pumped.
  SendMessageW(Editor(), WM_KEYUP, VK_SPACE, spaceUp);
  EXPECT_TRUE(Host()->GetTransport().IsRunning());
  EXPECT_TRUE(hosttest::PumpUntil([&] { return bar->mPlaying; }));
  SendMessageW(Editor(), WM_KEYUP, VK_SPACE, spaceUp);
  EXPECT_FALSE(Host()->GetTransport().IsRunning());
  EXPECT_TRUE(hosttest::PumpUntil([&] { return !bar->mPlaying; }));

  // A press on play: the transport runs and the program is clock master again.
  SendMessageW(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, hosttest::At(190, 24));
  SendMessageW(Editor(), WM_LBUTTONUP, 0, hosttest::At(190, 24));
  EXPECT_TRUE(Host()->GetTransport().IsRunning());
  EXPECT_TRUE(Host()->IsClockMaster());
  // Unlike after the space bar, the flag is already set without pumping, because the click went
  // through the bar itself.
  EXPECT_TRUE(bar->mPlaying);
  SendMessageW(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, hosttest::At(190, 24));
  SendMessageW(Editor(), WM_LBUTTONUP, 0, hosttest::At(190, 24));
  EXPECT_FALSE(Host()->GetTransport().IsRunning());
}

TEST_F(AppWindow, TempoFromDragAndTyping)
{
  IVTransportControl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(hosttest::PumpUntil([&] { return bar->mTempo == 120.0; }));

  // A press and a drag up: the press opens no text box, so the drag reaches the bar.
  SendMessageW(Editor(), WM_MOUSEMOVE, 0, hosttest::At(80, 24));
  // The first move sets the hover. The press and the move then drag 10 pixels up inside the tempo
  // box.
  SendMessageW(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, hosttest::At(80, 24));
  SendMessageW(Editor(), WM_MOUSEMOVE, MK_LBUTTON, hosttest::At(80, 14));
  // Ten pixels up in the 31.2-pixel box adds 10 / 31.2 / 0.4, about 0.8013 BPM, so 120 becomes
  // 120.8013.
  EXPECT_NEAR(Host()->GetTransport().GetTempo(), 120.8013, 1e-4);
  SendMessageW(Editor(), WM_LBUTTONUP, 0, hosttest::At(80, 14));
  // Child id 99 is the tempo text box. Its absence shows that the press and the drag opened no
  // box.
  EXPECT_EQ(GetDlgItem(Editor(), 99), nullptr);
  EXPECT_TRUE(hosttest::PumpUntil([&] { return std::abs(bar->mTempo - 120.8013) < 1e-4; }));

  // A click opens the text box with the tempo.
  SendMessageW(Editor(), WM_LBUTTONDOWN, MK_LBUTTON, hosttest::At(80, 24));
  // A press and release with no movement in between counts as a click and opens the box with the
  // current tempo.
  SendMessageW(Editor(), WM_LBUTTONUP, 0, hosttest::At(80, 24));
  HWND edit = GetDlgItem(Editor(), 99);
  ASSERT_NE(edit, nullptr);
  SetWindowTextW(edit, L"133.7");
  // Return commits the text. The box closes through the message loop, hence the pump, and only the
  // integer part is kept: 133.7 becomes 133.
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(hosttest::PumpUntil([&] { return GetDlgItem(Editor(), 99) == nullptr; }));
  EXPECT_EQ(Host()->GetTransport().GetTempo(), 133.0);
  EXPECT_TRUE(hosttest::PumpUntil([&] { return bar->mTempo == 133.0; }));
}

TEST_F(AppWindow, MidiStartFromItsThreadDisablesTheBarOnlyAtTheSyncTimer)
{
  IVTransportControl* bar = Bar();
  ASSERT_NE(bar, nullptr);
  const uint8_t start = 0xFA, stop = 0xFC;
  // The start byte is fed through OnMidiInput from a thread of its own, as an input device's
  // callback would deliver it.
  std::thread midi([&] { AppHost::OnMidiInput(0.0, &start, 1, Host()); });
  midi.join();
  // The MIDI thread only recorded it: the bar changes on the UI thread's next sync tick.
  EXPECT_FALSE(bar->IsDisabled());
  EXPECT_TRUE(hosttest::PumpUntil([&] { return bar->IsDisabled(); }));
  EXPECT_TRUE(Host()->GetTransport().IsRunning());
  std::thread midiStop([&] { AppHost::OnMidiInput(0.0, &stop, 1, Host()); });
  midiStop.join();
  // Right after stop the bar is still disabled. It is re-enabled only on the next sync tick.
  EXPECT_TRUE(bar->IsDisabled());
  EXPECT_TRUE(hosttest::PumpUntil([&] { return !bar->IsDisabled(); }));
  EXPECT_FALSE(Host()->GetTransport().IsRunning());
}

// Holds what the after-draw hook samples: reads counts how many draws ran, bar is one RGBA pixel
// of the bar and box is one RGBA pixel of the tempo box.
struct Probe
{
  int reads = 0;
  unsigned char bar[4] = {};
  unsigned char box[4] = {};
};

TEST_F(AppWindow, BarPixelsAreGreyWithAWhiteTempoBox)
{
  auto* gui = dynamic_cast<IGuiWin*>(Plug()->GetUI());
  ASSERT_NE(gui, nullptr);
  Probe probe;
  HWND editor = Editor();
  // Runs after each draw and reads the back buffer. glReadPixels counts rows from the bottom, so
  // height - 1 - 24 is row 24 from the top. The point 400, 24 lies on the bar between the buttons,
  // and 36, 12 lies inside the tempo box away from the text.
  gui->SetAfterDrawHookForTests([&probe, editor] {
    RECT r = {};
    GetClientRect(editor, &r);
    glReadBuffer(GL_BACK);
    glReadPixels(400, (r.bottom - r.top) - 1 - 24, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe.bar);
    glReadPixels(36, (r.bottom - r.top) - 1 - 12, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, probe.box);
    ++probe.reads;
  });
  gui->SetAllControlsDirty();
  // Waits for at least two draws after every control has been marked dirty, then removes the hook
  // before checking the pixels.
  EXPECT_TRUE(hosttest::PumpUntil([&] { return probe.reads >= 2; }));
  gui->SetAfterDrawHookForTests(nullptr);
  // The bar must be grey at 128 within 2 in each channel, and the tempo box must be near white in
  // each channel.
  EXPECT_NEAR(probe.bar[0], 128, 2);
  EXPECT_NEAR(probe.bar[1], 128, 2);
  EXPECT_NEAR(probe.bar[2], 128, 2);
  EXPECT_GE(probe.box[0], 250);
  EXPECT_GE(probe.box[1], 250);
  EXPECT_GE(probe.box[2], 250);
}

} // namespace
} // namespace apptest

#endif // _WIN32
