#pragma once

// Bounded, locale-independent text helpers: copies into fixed-size fields,
// printf-style formatting and number parsing that never see the process
// locale (a host may set a decimal comma).

#include <cstdarg>
#include <cstddef>

// The formatter follows C99 printf on every platform (also under MinGW, whose
// default printf checking would follow the older Microsoft rules).
#if defined(__MINGW32__) && defined(__GNUC__)
#define PLUGKIT_PRINTF_LIKE(fmtPos, argPos) __attribute__((format(gnu_printf, fmtPos, argPos)))
#elif defined(__GNUC__) || defined(__clang__)
#define PLUGKIT_PRINTF_LIKE(fmtPos, argPos) __attribute__((format(printf, fmtPos, argPos)))
#else
#define PLUGKIT_PRINTF_LIKE(fmtPos, argPos)
#endif

namespace plugkit {

// Bounded copy into a fixed field of capacity bytes: at most capacity - 1
// bytes are copied and a NUL always follows; a cut never splits a UTF-8
// sequence. A null source gives "". Returns
// the number of bytes copied. Does nothing when capacity is below 1.
size_t CopyText(char* dest, size_t capacity, const char* src);

template <size_t N>
inline size_t CopyText(char (&dest)[N], const char* src)
{
  return CopyText(dest, N, src);
}

// vsnprintf-like formatting that ignores the process locale. Writes at most
// capacity - 1 characters and a NUL (when capacity is above 0) and returns the
// length the complete output would have, or -1 for a bad format.
int FormatTextV(char* dest, size_t capacity, const char* format, va_list args);
int FormatText(char* dest, size_t capacity, const char* format, ...) PLUGKIT_PRINTF_LIKE(3, 4);

// Reads a decimal floating-point number, independent of the process locale:
// leading blanks are skipped, an optional sign, digits with an optional '.'
// and exponent; reading stops at the first character that cannot continue the
// number. Infinity, NaN, hexadecimal forms and values out of range are no
// number. Returns false (value 0) when there is no number. end, when given,
// receives the position after the number (text itself when none).
bool ParseDouble(const char* text, double& value, const char** end = nullptr);

} // namespace plugkit
