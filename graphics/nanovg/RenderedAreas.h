#pragma once

// What the main framebuffer holds in each area a frame rendered into it: the hash of the NanoVG
// calls that drew the area (onto the area cleared) and the texture generation they read. An area
// whose next drawing hashes the same over the same textures would render the same pixels again,
// so it need not be rendered. A record lasts until something else renders over any of its pixels.

#include <cstdint>
#include <vector>

namespace plugkit {
namespace gui {

class RenderedAreas
{
public:
  // An area in device pixels.
  struct Area
  {
    int x = 0, y = 0, width = 0, height = 0;
  };

  // True when the area was rendered last by calls of this hash over these textures, and nothing
  // rendered over it since.
  bool Holds(const Area& area, uint64_t callsHash, uint64_t textures) const;
  // The area was rendered whole by calls of this hash: it replaces every record it overlaps.
  void Rendered(const Area& area, uint64_t callsHash, uint64_t textures);
  // The area's pixels changed in a way no record describes.
  void Overwritten(const Area& area);
  // Anything may have changed (a new framebuffer, a scale, a layer rendered).
  void Forget() { mRecords.clear(); }
  int Size() const { return static_cast<int>(mRecords.size()); }

private:
  struct Record
  {
    Area area;
    uint64_t hash;
    uint64_t textures;
  };
  std::vector<Record> mRecords;
};

} // namespace gui
} // namespace plugkit
