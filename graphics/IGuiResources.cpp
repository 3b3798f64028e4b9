// Fonts, the shared bitmap cache hooks and the resource loaders' base
// behaviour.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "graphics/IGui.h"
#include "graphics/IGuiCaches.h"
#include "plugkit/Resources.h"

namespace plugkit {
namespace gui {

namespace {
// Hands a platform font to the backend and, when it takes it, to the
// platform's own cache. The font object itself is not kept.
template <class MakeFont>
bool RegisterFont(IGui& g, const char* fontID, MakeFont&& make)
{
  if (!fontID || !fontID[0]) return false;
  PlatformFontPtr font = make();
  if (!font || !g.LoadAPIFont(fontID, *font)) return false;
  g.CachePlatformFont(fontID, *font);
  return true;
}
} // namespace

bool IGui::LoadFont(const char* fontID, void* pData, int dataSize)
{
  if (!pData || dataSize <= 0) return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, pData, dataSize); });
}

bool IGui::LoadFont(const char* fontID, const char* fileNameOrResID)
{
  if (!fileNameOrResID || !fileNameOrResID[0]) return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, fileNameOrResID); });
}

bool IGui::LoadFont(const char* fontID, const char* fontName, ETextStyle style)
{
  if (!fontName || !fontName[0]) return false;
  return RegisterFont(*this, fontID, [&] { return LoadPlatformFont(fontID, fontName, style); });
}

void IGui::RetainBitmap(const IBitmap& bitmap, const char* cacheName)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api) return;
  StaticCache<APIBitmap>& cache = GetStaticBitmapCache();
  ScopedLock lock(cache.GetMutex());
  cache.Add(api, cacheName, api->GetScale());
}

void IGui::ReleaseBitmap(const IBitmap& bitmap)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api) return;
  StaticCache<APIBitmap>& cache = GetStaticBitmapCache();
  ScopedLock lock(cache.GetMutex());
  cache.Remove(api);
}

EResourceSource IGui::SearchScaledResource(const char* name, const char* type, StringBuf& location,
                                             int targetScale, int& sourceScale)
{
  sourceScale = targetScale;
  if (targetScale <= 0) return plugkit::kNotFound;
  if (!name || !name[0])
  {
    sourceScale = 0;
    return plugkit::kNotFound;
  }
  // Scales tried: the target, then 3, then downwards (the target is not tried twice).
  int order[16];
  int n = 0;
  order[n++] = targetScale;
  if (targetScale != 3) order[n++] = 3;
  for (int s = 2; s > 0 && n < 16; --s)
    if (s != targetScale) order[n++] = s;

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
    if (found == plugkit::kFilePath || found == plugkit::kEmbedded) return found;
  }
  sourceScale = 0;
  return plugkit::kNotFound;
}

// The loaders below give the invalid handle until the process-wide bitmap
// loaders, the SVG parser and bitmap rescaling through layers are in place.

IBitmap IGui::ScaleBitmap(const IBitmap& inBitmap, const char* cacheName, int targetScale)
{
  (void)inBitmap;
  (void)cacheName;
  (void)targetScale;
  return IBitmap();
}

IBitmap IGui::LoadBitmap(const char* name, const void* pData, int dataSize, int nStates, bool framesAreHorizontal,
                         int targetScale)
{
  (void)name;
  (void)pData;
  (void)dataSize;
  (void)nStates;
  (void)framesAreHorizontal;
  (void)targetScale;
  return IBitmap();
}

IBitmap IGui::LoadBitmap(const char* fileNameOrResID, int nStates, bool framesAreHorizontal, int targetScale)
{
  (void)fileNameOrResID;
  (void)nStates;
  (void)framesAreHorizontal;
  (void)targetScale;
  return IBitmap();
}

IBitmap IGui::GetScaledBitmap(const IBitmap& source)
{
  const char* name = source.GetResourceName();
  return LoadBitmap(name ? name : "", source.N(), source.GetFramesAreHorizontal(),
                    static_cast<int>(std::ceil(mScreenScale)));
}

ISVG IGui::LoadSVG(const char* name, const void* pData, int dataSize, const char* units, float dpi)
{
  (void)pData;
  (void)dataSize;
  (void)units;
  (void)dpi;
  StaticCache<SVGHolder>& cache = GetStaticSVGCache();
  ScopedLock lock(cache.GetMutex());
  const SVGHolder* holder = cache.Find(name, 1.0);
  return holder ? ISVG(holder->mImage) : ISVG();
}

ISVG IGui::LoadSVG(const char* fileNameOrResID, const char* units, float dpi)
{
  (void)units;
  (void)dpi;
  StaticCache<SVGHolder>& cache = GetStaticSVGCache();
  ScopedLock lock(cache.GetMutex());
  const SVGHolder* holder = cache.Find(fileNameOrResID, 1.0);
  return holder ? ISVG(holder->mImage) : ISVG();
}

RawBitmapData IGui::LoadResource(const char* fileNameOrResID, const char* resType)
{
  (void)fileNameOrResID;
  (void)resType;
  return RawBitmapData(4096);
}

void IGui::DrawSVG(const ISVG& svg, const IRECT& bounds, const IBlend* pBlend)
{
  // The SVG renderer draws the document's shapes through the path interface.
  (void)svg;
  (void)bounds;
  (void)pBlend;
}

void IGui::DrawRotatedSVG(const ISVG& svg, float destCentreX, float destCentreY, float width, float height,
                          double angle, const IBlend* pBlend)
{
  if (!svg.IsValid()) return;
  PathTransformSave();
  PathTransformTranslate(destCentreX, destCentreY);
  PathTransformRotate(static_cast<float>(angle));
  DrawSVG(svg, IRECT(-width / 2.f, -height / 2.f, width / 2.f, height / 2.f), pBlend);
  PathTransformRestore();
}

} // namespace gui
} // namespace plugkit
