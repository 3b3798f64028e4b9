// The native edit box driven by window messages: its creation, the character filter by parameter
// type, and how Enter, Escape, clicks, the wheel and the display tick end it.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "graphics/controls/IControl.h"
#include "graphics/platforms/windows/IGuiWin.h"
#include "graphics/platforms/windows/WinFonts.h"
#include "graphics/platforms/windows/WinText.h"
#include "plugkit/IGuiEditorDelegate.h"
#include "plugkit/IParam.h"
#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// A minimal drawable control bound to a parameter index; the tests read its value after each
// commit or cancel.
class ValueControl : public IControl
{
public:
  ValueControl(const IRECT& bounds, int paramIdx) : IControl(bounds, paramIdx) {}
  void Draw(IGui& g) override { g.FillRect(IColor(255, 40, 40, 40), GetRECT()); }
};

// Parameter 0 an int (-100..100), 1 a double (0..10).
class ParamDelegate : public IGuiEditorDelegate
{
public:
  ParamDelegate() : IGuiEditorDelegate(2)
  {
    GetParam(0)->InitInt("int", 0, -100, 100);
    GetParam(1)->InitDouble("double", 0., 0., 10., 0.01);
    // Attaches the two controls when the GUI runs its layout and keeps their pointers. Both
    // rectangles lie within x 10..110 and y 10..80.
    mLayoutFunc = [this](IGui* g) {
      intControl = g->AttachControl(new ValueControl(IRECT(10.f, 10.f, 110.f, 40.f), 0));
      doubleControl = g->AttachControl(new ValueControl(IRECT(10.f, 50.f, 110.f, 80.f), 1));
    };
  }
  void BeginParamEditFromUI(int) override {}
  void EndParamEditFromUI(int) override {}
  IControl* intControl = nullptr;
  IControl* doubleControl = nullptr;
};

class WinTextEntry : public WinGuiTest
{
protected:
  void SetUp() override
  {
    WinGuiTest::SetUp();
    mGui = std::make_unique<IGuiWin>(mParams, 300, 200, 60, 1.5f);
    mGui->SetWinModuleHandle(GetModuleHandleW(nullptr));
    ASSERT_NE(mGui->OpenWindow(sHost), nullptr);
    mEditor = static_cast<HWND>(mGui->GetWindow());
  }
  void TearDown() override
  {
    // The GUI and its windows are destroyed before the base fixture tears down.
    mGui.reset();
    WinGuiTest::TearDown();
  }
  // Copies at most size-1 characters of the font name so the face field keeps room for a
  // terminator. Returns the box found by child id 99, or null when none is open.
  HWND Open(IControl* control, const char* initial, const char* font = "")
  {
    IText text(12.f);
    strncpy(text.mFont, font, sizeof(text.mFont) - 1);
    mGui->CreateTextEntry(*control, text, control->GetRECT(), initial, 0);
    return GetDlgItem(mEditor, 99);
  }
  // Reads up to 255 UTF-16 units and converts them to UTF-8, so results compare with UTF-8
  // literals.
  static std::string Text(HWND edit)
  {
    wchar_t wide[256] = {};
    GetWindowTextW(edit, wide, 256);
    StringBuf utf8;
    UTF16ToUTF8(utf8, wide);
    return utf8.Get();
  }
  // Sends each byte as WM_CHAR with repeat count 1. The sends are synchronous, so the box's
  // character filter has run before this returns.
  static void Type(HWND edit, const char* chars)
  {
    for (const char* c = chars; *c; ++c)
      SendMessageW(edit, WM_CHAR, static_cast<WPARAM>(*c), 1);
  }
  // The display tick is where an ended entry is actually closed and committed or cancelled;
  // without it the box stays open.
  void Tick() { mGui->OnDisplayTimer(0); }

  ParamDelegate mParams;
  std::unique_ptr<IGuiWin> mGui;
  HWND mEditor = nullptr;
};

TEST_F(WinTextEntry, TheBoxIsAMarkedChildEditWithTheScaledFontHeight)
{
  PlatformFontPtr font = mGui->LoadPlatformFont("DejaVu", "DejaVu Sans", kTextStyleNormal);
  ASSERT_NE(font, nullptr);
  mGui->CachePlatformFont("DejaVu", *font);
  HWND edit = Open(mParams.intControl, "7", "DejaVu");
  ASSERT_NE(edit, nullptr);
  wchar_t className[16] = {};
  GetClassNameW(edit, className, 16);
  EXPECT_STREQ(className, L"Edit");
  EXPECT_EQ(GetParent(edit), mEditor);
  EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_USERDATA), static_cast<LONG_PTR>(0xDEADF00B));
  EXPECT_EQ(Text(edit), "7");
  LOGFONTW lf = {};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(lf), &lf));
  // The box font height is total scale times the text size, e.g. 12 × 1.5 = 18, truncated to LONG.
  EXPECT_EQ(lf.lfHeight, static_cast<LONG>(mGui->GetTotalScale() * 12.f));
  EXPECT_STREQ(lf.lfFaceName, L"DejaVu Sans");

  // A second request while the box is open changes nothing.
  mGui->CreatePlatformTextEntry(0, IText(30.f), IRECT(0.f, 0.f, 10.f, 10.f), 8, "x");
  EXPECT_EQ(GetDlgItem(mEditor, 99), edit);
  EXPECT_EQ(Text(edit), "7");
}

// The whole path: the core loads a module font (bytes to NanoVG, a GDI copy for the box) and
// the edit box then shows that face.
TEST_F(WinTextEntry, AFontLoadedThroughTheCoreIsTheBoxFont)
{
  std::string modulePath = PLUGKIT_RESOURCE_MODULE;
  for (char& c : modulePath)
    if (c == '/')
      c = '\\';
  HMODULE module = LoadLibraryA(modulePath.c_str());
  ASSERT_NE(module, nullptr);
  // The core loads fonts from the handle set here, so the handle is switched to the resource
  // module before LoadFont and restored afterwards.
  mGui->SetWinModuleHandle(module);
  ASSERT_TRUE(mGui->LoadFont("Titillium", "TitilliumWeb-Regular.ttf"));
  HWND edit = Open(mParams.intControl, "", "Titillium");
  ASSERT_NE(edit, nullptr);
  LOGFONTW lf = {};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(lf), &lf));
  EXPECT_STREQ(lf.lfFaceName, L"Titillium Web");
  mGui->SetWinModuleHandle(GetModuleHandleW(nullptr));
  // The box is closed and the GUI destroyed before the module that supplied the font is freed.
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Tick();
  mGui.reset();
  FreeLibrary(module);
}

TEST_F(WinTextEntry, AStyleWithoutACachedFontGetsTheStockFontAtTheWantedHeight)
{
  HWND edit = Open(mParams.intControl, "", "NeverCachedFont");
  ASSERT_NE(edit, nullptr);
  LOGFONTW lf = {}, stock = {};
  ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof(lf), &lf));
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock);
  EXPECT_EQ(lf.lfHeight, static_cast<LONG>(mGui->GetTotalScale() * 12.f));
  // An uncached style falls back to the stock GUI font's face, but still at the scaled height
  // asked for.
  EXPECT_STREQ(lf.lfFaceName, stock.lfFaceName);
}

TEST_F(WinTextEntry, CharactersAreFilteredByTheParameterType)
{
  struct Case
  {
    bool isDouble;
    const char* typed;
    const char* shown;
  };
  // The int parameter keeps digits and a leading '-' but drops letters and '.', so "1.5" shows
  // "15". The double parameter keeps '.' and '+' but drops 'x'.
  const Case cases[] = {{false, "a-12", "-12"}, {false, "1.5", "15"}, {true, "1.5x", "1.5"}, {true, "+3", "+3"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed);
    HWND edit = Open(c.isDouble ? mParams.doubleControl : mParams.intControl, "");
    ASSERT_NE(edit, nullptr);
    Type(edit, c.typed);
    EXPECT_EQ(Text(edit), c.shown);
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    Tick();
    // Each case must leave no box open, because Open finds the next box by the same child id.
    ASSERT_EQ(GetDlgItem(mEditor, 99), nullptr);
  }
}

TEST_F(WinTextEntry, EnterCommitsAtTheTickAndEscapeCancels)
{
  HWND edit = Open(mParams.intControl, "");
  Type(edit, "-12");
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Text(edit), "-12"); // the Enter never reached the box
  ASSERT_NE(GetDlgItem(mEditor, 99), nullptr);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  EXPECT_EQ(mGui->GetInTextEntry(), nullptr);
  // Compared through the parameter's own ToNormalized, so the check does not depend on how its
  // range is mapped.
  EXPECT_NEAR(mParams.intControl->GetValue(), mParams.GetParam(0)->ToNormalized(-12.), 1e-9);

  const double before = mParams.doubleControl->GetValue();
  edit = Open(mParams.doubleControl, "");
  Type(edit, "2.5");
  SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  EXPECT_EQ(mGui->GetInTextEntry(), nullptr);
  EXPECT_EQ(mParams.doubleControl->GetValue(), before);
}

TEST_F(WinTextEntry, EditorClicksAndTheWheelEndTheEntryByState)
{
  // Inside the 300×200 editor but outside both controls, so the click and wheel hit no control.
  const LPARAM away = MAKELPARAM(250, 250);
  // Editing (the box has had the focus): a click cancels.
  HWND edit = Open(mParams.doubleControl, "");
  Type(edit, "4");
  // Focus marks the box as being edited, which switches an outside click from commit to cancel.
  SendMessageW(edit, WM_SETFOCUS, 0, 0);
  SendMessageW(mEditor, WM_LBUTTONDOWN, MK_LBUTTON, away);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  EXPECT_EQ(mParams.doubleControl->GetValue(), 0.);

  // Not editing: a click commits.
  edit = Open(mParams.doubleControl, "");
  Type(edit, "4");
  SendMessageW(mEditor, WM_LBUTTONDOWN, MK_LBUTTON, away);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  // "4" on the 0..10 double parameter normalizes to 4 / 10 = 0.4.
  EXPECT_NEAR(mParams.doubleControl->GetValue(), 0.4, 1e-9);

  // The wheel outside editing cancels.
  edit = Open(mParams.doubleControl, "");
  Type(edit, "9");
  SendMessageW(mEditor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), away);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  // Still 0.4 from the previous commit, so the typed "9" was discarded.
  EXPECT_NEAR(mParams.doubleControl->GetValue(), 0.4, 1e-9);
}

TEST_F(WinTextEntry, ALongInitialTextStartsEmptyAndTicksAlternatePaintAndSkip)
{
  HWND edit = Open(mParams.intControl, std::string(40, '1').c_str());
  ASSERT_NE(edit, nullptr);
  // Forty characters is too long for the initial text, so the box opens empty rather than showing
  // it.
  EXPECT_EQ(Text(edit), "");

  int draws = 0;
  mGui->SetAfterDrawHookForTests([&] { ++draws; });
  std::string pattern;
  for (int i = 0; i < 4; ++i)
  {
    const int before = draws;
    mGui->SetAllControlsDirty();
    Tick();
    pattern += draws > before ? 'P' : '-';
  }
  // With every control dirty each time, ticks alternate between painting and skipping while the
  // box is open.
  EXPECT_EQ(pattern, "P-P-");
}

// A host may close the editor while the box is open; the same editor opened again must be able
// to open a box of its own.
TEST_F(WinTextEntry, ClosingWithTheBoxOpenRemovesItAndTheReopenedEditorOpensANewOne)
{
  HWND edit = Open(mParams.intControl, "5");
  ASSERT_NE(edit, nullptr);
  mGui->CloseWindow();
  // Closing the editor destroys the open box and clears the text entry state, so the tick below
  // has nothing to commit.
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(mGui->GetInTextEntry(), nullptr);
  Tick(); // a tick left in the queue finds nothing to commit

  ASSERT_NE(mGui->OpenWindow(sHost), nullptr);
  // The reopened editor is a new window, so its handle must be fetched again before looking up the
  // box by id.
  mEditor = static_cast<HWND>(mGui->GetWindow());
  edit = Open(mParams.intControl, "6");
  ASSERT_NE(edit, nullptr);
  Type(edit, "7");
  SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
  Tick();
  EXPECT_EQ(GetDlgItem(mEditor, 99), nullptr);
  // Typing 7 into a box opened with "6" commits 7, so the typed character replaced the initial
  // text rather than appending to it.
  EXPECT_NEAR(mParams.intControl->GetValue(), mParams.GetParam(0)->ToNormalized(7.), 1e-9);
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
