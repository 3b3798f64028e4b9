#pragma once
// Mac key events to the graphics core's Windows-numbered keys: the hardware key code table, the
// function-key characters and the plain characters. Plain C++, so the table is tested directly.

#include <cstdint>

namespace plugkit {
namespace gui {

// What TranslateMacKeyCode reports beside the code.
enum EMacKeyFlags : int
{
  kMacKeyVirtual = 0x1,
  kMacKeyShift = 0x4,
  kMacKeyCommand = 0x8,
  kMacKeyOption = 0x10,
  kMacKeyControl = 0x20
};

// AppKit's modifier flags as an event carries them.
enum EMacModifierFlags : unsigned long
{
  kMacShiftFlag = 0x20000,
  kMacControlFlag = 0x40000,
  kMacOptionFlag = 0x80000,
  kMacCommandFlag = 0x100000
};

/** The key of an event: its hardware key code, modifier flags and the first UTF-16 unit of its
 * characters ignoring modifiers (hasChar false when it has none). flags receives the modifier
 * bits and kMacKeyVirtual when the result is a virtual key; a result that is a plain character
 * clears the Shift bit. */
int TranslateMacKeyCode(unsigned short keyCode, unsigned long modifierFlags, bool hasChar, uint16_t firstChar,
                        int& flags);

/** One UTF-16 unit as UTF-8 (1 to 3 bytes, surrogates not combined); out holds at least 4. */
void EncodeUTF16UnitAsUTF8(uint16_t unit, char* out);

} // namespace gui
} // namespace plugkit
