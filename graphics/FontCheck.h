#pragma once

// Whether a face of a font file is safe to hand to the rasteriser
// (stb_truetype inside NanoVG's font stash), which trusts every offset and
// count it reads. The check follows the same reads against the bytes' size:
// every table record must lie inside the file, and the tables the rasteriser
// reads (cmap, head, hhea, hmtx, maxp, loca, glyf, and kern or GPOS when
// present) must be present and consistent with one another.

#include <cstdint>

namespace plugkit {
namespace gui {

// Checks the face whose table directory starts at `directory`. Returns null
// when the face is sound, else a short text naming the first fault found.
const char* CheckFontForRasteriser(const unsigned char* data, uint32_t size, uint32_t directory);

} // namespace gui
} // namespace plugkit
