#include "graphics/IGuiCaches.h"

namespace plugkit {
namespace gui {

namespace {
// Built at program start, emptied and destroyed at exit.
StaticCache<APIBitmap> sBitmapCache;
StaticCache<SVGHolder> sSVGCache;
} // namespace

StaticCache<APIBitmap>& GetStaticBitmapCache() { return sBitmapCache; }

StaticCache<SVGHolder>& GetStaticSVGCache() { return sSVGCache; }

} // namespace gui
} // namespace plugkit
