#pragma once

// The header facts of one face of a TrueType/OpenType font file or collection
// (FontFileInfo), and the record of a font's bytes and face that a
// PlatformFont hands the drawing backend (FontData).
//
// All numbers in a font file are big-endian. Every read is checked against
// the size of the bytes: a header, directory or table that points outside
// them makes the face invalid instead of reading past the end.

#include <cstdint>

#include "plugkit/HeapBuf.h"
#include "plugkit/StringBuf.h"

namespace plugkit {
namespace gui {

class FontFileInfo
{
public:
  // No data: not valid.
  FontFileInfo() = default;
  // Reads the header facts of face faceIdx of the size bytes at data (the
  // bytes stay owned by the caller and must outlive this object).
  FontFileInfo(const unsigned char* data, int size, int faceIdx);

  // True when the face was found and its "head", "name" and "hhea" tables too.
  bool IsValid() const { return mData && mHead && mName && mHhea; }
  // True when, in addition, every table lies inside the bytes and the tables
  // the rasteriser reads are present and consistent (FontCheck.h).
  bool IsRasterisable() const { return IsValid() && !mRasterFault; }
  // Why the face cannot be rasterised; null when it can.
  const char* GetRasterFault() const { return IsValid() ? mRasterFault : "no face with head, name and hhea tables"; }

  // Offset of a table of this face ("head", "name", ...), 0 when absent.
  uint32_t FindTable(const char* tag) const;
  // A string of the "name" table (1 family, 2 style) as UTF-8; "" when absent.
  void GetNameString(int nameId, StringBuf& out) const;

  const unsigned char* GetData() const { return mData; }
  const char* GetFamily() const { return mFamily.Get(); }
  const char* GetStyle() const { return mStyle.Get(); }
  uint16_t GetMacStyle() const { return mMacStyle; }
  uint16_t GetUnitsPerEm() const { return mUnitsPerEm; }
  int16_t GetAscender() const { return mAscender; }
  int16_t GetDescender() const { return mDescender; }
  int16_t GetLineGap() const { return mLineGap; }
  bool IsBold() const { return (mMacStyle & 1) != 0; }
  bool IsItalic() const { return (mMacStyle & 2) != 0; }
  bool IsUnderline() const { return (mMacStyle & 4) != 0; }

private:
  bool InRange(uint32_t offset, uint32_t length) const;
  uint16_t U16(uint32_t offset) const;
  uint32_t U32(uint32_t offset) const;

  const unsigned char* mData = nullptr;
  uint32_t mSize = 0;
  uint32_t mDirectory = 0;
  uint32_t mHead = 0;
  uint32_t mName = 0;
  uint32_t mHhea = 0;
  uint32_t mFdsc = 0;
  const char* mRasterFault = "not checked";
  StringBuf mFamily{nullptr, 0, 128};
  StringBuf mStyle{nullptr, 0, 128};
  uint16_t mMacStyle = 0;
  uint16_t mUnitsPerEm = 0;
  int16_t mAscender = 0;
  int16_t mDescender = 0;
  int16_t mLineGap = 0;
};

// A font's bytes (owned), the face to use and that face's header facts. The
// header reader points into the record's own bytes, so records are not
// copied.
struct FontData
{
  // size bytes, uninitialised (none for 0), no face yet.
  explicit FontData(int size = 0);

  FontData(const FontData&) = delete;
  FontData& operator=(const FontData&) = delete;

  // Copies size bytes in (false, nothing kept, when memory runs out).
  bool SetBytes(const void* data, int size);

  int GetSize() const { return mBytes.GetSize(); }
  const unsigned char* GetBytes() const { return mBytes.Get(); }
  unsigned char* GetBytes() { return mBytes.Get(); }
  int GetFaceIdx() const { return mFaceIdx; }
  const FontFileInfo& GetInfo() const { return mInfo; }

  // Bytes present, a face chosen and that face valid.
  bool IsValid() const { return GetSize() > 0 && mFaceIdx >= 0 && mInfo.IsValid(); }
  // Valid and safe to hand to the drawing backend's rasteriser.
  bool IsRasterisable() const { return IsValid() && mInfo.IsRasterisable(); }

  FontFileInfo mInfo;
  TypedBuf<unsigned char> mBytes{4096};
  int mFaceIdx = -1;
};

// Chooses face faceIdx of the record's bytes and reads its header facts again.
void SetFontFaceIndex(FontData& font, int faceIdx);

} // namespace gui
} // namespace plugkit
