/*
 * Keeps records of rendered areas that never overlap one another: Rendered removes every
 * overlapping record before adding its own, and Holds compares only exact matches.
 */
#include "graphics/nanovg/RenderedAreas.h"

#include <algorithm>

namespace plugkit {
namespace gui {

namespace {

bool Same(const RenderedAreas::Area& a, const RenderedAreas::Area& b)
{
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool Overlap(const RenderedAreas::Area& a, const RenderedAreas::Area& b)
{
  // Half-open extents: {0,0,10,10} and {10,0,5,5} only touch (10 < 10 fails), so they do not
  // overlap.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

bool RenderedAreas::Holds(const Area& area, uint64_t callsHash, uint64_t textures) const
{
  // Records never overlap, so at most one matches exactly.
  for (const Record& r : mRecords)
    if (Same(r.area, area))
      return r.hash == callsHash && r.textures == textures;
  return false;
}

void RenderedAreas::Rendered(const Area& area, uint64_t callsHash, uint64_t textures)
{
  Overwritten(area);
  // A zero-size area is never kept.
  if (area.width > 0 && area.height > 0)
    mRecords.push_back({area, callsHash, textures});
}

void RenderedAreas::Overwritten(const Area& area)
{
  mRecords.erase(
      std::remove_if(mRecords.begin(), mRecords.end(), [&](const Record& r) { return Overlap(r.area, area); }),
      mRecords.end());
}

} // namespace gui
} // namespace plugkit
