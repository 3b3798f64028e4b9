/*
 * Holds an ordered list of named, typed values and converts it to and from the byte layout of a
 * chunk record. The Append methods push values in call order, ParseChunk replaces the list with
 * what a record holds, and the Read methods find values by name through IndexOfName, which keeps
 * its last hit in mLastMatch. MeasureChunkData has to agree byte for byte with the layout
 * GetChunkData writes, because the host sizes the record from that measure, and ParseChunk reads
 * the same layout back. Duplicate names are kept side by side and never merged.
 */
#include "aax-library/AAX_CChunkDataParser.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "aax-library/AAX_CGlobalHostServices.h"

namespace {

// Names longer than 255 bytes are cut when parsed, so the copy and its terminator fit this buffer.
constexpr int32_t kNameBufferSize = 256;

// Adds three and clears the two low bits: 7 becomes 8, 8 stays 8 and 9 becomes 12.
int64_t RoundUp4(int64_t n) { return (n + 3) & ~int64_t(3); }

// Lets a null name or text be stored and compared as an empty string.
const char* OrEmpty(const char* s) { return s ? s : ""; }

// Each name is written after one of these two-byte prefixes, but ParseChunk picks the type from
// the first byte alone; an unknown type gets no prefix.
const char* PrefixOf(int32_t type)
{
  switch (type)
  {
    case kChunkDataType_Float: return "f_";
    case kChunkDataType_Int32: return "l_";
    case kChunkDataType_Double: return "d_";
    case kChunkDataType_Int16: return "s_";
    case kChunkDataType_String: return "r_";
    default: return nullptr;
  }
}

// Bytes of the value in the stream (without padding).
int64_t ValueSize(const AAX_CChunkDataParser::ChunkDataValue& v)
{
  // A string counts its terminator, so "abc" is 4 bytes; a None value has no payload at all.
  switch (v.type)
  {
    case kChunkDataType_Double: return 8;
    case kChunkDataType_Int16: return 2;
    case kChunkDataType_String: return int64_t(v.text.Length()) + 1;
    case kChunkDataType_None: return 0;
    default: return 4;
  }
}

// Reverses the value's native bytes, so on a little-endian host the int32 1 is written as 00 00 00
// 01.
void WriteBigEndian(char* out, const void* value, int n)
{
  const uint8_t* in = static_cast<const uint8_t*>(value);
  for (int i = 0; i < n; ++i)
    out[i] = static_cast<char>(in[n - 1 - i]);
}

// The inverse of WriteBigEndian: the same reversal is applied while copying into the value.
void ReadBigEndian(const char* in, void* value, int n)
{
  uint8_t* out = static_cast<uint8_t*>(value);
  for (int i = 0; i < n; ++i)
    out[n - 1 - i] = static_cast<uint8_t>(in[i]);
}

} // namespace

void AAX_CChunkDataParser::Clear()
{
  mValues.clear();
  // The version is -1 after every Clear and stays so for a store that is filled by the Append
  // methods.
  mLastMatch = -1;
  mVersion = -1;
}

// Each Append pushes a new item even when the name already exists; a null name is stored as empty.
void AAX_CChunkDataParser::AppendFloat(const char* name, float value)
{
  ChunkDataValue v;
  v.type = kChunkDataType_Float;
  v.name = OrEmpty(name);
  v.value.f = value;
  mValues.push_back(std::move(v));
}

void AAX_CChunkDataParser::AppendInt32(const char* name, int32_t value)
{
  ChunkDataValue v;
  v.type = kChunkDataType_Int32;
  v.name = OrEmpty(name);
  v.value.i32 = value;
  mValues.push_back(std::move(v));
}

void AAX_CChunkDataParser::AppendInt16(const char* name, int16_t value)
{
  ChunkDataValue v;
  v.type = kChunkDataType_Int16;
  v.name = OrEmpty(name);
  v.value.i16 = value;
  mValues.push_back(std::move(v));
}

void AAX_CChunkDataParser::AppendDouble(const char* name, double value)
{
  ChunkDataValue v;
  v.type = kChunkDataType_Double;
  v.name = OrEmpty(name);
  v.value.d = value;
  mValues.push_back(std::move(v));
}

void AAX_CChunkDataParser::AppendString(const char* name, const AAX_IString& value)
{
  ChunkDataValue v;
  v.type = kChunkDataType_String;
  v.name = OrEmpty(name);
  v.text = OrEmpty(value.Get());
  mValues.push_back(std::move(v));
}

// A name that is present with another type gives null, yet IndexOfName has already moved
// mLastMatch onto it.
const AAX_CChunkDataParser::ChunkDataValue* AAX_CChunkDataParser::Find(const char* name, int32_t type)
{
  const int32_t index = IndexOfName(name);
  if (index < 0 || mValues[index].type != type)
    return nullptr;
  return &mValues[index];
}

// With a null value pointer the call only tests whether a Float item of that name exists.
bool AAX_CChunkDataParser::ReadFloat(const char* name, float* value)
{
  const ChunkDataValue* v = Find(name, kChunkDataType_Float);
  if (!v)
    return false;
  if (value)
    *value = v->value.f;
  return true;
}

bool AAX_CChunkDataParser::ReadInt32(const char* name, int32_t* value)
{
  const ChunkDataValue* v = Find(name, kChunkDataType_Int32);
  if (!v)
    return false;
  if (value)
    *value = v->value.i32;
  return true;
}

bool AAX_CChunkDataParser::ReadInt16(const char* name, int16_t* value)
{
  const ChunkDataValue* v = Find(name, kChunkDataType_Int16);
  if (!v)
    return false;
  if (value)
    *value = v->value.i16;
  return true;
}

bool AAX_CChunkDataParser::ReadDouble(const char* name, double* value)
{
  const ChunkDataValue* v = Find(name, kChunkDataType_Double);
  if (!v)
    return false;
  if (value)
    *value = v->value.d;
  return true;
}

bool AAX_CChunkDataParser::ReadString(const char* name, AAX_IString* value)
{
  const ChunkDataValue* v = Find(name, kChunkDataType_String);
  if (!v)
    return false;
  if (value)
    value->Set(v->text.Get());
  return true;
}

// Overwrites an existing Double in place and never appends, so a missing or differently typed name
// returns false.
bool AAX_CChunkDataParser::ReplaceDouble(const char* name, double value)
{
  const int32_t index = IndexOfName(name);
  if (index < 0 || mValues[index].type != kChunkDataType_Double)
    return false;
  mValues[index].value.d = value;
  return true;
}

// Searches from the item after the last match to the end, then wraps from the start up to the last
// match, so reads made in stored order find each name on the first compare. With names a, b, c and
// mLastMatch 0, a lookup of "a" checks b, then c, then a. Repeated lookups of a duplicated name
// move through its copies in turn.
int32_t AAX_CChunkDataParser::IndexOfName(const char* name)
{
  const char* wanted = OrEmpty(name);
  const int32_t n = static_cast<int32_t>(mValues.size());
  int32_t k = mLastMatch;
  // A hint on the last index leaves nothing after it, so the search starts from the beginning with
  // no wrap pass.
  if (k >= n - 1)
  {
    mLastMatch = -1;
    k = -1;
  }
  for (int32_t i = k + 1; i < n; ++i)
  {
    if (mValues[i].name == wanted)
    {
      mLastMatch = i;
      return i;
    }
  }
  // A negative k means the first loop has already covered every item.
  if (k < 0)
    return -1;
  for (int32_t i = 0; i <= k; ++i)
  {
    if (mValues[i].name == wanted)
    {
      mLastMatch = i;
      return i;
    }
  }
  return -1;
}

int32_t AAX_CChunkDataParser::MeasureChunkData() const
{
  // The four bytes of the version word come first.
  int64_t size = 4;
  for (const ChunkDataValue& v : mValues)
  {
    // Each name takes its two-byte prefix, its text and a terminator, rounded to four: "gain"
    // needs 2+4+1 = 7, so 8 bytes, and a Float value adds 4 more, 12 in all.
    size += RoundUp4(2 + int64_t(v.name.Length()) + 1);
    switch (v.type)
    {
      case kChunkDataType_Float:
      case kChunkDataType_Int32:
      // An Int16 takes a full four-byte slot although only two bytes are written.
      case kChunkDataType_Int16: size += 4; break;
      case kChunkDataType_Double: size += 8; break;
      case kChunkDataType_String: size += RoundUp4(int64_t(v.text.Length()) + 1); break;
      default: break;
    }
  }
  // A size that no record field can hold is reported as below the minimum.
  return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData(AAX_SPlugInChunk* chunk) const
{
  // The -1 of an oversized store, or a null chunk, fails before anything is written; an empty
  // store measures 4 and writes only the version word.
  const int32_t size = MeasureChunkData();
  if (size < 4 || !chunk)
    return kWriteFailure;
  try
  {
    char* data = chunk->fData;
    // Zeroing first supplies every name terminator, the padding and the unused half of an Int16
    // slot; the record must hold at least size bytes.
    std::memset(data, 0, static_cast<size_t>(size));
    const uint32_t version = kVersionWord;
    // Copied in native order; every byte of this word is equal, so it reads the same on either
    // byte order.
    std::memcpy(data, &version, 4);
    int64_t p = 4;
    for (const ChunkDataValue& v : mValues)
    {
      const int64_t nameLength = v.name.Length();
      const int64_t n = ValueSize(v);
      // Each item is checked against the measured size before it is written; the throw is caught
      // below, so fSize is never set for a partial write.
      if (p + 2 + nameLength + 1 + n > size)
        throw std::runtime_error("aborting: chunk data will overflow buffer");
      // A value with no prefix leaves its two prefix bytes at zero.
      if (const char* prefix = PrefixOf(v.type))
        std::memcpy(data + p, prefix, 2);
      std::memcpy(data + p + 2, v.name.Get(), static_cast<size_t>(nameLength));
      // p moves to the four-byte boundary after the name's terminator, where the value starts.
      p = RoundUp4(p + 2 + nameLength + 1);
      switch (v.type)
      {
        case kChunkDataType_Double:
          WriteBigEndian(data + p, &v.value.d, 8);
          p += 8;
          break;
        case kChunkDataType_Float:
          WriteBigEndian(data + p, &v.value.f, 4);
          p += 4;
          break;
        case kChunkDataType_Int32:
          WriteBigEndian(data + p, &v.value.i32, 4);
          p += 4;
          break;
        case kChunkDataType_Int16:
          WriteBigEndian(data + p, &v.value.i16, 2);
          // Two bytes are written but four are skipped, as MeasureChunkData counts them.
          p += 4;
          break;
        case kChunkDataType_String:
          std::memcpy(data + p, v.text.Get(), static_cast<size_t>(v.text.Length()));
          p += RoundUp4(n);
          break;
        default: break; // a value of unknown type writes its name only
      }
    }
    // fSize is set only once every item has been written.
    chunk->fSize = size;
    return AAX_SUCCESS;
  }
  catch (const std::exception& e)
  {
    const char* what = e.what();
    // The message goes to the host trace and the call then returns kWriteFailure.
    AAX_CGlobalHostServices::PostTrace(0x08000000u, "AAX_CChunkDataParser::GetChunkData ERROR: %s",
                                       (what && *what) ? what : "Unknown exception");
  }
  catch (...)
  {}
  return kWriteFailure;
}

void AAX_CChunkDataParser::ParseChunk(const AAX_SPlugInChunk* chunk)
{
  // Earlier values, hint and version are dropped even when the chunk is null or holds nothing
  // readable.
  Clear();
  if (!chunk)
    return;
  // The version comes from the record header before the data is checked, so it is kept even when
  // no value is read.
  mVersion = chunk->fVersion;
  const int64_t size = chunk->fSize;
  // Four bytes or fewer can hold at most the version word, so no value is read.
  if (size <= 4)
    return;
  const char* data = chunk->fData;
  uint32_t version = 0;
  std::memcpy(&version, data, 4);
  // A record with any other leading word leaves the list empty.
  if (version != kVersionWord)
    return;

  // Every item must lie wholly inside the record's data: the first one that
  // does not ends the parse, and nothing past the data is read.
  int64_t p = 4;
  while (p < size)
  {
    char name[kNameBufferSize] = {};
    // The terminator is sought in at most 255 bytes and never past the data.
    const int64_t limit = std::min<int64_t>(size - p, kNameBufferSize - 1);
    const void* zero = std::memchr(data + p, 0, static_cast<size_t>(limit));
    int64_t nameLength = 0;
    if (zero)
      nameLength = static_cast<const char*>(zero) - (data + p);
    else if (size - p > kNameBufferSize - 1)
      nameLength = kNameBufferSize - 1; // an overlong name is cut
    else
      break; // the name runs past the data
    std::memcpy(name, data + p, static_cast<size_t>(nameLength));
    // The name here still holds its prefix, so "f_gain" at p = 4 gives 4+6+1 = 11, and the value
    // starts at 12.
    const int64_t q = RoundUp4(p + nameLength + 1);

    ChunkDataValue v;
    // Only the first letter selects the type; the second prefix byte is never checked.
    switch (name[0])
    {
      case 'd':
        if (q + 8 > size)
          return;
        v.type = kChunkDataType_Double;
        ReadBigEndian(data + q, &v.value.d, 8);
        p = q + 8;
        break;
      case 'f':
        if (q + 4 > size)
          return;
        v.type = kChunkDataType_Float;
        ReadBigEndian(data + q, &v.value.f, 4);
        p = q + 4;
        break;
      case 'l':
        if (q + 4 > size)
          return;
        v.type = kChunkDataType_Int32;
        ReadBigEndian(data + q, &v.value.i32, 4);
        p = q + 4;
        break;
      case 's':
        if (q + 2 > size)
          return;
        v.type = kChunkDataType_Int16;
        ReadBigEndian(data + q, &v.value.i16, 2);
        // The Int16 value consumes a four-byte slot, matching the writer.
        p = q + 4;
        break;
      case 'r':
      {
        // The text has to begin inside the data before its terminator can be sought.
        if (q >= size)
          return;
        const void* end = std::memchr(data + q, 0, static_cast<size_t>(size - q));
        if (!end)
          return; // the text runs past the data
        const int64_t textLength = static_cast<const char*>(end) - (data + q);
        v.type = kChunkDataType_String;
        // The text is copied without its terminator; p then skips the terminator and the padding.
        v.text.StdString().assign(data + q, static_cast<size_t>(textLength));
        p = RoundUp4(q + textLength + 1);
        break;
      }
      default:
        // An unknown letter keeps the name with type None and no value, and parsing goes on from
        // q.
        v.type = kChunkDataType_None;
        p = q;
        break;
    }
    // Drops the two prefix bytes; a name shorter than that is stored empty.
    v.name = nameLength >= 2 ? name + 2 : "";
    mValues.push_back(std::move(v));
  }
}
