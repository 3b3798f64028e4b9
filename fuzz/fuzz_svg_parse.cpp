// The SVG parser on outside bytes: whatever the text, the result is null or
// a sound record (positive finite size; paths of 3k + 1 finite points inside
// the float range; gradients with stops and a finite transform).

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "graphics/svg/SVGImage.h"

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

bool Finite(float v) { return std::isfinite(v); }

void CheckPaint(const NSVGpaint& paint)
{
  Check(paint.type >= NSVG_PAINT_NONE && paint.type <= NSVG_PAINT_RADIAL_GRADIENT);
  if (paint.type < NSVG_PAINT_LINEAR_GRADIENT)
  {
    Check(paint.gradient == nullptr);
    return;
  }
  const NSVGgradient* g = paint.gradient;
  Check(g && g->nstops >= 2 && g->stops);
  for (float v : g->xform)
    Check(Finite(v));
  for (int i = 0; i < g->nstops; ++i)
  {
    Check(g->stops[i].offset >= 0.f && g->stops[i].offset <= 1.f);
    if (i > 0)
      Check(g->stops[i].offset >= g->stops[i - 1].offset);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20))
    return 0;
  // Exactly the bytes and a NUL, so that any read past the text is caught.
  char* text = static_cast<char*>(std::malloc(size + 1));
  if (!text)
    return 0;
  std::memcpy(text, data, size);
  text[size] = '\0';
  for (const char* units : {"px", "mm"})
  {
    NSVGimage* image = nsvgParse(text, units, 72.f);
    if (!image)
      continue;
    Check(image->width > 0 && Finite(image->width) && image->height > 0 && Finite(image->height));
    Check(image->skipped >= 0);
    for (const NSVGshape* s = image->shapes; s; s = s->next)
    {
      Check(s->paths != nullptr);
      Check(Finite(s->strokeWidth) && s->strokeWidth >= 0 && Finite(s->strokeDashOffset));
      Check(s->strokeDashCount >= 0 && s->strokeDashCount <= 8);
      Check(s->opacity >= 0 && s->opacity <= 1);
      CheckPaint(s->fill);
      CheckPaint(s->stroke);
      for (const NSVGpath* p = s->paths; p; p = p->next)
      {
        Check(p->npts >= 4 && (p->npts - 1) % 3 == 0);
        for (int i = 0; i < 2 * p->npts; ++i)
          Check(Finite(p->pts[i]));
        for (float b : p->bounds)
          Check(Finite(b));
        Check(p->bounds[0] <= p->bounds[2] && p->bounds[1] <= p->bounds[3]);
      }
    }
    nsvgDelete(image);
  }
  std::free(text);
  return 0;
}
