#pragma once
// Texts into host buffers: VST2 hosts allocate fixed lengths (program names 24 bytes, parameter
// labels and displays 8, names 32, vendor and product 64), and some of this plug-in's texts are
// longer. A text is cut to fit, never splitting a UTF-8 sequence, and always terminated.

#include <cstddef>
#include <cstring>

#include "plugkit/Utf8Text.h"

namespace plugkit {

inline void CopyTextToHost(char* dest, const char* text, size_t destSize)
{
  if (!dest || destSize == 0)
    return;
  if (!text)
    text = "";
  size_t n = std::strlen(text);
  if (n >= destSize)
    n = Utf8BackToBoundary(text, destSize - 1);
  std::memcpy(dest, text, n);
  dest[n] = '\0';
}

} // namespace plugkit
