#include "plugkit/StringBuf.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace plugkit {

namespace {

// Length of text under the rule shared by Set and Append: 0 for null, all of
// it when maxLength is 0 or less, else at most maxLength characters before
// the first NUL. -1 when the length cannot be held in an int.
int64_t TakenLength(const char* text, int maxLength)
{
  if (!text)
    return 0;
  if (maxLength <= 0)
  {
    const size_t n = std::strlen(text);
    return n >= static_cast<size_t>(INT_MAX) ? -1 : static_cast<int64_t>(n);
  }
  int64_t n = 0;
  while (n < maxLength && text[n] != '\0')
    ++n;
  return n;
}

// Offset of p inside the block [base, base + size), or -1.
int64_t OffsetInside(const void* base, int size, const char* p)
{
  if (!base || !p || size <= 0)
    return -1;
  const uintptr_t b = reinterpret_cast<uintptr_t>(base);
  const uintptr_t q = reinterpret_cast<uintptr_t>(p);
  if (q < b || q >= b + static_cast<uintptr_t>(size))
    return -1;
  return static_cast<int64_t>(q - b);
}

} // namespace

StringBuf::StringBuf(const char* text, int maxLength, int granularity) : m_hb(granularity)
{
  if (text)
    Set(text, maxLength);
}

const char* StringBuf::Get() const { return m_hb.GetSize() > 0 ? static_cast<const char*>(m_hb.Get()) : ""; }

int StringBuf::GetLength() const
{
  return m_hb.GetSize() > 0 ? static_cast<int>(std::strlen(static_cast<const char*>(m_hb.Get()))) : 0;
}

void StringBuf::Set(const char* text, int maxLength)
{
  const int64_t len = TakenLength(text, maxLength);
  if (len < 0)
    return;
  if (len == 0)
  {
    char* p = static_cast<char*>(m_hb.Resize(1, false));
    if (p && m_hb.GetSize() == 1)
      p[0] = '\0';
    return;
  }
  const int64_t selfOffset = OffsetInside(m_hb.Get(), m_hb.GetSize(), text);
  char* p = static_cast<char*>(m_hb.ResizeChecked(len + 1, false));
  if (m_hb.GetSize() < len + 1)
    return;
  if (selfOffset >= 0)
    text = p + selfOffset; // the block may have moved
  std::memmove(p, text, static_cast<size_t>(len));
  p[len] = '\0';
  m_hb.Resize(static_cast<int>(len + 1), false);
}

void StringBuf::Append(const char* text, int maxLength)
{
  const int64_t len = TakenLength(text, maxLength);
  if (len < 0)
    return;
  const int64_t cur = GetLength();
  if (len == 0)
  {
    if (m_hb.GetSize() == 0)
      Set("");
    return;
  }
  const int64_t selfOffset = OffsetInside(m_hb.Get(), m_hb.GetSize(), text);
  const int64_t want = cur + len + 1;
  char* p = static_cast<char*>(m_hb.ResizeChecked(want, false));
  if (m_hb.GetSize() < want)
    return;
  if (selfOffset >= 0)
    text = p + selfOffset;
  std::memmove(p + cur, text, static_cast<size_t>(len));
  p[cur + len] = '\0';
  m_hb.Resize(static_cast<int>(want), false);
}

void StringBuf::SetFormatted(int maxLength, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  SetAppendFormattedArgs(false, maxLength, format, args);
  va_end(args);
}

void StringBuf::AppendFormatted(int maxLength, const char* format, ...)
{
  va_list args;
  va_start(args, format);
  SetAppendFormattedArgs(true, maxLength, format, args);
  va_end(args);
}

void StringBuf::SetAppendFormattedArgs(bool append, int maxLength, const char* format, va_list args)
{
  if (maxLength < 0)
    maxLength = 0;
  const int64_t offset = append ? GetLength() : 0;
  const int64_t want = offset + maxLength + 1;
  if (want > INT_MAX)
    return;

  // Format into scratch first: an argument may point into this very buffer,
  // which the resize below may move or overwrite.
  char local[512];
  HeapBuf heap(128);
  char* scratch = local;
  if (maxLength + 1 > static_cast<int>(sizeof(local)))
  {
    scratch = static_cast<char*>(heap.Resize(maxLength + 1));
    if (heap.GetSize() < maxLength + 1)
      return;
  }
  const int count = FormatTextV(scratch, static_cast<size_t>(maxLength) + 1, format, args);
  int written;
  if (count >= 0 && count < maxLength)
    written = count;
  else
    written = scratch[0] != '\0' ? maxLength : 0;

  char* p = static_cast<char*>(m_hb.ResizeChecked(want, false));
  if (m_hb.GetSize() < want)
    return;
  std::memcpy(p + offset, scratch, static_cast<size_t>(written));
  p[offset + written] = '\0';
  m_hb.Resize(static_cast<int>(offset + written + 1), false);
}

} // namespace plugkit
