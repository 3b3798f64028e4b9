#pragma once

// ISVG: a value handle on one parsed SVG image held by the process-wide SVG
// cache (not owned). Valid while the pointer is set; width and height are the
// image's own size in SVG units.

// The parser's image record; its definition comes from the SVG parser header.
struct NSVGimage;

namespace plugkit {
namespace gui {

struct ISVG
{
  NSVGimage* mImage = nullptr;

  constexpr ISVG() = default;
  constexpr explicit ISVG(NSVGimage* image) : mImage(image) {}

  bool IsValid() const { return mImage != nullptr; }

  // The image's width and height, 0 without an image. These read the parser's
  // record, so they compile only where its header has been included.
  template <class Image = NSVGimage>
  float W() const
  {
    return mImage ? static_cast<const Image*>(mImage)->width : 0.f;
  }
  template <class Image = NSVGimage>
  float H() const
  {
    return mImage ? static_cast<const Image*>(mImage)->height : 0.f;
  }
};

} // namespace gui
} // namespace plugkit
