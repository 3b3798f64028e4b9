#pragma once

// The host's chunk record: a 56-byte header (size, version, three words, chunk id, 32-byte
// name) and the data after it. The host allocates it with room for the data it expects.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace aaxhost {

class ChunkRecord
{
public:
  static constexpr size_t kHeaderSize = 56;
  static constexpr size_t kSizeOffset = 0, kVersionOffset = 4, kIdOffset = 20, kNameOffset = 24;

  // A record with room for `capacity` data bytes, its size field saying `capacity`.
  explicit ChunkRecord(size_t capacity = 0, uint32_t id = 0) : mBytes(kHeaderSize + capacity, 0)
  {
    SetSize(static_cast<int32_t>(capacity));
    SetId(id);
  }
  // A record holding these data bytes.
  ChunkRecord(uint32_t id, const std::vector<uint8_t>& data) : ChunkRecord(data.size(), id)
  {
    if (!data.empty())
      std::memcpy(Data(), data.data(), data.size());
  }

  int32_t Size() const { return Read<int32_t>(kSizeOffset); }
  void SetSize(int32_t size) { Write(kSizeOffset, size); }
  int32_t Version() const { return Read<int32_t>(kVersionOffset); }
  void SetVersion(int32_t version) { Write(kVersionOffset, version); }
  // The 32-byte name field.
  std::string Name() const { return std::string(reinterpret_cast<const char*>(mBytes.data() + kNameOffset), 32); }
  void SetName(const std::string& name)
  {
    std::memset(mBytes.data() + kNameOffset, 0, 32);
    std::memcpy(mBytes.data() + kNameOffset, name.data(), name.size() < 31 ? name.size() : 31);
  }
  uint32_t Id() const { return Read<uint32_t>(kIdOffset); }
  void SetId(uint32_t id) { Write(kIdOffset, id); }

  size_t Capacity() const { return mBytes.size() - kHeaderSize; }
  uint8_t* Data() { return mBytes.data() + kHeaderSize; }
  const uint8_t* Data() const { return mBytes.data() + kHeaderSize; }
  // The data bytes the size field names (bounded by the room the record has).
  std::vector<uint8_t> Bytes() const
  {
    const size_t n = Size() < 0 ? 0 : (static_cast<size_t>(Size()) < Capacity() ? Size() : Capacity());
    return std::vector<uint8_t>(Data(), Data() + n);
  }
  // What the plug-in is handed.
  void* Record() { return mBytes.data(); }
  const void* Record() const { return mBytes.data(); }
  const std::vector<uint8_t>& Raw() const { return mBytes; }

private:
  template <class T>
  T Read(size_t at) const
  {
    T v;
    std::memcpy(&v, mBytes.data() + at, sizeof(T));
    return v;
  }
  template <class T>
  void Write(size_t at, T v)
  {
    std::memcpy(mBytes.data() + at, &v, sizeof(T));
  }
  std::vector<uint8_t> mBytes;
};

} // namespace aaxhost
