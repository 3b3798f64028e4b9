// Core Graphics data providers over file or memory bytes, and Core Graphics fonts over them
// (a font is accepted when FreeType reads its first face).

#include <CoreGraphics/CoreGraphics.h>

#include <cstdio>

#include "CFObject.h"
#include "FontFaces.h"

namespace standin {

// Runs the caller's release callback once, when the last reference goes, with the info, data and
// size it was given. File providers have no callback; their bytes live in mOwned and go with the
// object.
CGDataProvider::~CGDataProvider()
{
  if (mRelease)
    mRelease(mInfo, mData, mSize);
}

} // namespace standin

using standin::CGDataProvider;
using standin::CGFont;
using Kind = StandinCFObject::Kind;

extern "C" {

CGDataProviderRef CGDataProviderCreateWithURL(CFURLRef url)
{
  const auto* u = standin::As<standin::CFURL>(url, Kind::URL);
  if (!u)
    return nullptr;
  // The whole file is read into memory in 64 KiB chunks. A read error discards everything read and
  // gives null.
  std::FILE* f = std::fopen(u->mPath.c_str(), "rb");
  if (!f)
    return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed)
    return nullptr;
  auto* provider = new CGDataProvider;
  provider->mOwned = std::move(bytes);
  // mData must be taken after the move, so that it points at the member's buffer and not at the
  // local vector's.
  provider->mData = provider->mOwned.data();
  provider->mSize = provider->mOwned.size();
  provider->mPath = u->mPath;
  return provider;
}

CGDataProviderRef CGDataProviderCreateWithData(void* info, const void* data, size_t size,
                                               CGDataProviderReleaseDataCallback release)
{
  // A null pointer with size zero is accepted and gives an empty provider.
  if (!data && size > 0)
    return nullptr;
  auto* provider = new CGDataProvider;
  provider->mInfo = info;
  provider->mData = data;
  provider->mSize = size;
  provider->mRelease = release;
  return provider;
}

CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data)
{
  if (!standin::As<standin::CFData>(data, Kind::Data))
    return nullptr;
  // The provider borrows the CFData's bytes without copying them. The retain, passed as info,
  // keeps the CFData alive. The capture-free lambda, used as the release callback, lets it go when
  // the provider is deleted.
  return CGDataProviderCreateWithData(const_cast<void*>(CFRetain(data)), CFDataGetBytePtr(data),
                                      static_cast<size_t>(CFDataGetLength(data)),
                                      [](void* info, const void*, size_t) { CFRelease(info); });
}

CFDataRef CGDataProviderCopyData(CGDataProviderRef provider)
{
  const auto* p = standin::As<CGDataProvider>(provider, Kind::DataProvider);
  if (!p)
    return nullptr;
  // Returns a new CFData holding a copy of the bytes, owned by the caller.
  return CFDataCreate(kCFAllocatorDefault, static_cast<const uint8_t*>(p->mData), static_cast<CFIndex>(p->mSize));
}

CGDataProviderRef CGDataProviderRetain(CGDataProviderRef provider)
{
  CFRetain(provider);
  return provider;
}

void CGDataProviderRelease(CGDataProviderRef provider) { CFRelease(provider); }

CGFontRef CGFontCreateWithDataProvider(CGDataProviderRef provider)
{
  const auto* p = standin::As<CGDataProvider>(provider, Kind::DataProvider);
  if (!p)
    return nullptr;
  standin::FaceNames names;
  // Only face 0 is read. Bytes that FreeType opens but that are not SFNT also give null.
  if (!standin::ReadFaceNames(p->mData, p->mSize, 0, names))
    return nullptr;
  auto* font = new CGFont;
  // The font takes its own reference to the provider, released in CGFont's destructor, so the
  // caller may release theirs.
  font->mProvider = CGDataProviderRetain(provider);
  font->mNames = names;
  return font;
}

CGFontRef CGFontRetain(CGFontRef font)
{
  CFRetain(font);
  return font;
}

void CGFontRelease(CGFontRef font) { CFRelease(font); }

} // extern "C"
