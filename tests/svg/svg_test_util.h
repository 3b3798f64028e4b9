#pragma once

// Parsing helpers shared by the SVG parser tests.

#include <memory>
#include <string>

#include "graphics/svg/SVGImage.h"

namespace svgtest {

struct ImageDeleter
{
  void operator()(NSVGimage* image) const { nsvgDelete(image); }
};
using ImagePtr = std::unique_ptr<NSVGimage, ImageDeleter>;

inline ImagePtr Parse(const std::string& text, const char* units = "px", float dpi = 72.f)
{
  return ImagePtr(nsvgParse(text.c_str(), units, dpi));
}

// A document of 100 by 100 around the given body.
inline std::string Doc(const std::string& body)
{
  return "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>";
}

inline int CountShapes(const NSVGimage* image)
{
  int n = 0;
  for (const NSVGshape* s = image ? image->shapes : nullptr; s; s = s->next)
    ++n;
  return n;
}

inline int CountPaths(const NSVGshape* shape)
{
  int n = 0;
  for (const NSVGpath* p = shape ? shape->paths : nullptr; p; p = p->next)
    ++n;
  return n;
}

inline const NSVGshape* ShapeAt(const NSVGimage* image, int index)
{
  const NSVGshape* s = image ? image->shapes : nullptr;
  while (s && index-- > 0)
    s = s->next;
  return s;
}

// Applies a gradient's document-to-pattern transform to a point.
inline void ToPattern(const NSVGgradient* g, float x, float y, float& px, float& py)
{
  px = g->xform[0] * x + g->xform[2] * y + g->xform[4];
  py = g->xform[1] * x + g->xform[3] * y + g->xform[5];
}

} // namespace svgtest
