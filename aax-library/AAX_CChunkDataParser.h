#pragma once

// A keyed store of typed values and its codec for the host's chunk record:
// a version word, then per value a two-letter type prefix, the name and the
// value in big-endian order, each item aligned to four bytes.

#include <cstdint>
#include <vector>

#include "aax-library/AAX_CString.h"
#include "aax-library/AAX_Result.h"

// The host's chunk record; fData holds fSize bytes (the host allocates more).
struct AAX_SPlugInChunk
{
  int32_t fSize;
  int32_t fVersion;
  int32_t fManID;
  int32_t fProdID;
  int32_t fPlugID;
  uint32_t fChunkID;
  char fName[32];
  char fData[1];
};

static_assert(sizeof(int32_t) * 6 + 32 == 56, "the data starts at offset 56");

enum EChunkDataType : int32_t
{
  kChunkDataType_None = 0,
  kChunkDataType_Float = 1,
  kChunkDataType_Int32 = 2,
  kChunkDataType_Double = 3,
  kChunkDataType_Int16 = 4,
  kChunkDataType_String = 5,
};

class AAX_CChunkDataParser
{
public:
  static constexpr uint32_t kVersionWord = 0x01010101u;
  static constexpr AAX_Result kWriteFailure = -333;

  struct ChunkDataValue
  {
    int32_t type = kChunkDataType_None;
    AAX_CString name;
    union
    {
      double d;
      float f;
      int32_t i32;
      int16_t i16;
      uint8_t bytes[8];
    } value{};
    AAX_CString text;
  };

  AAX_CChunkDataParser() = default;
  virtual ~AAX_CChunkDataParser() = default;

  void Clear();
  void AppendFloat(const char* name, float value);
  void AppendInt32(const char* name, int32_t value);
  void AppendInt16(const char* name, int16_t value);
  void AppendDouble(const char* name, double value);
  void AppendString(const char* name, const AAX_IString& value);

  bool ReadFloat(const char* name, float* value);
  bool ReadInt32(const char* name, int32_t* value);
  bool ReadInt16(const char* name, int16_t* value);
  bool ReadDouble(const char* name, double* value);
  bool ReadString(const char* name, AAX_IString* value);
  bool ReplaceDouble(const char* name, double value);

  int32_t IndexOfName(const char* name);
  int32_t MeasureChunkData() const;
  AAX_Result GetChunkData(AAX_SPlugInChunk* chunk) const;
  void ParseChunk(const AAX_SPlugInChunk* chunk);

  int32_t GetVersion() const { return mVersion; }
  int32_t GetLastMatch() const { return mLastMatch; }
  size_t Count() const { return mValues.size(); }
  const ChunkDataValue& ValueAt(size_t index) const { return mValues[index]; }

private:
  const ChunkDataValue* Find(const char* name, int32_t type);

  int32_t mLastMatch = -1;
  int32_t mVersion = -1;
  std::vector<ChunkDataValue> mValues;
};
