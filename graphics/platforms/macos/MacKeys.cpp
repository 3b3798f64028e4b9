/*
 * Turns a Mac key event into the graphics core's key code plus flag bits. Modifier bits are set
 * first, then the hardware key code is looked up in kKeyTable. Only when it is not listed do the
 * characters decide: keys with no character, the function-key characters, and finally the
 * character itself with letters uppercased. Every path that sets kMacKeyVirtual keeps the Shift
 * bit; only the last, plain-character path clears it.
 */
#include "graphics/platforms/macos/MacKeys.h"

#include <cctype>

#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace gui {

namespace {

struct KeyCodeEntry
{
  unsigned short mac;
  int vk;
};

// Hardware key codes of the keys that produce no usable character, or whose character differs
// between keyboards, and their Windows virtual keys.
constexpr KeyCodeEntry kKeyTable[] = {
    {51, 8},    {117, 46},    {114, 45},  {115, 36},  {119, 35},  {116, 33},  {121, 34},  {123, 37},  {124, 39},
    {125, 40},  {126, 38},    {82, 96},   {83, 97},   {84, 98},   {85, 99},   {86, 100},  {87, 101},  {88, 102},
    {89, 103},  {91, 104},    {92, 105},  {65, 110},  {67, 106},  {69, 107},  {78, 109},  {75, 111},  {81, 108},
    {71, 144},  {76, 0x800D}, {122, 112}, {120, 113}, {99, 114},  {118, 115}, {96, 116},  {97, 117},  {98, 118},
    {100, 119}, {101, 120},   {109, 121}, {103, 122}, {111, 123}, {105, 124}, {107, 125}, {113, 126}, {106, 127}};

// AppKit's private-use characters of the function keys F1 to F24.
constexpr uint16_t kFirstFunctionKeyChar = 0xF704;
constexpr uint16_t kLastFunctionKeyChar = 0xF71B;
constexpr int kBackTab = 25;

} // namespace

int TranslateMacKeyCode(unsigned short keyCode, unsigned long modifierFlags, bool hasChar, uint16_t firstChar,
                        int& flags)
{
  flags = 0;
  if (modifierFlags & kMacShiftFlag)
    flags |= kMacKeyShift;
  if (modifierFlags & kMacCommandFlag)
    flags |= kMacKeyCommand;
  if (modifierFlags & kMacOptionFlag)
    flags |= kMacKeyOption;
  if (modifierFlags & kMacControlFlag)
    flags |= kMacKeyControl;

  // The table is searched before the characters are looked at, so a listed key maps to its entry
  // even when it also produces a character.
  for (const KeyCodeEntry& entry : kKeyTable)
  {
    if (entry.mac == keyCode)
    {
      flags |= kMacKeyVirtual;
      return entry.vk;
    }
  }

  if (!hasChar)
  {
    flags |= kMacKeyVirtual;
    // Example: an unlisted key code 57 with no character returns 1081, marked virtual.
    return keyCode + 1024;
  }
  if (firstChar >= kFirstFunctionKeyChar && firstChar <= kLastFunctionKeyChar)
  {
    flags |= kMacKeyVirtual;
    // The 24 characters map to consecutive codes from 112, so 0xF706 gives 114.
    return 112 + (firstChar - kFirstFunctionKeyChar);
  }

  int code = firstChar;
  if (code >= 'a' && code <= 'z')
    code -= 'a' - 'A';
  // With Command held, a character equal to kBackTab is reported as 9 instead.
  if (code == kBackTab && (flags & kMacKeyCommand))
    code = 9;
  const bool alnum = (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z');
  if (alnum || code == 9 || code == 10 || code == 13 || code == 27 || code == 32)
  {
    flags |= kMacKeyVirtual;
    return code;
  }
  flags &= ~kMacKeyShift;
  // Example: 'q' returns 'Q' (81) as a virtual key, while '-' returns 45 with no virtual bit and
  // Shift cleared.
  return code;
}

// The result of EncodeUtf8 is used as the byte count, so the terminator lands just after the
// encoded unit.
void EncodeUTF16UnitAsUTF8(uint16_t unit, char* out) { out[EncodeUtf8(unit, out)] = '\0'; }

} // namespace gui
} // namespace plugkit
