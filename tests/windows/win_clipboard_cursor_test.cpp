// Clipboard text, cursor shapes and the platform's name.

#include <gtest/gtest.h>

#include <windows.h>

#include "win_gui_fixture.h"

namespace plugkit {
namespace gui {
namespace test {
namespace {

// The tests below each build their own IGuiWin of 300 x 200 on the fixture's delegate rather than
// using an opened editor.
class WinClipboardCursor : public WinGuiTest
{};

TEST_F(WinClipboardCursor, ClipboardTextRoundTripsInUTF8AndEmptyTextClearsIt)
{
  IGuiWin gui(mDelegate, 300, 200);
  const char* text = "Gr\xC3\xBC\xC3\x9F"
                     "e \xE2\x9C\x93"; // "Grüße ✓"
  ASSERT_TRUE(gui.SetTextInClipboard(text));
  StringBuf read;
  ASSERT_TRUE(gui.GetTextFromClipboard(read));
  EXPECT_STREQ(read.Get(), text);

  // Empty text is refused: the call reports failure and no UTF-16 text is left on the clipboard,
  // so the read below must fail as well.
  EXPECT_FALSE(gui.SetTextInClipboard(""));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  // The buffer is filled first so the check below shows that a failed read empties it rather than
  // leaving its old contents.
  read.Set("stale");
  EXPECT_FALSE(gui.GetTextFromClipboard(read));
  EXPECT_STREQ(read.Get(), "");
}

TEST_F(WinClipboardCursor, EachShapeSelectsItsSystemCursorAndUnknownOnesTheArrow)
{
  IGuiWin gui(mDelegate, 300, 200);
  const LPCWSTR table[] = {IDC_ARROW,  IDC_IBEAM,  IDC_WAIT,    IDC_CROSS, IDC_UPARROW, IDC_SIZENWSE,    IDC_SIZENESW,
                           IDC_SIZEWE, IDC_SIZENS, IDC_SIZEALL, IDC_NO,    IDC_HAND,    IDC_APPSTARTING, IDC_HELP};
  ECursor previous = gui.GetMouseCursor();
  // The 14 shapes are the ECursor values 0..13 in table order; each call returns the shape set
  // before it, starting from whatever the editor held.
  for (int k = 0; k < 14; ++k)
  {
    SCOPED_TRACE(k);
    EXPECT_EQ(gui.SetMouseCursor(static_cast<ECursor>(k)), previous);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, table[k]));
    previous = static_cast<ECursor>(k);
  }
  // 20 lies outside the table: the call still returns the last shape set (help), and the arrow is
  // what gets shown.
  EXPECT_EQ(gui.SetMouseCursor(static_cast<ECursor>(20)), kCursorHelp);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(WinClipboardCursor, PlatformNameIsWin32)
{
  IGuiWin gui(mDelegate, 300, 200);
  EXPECT_STREQ(gui.GetPlatformName(), "win32");
}

} // namespace
} // namespace test
} // namespace gui
} // namespace plugkit
