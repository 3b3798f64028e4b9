#pragma once
// The font objects of the Core Graphics and CoreText stand-ins, and the one place that reads a
// face's names (FreeType) and lists the installed fonts (fontconfig).

#include <CoreGraphics/CoreGraphics.h>
#include <CoreText/CoreText.h>

#include <string>
#include <vector>

#include "CFObject.h"

namespace standin {

struct FaceNames
{
  std::string family;
  std::string style;
  std::string postScript;
};

/** The names of face faceIndex of the bytes; false when FreeType cannot read it as a font. */
bool ReadFaceNames(const void* data, size_t size, int faceIndex, FaceNames& names);

struct InstalledFace
{
  std::string path;
  int index = 0;
  FaceNames names;
};

/** The installed TrueType/OpenType faces of a family (fontconfig's match, which ignores case)
 * whose first style name is style (any style when empty), ordered by path, then face index. */
std::vector<InstalledFace> FindInstalledFaces(const std::string& family, const std::string& style);

struct CGDataProvider final : StandinCFObject
{
  CGDataProvider() : StandinCFObject(Kind::DataProvider) {}
  ~CGDataProvider() override;
  const void* mData = nullptr;
  size_t mSize = 0;
  void* mInfo = nullptr;
  CGDataProviderReleaseDataCallback mRelease = nullptr;
  std::vector<uint8_t> mOwned; // the bytes of a file
  std::string mPath;           // the file's path, when made from one
};

struct CGFont final : StandinCFObject
{
  CGFont() : StandinCFObject(Kind::CGFont) {}
  ~CGFont() override { CFRelease(mProvider); }
  CGDataProviderRef mProvider = nullptr;
  FaceNames mNames;
};

struct CTFontDescriptor final : StandinCFObject
{
  explicit CTFontDescriptor(CFDictionaryRef attributes)
      : StandinCFObject(Kind::CTFontDescriptor), mAttributes(attributes)
  {}
  ~CTFontDescriptor() override { CFRelease(mAttributes); }
  CFDictionaryRef mAttributes; // owned
};

struct CTFont final : StandinCFObject
{
  CTFont() : StandinCFObject(Kind::CTFont) {}
  ~CTFont() override { CFRelease(mGraphicsFont); }
  CGFontRef mGraphicsFont = nullptr; // owned
  CGFloat mSize = 12;
};

} // namespace standin
