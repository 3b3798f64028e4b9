#include "plugkit/IStateChunk.h"

#include <climits>

#include "plugkit/StringBuf.h"

namespace plugkit {

int IStateChunk::PutBytes(const void* data, int count)
{
  const int oldSize = Size();
  if (count <= 0 || !data)
    return oldSize;
  const int64_t want = static_cast<int64_t>(oldSize) + count;
  mBytes.ResizeChecked(want, false);
  if (Size() != want)
  {
    // Growth failed; the buffer is as it was.
    return Size();
  }
  std::memcpy(GetData() + oldSize, data, static_cast<size_t>(count));
  return Size();
}

int IStateChunk::PutStr(const char* text)
{
  const size_t len = text ? std::strlen(text) : 0;
  if (len > static_cast<size_t>(INT_MAX - 4))
    return Size();
  const int32_t n = static_cast<int32_t>(len);
  const int oldSize = Size();
  Put(&n);
  if (Size() != oldSize + 4)
    return Size();
  const int end = PutBytes(text, n);
  if (end != oldSize + 4 + n)
  {
    // Do not leave a length without its bytes behind.
    mBytes.Resize(oldSize, false);
    return Size();
  }
  return end;
}

int IStateChunk::GetBytes(void* dest, int count, int pos) const
{
  if (count < 0 || !Has(pos, count))
    return -1;
  if (count > 0)
    std::memcpy(dest, GetData() + pos, static_cast<size_t>(count));
  return pos + count;
}

int IStateChunk::GetStr(StringBuf& text, int pos) const
{
  int32_t len = 0;
  const int start = Get(&len, pos);
  if (start < 0 || len < 0 || !Has(start, len))
    return -1;
  if (len == 0)
    text.Set("");
  else
  {
    // The bytes are not NUL-terminated in the chunk; Set stops at maxLength.
    // An embedded NUL ends the text early, which is all a C string can hold.
    text.Set(reinterpret_cast<const char*>(GetData() + start), len);
  }
  return start + len;
}

int IStateChunk::Resize(int newSize)
{
  const int oldSize = Size();
  if (newSize < 0)
    newSize = 0;
  mBytes.Resize(newSize, false);
  if (Size() > oldSize)
    std::memset(GetData() + oldSize, 0, static_cast<size_t>(Size() - oldSize));
  return Size();
}

} // namespace plugkit
