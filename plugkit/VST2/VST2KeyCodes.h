#pragma once
// VST2 virtual key codes (effEditKeyDown and effEditKeyUp) to Windows virtual keys.

#include <cstdint>

namespace plugkit {

/** The Windows virtual key of a VST key code; for code 0 (no virtual key) and 57 (equals) the
 * character's key in the calling thread's keyboard layout (under Windows; elsewhere the upper-case
 * letter or digit itself, else 0); 0 for an unknown code. */
int32_t TranslateVstKeyCode(int32_t vstKeyCode, int32_t character);

} // namespace plugkit
