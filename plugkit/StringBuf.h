#pragma once

// Growable NUL-terminated UTF-8 text over a HeapBuf.

#include <cstdarg>
#include <cstddef>

#include "plugkit/HeapBuf.h"
#include "plugkit/TextFormat.h"

namespace plugkit {

class StringBuf
{
public:
  // Optional initial text (at most maxLength characters when above 0).
  explicit StringBuf(const char* text = nullptr, int maxLength = 0, int granularity = 128);
  StringBuf(const StringBuf& other) = default;
  StringBuf(StringBuf&& other) noexcept = default;
  StringBuf& operator=(const StringBuf& other) = default;
  StringBuf& operator=(StringBuf&& other) noexcept = default;
  ~StringBuf() = default;

  // The text; "" when empty, never null.
  const char* Get() const;
  int GetLength() const;

  // Replaces the text with at most maxLength characters of text (0 or less:
  // all of it). A null text gives "". text may point into this buffer.
  void Set(const char* text, int maxLength = 0);
  // Appends at most maxLength characters (0 or less: all of it).
  void Append(const char* text, int maxLength = 0);

  // printf-style formatting, independent of the process locale (the decimal
  // point is always '.'). The formatted part is cut to maxLength characters.
  void SetFormatted(int maxLength, const char* format, ...) PLUGKIT_PRINTF_LIKE(3, 4);
  void AppendFormatted(int maxLength, const char* format, ...) PLUGKIT_PRINTF_LIKE(3, 4);
  void SetAppendFormattedArgs(bool append, int maxLength, const char* format, va_list args);

  HeapBuf m_hb;
};

} // namespace plugkit
