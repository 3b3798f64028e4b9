#pragma once

// The process-wide caches that every graphics context of the process shares:
// decoded bitmaps (by name and scale) and parsed SVG images (by name). Each
// graphics context retains both while it lives; the last one to go empties
// them.

#include "graphics/records/IBitmap.h"
#include "graphics/StaticCache.h"

struct NSVGimage;

namespace plugkit {
namespace gui {

// The SVG cache's item: owns one parsed image and frees it with the parser's
// delete function, which the loader hands over with the image.
struct SVGHolder
{
  using FreeFunc = void (*)(NSVGimage*);

  SVGHolder(NSVGimage* image, FreeFunc freeFunc) : mImage(image), mFree(freeFunc) {}
  ~SVGHolder()
  {
    if (mImage && mFree)
      mFree(mImage);
  }
  SVGHolder(const SVGHolder&) = delete;
  SVGHolder& operator=(const SVGHolder&) = delete;

  NSVGimage* mImage = nullptr;
  FreeFunc mFree = nullptr;
};

StaticCache<APIBitmap>& GetStaticBitmapCache();
StaticCache<SVGHolder>& GetStaticSVGCache();

} // namespace gui
} // namespace plugkit
