#pragma once

// MIDI and SysEx records carried between the processor, the editor and hosts.

#include <cstdint>

namespace plugkit {

struct IMidiMsg
{
  int32_t mOffset = 0; // sample offset within the block
  uint8_t mStatus = 0;
  uint8_t mData1 = 0;
  uint8_t mData2 = 0;

  IMidiMsg() = default;
  IMidiMsg(int offset, uint8_t status, uint8_t data1, uint8_t data2)
      : mOffset(offset), mStatus(status), mData1(data1), mData2(data2)
  {}
};

// A SysEx message; the bytes are not owned.
struct ISysExMsg
{
  int32_t mOffset = 0;
  int32_t mSize = 0;
  const uint8_t* mData = nullptr;

  ISysExMsg() = default;
  ISysExMsg(int offset, const uint8_t* data, int size) : mOffset(offset), mSize(size), mData(data) {}
};

// The queued copy of a SysEx message: at most kMaxSize bytes.
struct SysExRecord
{
  static constexpr int kMaxSize = 512;

  int32_t mOffset = 0;
  int32_t mSize = 0;
  uint8_t mData[kMaxSize] = {};

  SysExRecord() = default;
  // Copies offset, size and at most kMaxSize bytes (zeros for null data); the
  // stored size is clamped to 0 .. kMaxSize.
  explicit SysExRecord(const ISysExMsg& msg)
  {
    mOffset = msg.mOffset;
    int n = msg.mSize < 0 ? 0 : (msg.mSize > kMaxSize ? kMaxSize : msg.mSize);
    mSize = n;
    if (msg.mData)
      for (int i = 0; i < n; ++i)
        mData[i] = msg.mData[i];
  }

  ISysExMsg AsMsg() const { return ISysExMsg(mOffset, mData, mSize); }
};

static_assert(sizeof(SysExRecord) == 520, "SysExRecord is 520 bytes");

} // namespace plugkit
