// The host closes the editor from a message that a modal loop of the editor dispatches (a native
// menu, a file dialog, the colour chooser) or from a touch press: the Windows layer touches
// nothing of the deleted editor afterwards. The editor's memory (and a control's, where the test
// says) is made unreadable when it is deleted, so a late touch stops the program with a message
// instead of reading freed memory unnoticed.

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "graphics/controls/IVTabSwitchControls.h"
#include "graphics/platforms/windows/WinInput.h"
#include "graphics/platforms/windows/WinShell.h"
#include "win_dialog_driver.h"
#include "win_gui_fixture.h"
#include "win_menu_driver.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// --- Editors whose memory is unreadable once deleted -------------------------------------------

struct Trapped
{
  const char* begin;
  size_t size;
};
constexpr int kMaxTrapped = 64;
Trapped sTrapped[kMaxTrapped] = {};
std::atomic<int> sNTrapped{0};

LONG CALLBACK ReportTouchOfADeletedEditor(EXCEPTION_POINTERS* info)
{
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2)
    return EXCEPTION_CONTINUE_SEARCH;
  const char* at = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
  for (int i = 0; i < sNTrapped.load(); ++i)
  {
    if (at >= sTrapped[i].begin && at < sTrapped[i].begin + sTrapped[i].size)
    {
      fprintf(stderr, "FAILED: the editor or its control was touched after it was deleted (offset %d)\n",
              static_cast<int>(at - sTrapped[i].begin));
      fflush(stderr);
      TerminateProcess(GetCurrentProcess(), 3);
    }
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

// An object on pages of its own; deleting it makes them unreadable (never reused).
template <class T>
class OnTrappedPages : public T
{
public:
  using T::T;

  static void* operator new(size_t size)
  {
    static PVOID handler = AddVectoredExceptionHandler(1, &ReportTouchOfADeletedEditor);
    (void)handler;
    void* p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p)
      throw std::bad_alloc();
    return p;
  }
  static void operator delete(void* p, size_t size)
  {
    DWORD previous = 0;
    VirtualProtect(p, size, PAGE_NOACCESS, &previous);
    const int i = sNTrapped.load();
    if (i < kMaxTrapped)
    {
      sTrapped[i] = Trapped{static_cast<const char*>(p), size};
      sNTrapped.store(i + 1);
    }
  }
};

using TrappedGuiWin = OnTrappedPages<IGuiWin>;

class ClosingDelegate;

// A control that has the host close the editor when it is pressed (or dragged), or when a text
// is entered into it.
class ClosingControl : public IControl
{
public:
  ClosingControl(const IRECT& bounds, ClosingDelegate& delegate) : IControl(bounds), mOwner(delegate) {}
  void Draw(IGui&) override {}
  void OnMouseDown(float, float, const IMouseMod&) override;
  void OnMouseDrag(float, float, float, float, const IMouseMod&) override { Close(); }
  void OnTextEntryDone(const char*, int) override { Close(); }

private:
  void Close();
  ClosingDelegate& mOwner;
};

class ClosingDelegate : public TestDelegate
{
public:
  ClosingDelegate()
  {
    mMakeGraphicsFunc = [this]() {
      auto* gui = new TrappedGuiWin(*this, 800, 400, 60, 1.f);
      gui->SetWinModuleHandle(GetModuleHandleW(nullptr));
      return gui;
    };
    mLayoutFunc = [this](IGui* g) { g->AttachControl(new ClosingControl(IRECT(0.f, 0.f, 150.f, 400.f), *this)); };
  }
  bool closeOnDrag = false; // else on the press
};

void ClosingControl::OnMouseDown(float, float, const IMouseMod&)
{
  if (!mOwner.closeOnDrag)
    Close();
}

void ClosingControl::Close()
{
  IGuiEditorDelegate& owner = mOwner;
  owner.CloseWindow();
}

// --- The host --------------------------------------------------------------------------------

constexpr UINT kCloseEditor = WM_APP + 43;
std::atomic<bool> sClosed{false};

// A host window of the test thread: a message posted to it is dispatched by whatever modal loop
// the thread is in, and closes the editor there.
LRESULT CALLBACK CloserProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == kCloseEditor)
  {
    auto* delegate = reinterpret_cast<IGuiEditorDelegate*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    delegate->CloseWindow();
    sClosed = true;
    // A menu ends with its window gone; should it not, the host ends it.
    if (wParam)
      EndMenu();
    return 0;
  }
  return DefWindowProcW(hWnd, msg, wParam, lParam);
}

// On the dialog driver's thread: waits for the editor's dialog, has the host close the editor
// while it is up (its modal loop dispatches the host's message) and waits until it has closed.
// The dialog, or null when none came.
HWND CloseTheEditorUnderItsDialog(HWND closer)
{
  HWND dialog = WaitForDialog();
  if (!dialog)
    return nullptr;
  PostMessageW(closer, kCloseEditor, 0, 0);
  // A bound only against a fault: the close comes with the modal loop's next message.
  for (int i = 0; i < 3000 && !sClosed; ++i)
    Sleep(10);
  return dialog;
}

class WinModalClose : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    sClosed = false;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &CloserProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlugkitTestCloser";
    RegisterClassW(&wc);
    mCloser = CreateWindowW(L"PlugkitTestCloser", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                            nullptr);
    ASSERT_NE(mCloser, nullptr);
    SetWindowLongPtrW(mCloser, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&mClosing));
    ASSERT_NE(mClosing.OpenWindow(sHost), nullptr);
    mEditor = static_cast<HWND>(mClosing.GetUI()->GetWindow());
  }
  void TearDown() override
  {
    mClosing.CloseWindow();
    DestroyWindow(mCloser);
    WinGuiTest::TearDown();
  }
  IGuiWin& Gui() { return *static_cast<IGuiWin*>(mClosing.GetUI()); }
  // Opens a dialog of the editor with `open`; while it is up the host closes the editor, then
  // `answer` answers the dialog. Whether the dialog came.
  bool CloseUnderADialog(const std::function<void()>& open, const std::function<void(HWND)>& answer)
  {
    bool shown = false;
    HWND closer = mCloser;
    {
      DialogDriver driver([&] {
        HWND dialog = CloseTheEditorUnderItsDialog(closer);
        shown = dialog != nullptr;
        if (dialog)
          answer(dialog);
      });
      open();
    }
    return shown;
  }

  ClosingDelegate mClosing;
  HWND mCloser = nullptr;
  HWND mEditor = nullptr;
};

TEST_F(WinModalClose, ClosedWhileItsMenuIsUp)
{
  IPopupMenu menu;
  menu.AddItem("one");
  menu.AddItem("two");
  int chosen = 0;
  menu.SetFunction([&](IPopupMenu*) { ++chosen; });
  std::atomic<bool> shown{false};
  HWND closer = mCloser;
  std::thread host([&] {
    shown = WaitForShownMenu() != nullptr;
    PostMessageW(closer, kCloseEditor, 1, 0);
    // Should the menu stay, it is closed rather than left open.
    if (!WaitForNoMenu())
      PressMenuKey(VK_ESCAPE);
  });
  bool isAsync = false;
  IPopupMenu* result = Gui().CreatePlatformPopupMenu(menu, IRECT(10.f, 10.f, 100.f, 30.f), isAsync);
  host.join();
  ASSERT_TRUE(shown);
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(chosen, 0);
}

TEST_F(WinModalClose, ClosedWhileItsFileDialogIsUpAndTheAnswerStillReachesTheCaller)
{
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = temp;
  DeleteFileA((folder + "closed.fxp").c_str());
  StringBuf fileName, path(folder.c_str());
  int completions = 0;
  const bool shown = CloseUnderADialog(
      [&] {
        Gui().PromptForFile(fileName, path, kFileSave, "fxp",
                            [&](const StringBuf&, const StringBuf&) { ++completions; });
      },
      [](HWND dialog) {
        SendMessageW(FileNameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"closed"));
        PressButton(dialog, IDOK);
      });
  ASSERT_TRUE(shown);
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
  const std::string full = fileName.Get();
  ASSERT_GE(full.size(), 10u);
  EXPECT_EQ(full.substr(full.size() - 10), "closed.fxp");
  EXPECT_EQ(completions, 1);
}

// The colour chooser answered after the editor closed under it: the chosen colour's function,
// which the swatch that asked holds (and which holds the swatch), is not called.
TEST_F(WinModalClose, ClosedWhileItsColourChooserIsUp)
{
  int chosen = 0;
  auto* swatch = new OnTrappedPages<IVColorSwatchControl>(IRECT(200.f, 10.f, 500.f, 300.f), "",
                                                          [&chosen](int, IColor) { ++chosen; });
  ASSERT_NE(Gui().AttachControl(swatch), nullptr);
  const IRECT cell = swatch->GetCellRect(0);
  const float scale = Gui().GetTotalScale();
  const LPARAM at = MAKELPARAM(static_cast<int>(cell.MW() * scale), static_cast<int>(cell.MH() * scale));
  const bool shown = CloseUnderADialog([&] { SendMessageW(mEditor, WM_LBUTTONDOWN, MK_LBUTTON, at); },
                                       [](HWND dialog) { PressButton(dialog, IDOK); });
  ASSERT_TRUE(shown);
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
  EXPECT_EQ(chosen, 0);
}

INT_PTR NoShellOpen(HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int) { return 33; }
bool Online() { return true; }

// The folder chooser and a link's confirmation, each answered after the editor has closed.
TEST_F(WinModalClose, ClosedWhileItsFolderChooserOrALinksConfirmationIsUp)
{
  struct Case
  {
    const char* what;
    int answer;
    std::function<void(IGuiWin&)> open;
  };
  int completions = 0;
  bool opened = false;
  StringBuf dir;
  const Case cases[] = {
      {"the folder chooser", IDCANCEL,
       [&](IGuiWin& gui) { gui.PromptForDirectory(dir, [&](const StringBuf&, const StringBuf&) { ++completions; }); }},
      {"a link's confirmation", IDYES,
       [&](IGuiWin& gui) { opened = gui.OpenURL("https://example.org", "Title", "Open it?", nullptr); }},
  };
  const ShellOpenFunc shell = SetShellOpenFunc(&NoShellOpen);
  const ConnectionCheckFunc check = SetConnectionCheckFunc(&Online);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    if (!mClosing.GetUI())
    {
      ASSERT_NE(mClosing.OpenWindow(sHost), nullptr);
      mEditor = static_cast<HWND>(mClosing.GetUI()->GetWindow());
    }
    sClosed = false;
    const bool shown = CloseUnderADialog([&] { c.open(Gui()); }, [&](HWND dialog) { PressButton(dialog, c.answer); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(mClosing.GetUI(), nullptr);
    EXPECT_FALSE(IsWindow(mEditor));
  }
  SetShellOpenFunc(shell);
  SetConnectionCheckFunc(check);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(opened) << "the confirmed link is opened all the same";
}

// Two touch records in one message: the press, whose handler closes the editor, and the release.
TOUCHINPUT sTouches[2] = {};

BOOL ReadTestTouches(HTOUCHINPUT, UINT count, TOUCHINPUT* inputs)
{
  for (UINT i = 0; i < count && i < 2; ++i)
    inputs[i] = sTouches[i];
  return TRUE;
}

TEST_F(WinModalClose, ClosedByATouchPressWhoseReleaseCameInTheSameMessage)
{
  POINT at = {40, 40};
  ClientToScreen(mEditor, &at);
  for (TOUCHINPUT& t : sTouches)
  {
    t = TOUCHINPUT{};
    t.x = at.x * 100;
    t.y = at.y * 100;
    t.dwID = 3;
  }
  sTouches[0].dwFlags = TOUCHEVENTF_DOWN;
  sTouches[1].dwFlags = TOUCHEVENTF_UP;
  const TouchInputReader previous = SetTouchInputReader(&ReadTestTouches);
  SendMessageW(mEditor, WM_TOUCH, MAKEWPARAM(2, 0), 1);
  SetTouchInputReader(previous);
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
}

TEST_F(WinModalClose, ClosedByTheTextItsEditBoxCommits)
{
  IControl* control = Gui().GetControl(0);
  ASSERT_NE(control, nullptr);
  Gui().CreateTextEntry(*control, IText(12.f), IRECT(10.f, 10.f, 100.f, 30.f), "text", -1);
  HWND edit = GetDlgItem(mEditor, 99);
  ASSERT_NE(edit, nullptr);
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  // The tick commits the text.
  SendMessageW(mEditor, WM_TIMER, RedrawClock::kTimerID, 0);
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
}

TEST_F(WinModalClose, ClosedByADragOfTheMouse)
{
  mClosing.closeOnDrag = true;
  SendMessageW(mEditor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
  ASSERT_NE(mClosing.GetUI(), nullptr);
  SendMessageW(mEditor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 50));
  EXPECT_EQ(mClosing.GetUI(), nullptr);
  EXPECT_FALSE(IsWindow(mEditor));
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
