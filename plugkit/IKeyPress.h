#pragma once

// One key event: a Windows-numbered virtual key, the UTF-8 text it produces
// and the modifier state.

#include <cstring>

#include "plugkit/Utf8Text.h"

namespace plugkit {

struct IKeyPress
{
  int VK = 0;        // virtual key (letters are their upper-case ASCII codes)
  char utf8[5] = {}; // NUL-terminated UTF-8 text; empty when the key makes none
  bool S = false;    // shift
  bool C = false;    // control
  bool A = false;    // alt

  IKeyPress() = default;
  // str is copied bounded to 4 bytes, never splitting a UTF-8 sequence.
  IKeyPress(const char* str, int vk, bool s = false, bool c = false, bool a = false) : VK(vk), S(s), C(c), A(a)
  {
    if (!str)
      return;
    const size_t n = Utf8CutLength(str, std::strlen(str), 4);
    std::memcpy(utf8, str, n);
    utf8[n] = '\0';
  }
};

} // namespace plugkit
