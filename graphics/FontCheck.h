#pragma once

// Whether a face of a font file is safe to hand to the rasteriser
// (stb_truetype inside NanoVG's font stash), which trusts every offset and
// count it reads. The check follows the same reads against the bytes' size:
// every table record must lie inside the file, and the tables the rasteriser
// reads (cmap, head, hhea, hmtx, maxp, loca, glyf, and kern or GPOS when
// present) must be present and consistent with one another. Every glyph
// that text can reach (glyph 0 and those the character map names) must fit
// the font stash's glyph cache at the largest size text is drawn at.

#include <cstdint>

namespace plugkit {
namespace gui {

// The largest text, in device pixels, that the NanoVG backend draws or measures: far above any
// editor's lettering at any scale, and low enough that ordinary fonts (bold faces with wide
// glyphs among them) pass the check below. Larger text is neither drawn nor measured.
inline constexpr float kLargestDrawnTextSize = 480.f;

// The largest text, in device pixels, whose glyphs the check makes sure the
// font stash's glyph cache can hold: it keeps each glyph's advance (in tenths
// of a pixel), offsets and box in 16-bit fields. NanoVG rounds the transform's
// scale to hundredths before it sizes glyphs, which can take text just under
// the drawing limit a little higher.
inline constexpr float kLargestCachedTextSize = 512.f;

// Checks the face whose table directory starts at `directory`. Returns null
// when the face is sound, else a short text naming the first fault found.
const char* CheckFontForRasteriser(const unsigned char* data, uint32_t size, uint32_t directory);

} // namespace gui
} // namespace plugkit
