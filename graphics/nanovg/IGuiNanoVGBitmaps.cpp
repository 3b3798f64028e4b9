// The NanoVG backend's images and fonts: decoding bitmaps into NanoVG images (kept in this
// editor's own store, since NanoVG images belong to one GL context) and handing font bytes from
// the process-wide font cache to NanoVG's font stash.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/FontData.h"
#include "graphics/nanovg/IGuiNanoVG.h"
#include "graphics/nanovg/gl/NanoVG.h"
#include "plugkit/Resources.h"
#include "plugkit/Trace.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugkit {
namespace gui {

namespace {

// The whole file at a UTF-8 path; empty when it cannot be read completely.
std::vector<unsigned char> ReadWholeFile(const char* path)
{
  std::vector<unsigned char> bytes;
  if (!path || !path[0])
    return bytes;
#ifdef _WIN32
  const int n = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
  if (n <= 0)
    return bytes;
  std::vector<wchar_t> wide(static_cast<size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), n);
  FILE* f = _wfopen(wide.data(), L"rb");
#else
  FILE* f = std::fopen(path, "rb");
#endif
  if (!f)
    return bytes;
  if (std::fseek(f, 0, SEEK_END) == 0)
  {
    const long size = std::ftell(f);
    if (size > 0 && size < 0x7fffffff && std::fseek(f, 0, SEEK_SET) == 0)
    {
      bytes.resize(static_cast<size_t>(size));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
        bytes.clear();
    }
  }
  std::fclose(f);
  return bytes;
}

} // namespace

IColor IGuiNanoVG::GetPixelColor(int x, int y)
{
  (void)x;
  (void)y;
  return IColor(255, 0, 0, 0);
}

// Bitmaps a loader keeps are held in this editor's store (it deletes them when the view goes);
// the process-wide cache never sees a NanoVG image.
void IGuiNanoVG::RetainBitmap(const IBitmap& bitmap, const char* cacheName)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api)
    return;
  ScopedLock lock(mBitmapCache.GetMutex());
  // Already held under that key (a loader retaining what it found in the store).
  if (mBitmapCache.Find(cacheName, api->GetScale()) == api)
    return;
  mBitmapCache.Add(api, cacheName, api->GetScale());
}

void IGuiNanoVG::ReleaseBitmap(const IBitmap& bitmap)
{
  APIBitmap* api = bitmap.GetAPIBitmap();
  if (!api)
    return;
  ScopedLock lock(mBitmapCache.GetMutex());
  mBitmapCache.Remove(api);
}

bool IGuiNanoVG::IsBitmapExtensionSupported(const char* ext)
{
  if (!ext)
    return false;
  char lower[32] = {};
  for (int i = 0; i < 31 && ext[i]; ++i)
  {
    const char c = ext[i];
    lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return std::strstr(lower, "png") || std::strstr(lower, "jpg") || std::strstr(lower, "jpeg");
}

APIBitmap* IGuiNanoVG::LoadAPIBitmap(const char* name, const void* pData, int dataSize, int scale)
{
  // A new bitmap owned by the caller (a loader that keeps it retains it into this editor's store).
  (void)name;
  int image = 0;
  if (mVG && pData && dataSize > 0)
  {
    ActivateGLContext();
    image = nvgCreateImageMem(mVG, 0, static_cast<unsigned char*>(const_cast<void*>(pData)), dataSize);
    DeactivateGLContext();
  }
  return new Bitmap(this, mVG, name, scale, image, false);
}

APIBitmap* IGuiNanoVG::LoadAPIBitmap(const char* fileNameOrResID, int scale, EResourceSource location, const char* ext)
{
  int image = 0;
  if (mVG && fileNameOrResID)
  {
    if (location == plugkit::kEmbedded)
    {
      int size = 0;
      const unsigned char* bytes = plugkit::LoadEmbeddedResource(fileNameOrResID, ext, size, GetWinModuleHandle());
      if (bytes && size > 0)
      {
        ActivateGLContext();
        image = nvgCreateImageMem(mVG, 0, const_cast<unsigned char*>(bytes), size);
        DeactivateGLContext();
      }
    }
    else if (location == plugkit::kFilePath)
    {
      // Read here rather than by the decoder so that UTF-8 paths open on every platform.
      std::vector<unsigned char> bytes = ReadWholeFile(fileNameOrResID);
      if (!bytes.empty())
      {
        ActivateGLContext();
        image = nvgCreateImageMem(mVG, 0, bytes.data(), static_cast<int>(bytes.size()));
        DeactivateGLContext();
      }
    }
  }
  return new Bitmap(this, mVG, fileNameOrResID, scale, image, false);
}

bool IGuiNanoVG::LoadAPIFont(const char* fontID, const PlatformFont& font)
{
  if (!mVG || !fontID || !fontID[0])
    return false;
  StaticCache<FontData>& cache = GetFontCache();
  ScopedLock lock(cache.GetMutex());
  // This context already has it.
  if (nvgFindFont(mVG, fontID) != -1)
    return true;

  // Another editor (or an earlier opening) read the font already: NanoVG reads the cached bytes,
  // which it must not free.
  if (FontData* cached = cache.Find(fontID, 1.0))
    return nvgCreateFontMemAtIndex(mVG, fontID, cached->GetBytes(), cached->GetSize(), 0, cached->GetFaceIdx()) != -1;

  std::unique_ptr<FontData> data = font.GetFontData();
  if (!data)
    return false;
  // The rasteriser trusts every offset in the file: a font that fails the
  // check never reaches it.
  if (!data->IsRasterisable())
  {
    Trace("IGuiNanoVG::LoadAPIFont", __LINE__, "font %s refused: %s", fontID, data->GetInfo().GetRasterFault());
    return false;
  }
  if (nvgCreateFontMemAtIndex(mVG, fontID, data->GetBytes(), data->GetSize(), 0, data->GetFaceIdx()) == -1)
    return false;
  cache.Add(data.release(), fontID, 1.0);
  return true;
}

} // namespace gui
} // namespace plugkit
