#include "plugkit/VST2/VST2KeyCodes.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugkit {

namespace {

int32_t KeyOfCharacter(int32_t character)
{
#ifdef _WIN32
  return static_cast<int32_t>(VkKeyScanExA(static_cast<CHAR>(character), GetKeyboardLayout(0)));
#else
  // Without a keyboard layout: letters and digits are their own virtual keys.
  if (character >= 'a' && character <= 'z')
    return character - 'a' + 'A';
  if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
    return character;
  return 0;
#endif
}

} // namespace

int32_t TranslateVstKeyCode(int32_t vstKeyCode, int32_t character)
{
  if (vstKeyCode >= 24 && vstKeyCode <= 33)
    return 96 + (vstKeyCode - 24); // numeric keypad 0 to 9
  if (vstKeyCode >= 34 && vstKeyCode <= 39)
    return 106 + (vstKeyCode - 34); // multiply, add, separator, subtract, decimal, divide
  if (vstKeyCode >= 40 && vstKeyCode <= 51)
    return 112 + (vstKeyCode - 40); // F1 to F12
  switch (vstKeyCode)
  {
    case 0:
    case 57: return KeyOfCharacter(character);
    case 1: return 8;    // back
    case 2: return 9;    // tab
    case 3: return 12;   // clear
    case 4:              // return
    case 19: return 13;  // enter
    case 5: return 19;   // pause
    case 6: return 27;   // escape
    case 7: return 32;   // space
    case 8:              // next
    case 16: return 34;  // page down
    case 9: return 35;   // end
    case 10: return 36;  // home
    case 11: return 37;  // left
    case 12: return 38;  // up
    case 13: return 39;  // right
    case 14: return 40;  // down
    case 15: return 33;  // page up
    case 17: return 41;  // select
    case 18: return 42;  // print
    case 20: return 44;  // snapshot
    case 21: return 45;  // insert
    case 22: return 46;  // delete
    case 23: return 47;  // help
    case 52: return 144; // num lock
    case 53: return 145; // scroll
    case 54: return 16;  // shift
    case 55: return 17;  // control
    case 56: return 18;  // alt
    default: return 0;
  }
}

} // namespace plugkit
