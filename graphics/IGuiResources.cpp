// Fonts, the shared bitmap cache hooks and the resource loaders' base
// behaviour.

#include <algorithm>
#include <cmath>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/IGui.h"
#include "graphics/IGuiCaches.h"
#include "graphics/svg/SVGImage.h"
#include "plugkit/PresetFilesIO.h"
#include "plugkit/Resources.h"

namespace plugkit {
namespace gui {

namespace {
// The scales a search tries for targetScale: the target, then 3 unless it is
// the target, then downwards to 1 with the target skipped (1: 1 3 2; 2: 2 3 1;
// 4: 4 3 2 1; 5: 5 3 2 1). Returns how many.
int ScaleSearchOrder(int targetScale, int order[16])
{
  int n = 0;
  if (targetScale <= 0)
    return 0;
  order[n++] = targetScale;
  if (targetScale != 3)
    order[n++] = 3;
  for (int s = 2; s > 0 && n < 16; --s)
    if (s != targetScale)
      order[n++] = s;
  return n;
}

// Hands a platform font to the backend and, when it takes it, to the
// platform's own cache. The font object itself is not kept.
template <class MakeFont>
bool RegisterFont(IGui& g, const char* fontID, MakeFont&& make)
{
  if (!fontID || !fontID[0])
    return false;
  PlatformFontPtr font = make();
  if (!font || !g.LoadAPIFont(fontID, *font))
    return false;
  g.CachePlatformFont(fontID, *font);
  return true;
}
} // namespace

bool IGui::LoadFont(const char* fontID, void* pData, int dataSize)
{
  if (!pData || dataSize <= 0)
    return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, pData, dataSize); });
}

bool IGui::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  if (!fileNameOrResID || !fileNameOrResID[0])
    return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, fileNameOrResID); });
}

bool IGui::LoadFont(const char* fontID, const char* fontName, ETextStyle style)
{
  if (!fontName || !fontName[0])
    return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, fontName, style); });
}

void IGui::RetainBitmap(const IBitmap& bitmap, const char* cacheName)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api)
    return;
  StaticCache<APIBitmap>& cache = BitmapStore();
  ScopedLock lock(cache.GetMutex());
  cache.Add(api, cacheName, api->GetScale());
}

void IGui::ReleaseBitmap(const IBitmap& bitmap)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api)
    return;
  StaticCache<APIBitmap>& cache = BitmapStore();
  ScopedLock lock(cache.GetMutex());
  cache.Remove(api);
}

EResourceSource IGui::SearchScaledResource(const char* name, const char* type, StringBuf& location, int targetScale,
                                           int& sourceScale)
{
  sourceScale = targetScale;
  if (targetScale <= 0)
    return plugkit::kNotFound;
  if (!name || !name[0])
  {
    sourceScale = 0;
    return plugkit::kNotFound;
  }
  int order[16];
  const int n = ScaleSearchOrder(targetScale, order);

  // Only a '.' after the last path separator starts the extension.
  const char* slash = std::strrchr(name, '/');
  const char* backslash = std::strrchr(name, '\\');
  const char* sep = !slash ? backslash : (!backslash ? slash : std::max(slash, backslash));
  const char* dot = std::strrchr(sep ? sep : name, '.');
  const std::string base = dot ? std::string(name, static_cast<size_t>(dot - name)) : std::string(name);
  const std::string ext = dot ? std::string(dot) : std::string();
  for (int i = 0; i < n; ++i)
  {
    sourceScale = order[i];
    const std::string variant = order[i] == 1 ? std::string(name) : base + "@" + std::to_string(order[i]) + "x" + ext;
    const EResourceSource found = plugkit::LocateResource(variant.c_str(), type, location, GetBundleIdentifier(),
                                                          GetWinModuleHandle(), GetResourceSubPath());
    if (found == plugkit::kFilePath || found == plugkit::kEmbedded)
      return found;
  }
  sourceScale = 0;
  return plugkit::kNotFound;
}

namespace {

// The text after the last '.' of a name, or the whole name without one.
const char* BitmapExtension(const char* name)
{
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : name;
}

// A's scale equals the whole number s (the scales of loaded bitmaps are whole).
bool ScaleIs(const APIBitmap* api, int s) { return api->GetScale() == static_cast<float>(s); }

// A decoder that could not make an image still returns a bitmap, of size 0.
bool Decoded(const APIBitmap* api) { return api && api->GetWidth() > 0 && api->GetHeight() > 0; }

} // namespace

APIBitmap* IGui::SearchBitmapInCache(const char* name, int targetScale, int& sourceScale)
{
  StaticCache<APIBitmap>& store = BitmapStore();
  ScopedLock lock(store.GetMutex());
  int order[16];
  const int n = ScaleSearchOrder(targetScale, order);
  for (int i = 0; i < n; ++i)
  {
    sourceScale = order[i];
    if (APIBitmap* api = store.Find(name, order[i]))
      return api;
  }
  sourceScale = 0;
  return nullptr;
}

IBitmap IGui::FinishLoadedBitmap(APIBitmap* api, bool loadedHere, const char* name, int nStates,
                                 bool framesAreHorizontal, int targetScale)
{
  if (loadedHere && !Decoded(api))
  {
    delete api;
    return IBitmap();
  }
  const IBitmap bitmap(api, nStates, framesAreHorizontal, name);
  if (ScaleIs(api, targetScale))
  {
    // The cache owns what was loaded here: callers never delete a loaded bitmap.
    if (loadedHere)
      RetainBitmap(bitmap, name);
    return bitmap;
  }
  // Another scale: only the copy rendered at the target scale is kept.
  IBitmap scaled = ScaleBitmap(bitmap, name, targetScale);
  if (loadedHere)
    delete api;
  return scaled;
}

IBitmap IGui::LoadBitmap(const char* name, const void* pData, int dataSize, int nStates, bool framesAreHorizontal,
                         int targetScale)
{
  if (!name)
    return IBitmap();
  if (targetScale == 0)
    targetScale = static_cast<int>(std::ceil(mScreenScale));
  if (targetScale <= 0)
    return IBitmap();
  StaticCache<APIBitmap>& store = BitmapStore();
  ScopedLock lock(store.GetMutex());
  if (APIBitmap* cached = store.Find(name, targetScale))
    return IBitmap(cached, nStates, framesAreHorizontal, name);
  if (!IsBitmapExtensionSupported(BitmapExtension(name)))
    return IBitmap();
  int sourceScale = 0;
  APIBitmap* api = SearchBitmapInCache(name, targetScale, sourceScale);
  const bool loadedHere = api == nullptr;
  if (loadedHere)
  {
    // The bytes are the 1x image.
    if (!pData || dataSize <= 0)
      return IBitmap();
    api = LoadAPIBitmap(name, pData, dataSize, 1);
  }
  return FinishLoadedBitmap(api, loadedHere, name, nStates, framesAreHorizontal, targetScale);
}

IBitmap IGui::LoadBitmap(const char* fileNameOrResID, int nStates, bool framesAreHorizontal, int targetScale)
{
  if (!fileNameOrResID)
    return IBitmap();
  if (targetScale == 0)
    targetScale = static_cast<int>(std::ceil(mScreenScale));
  if (targetScale <= 0)
    return IBitmap();
  StaticCache<APIBitmap>& store = BitmapStore();
  ScopedLock lock(store.GetMutex());
  if (APIBitmap* cached = store.Find(fileNameOrResID, targetScale))
    return IBitmap(cached, nStates, framesAreHorizontal, fileNameOrResID);
  const char* ext = BitmapExtension(fileNameOrResID);
  if (!IsBitmapExtensionSupported(ext))
    return IBitmap();

  StringBuf location(nullptr, 0, 128);
  int sourceScale = 0;
  const EResourceSource found = SearchScaledResource(fileNameOrResID, ext, location, targetScale, sourceScale);
  APIBitmap* api = nullptr;
  bool loadedHere = false;
  if (found == plugkit::kNotFound)
  {
    api = SearchBitmapInCache(fileNameOrResID, targetScale, sourceScale); // a copy at another scale
  }
  else
  {
    if (sourceScale != targetScale)
      api = store.Find(fileNameOrResID, sourceScale);
    if (!api)
    {
      api = LoadAPIBitmap(location.Get(), sourceScale, found, ext);
      loadedHere = true;
    }
  }
  // Nothing found and nothing cached: the invalid bitmap.
  if (!api)
    return IBitmap();
  return FinishLoadedBitmap(api, loadedHere, fileNameOrResID, nStates, framesAreHorizontal, targetScale);
}

IBitmap IGui::GetScaledBitmap(const IBitmap& source)
{
  const char* name = source.GetResourceName();
  return LoadBitmap(name ? name : "", source.N(), source.GetFramesAreHorizontal(),
                    static_cast<int>(std::ceil(mScreenScale)));
}

ISVG IGui::LoadSVG(const char* name, const void* pData, int dataSize, const char* units, float dpi)
{
  if (!name)
    return ISVG();
  StaticCache<SVGHolder>& cache = GetStaticSVGCache();
  ScopedLock lock(cache.GetMutex());
  if (const SVGHolder* holder = cache.Find(name, 1.0))
    return ISVG(holder->mImage);
  if (!pData || dataSize <= 0)
    return ISVG();
  // The parser reads NUL-terminated text: a copy of exactly these bytes and a NUL.
  const std::string text(static_cast<const char*>(pData), static_cast<size_t>(dataSize));
  NSVGimage* image = nsvgParse(text.c_str(), units, dpi);
  if (!image)
    return ISVG(); // nothing cached: a later call tries again
  cache.Add(new SVGHolder(image, nsvgDelete), name, 1.0);
  return ISVG(image);
}

ISVG IGui::LoadSVG(const char* fileNameOrResID, const char* units, float dpi)
{
  if (!fileNameOrResID)
    return ISVG();
  StaticCache<SVGHolder>& cache = GetStaticSVGCache();
  ScopedLock lock(cache.GetMutex());
  if (const SVGHolder* holder = cache.Find(fileNameOrResID, 1.0))
    return ISVG(holder->mImage);
  const RawBitmapData data = LoadResource(fileNameOrResID, "svg");
  if (data.GetSize() <= 0)
    return ISVG();
  return LoadSVG(fileNameOrResID, data.Get(), data.GetSize(), units, dpi);
}

RawBitmapData IGui::LoadResource(const char* fileNameOrResID, const char* resType)
{
  RawBitmapData data(4096);
  StringBuf location(nullptr, 0, 128);
  const EResourceSource found = plugkit::LocateResource(fileNameOrResID, resType, location, GetBundleIdentifier(),
                                                        GetWinModuleHandle(), GetResourceSubPath());
  if (found == plugkit::kFilePath)
  {
    std::FILE* f = plugkit::OpenFileUtf8(location.Get(), "rb");
    if (!f)
      return data;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0)
    {
      const long size = std::ftell(f);
      if (size >= 0 && size < INT_MAX && std::fseek(f, 0, SEEK_SET) == 0)
      {
        data.Resize(static_cast<int>(size));
        ok = data.GetSize() == static_cast<int>(size) &&
            std::fread(data.Get(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
      }
    }
    std::fclose(f);
    if (!ok)
      data.Resize(0); // a file not read completely gives nothing
  }
  else if (found == plugkit::kEmbedded)
  {
    int size = 0;
    const unsigned char* bytes = plugkit::LoadEmbeddedResource(location.Get(), resType, size, GetWinModuleHandle());
    if (bytes && size > 0)
    {
      data.Resize(size);
      if (data.GetSize() == size)
        std::memcpy(data.Get(), bytes, static_cast<size_t>(size));
      else
        data.Resize(0);
    }
  }
  return data;
}

IBitmap IGui::ScaleBitmap(const IBitmap& inBitmap, const char* cacheName, int targetScale)
{
  APIBitmap* source = inBitmap.GetAPIBitmap();
  if (!BitmapIsDrawable(inBitmap) || targetScale <= 0)
    return IBitmap();
  // The exact scales are put back afterwards (a fractional screen scale is not rounded up).
  const float screenScale = mScreenScale;
  const float drawScale = mDrawScale;
  mScreenScale = static_cast<float>(targetScale);
  mDrawScale = source->GetDrawScale();

  // The source drawn once into a layer made at the target scale.
  const IRECT bounds(0.f, 0.f, static_cast<float>(inBitmap.W()) / source->GetDrawScale(),
                     static_cast<float>(inBitmap.H()) / source->GetDrawScale());
  ActivateGLContext();
  StartLayer(nullptr, bounds, true);
  DrawBitmap(inBitmap, bounds, 0, 0, nullptr);
  ILayerPtr layer = EndLayer();
  DeactivateGLContext();

  // The layer gives up its image, which the cache keeps.
  APIBitmap* scaled = layer ? layer->mBitmap.release() : nullptr;
  IBitmap result;
  if (scaled && scaled->GetWidth() > 0 && scaled->GetHeight() > 0)
  {
    result = IBitmap(scaled, inBitmap.N(), inBitmap.GetFramesAreHorizontal(), cacheName);
    RetainBitmap(result, cacheName);
  }
  else
  {
    delete scaled; // no framebuffer could be made: nothing to keep
  }
  mScreenScale = screenScale;
  mDrawScale = drawScale;
  return result;
}

} // namespace gui
} // namespace plugkit
