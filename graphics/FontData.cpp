/*
 * Reads one face of a font file or collection into FontFileInfo, and FontData owns the bytes that
 * face comes from. The FontFileInfo constructor first locates the face's table directory and finds
 * head, name, hhea and fdsc, dropping any table too short for its fields. It then runs the
 * rasteriser check, and reads metrics and names only when head, name and hhea all remain. InRange
 * bounds the reads, and SetBytes and SetFontFaceIndex rebuild the info whenever the bytes or the
 * face change.
 */
#include "graphics/FontData.h"

#include <cstring>

#include "graphics/FontCheck.h"
#include "plugkit/Utf8Text.h"

namespace plugkit {
namespace gui {

namespace {

// Appends the UTF-8 form of a code point.
void AppendUTF8(StringBuf& out, uint32_t cp)
{
  // Zeroed so that the bytes the encoder writes (at most four for UTF-8) are followed by the NUL
  // that Append reads up to.
  char buf[5] = {};
  EncodeUtf8(cp, buf);
  out.Append(buf);
}

} // namespace

// --- FontFileInfo -------------------------------------------------------------

FontFileInfo::FontFileInfo(const unsigned char* data, int size, int faceIdx)
{
  // Fewer than 12 bytes cannot hold a directory header; returning with mData null leaves IsValid
  // false.
  if (!data || size < 12 || faceIdx < 0)
    return;
  mData = data;
  mSize = static_cast<uint32_t>(size);

  const uint32_t tag = U32(0);
  if (tag == 0x31000000u /* "1\0\0\0" */ || tag == 0x74797031u /* "typ1" */ || tag == 0x4F54544Fu /* "OTTO" */ ||
      tag == 0x00010000u)
  {
    if (faceIdx != 0)
    {
      mData = nullptr;
      return;
    }
    mDirectory = 0;
  }
  else if (tag == 0x74746366u /* "ttcf" */)
  {
    const uint32_t version = U32(4);
    // A collection needs version 1 or 2, a face index below the count at offset 8, and that face's
    // slot in the offset list: face 2 reads its directory offset at 12 + 8 = 20.
    if ((version != 0x00010000u && version != 0x00020000u) || static_cast<uint32_t>(faceIdx) >= U32(8) ||
        !InRange(12 + 4 * static_cast<uint32_t>(faceIdx), 4))
    {
      mData = nullptr;
      return;
    }
    mDirectory = U32(12 + 4 * static_cast<uint32_t>(faceIdx));
  }
  else
  {
    mData = nullptr;
    return;
  }
  if (!InRange(mDirectory, 12))
  {
    mData = nullptr;
    return;
  }

  mHead = FindTable("head");
  mName = FindTable("name");
  mHhea = FindTable("hhea");
  mFdsc = FindTable("fdsc");

  // The facts read below must lie inside the bytes, or the tables are unusable.
  if (mHead && !InRange(mHead, 46))
    mHead = 0;
  // Each length ends at the last field read: lineGap at hhea + 8, the storage offset at name + 4,
  // and macStyle at head + 44.
  if (mHhea && !InRange(mHhea, 10))
    mHhea = 0;
  if (mName && !InRange(mName, 6))
    mName = 0;

  // Runs for every face that has a directory, whatever head, name and hhea hold; IsRasterisable
  // also needs IsValid.
  mRasterFault = CheckFontForRasteriser(mData, mSize, mDirectory);

  if (mHead && mName && mHhea)
  {
    mUnitsPerEm = U16(mHead + 18);
    mMacStyle = U16(mHead + 44);
    GetNameString(1, mFamily);
    GetNameString(2, mStyle);
    mAscender = static_cast<int16_t>(U16(mHhea + 4));
    mDescender = static_cast<int16_t>(U16(mHhea + 6));
    mLineGap = static_cast<int16_t>(U16(mHhea + 8));
  }
}

bool FontFileInfo::InRange(uint32_t offset, uint32_t length) const
{
  // Comparing length with mSize - offset only after offset <= mSize never wraps: offset 0xFFFFFFF0
  // with length 32 would sum to 16, but it fails the first test.
  return mData && offset <= mSize && length <= mSize - offset;
}

uint16_t FontFileInfo::U16(uint32_t offset) const
{
  if (!InRange(offset, 2))
    return 0;
  return static_cast<uint16_t>((mData[offset] << 8) | mData[offset + 1]);
}

uint32_t FontFileInfo::U32(uint32_t offset) const
{
  if (!InRange(offset, 4))
    return 0;
  return (static_cast<uint32_t>(mData[offset]) << 24) | (static_cast<uint32_t>(mData[offset + 1]) << 16) |
      (static_cast<uint32_t>(mData[offset + 2]) << 8) | static_cast<uint32_t>(mData[offset + 3]);
}

uint32_t FontFileInfo::FindTable(const char* tag) const
{
  if (!mData || !tag || std::strlen(tag) != 4)
    return 0;
  const uint32_t numTables = U16(mDirectory + 4);
  for (uint32_t i = 0; i < numTables; ++i)
  {
    // A 12-byte header comes before the 16-byte records, each with its table offset at +8, so
    // record 2 sits at directory + 44.
    const uint32_t record = mDirectory + 12 + 16 * i;
    if (!InRange(record, 16))
      return 0;
    if (std::memcmp(mData + record, tag, 4) == 0)
      return U32(record + 8);
  }
  return 0;
}

void FontFileInfo::GetNameString(int nameId, StringBuf& out) const
{
  out.Set("");
  if (!mData || !mName || nameId < 0 || nameId > 0xFFFF)
    return;
  const uint32_t count = U16(mName + 2);
  const uint32_t storage = mName + U16(mName + 4);
  const auto record = [&](uint32_t i) { return mName + 6 + 12 * i; };

  // Windows Unicode BMP, US English: UTF-16BE.
  for (uint32_t i = 0; i < count && InRange(record(i), 12); ++i)
  {
    const uint32_t r = record(i);
    if (U16(r) != 3 || U16(r + 2) != 1 || U16(r + 4) != 1033 || U16(r + 6) != static_cast<uint32_t>(nameId))
      continue;
    const uint32_t length = U16(r + 8);
    const uint32_t start = storage + U16(r + 10);
    if (!InRange(start, length))
      break;
    // An odd last byte is dropped. A high surrogate followed by a low one is joined: D83D DE00
    // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and any unpaired surrogate becomes U+FFFD.
    const uint32_t units = length / 2;
    for (uint32_t u = 0; u < units; ++u)
    {
      uint32_t cp = U16(start + 2 * u);
      if (cp >= 0xD800 && cp < 0xDC00 && u + 1 < units)
      {
        const uint32_t lo = U16(start + 2 * (u + 1));
        if (lo >= 0xDC00 && lo < 0xE000)
        {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          ++u;
        }
        else
          cp = 0xFFFD;
      }
      else if (cp >= 0xD800 && cp < 0xE000)
        cp = 0xFFFD;
      if (cp == 0)
        break; // a NUL would end the text anyway
      AppendUTF8(out, cp);
    }
    // Only the first matching record is read, even when it yields nothing.
    break;
  }
  // An empty result (no Windows record, one outside the bytes, or an empty string) falls back to
  // Macintosh Roman.
  if (out.GetLength() > 0)
    return;

  // Macintosh Roman, English: the bytes as they are.
  for (uint32_t i = 0; i < count && InRange(record(i), 12); ++i)
  {
    const uint32_t r = record(i);
    if (U16(r) != 1 || U16(r + 2) != 0 || U16(r + 4) != 0 || U16(r + 6) != static_cast<uint32_t>(nameId))
      continue;
    const uint32_t length = U16(r + 8);
    const uint32_t start = storage + U16(r + 10);
    if (!InRange(start, length))
      break;
    // Copied without conversion, so bytes above 0x7F stay Mac Roman rather than UTF-8.
    out.Set(reinterpret_cast<const char*>(mData + start), static_cast<int>(length));
    break;
  }
}

// --- FontData -----------------------------------------------------------------

FontData::FontData(int size)
{
  if (size > 0)
    mBytes.Resize(size);
}

bool FontData::SetBytes(const void* data, int size)
{
  // Null data or a non-positive size empties the bytes and unsets the face; only size 0 counts as
  // success.
  if (!data || size <= 0)
  {
    mBytes.Resize(0);
    SetFontFaceIndex(*this, -1);
    return size == 0;
  }
  mBytes.Resize(size);
  if (mBytes.GetSize() != size)
  {
    mBytes.Resize(0);
    SetFontFaceIndex(*this, -1);
    return false;
  }
  std::memcpy(mBytes.Get(), data, static_cast<size_t>(size));
  // The info points into mBytes and holds facts read from the old contents, so it is read again
  // for the face already chosen.
  SetFontFaceIndex(*this, mFaceIdx);
  return true;
}

void SetFontFaceIndex(FontData& font, int faceIdx)
{
  font.mFaceIdx = faceIdx;
  // Empty bytes or a negative face give an info whose mData is null, so IsValid is false.
  font.mInfo = FontFileInfo(font.mBytes.Get(), font.mBytes.GetSize(), faceIdx);
}

} // namespace gui
} // namespace plugkit
