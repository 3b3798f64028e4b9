#pragma once

// The growable byte buffer that saved state travels in.
//
// Values are appended in the machine's byte order (little-endian on every
// target of this system); a string is an int32 length followed by its bytes
// without a terminator. Readers take an explicit byte position and return the
// position after the value, or -1 when the value is not wholly inside the
// data. A reader handed -1 returns -1, so a chain of reads needs one check at
// its end.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "plugkit/HeapBuf.h"

namespace plugkit {

class StringBuf;

class IStateChunk
{
public:
  static constexpr int kGranularity = 4096;

  IStateChunk() : mBytes(kGranularity) {}

  // Appends the bytes of a fixed-size value; returns the new size.
  template <class T>
  int Put(const T* value)
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values can be stored");
    return PutBytes(value, static_cast<int>(sizeof(T)));
  }

  // Same, taking the value itself: Put(1.5) or Put(&x) both store a double
  // or x. A pointer is never stored as such.
  template <class T, class = std::enable_if_t<!std::is_pointer<T>::value>>
  int Put(const T& value)
  {
    return Put(&value);
  }

  // Appends count bytes; returns the new size. When memory runs out the chunk
  // keeps its old contents and size, which the caller can detect.
  int PutBytes(const void* data, int count);

  // Appends an int32 length and the text's bytes (null counts as "").
  int PutStr(const char* text);

  // Appends another chunk's bytes.
  int AppendChunk(const IStateChunk& other) { return PutBytes(other.GetData(), other.Size()); }

  // Copies a fixed-size value at pos into *value; returns the position after
  // it, or -1 (value untouched) when pos is negative or the bytes do not lie
  // inside the chunk.
  template <class T>
  int Get(T* value, int pos) const
  {
    static_assert(std::is_trivially_copyable<T>::value, "only plain values can be read");
    return GetBytes(value, static_cast<int>(sizeof(T)), pos);
  }

  // Copies count bytes at pos; same result rule as Get.
  int GetBytes(void* dest, int count, int pos) const;

  // Reads an int32 length and that many bytes into text. A negative length,
  // or one running past the end of the data, is corrupt input: the result is
  // -1 and text is left as it was. A length of 0 gives "".
  int GetStr(StringBuf& text, int pos) const;

  int Size() const { return mBytes.GetSize(); }
  const uint8_t* GetData() const { return static_cast<const uint8_t*>(mBytes.Get()); }
  uint8_t* GetData() { return static_cast<uint8_t*>(mBytes.Get()); }

  void Clear() { mBytes.Resize(0, false); }

  // Sets the size (new bytes are zero); returns the size reached.
  int Resize(int newSize);

  // True when count bytes from pos lie inside the chunk (no overflow).
  bool Has(int pos, int64_t count) const
  {
    return pos >= 0 && count >= 0 && static_cast<int64_t>(pos) + count <= static_cast<int64_t>(Size());
  }

private:
  HeapBuf mBytes;
};

} // namespace plugkit
