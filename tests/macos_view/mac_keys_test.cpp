// The key translation of the macOS view: hardware key codes, function-key characters and plain
// characters, with the modifier flags it reports.

#include <gtest/gtest.h>

#include <cstring>

#include "graphics/platforms/macos/MacKeys.h"

using namespace plugkit::gui;

namespace {

// One row of the table: the key code, modifier flags and optional UTF-16 character given to
// TranslateMacKeyCode, followed by the code and flags it must report.
struct KeyCase
{
  const char* what;
  unsigned short keyCode;
  unsigned long modifiers;
  bool hasChar;
  uint16_t ch;
  int code;
  int flags;
};

} // namespace

TEST(MacKeys, TranslationTable)
{
  const int V = kMacKeyVirtual;
  // Rows expecting flags 0 are reported as characters with no virtual flag (Shift-Tab, '+' and e
  // acute). A row with no character expects the key code plus 1024, so 63 gives 1087.
  const KeyCase cases[] = {
      {"keypad Enter", 76, 0, true, 3, 0x800D, V},
      {"main Return", 36, 0, true, 13, 13, V},
      {"F1 by key code", 122, 0, true, 0xF704, 112, V},
      {"F12 by key code", 111, 0, true, 0xF70F, 123, V},
      {"F16 by key code", 106, 0, true, 0xF713, 127, V},
      {"F17 by character", 64, 0, true, 0xF714, 128, V},
      {"F24 by character", 200, 0, true, 0xF71B, 135, V},
      {"backspace", 51, 0, true, 127, 8, V},
      {"left arrow", 123, 0, true, 0xF702, 37, V},
      {"keypad 9", 92, 0, true, '9', 105, V},
      {"Shift-Tab", 48, kMacShiftFlag, true, 25, 25, 0},
      {"Command-Shift-Tab", 48, kMacShiftFlag | kMacCommandFlag, true, 25, 9, V | kMacKeyShift | kMacKeyCommand},
      {"a upper-cased", 0, 0, true, 'a', 'A', V},
      {"Option-Control-a", 0, kMacOptionFlag | kMacControlFlag, true, 'a', 'A', V | kMacKeyOption | kMacKeyControl},
      {"digit", 18, kMacShiftFlag, true, '1', '1', V | kMacKeyShift},
      {"space", 49, 0, true, ' ', 32, V},
      {"Escape", 53, 0, true, 27, 27, V},
      {"plus is a character, Shift cleared", 24, kMacShiftFlag, true, '+', '+', 0},
      {"e acute is a character", 14, 0, true, 0xE9, 0xE9, 0},
      {"no characters", 63, 0, false, 0, 63 + 1024, V},
  };
  for (const KeyCase& c : cases)
  {
    // Starting at -1 makes a translation that never writes flags fail the flags check.
    int flags = -1;
    EXPECT_EQ(TranslateMacKeyCode(c.keyCode, c.modifiers, c.hasChar, c.ch, flags), c.code) << c.what;
    EXPECT_EQ(flags, c.flags) << c.what;
  }
}

TEST(MacKeys, OneUnitAsUTF8)
{
  // One UTF-16 unit needs at most three UTF-8 bytes; the array is zero-filled, so every result
  // stays terminated.
  char out[5] = {};
  EncodeUTF16UnitAsUTF8('A', out);
  EXPECT_STREQ(out, "A");
  EncodeUTF16UnitAsUTF8(0xE9, out);
  EXPECT_STREQ(out, "\xC3\xA9");
  EncodeUTF16UnitAsUTF8(0x20AC, out);
  EXPECT_STREQ(out, "\xE2\x82\xAC");
}
