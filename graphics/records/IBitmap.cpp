/*
 * Builds the logical size of a bitmap handle from its backend image. LogicalSize divides the pixel
 * size by the image's scale and saturates at the int limits. The constructor fills the handle only
 * for a non-null image.
 */
#include "graphics/records/IBitmap.h"

#include <climits>
#include <cmath>

namespace plugkit {
namespace gui {

namespace {

// pixels / scale truncated towards zero, kept inside the int range.
int LogicalSize(int pixels, float scale)
{
  const double s = (scale > 0.f && std::isfinite(scale)) ? static_cast<double>(scale) : 1.0;
  // For example, 301 pixels at scale 2 give 150.
  const double v = std::trunc(static_cast<double>(pixels) / s);
  if (v >= static_cast<double>(INT_MAX))
    return INT_MAX;
  if (v <= static_cast<double>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(v);
}

} // namespace

IBitmap::IBitmap(APIBitmap* api, int nFrames, bool framesAreHorizontal, const char* name)
    : mResourceName(nullptr, 0, 128)
{
  if (!api)
    return;
  mAPIBitmap = api;
  mW = LogicalSize(api->GetWidth(), api->GetScale());
  mH = LogicalSize(api->GetHeight(), api->GetScale());
  mN = nFrames < 1 ? 1 : nFrames;
  mFramesAreHorizontal = framesAreHorizontal;
  mResourceName.Set(name);
}

} // namespace gui
} // namespace plugkit
